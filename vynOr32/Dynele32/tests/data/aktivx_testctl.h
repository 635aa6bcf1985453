// The classes and colours of the ActiveX element tests' control server (libaktivxtestctl.so).
#pragma once

#include "platform/types.h"

constexpr CLSID CLSID_TestWindowedControl = {0x5A1E0C01, 0x7D2B, 0x4C1A, {0x9E, 0x11, 0x20, 0x27, 0x01, 0x01, 0x00, 0x01}};
constexpr CLSID CLSID_TestWindowlessControl = {0x5A1E0C01, 0x7D2B, 0x4C1A, {0x9E, 0x11, 0x20, 0x27, 0x01, 0x01, 0x00, 0x02}};
// RGB(255, 0, 0) and RGB(0, 0, 255).
constexpr DWORD TESTCTL_WINDOWED_COLOR = 0x000000FF;
constexpr DWORD TESTCTL_WINDOWLESS_COLOR = 0x00FF0000;
