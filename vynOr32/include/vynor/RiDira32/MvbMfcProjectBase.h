// CMvbMfcProjectBase: the automation base of the object that each running project keeps as its
// automation object (the project loader's script-project slot). This runtime attaches no macro
// engine, so the base holds no engine project; the project's automation object derives from it
// and is asked for its class as this class.
#pragma once

#include "vynor/RiDira32/QV_VBABaseCmdTarget.h"

class CMvbMfcProjectBase : public QV_VBABaseCmdTarget {
  DECLARE_DYNAMIC(CMvbMfcProjectBase)

 public:
  CMvbMfcProjectBase() = default;
  ~CMvbMfcProjectBase() override = default;
};
