// CObWert: one value of a recipe-group recipe: which variable (and element) it targets, the
// action that executing the recipe performs on it (Type), the number (raw) or text to write,
// the source variable of action 9, and the committed copies that tell the stores what changed
// since the value was last stored. Its recipe owns it.
#pragma once

#include <memory>

#include "platform/framework.h"
#include "qvtools/W.h"
#include "vynor/Projekt/ProjektBase.h"
#include "vynor/Prop/PropBase.h"
#include "vynor/RiDira32/QV_VBABaseCmdTarget.h"
#include "vynor/Variablen/ProjektVariable.h"
#include "vynor/RiDira32/VynorIids.h"

class CObKanal;
class CObRezept;
class CVariableBase;
class CVariableRT;
class CXTableRezept;
class WP;
struct _timeb;


class CObWert : public QV_VBABaseCmdTarget, public CPropBase {
  DECLARE_SERIAL(CObWert)

 public:
  // The pair index of the target and the source variable.
  enum { kTarget = 0, kSource = 1 };
  // The actions (Type).
  enum : LONG { kNoAction = 0, kModify = 2, kSwitchAndModify = 3, kLinkToVariable = 9, kUserStatus = 10, kActionCount = 12 };

  CObWert();
  // A value of the variable that the project GUID (none: the project's own) and the id name.
  CObWert(CProjekt* pProjekt, const GUID* pGuid, DWORD dwVariableId, LONG nOffset, LONG nType);
  // A value of a group variable: its link and element, no action.
  explicit CObWert(const CObKanal& kanal);
  CObWert(const CObWert& other);
  CObWert& operator=(const CObWert&) = delete;
  ~CObWert() override = default;

  // Tag (from project version 6221), two reserved words, the action, from 6221.1 the previous
  // action and the committed copies, offsets, number, text, the two links.
  void Serialize(CArchive& ar) override;
  // Everything but the reserved words; nothing onto itself.
  virtual void Assign(const CObWert& other);
  virtual void SetProjekt(CProjekt* pProjekt);

  // Change tracking: FALSE when nothing changed. bKeep keeps the previous action (the
  // committed number, text) of the first unsaved change; without it they are committed.
  BOOL SetType(LONG nType, BOOL bKeepPrevious);
  BOOL SetValue(double dRaw, BOOL bKeepCommitted);
  BOOL SetStringValue(const CString& text, BOOL bKeepCommitted);
  // What the stores report, then clear.
  LONG GetPreviousType() const { return m_nPreviousType; }
  void ClearPreviousType() { m_nPreviousType = -1; }
  double GetCommittedValue() const { return m_dCommitted; }
  const CString& GetCommittedString() const { return m_strCommitted; }
  void Commit();

  // The value's share of a recipe write: the commands of its action and its number or text
  // into the recipe's write values of its variable. FALSE for no action and an unresolved
  // variable.
  BOOL PrepareWrite(CObRezept& recipe, const _timeb& now);
  // Action 10: both commands become 0, then the status bits that the text names ("M3=1,OFF=0",
  // the project's short texts) go into the write values as a variable's status text would.
  void ApplyUserStatus(WP& primary, WP& secondary, const CString& text) const;
  // Action 10 read back: the short texts of the bits set in the status's low word (those a text
  // can set with "=1"), cut before the first that would pass 999 characters, become the text.
  void SetStatusText(ULONGLONG ullStatus);
  // The other's action, number, text and source link, as changes of this value.
  void TakeValue(const CObWert& other);
  // The primary write command of an action; 0 for none.
  static WORD PrimaryCommand(LONG nType);
  // Action 9: the source variable's current value becomes this value's number or text.
  BOOL TakeSourceValue();
  // Action 9: a write of this value's raw number or text into the source variable's element
  // (command 1), the caller's; none for another action or an unresolved source variable.
  std::unique_ptr<WP> CreateSourceWriteValue() const;
  // The number in the target variable's measuring range, with bSecondaryUnit in its secondary
  // unit; 0, and nothing set, when it does not resolve.
  double GetMeasuredValue(BOOL bSecondaryUnit = FALSE) const;
  void SetMeasuredValue(double dValue, BOOL bSecondaryUnit = FALSE);
  // The number or text as the target variable shows a raw value of its own; empty when it does
  // not resolve.
  CString FormatValueText() const;

