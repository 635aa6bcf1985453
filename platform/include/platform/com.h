// In-process COM: the runtime, server libraries, automation and connection points, and the
// helpers for writing objects.
#pragma once

#include "platform/com_cmdtarget.h"
#include "platform/com_connection.h"
#include "platform/com_dispatch.h"
#include "platform/com_dispdriver.h"
#include "platform/com_error.h"
#include "platform/com_interfaces.h"
#include "platform/com_module.h"
#include "platform/com_object.h"
#include "platform/com_olevariant.h"
#include "platform/oaidl.h"
#include "platform/objbase.h"
#include "platform/ocidl.h"
#include "platform/stg.h"
