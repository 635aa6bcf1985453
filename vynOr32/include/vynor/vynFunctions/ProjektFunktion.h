// CProjektFunktion: the link to a function of the own or another loaded project, by the
// function's number (0 = no function) and the project link of its project.
#pragma once

#include "platform/framework.h"
#include "vynor/Projekt/ProjektLinkBase.h"

class CFktBase;

class CProjektFunktion : public CProjektLinkBase {
  DECLARE_SERIAL(CProjektFunktion)

 public:
  CProjektFunktion() = default;
  explicit CProjektFunktion(CProjekt* pProjekt) : CProjektLinkBase(pProjekt) {}
  // A null or nil GUID, or the owner's own, leaves no stored GUID.
  CProjektFunktion(CProjekt* pProjekt, DWORD dwFktNr, const GUID* pGuid);
  CProjektFunktion(const CProjektFunktion& other);
  ~CProjektFunktion() override = default;

  CProjektFunktion& operator=(const CProjektFunktion& other);
  // Copies the project link; then, from another object, the number.
  void CopyFrom(const CProjektLinkBase& other) override;
  // TRUE when the other is a function link naming the same project GUID and number.
  virtual BOOL IsEqual(const CObject* pOther) const;
  virtual BOOL CheckLink(LPVOID) { return TRUE; }

  // The linked function from the linked project's function list; none while the runtime
  // holds no function list.
  virtual CFktBase* GetFunction() const { return nullptr; }
  // The link as text: "project#" for a function of another loaded project, then the
  // function's name. 1 with the reason instead when the project or the function is missing.
  virtual BOOL GetLinkText(CString& text) const;

  DWORD GetFktNr() const { return m_nFktNr; }
  void SetFktNr(DWORD dwFktNr) { m_nFktNr = dwFktNr; }

  // The project link's record, a version tag (sub-version 1) and the number.
  void Serialize(CArchive& ar) override;

 private:
  DWORD m_nFktNr = 0;
};
