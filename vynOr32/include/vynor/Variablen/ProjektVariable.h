// CProjektVariable: the persistent link from a project object to a process variable, by the
// variable's id and, when the variable lies in another loaded project, that project's GUID.
// The owner and the stored GUID follow the rules of the project link: a stored GUID is never
// the nil GUID nor the owner's own.
#pragma once

#include "platform/framework.h"
#include "vynor/Projekt/ProjektLinkBase.h"
#include "vynor/Prop/PropBase.h"

// Ids that name no variable.
inline constexpr DWORD VARIABLE_ID_NONE = 0;
inline constexpr DWORD VARIABLE_ID_DELETED = 0xFFFFFFFF;

class CVariableBase;

class CProjektVariable : public CObject {
  DECLARE_SERIAL(CProjektVariable)

 public:
  // The size of the raw form: owner GUID, stored GUID, id.
  static constexpr UINT RAW_SIZE = 36;

  CProjektVariable() = default;
  explicit CProjektVariable(CProjekt* pOwner) : m_link(pOwner) {}
  // The id is taken without checking that such a variable exists.
  CProjektVariable(CProjekt* pOwner, DWORD dwId, const GUID* pGuid);
  // The variable's id, and its project's GUID when that is not the owner.
  CProjektVariable(CProjekt* pOwner, const CVariableBase* pVariable);
  // "Project#Variable" names the variable in the loaded project of that name, a plain name a
  // variable of the owner; a text that names none leaves the link empty.
  CProjektVariable(CProjekt* pOwner, LPCWSTR pszText);
  // Takes the GUID and the id only when a loaded project has that GUID.
  CProjektVariable(CProjekt* pOwner, DWORD dwId, const CString& guidText);
  CProjektVariable(const CProjektVariable& other);
  ~CProjektVariable() override = default;

  CProjektVariable& operator=(const CProjektVariable& other);
  // Takes the other's owner when it has one, its stored GUID and its id.
  virtual void CopyFrom(const CProjektVariable& other);
  // The same effective GUID and the same id.
  virtual BOOL IsEqual(const CProjektVariable& other) const;
  BOOL IsNotEqual(const CProjektVariable& other) const { return !IsEqual(other); }
  virtual BOOL CheckLink(LPVOID) { return TRUE; }
  virtual void OnLinkNotice(LPVOID) {}
  // The linked variable; null for an empty link or one that does not resolve.
  virtual CVariableBase* GetVariable() const;
  // FALSE and no change without owner; else links to the variable (null: empties the link).
  virtual BOOL SetVariable(const CVariableBase* pVariable);
  // "project#name" for a variable of another project, the name for one of the own, or why
  // the link does not resolve; always TRUE.
  BOOL GetText(CString& text) const;
  // As GetText with the variable's display name; FALSE when the link does not resolve.
  BOOL GetDisplayText(CString& text) const;
  // Appends the data type and address lines of the linked variable; the link text goes into
  // the second text. Nothing without the linked project or variable.
  virtual void GetInfoText(CString& info, CString& linkText) const;
  // A new object of the link's own class holding a copy of it.
  CProjektVariable* Clone() const;

  BOOL IsEmpty() const { return m_dwId == VARIABLE_ID_NONE || m_dwId == VARIABLE_ID_DELETED; }
  DWORD GetId() const { return m_dwId; }
  void SetId(DWORD dwId) { m_dwId = dwId; }

  // The stored GUID, else the owner's, else the nil GUID.
  GUID GetGuid() const { return m_link.GetGuid(); }
  const GUID* GetStoredGuid() const { return m_link.GetStoredGuid(); }
  void SetGuid(const GUID* pGuid) { m_link.SetGuid(pGuid); }
  void GetGuidText(CString& text) const { m_link.GetGuidText(text); }
  CProjekt* GetProjekt() const { return m_link.GetProjekt(); }
  BOOL IsMitProjekt() const { return m_link.IsMitProjekt(); }
  // Moves the link to another owner; it keeps naming the same project. Null is ignored.
  void SetProjekt(CProjekt* pProjekt) { m_link.SetProjekt(pProjekt); }
  CProjekt* GetLinkedProjekt() const { return m_link.GetLinkedProjekt(); }

  // Version tag (sub-version 3), the GUID part in the form of the tag's version, the id.
  void Serialize(CArchive& ar) override;
  // The 36-byte raw form, without tag; FALSE when the file fails (the link is then unchanged).
  BOOL WriteRaw(CFile& file) const;
  BOOL ReadRaw(CFile& file);
  static UINT GetRawSize() { return RAW_SIZE; }

  static CProjekt* FindProjektByGuid(const GUID* pGuid) { return GetProjektByGuid(pGuid); }
  // The first loaded project with exactly that name; null for none.
  static CProjekt* FindProjektByName(const CString& name);
  // The variable of that id in the loaded project of that GUID; null when either is missing.
  static CVariableBase* GetVariableOfProjekt(const GUID* pGuid, DWORD dwId);
  // The text before the first "#" (empty without one) and the text after it (all without one).
  static void GetProjektPart(LPCWSTR pszText, CString& part);
  static void GetVariablePart(LPCWSTR pszText, CString& part);

 private:
  void LoadGuidPart(CArchive& ar, WORD wVersion, BOOL bFlagForm);
  BOOL BuildText(CString& text, BOOL bDisplayName) const;

  CProjektLinkBase m_link;
  DWORD m_dwId = VARIABLE_ID_NONE;
};

// A link as a configurable object: lists of links (a math variable's source variables) are
// copied and stored through it.
class CProjektVariableProp : public CProjektVariable, public CPropBase {
  DECLARE_SERIAL(CProjektVariableProp)

 public:
  CProjektVariableProp() = default;
  explicit CProjektVariableProp(CProjekt* pOwner) : CProjektVariable(pOwner) {}
  explicit CProjektVariableProp(const CProjektVariable& link) : CProjektVariable(link) {}
  CProjektVariableProp(const CProjektVariableProp& other) : CProjektVariable(other), CPropBase(other) {}
  CProjektVariableProp& operator=(const CProjektVariableProp& other) {
    CopyFrom(other);
    return *this;
  }

  // The link, and from another configurable link the holder's state.
  void CopyFrom(const CProjektVariable& other) override;

  CObject* GetThis() override { return this; }
  CProjekt* GetPropProject() const override { return GetProjekt(); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  bool DelProperty(DWORD dwId) override {
    RemoveProp(dwId);
    return true;
  }
  // One property, "Title": the link itself.
  void InitPropEntries(CPropStatic* pInfo, int) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CProjektVariableProp"); }

  // Own tag (sub-version 1), then the link's record; the holder is not stored.
  void Serialize(CArchive& ar) override;

 private:
  void GetTitle(CProjektVariable& link, CPropParam*, int&) { link = *this; }
  tagPropError SetTitle(const CProjektVariable& link, int);

  static CPropStatic m_cStatic;
};
