// The platform layer's kernel services.
#pragma once

#include "platform/base.h"
#include "platform/handles.h"
#include "platform/kernel_threads.h"
#include "platform/kernel_files.h"
#include "platform/kernel_locale.h"
#include "platform/kernel_memory.h"
#include "platform/kernel_mapping.h"
#include "platform/kernel_process.h"
#include "platform/kernel_exception.h"
#include "platform/kernel_sysinfo.h"
#include "platform/kernel_comm.h"
