// Files, folders, paths and libraries.
#pragma once

#include "platform/kernel_paths.h"
#include "platform/kernel_fileapi.h"
#include "platform/kernel_module.h"
