// Files, folders, paths, libraries and the registry.
#pragma once

#include "platform/kernel_paths.h"
#include "platform/kernel_fileapi.h"
#include "platform/kernel_module.h"
#include "platform/kernel_registry.h"
