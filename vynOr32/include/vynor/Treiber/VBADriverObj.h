// CVBADriverObj: the automation collection of a project's drivers. It only reads: "Item"
// finds a driver by name or by position, "Create", "CreateEx" and "Delete" change nothing.
#pragma once

#include "platform/com_cmdtarget.h"
#include "platform/variant.h"
#include "vynor/RiDira32/QV_VBABaseCmdTarget.h"

class CVarVerw;

// The driver collection's dispatch interface.
inline constexpr IID IID_IDrivers = {0xFBB7B2E1, 0xE104, 0x11D2, {0x98, 0x63, 0x08, 0x00, 0x09, 0xAB, 0xB4, 0x92}};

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

 private:
  CVarVerw& Owner() const;

  CVarVerw* m_pOwner = nullptr;
};
