// The least of the function model that the selection dialog needs: a function with its name,
// type and one-line display text, and the project's list of functions.
#pragma once

#include "platform/framework.h"

class CFktBase : public CObject {
 public:
  CFktBase() = default;
  CFktBase(const CString& strName, DWORD dwType) : m_strName(strName), m_dwType(dwType) {}

  const CString& GetName() const { return m_strName; }
  DWORD GetType() const { return m_dwType; }
  // The text of the function's parameters; a plain function has none.
  virtual void GetParamText(CString& strText) const { strText.Empty(); }
  // "name: type - parameters", the type by its language text.
  virtual void GetDisplayText(CString& strText) const;

 private:
  CString m_strName;
  DWORD m_dwType = 0;
};

// The functions of a project in list order; owning.
class CFktListe : public CObject {
 public:
  CFktListe() = default;
  CFktListe(const CFktListe&) = delete;
  CFktListe& operator=(const CFktListe&) = delete;
  ~CFktListe() override;

  INT_PTR GetSize() const { return m_functions.GetSize(); }
  // Null outside 0 to size - 1.
  CFktBase* GetAt(INT_PTR nIndex) const;
  void Add(CFktBase* pFunction) { m_functions.Add(pFunction); }

 private:
  CArray<CFktBase*, CFktBase*> m_functions;
};
