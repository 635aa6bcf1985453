// The archive manager's automation object: the collection of the project's archives with
// Parent, Count and Item. Shared by the archive manager's sources only.
#pragma once

#include "vynor/RiDira32/QV_VBABaseCmdTarget.h"

class CArchivVerw;

class CArchivVerwAutomation : public QV_VBABaseCmdTarget {
 public:
  explicit CArchivVerwAutomation(CArchivVerw& verw);

 protected:
  DECLARE_DISPATCH_MAP()
  // The project has no automation object: Parent answers none.
  LPDISPATCH GetParent() { return nullptr; }
  LONG GetCount();
  // By short name, or by position in the map's own order; none for neither.
  LPDISPATCH Item(const VARIANT& index);

 private:
  CArchivVerw& m_verw;
};
