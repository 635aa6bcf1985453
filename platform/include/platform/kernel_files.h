// Files, folders and paths.
#pragma once

#include "platform/kernel_paths.h"
#include "platform/kernel_fileapi.h"
