// CDynEleVar: the link from a screen element (or another configurable object) to one process
// variable. Beside the project-variable link it keeps the variable's two name texts, the
// element's value with its limits, and the resolved run-time variable, so that drawing does
// not look the variable up on every cycle.
#pragma once

#include "platform/framework.h"
#include "vynor/Prop/PropBase.h"
#include "vynor/Variablen/ProjektVariable.h"

class CVariableRT;

// Offsets of the legacy element record that the link reads.
namespace DynEleVarRecord {
inline constexpr UINT VariableId = 4;
inline constexpr UINT Value = 38;
inline constexpr UINT RawMinimum = 86;
inline constexpr UINT RawMaximum = 90;
inline constexpr UINT Flags = 410;
// Flag bit: the value is a single-precision float in the measuring range.
inline constexpr BYTE FLAG_FLOAT_VALUE = 0x04;
}  // namespace DynEleVarRecord

class CDynEleVar : public CProjektVariable, public CPropBase {
  DECLARE_SERIAL(CDynEleVar)

 public:
  CDynEleVar();
  explicit CDynEleVar(CProjekt* pProjekt);
  // "Project#Variable" or a plain name; resolved by the first GetVariableRT.
  CDynEleVar(CProjekt* pProjekt, LPCWSTR pszName);
  // Linked, resolved and limited at once.
  CDynEleVar(CProjekt* pProjekt, CVariableRT* pVariable);
  CDynEleVar(CProjekt* pProjekt, DWORD dwId, const GUID* pGuid);
  // The default link assigned from the other.
  CDynEleVar(const CDynEleVar& other);
  explicit CDynEleVar(const CProjektVariable& other);
  // From a legacy element record of nLength bytes; a field that does not lie wholly inside
  // the record reads as 0.
  CDynEleVar(CProjekt* pProjekt, const BYTE* pRecord, UINT nLength, LPCWSTR pszName = nullptr,
             LPCWSTR pszTagName = nullptr);
  ~CDynEleVar() override = default;
  CDynEleVar& operator=(const CDynEleVar& other) {
    CopyFrom(other);
    return *this;
  }

  // The link's assignment: the link part, re-resolved; from an element link also its texts,
  // cached variable, value and limits.
  void CopyFrom(const CProjektVariable& other) override;
  // The same link and the same two texts; value and limits are not compared.
  BOOL IsEqual(const CProjektVariable& other) const override;
  CVariableBase* GetVariable() const override;
  // FALSE and no change without owning project; else links and caches the variable and, for
  // one that is given, rebuilds both texts.
  BOOL SetVariable(const CVariableBase* pVariable) override;
  // Takes the source's link, resolves and caches it and takes the variable's limits; an
  // element's narrower limits survive a re-link.
  virtual void SetLink(const CProjektVariable& source);

  // The cached variable, else the link resolved (not cached); null when it does not resolve.
  CVariableRT* GetVariableRT() const;
  const CString& GetNameText() const { return m_strName; }
  const CString& GetTagNameText() const { return m_strTagName; }
  double GetValue() const { return m_dValue; }
  double GetMinimum() const { return m_dMin; }
  double GetMaximum() const { return m_dMax; }
  // The element's set value and its input limits, raw.
  void SetValue(double dValue) { m_dValue = dValue; }
  void SetMinimum(double dValue) { m_dMin = dValue; }
  void SetMaximum(double dValue) { m_dMax = dValue; }

  // The name text becomes the text; the variable of that name (or "project#name", or an array
  // element "name[i]") is linked, none when no variable has it. An empty text unlinks.
  void SetVariableByName(LPCWSTR pszText, BOOL bFast = TRUE);
  // The same by the variable's tag name.
  void SetVariableByTagName(LPCWSTR pszText);

  // Version tag (sub-version 1), the link, the two texts, value, minimum and maximum.
  void Serialize(CArchive& ar) override;

  // Property holder.
  CObject* GetThis() override { return this; }
  CProjekt* GetPropProject() const override { return GetProjekt(); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  bool DelProperty(DWORD dwId) override {
    RemoveProp(dwId);
    return true;
  }
  // "ProjectVar", "SymVarName", "SymVarTagNr".
  void InitPropEntries(CPropStatic* pInfo, int) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CDynEleVar"); }
  static CPropBase* CreatePropBase() { return new CDynEleVar; }

 private:
  enum class NameKind { Name, TagName };
  // Empty, "project#" for another project's variable, then its name or tag name; unchanged
  // when the link does not resolve.
  void RebuildText(CString& text, NameKind kind) const;
  // The variable found by name or tag name in the project the text names.
  void SetVariableByText(LPCWSTR pszText, NameKind kind, BOOL bFast);
  void ReadLegacyRecord(const BYTE* pRecord, UINT nLength);

  void GetProjectVarProp(CProjektVariable& link, CPropParam*, int&) { link = *this; }
  tagPropError SetProjectVarProp(const CProjektVariable& link, int) {
    CProjektVariable::CopyFrom(link);
    return PROP_OK;
  }
  void GetNameProp(CString& text, CPropParam*, int&) { text = m_strName; }
  tagPropError SetNameProp(const CString& text, int) {
    m_strName = text;
    return PROP_OK;
  }
  void GetTagNameProp(CString& text, CPropParam*, int&) { text = m_strTagName; }
  tagPropError SetTagNameProp(const CString& text, int) {
    m_strTagName = text;
    return PROP_OK;
  }

  CString m_strName;
  CString m_strTagName;
  double m_dValue = 0.0;
  double m_dMin = 0.0;
  double m_dMax = 0.0;
  CVariableRT* m_pVariable = nullptr;  // not owned

  static CPropStatic m_cStatic;
};