  // The three fields of a value line of the text export: the variable's text, the action in
  // decimal and, by the action, the measured number (the variable's decimals), the text or
  // the source variable's text. FALSE when the variable does not resolve.
  BOOL GetTextFields(CString& variable, CString& action, CString& value) const;
  // The action and value fields back; FALSE for an unresolved variable or an action of 12 or more.
  BOOL SetFromText(const CString& action, const CString& value);

  // The target variable's text ("name", "name[n]", "project#name"); FALSE when it does not resolve.
  BOOL GetVariableText(CString& text) const;
  BOOL GetSourceVariableText(CString& text) const;
  // The same texts, and the target's Tagname with its element; empty when they do not resolve.
  CString VariableText() const;
  CString SourceVariableText() const;
  CString VariableTagnameText() const;
  // The variable texts of the values shown in the table's selected cells, row by row and
  // column by column, appended to texts; FALSE when there was none.
  static BOOL GetSelectedVariableTexts(CXTableRezept& table, CStringList& texts);
  CVariableBase* GetVariable() const { return m_links[kTarget].GetVariable(); }
  CVariableBase* GetSourceVariable() const { return m_links[kSource].GetVariable(); }
  // The links' projects and ids. A link holds a project GUID only for another project; its
  // text is the nil GUID's without one, or with bOwnWhenNone the own project's for a link that
  // names a variable.
  const GUID* GetVariableProjectGuid() const { return m_links[kTarget].GetStoredGuid(); }
  const GUID* GetSourceProjectGuid() const { return m_links[kSource].GetStoredGuid(); }
  void GetVariableProjectGuidText(CString& text, BOOL bOwnWhenNone) const { GuidTextOf(kTarget, text, bOwnWhenNone); }
  void GetSourceProjectGuidText(CString& text, BOOL bOwnWhenNone) const { GuidTextOf(kSource, text, bOwnWhenNone); }
  // The loaded projects that the links name.
  CProjekt* GetVariableProject() const { return m_links[kTarget].GetLinkedProjekt(); }
  CProjekt* GetSourceVariableProject() const { return m_links[kSource].GetLinkedProjekt(); }
  DWORD GetVariableId() const { return m_links[kTarget].GetId(); }
  DWORD GetSourceVariableId() const { return m_links[kSource].GetId(); }
  void SetVariableId(DWORD dwId) { m_links[kTarget].SetId(dwId); }
  void SetSourceVariableId(DWORD dwId) { m_links[kSource].SetId(dwId); }
  // A GUID of none or of the own project makes the link one of the own project.
  void SetVariableProjectGuid(const GUID* pGuid) { m_links[kTarget].SetGuid(pGuid); }
  void SetSourceProjectGuid(const GUID* pGuid) { m_links[kSource].SetGuid(pGuid); }
  // Whether a link names the variable; a link takes the variable.
  BOOL IsVariable(const CVariableBase* pVariable) const { return IsLinkOf(kTarget, pVariable); }
  BOOL IsSourceVariable(const CVariableBase* pVariable) const { return IsLinkOf(kSource, pVariable); }
  void SetVariable(const CVariableBase* pVariable) { m_links[kTarget].SetVariable(pVariable); }
  void SetSourceVariable(const CVariableBase* pVariable) { m_links[kSource].SetVariable(pVariable); }
  const CProjektVariable& GetLink(int nIndex) const { return m_links[nIndex]; }
  void SetLink(int nIndex, const CProjektVariable& link) { m_links[nIndex] = link; }

