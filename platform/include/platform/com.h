// In-process COM: the runtime, server libraries and the helpers for writing objects.
#pragma once

#include "platform/com_module.h"
#include "platform/com_object.h"
#include "platform/objbase.h"
