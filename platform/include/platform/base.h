// The platform layer's base: types, results and errors, text, GUIDs, formatting.
#pragma once

#include "platform/types.h"
#include "platform/winerror.h"
#include "platform/text.h"
#include "platform/wstring.h"
#include "platform/guid.h"
#include "platform/format.h"