  CProjekt* GetProjekt() const { return m_projekt.GetProjekt(); }
  LONG GetType() const { return m_nType; }
  double GetValue() const { return m_dValue; }
  const CString& GetStringValue() const { return m_strValue; }
  LONG GetOffset(int nIndex = kTarget) const { return m_nOffset[nIndex]; }
  void SetOffset(int nIndex, LONG nOffset) { m_nOffset[nIndex] = nOffset; }
  DWORD GetReserved(int nIndex) const { return m_dwReserved[nIndex]; }
  void SetReserved(int nIndex, DWORD dw) { m_dwReserved[nIndex] = dw; }
  // The controller's value as last read in source mode: raw number, text and whole status.
  double GetActualValue() const { return m_dActual; }
  const CString& GetActualString() const { return m_strActual; }
  ULONGLONG GetActualStatus() const { return m_qwActualStatus; }
  void SetActualValue(double dRaw) { m_dActual = dRaw; }
  void SetActualString(const CString& text) { m_strActual = text; }
  void SetActualStatus(ULONGLONG qwStatus) { m_qwActualStatus = qwStatus; }
  CObRezept* GetRezept() const { return m_pRezept; }
  void SetRezept(CObRezept* pRezept) { m_pRezept = pRezept; }

  // The holder: scripts reach the properties through DynProperties.
  CObject* GetThis() override { return this; }
  CProjekt* GetPropProject() const override { return GetProjekt(); }
  // The group's name; empty without recipe or group.
  CString GetPropDisplayName() override;
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  bool DelProperty(DWORD dwId) override {
    RemoveProp(dwId);
    return true;
  }
  // "Type", "Variable", "Offset", "SourceVar", "SourceOffset", "Value" (raw), "StringValue";
  // the target variable and its element are fixed by the group's variable and only read.
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CObWert"); }
  static CPropStatic m_cStatic;

  // Automation ("IRGMRecipeValue").
  enum : DISPID { DISPID_RGMVALUE_PARENT = 1, DISPID_RGMVALUE_VARNAME = 2 };

 protected:
  DECLARE_DISPATCH_MAP()
  // The recipe, with a reference added; none without one.
  LPDISPATCH DispParent();
  // The target variable's text; empty when it does not resolve.
  BSTR DispVarName();

 private:
  void Init();
  // The property entries' getters and setters; the setters track changes as an edit does.
  void GetTypeProp(DWORD& value, CPropParam*, int&) { value = static_cast<DWORD>(m_nType); }
  tagPropError SetTypeProp(const DWORD& value, int);
  void GetTargetProp(CProjektVariable& value, CPropParam*, int&) { value = m_links[kTarget]; }
  void GetOffsetProp(LONG& value, CPropParam*, int&) { value = m_nOffset[kTarget]; }
  void GetSourceProp(CProjektVariable& value, CPropParam*, int&) { value = m_links[kSource]; }
  tagPropError SetSourceProp(const CProjektVariable& value, int);
  void GetSourceOffsetProp(LONG& value, CPropParam*, int&) { value = m_nOffset[kSource]; }
  tagPropError SetSourceOffsetProp(const LONG& value, int);
  void GetValueProp(double& value, CPropParam*, int&) { value = m_dValue; }
  tagPropError SetValueProp(const double& value, int);
  void GetStringProp(CString& value, CPropParam*, int&) { value = m_strValue; }
  tagPropError SetStringProp(const CString& value, int);
  void GuidTextOf(int nIndex, CString& text, BOOL bOwnWhenNone) const;
  BOOL IsLinkOf(int nIndex, const CVariableBase* pVariable) const;
  // This value's number or text into the element of the target or the source (nIndex) of the
  // write value of that variable.
  void PutValue(W& write, const CVariableRT& variable, int nIndex) const;
  // Action 10's write values; one left without a command leaves the recipe's write again.
  void PrepareUserStatus(CObRezept& recipe, WP& primary, CVariableRT& variable, const _timeb& now) const;

  CProjektPtr m_projekt;
  DWORD m_dwReserved[2] = {0, 0};
  LONG m_nOffset[2] = {-1, -1};
  CProjektVariable m_links[2];
  LONG m_nType = kNoAction;
  LONG m_nPreviousType = -1;
  double m_dValue = 0;
  double m_dCommitted = 0;
  CString m_strValue;
  CString m_strCommitted;
  // The controller's values as last read in source mode; never stored.
  double m_dActual = 0;
  CString m_strActual;
  ULONGLONG m_qwActualStatus = 0;
  CObRezept* m_pRezept = nullptr;
};

// The display text of a value action from the language library; any other code leaves the
// text as it is.
void GetWertTypText(CString& text, LONG nType);
