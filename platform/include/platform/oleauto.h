// OLE automation: the COM base interfaces, BSTR, VARIANT and SAFEARRAY.
#pragma once

#include "platform/bstr.h"
#include "platform/safearray.h"
#include "platform/unknwn.h"
#include "platform/variant.h"
