// The framework core: objects, archives, strings, files, collections, exceptions, threads.
#pragma once

#include "platform/kernel.h"
#include "platform/framework_core.h"
#include "platform/framework_string.h"
#include "platform/framework_collections.h"
#include "platform/framework_threads.h"
