// CVBADriverObj: the automation collection of a project's drivers. It only reads: "Item"
// finds a driver by name or by position, "Create", "CreateEx" and "Delete" change nothing. Its
// variable manager owns it with a reference and ends it with ReleaseModule.
#pragma once

#include "platform/com_cmdtarget.h"
#include "platform/variant.h"
#include "vynor/RiDira32/QV_VBABaseCmdTarget.h"
#include "vynor/RiDira32/VynorIids.h"

class CVarVerw;

// A position in a collection from an automation argument: -1 for a text (which names the
// item instead), else the number truncated toward zero.
bool IsVariantText(const VARIANT& var);
int VariantToPosition(const VARIANT& var);

class CVBADriverObj : public QV_VBABaseCmdTarget {
  DECLARE_DYNCREATE(CVBADriverObj)

 public:
  CVBADriverObj();
  virtual void SetOwner(CVarVerw* pOwner) { m_pOwner = pOwner; }

  // Without an owner "Parent", "Item" and "Delete" raise E_FAIL; "Count" is 0.
  virtual LPDISPATCH GetParent();
  virtual LONG GetCount();
  virtual LPDISPATCH Item(const VARIANT& index);
  virtual LPDISPATCH Create(LPCOLESTR pszFile, LPCOLESTR pszName);
  virtual LPDISPATCH CreateEx(LPCOLESTR pszFile, LPCOLESTR pszName, BOOL bFlag);
  virtual BOOL Delete(LPCOLESTR pszName);

 protected:
  DECLARE_DISPATCH_MAP()
  // The collection forgets its manager.
  void DetachModule() override { m_pOwner = nullptr; }

 private:
  CVarVerw& Owner() const;

  CVarVerw* m_pOwner = nullptr;
};
