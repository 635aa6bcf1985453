// CProjektFunktion: the link to a function of the own or another loaded project, by the
// function's number (0 = no function) and the project link of its project.
#pragma once

#include "platform/framework.h"
#include "vynor/Projekt/ProjektLinkBase.h"

class CFktBase;
class CFktListe;

class CProjektFunktion : public CProjektLinkBase {
  DECLARE_SERIAL(CProjektFunktion)

 public:
  CProjektFunktion() = default;
  explicit CProjektFunktion(CProjekt* pProjekt) : CProjektLinkBase(pProjekt) {}
  // A null or nil GUID, or the owner's own, leaves no stored GUID.
  CProjektFunktion(CProjekt* pProjekt, DWORD dwFktNr, const GUID* pGuid);
  // A link to the function (none: no function).
  CProjektFunktion(CProjekt* pProjekt, CFktBase* pFunction);
  // A link to the function a reference text names: "name" in the given project, "x#name" in
  // the application's running project; number 0 when it names none.
  CProjektFunktion(CProjekt* pProjekt, LPCWSTR pszReference);
  CProjektFunktion(const CProjektFunktion& other);
  ~CProjektFunktion() override = default;

  CProjektFunktion& operator=(const CProjektFunktion& other);
  // Copies the project link; then, from another object, the number.
  void CopyFrom(const CProjektLinkBase& other) override;
  // TRUE when the other is a function link naming the same project GUID and number.
  virtual BOOL IsEqual(const CObject* pOther) const;
  virtual BOOL CheckLink(LPVOID) { return TRUE; }

  // The linked function from the linked project's function list; none for number 0, a project
  // that is not loaded or a function that is not in the list.
  virtual CFktBase* GetFunction() const;
  // Links to the function (none: no function); FALSE and no change without owning project.
  virtual BOOL SetFunction(CFktBase* pFunction);
  // The link as text: "project#" for a function of another loaded project, then the
  // function's name; 0 when found. 1 with the reason instead when the project or the function
  // is missing.
  BOOL GetLinkText(CString& text) const override;
  // As GetLinkText with the function's one-line display text in place of its name.
  BOOL GetDisplayText(CString& text) const;
  // For tool tips: the link text as title, the type and parameter lines as description;
  // nothing when the function is not found or gives no texts.
  virtual void GetDescription(CString& description, CString& title) const;

  DWORD GetFktNr() const { return m_nFktNr; }
  void SetFktNr(DWORD dwFktNr) { m_nFktNr = dwFktNr; }

  // The project link's record, a version tag (sub-version 1) and the number.
  void Serialize(CArchive& ar) override;

 private:
  // The link text with the function's text that pfnText gives.
  BOOL BuildText(CString& text, void (*pfnText)(CFktBase& function, CString& text)) const;

  DWORD m_nFktNr = 0;
};
