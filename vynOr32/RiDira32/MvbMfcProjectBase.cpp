#include "vynor/RiDira32/MvbMfcProjectBase.h"

IMPLEMENT_DYNAMIC(CMvbMfcProjectBase, QV_VBABaseCmdTarget)
