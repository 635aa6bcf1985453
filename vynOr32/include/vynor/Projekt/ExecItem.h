// CExecItem: an item that code holding such items can run directly, without a window and
// without parameters.
#pragma once

#include "platform/framework.h"

class CExecItem {
 public:
  virtual ~CExecItem() = default;
  // TRUE when the item did its work.
  virtual BOOL ExecItem() = 0;
};
