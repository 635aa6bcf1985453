// Limit values: CVarGrenze, one threshold of a variable or of a simple data type with what
// belongs to crossing it, and CVarGrenzeOwner, the limit of a variable, which adds one
// own-value flag per setting. On the configuration side a setting whose flag is clear follows
// the data type's limit at the same list position; the runtime uses every limit's own values.
#pragma once

#include <memory>

#include "platform/framework.h"
#include "vynor/Projekt/ProjektBase.h"
#include "vynor/Prop/PropBase.h"
#include "vynor/RiDira32/QV_VBABaseCmdTarget.h"
#include "vynor/Variablen/ProjektVariable.h"
#include "vynor/vynFunctions/ProjektFunktion.h"

// The spare word a variable gives the limits it takes over from its data type.
inline constexpr DWORD VARGRENZE_SPARE_INHERITED = 0xFFFFFFFE;
inline constexpr DWORD VARGRENZE_DEFAULT_COLOR = 0xFFFFFF;

class CVarGrenze : public QV_VBABaseCmdTarget, public CPropBase {
  DECLARE_SERIAL(CVarGrenze)

 public:
  CVarGrenze();
  CVarGrenze(CProjekt* pProjekt, DWORD dwIdParent, CPropBase* pOwner, BYTE bySimple);
  CVarGrenze(const CVarGrenze& other);
  ~CVarGrenze() override = default;

  // Assign without the own-value flags.
  CVarGrenze& operator=(const CVarGrenze& other);
  // Everything but the own-value flags; the variable link is copied deeply.
  virtual void Assign(const CVarGrenze& other);
  // A new plain limit holding the effective values; it carries no own-value flags.
  CVarGrenze* CreateResolvedCopy() const;
  // The holder's count; an owner limit adds that of the limit it follows.
  virtual DWORD GetModifiedCnt() const { return GetModCount(); }
  CString GetTypeName(BOOL bSingular) const;

  // Project.
  CProjekt* GetProjekt() const { return m_projekt.GetProjekt(); }
  // A change passes the project on to the function and the variable link.
  void SetProjekt(CProjekt* pProjekt);
  virtual void OnSetProjekt(CProjekt* pProjekt);

  // Identity and ownership.
  DWORD GetIdParent() const { return m_dwIdParent; }
  void SetIdParent(DWORD dwId) { m_dwIdParent = dwId; }
  CPropBase* GetOwner() const { return m_pOwner; }
  void SetOwner(CPropBase* pOwner) { m_pOwner = pOwner; }
  BYTE GetSimple() const { return m_bySimple; }
  void SetSimple(BYTE bySimple) { m_bySimple = bySimple; }
  DWORD GetSpareWord() const { return m_dwSpare; }
  void SetSpareWord(DWORD dwSpare) { m_dwSpare = dwSpare; }

  // Effective values: the limit's own fields here; an owner limit answers the fields of the
  // limit GetSource picks for the setting's own-value flag.
  virtual double GetThresholdValue() const { return Source(GetFlagTreshold()).m_dThreshold; }
  virtual BOOL GetAlarm() const { return Source(GetFlagIsAlarm()).m_bAlarm; }
  virtual BOOL GetAlarmDelete() const { return Source(GetFlagToDelete()).m_bAlarmDelete; }
  virtual BOOL GetCel() const { return Source(GetFlagToCEL()).m_bCel; }
  virtual BOOL GetInvisible() const { return Source(GetFlagInvisible()).m_bInvisible; }
  virtual BOOL GetIsMax() const { return Source(GetFlagLimitIsMax()).m_bIsMax; }
  virtual BOOL GetActive() const { return Source(GetFlagActiv()).m_bActive; }
  virtual BOOL GetIsVariable() const { return Source(GetFlagLimitVar()).m_bIsVariable; }
  virtual BOOL GetAlarmAcknowledge() const { return Source(GetFlagAQuit()).m_bAlarmAcknowledge; }
  virtual BOOL GetBlinking() const { return Source(GetFlagBlinking()).m_bBlinking; }
  virtual BOOL GetPrint() const { return Source(GetFlagAlarmPrt()).m_bPrint; }
  virtual BOOL GetAML_Call() const { return Source(GetFlagQuest()).m_bAmlCall; }
  virtual CProjektVariable* GetVariable() const { return Source(GetFlagLimitVariable()).m_pVariable.get(); }
  virtual double GetLimitValue() const { return Source(GetFlagAlarm()).m_dLimitValue; }
  virtual DWORD GetDelay() const { return Source(GetFlagDelay()).m_dwDelay; }
  virtual DWORD GetColor() const { return Source(GetFlagAColor()).m_dwColor; }
  virtual WORD GetGroup() const { return Source(GetFlagGroup()).m_wGroup; }
  virtual const CString& GetText() const { return Source(GetFlagMessage()).m_strText; }
  virtual const CString& GetUserProperty1() const { return Source(GetFlagUser1()).m_strUser1; }
  virtual const CString& GetUserProperty2() const { return Source(GetFlagUser2()).m_strUser2; }
  virtual CProjektFunktion& GetFunction(CProjektFunktion& result) const;
  virtual WORD GetClass() const { return Source(GetFlagClassID()).m_wClass; }
  virtual const CString& GetHelpFile() const { return Source(GetFlagHelpFile()).m_strHelpFile; }
  virtual const CString& GetHelpCapture() const { return Source(GetFlagHelpCapture()).m_strHelpCapture; }

  // The limit's own fields.
  void SetThresholdValue(double d) { m_dThreshold = d; }
  void SetAlarm(BOOL b) { m_bAlarm = b; }
  void SetAlarmDelete(BOOL b) { m_bAlarmDelete = b; }
  void SetCel(BOOL b) { m_bCel = b; }
  void SetInvisible(BOOL b) { m_bInvisible = b; }
  void SetIsMax(BOOL b) { m_bIsMax = b; }
  void SetActive(BOOL b) { m_bActive = b; }
  void SetIsVariable(BOOL b) { m_bIsVariable = b; }
  void SetAlarmAcknowledge(BOOL b) { m_bAlarmAcknowledge = b; }
  void SetBlinking(BOOL b) { m_bBlinking = b; }
  void SetPrint(BOOL b) { m_bPrint = b; }
  void SetAML_Call(BOOL b) { m_bAmlCall = b; }
  // Takes the link over (null clears it) and deletes the old one.
  void SetVariable(CProjektVariable* pVariable) { m_pVariable.reset(pVariable); }
  void SetLimitValue(double d) { m_dLimitValue = d; }
  void SetDelay(DWORD dw) { m_dwDelay = dw; }
  void SetColor(DWORD dw) { m_dwColor = dw; }
  void SetGroup(WORD w) { m_wGroup = w; }
  void SetClass(WORD w) { m_wClass = w; }
  void SetText(const CString& s) { m_strText = s; }
  void SetUserProperty1(const CString& s) { m_strUser1 = s; }
  void SetUserProperty2(const CString& s) { m_strUser2 = s; }
  void SetHelpFile(const CString& s) { m_strHelpFile = s; }
  void SetHelpCapture(const CString& s) { m_strHelpCapture = s; }
  void SetFunction(const CProjektFunktion& function) { m_function = function; }

  // Own-value flags, in their stored order. A plain limit has none: every getter answers TRUE
  // and every setter does nothing.
  enum Flag {
    FlagActiv, FlagAlarm, FlagDelay, FlagAColor, FlagGroup, FlagClassID, FlagMessage, FlagUser1,
    FlagUser2, FlagTreshold, FlagIsAlarm, FlagToDelete, FlagToCEL, FlagInvisible, FlagLimitIsMax,
    FlagLimitVar, FlagAQuit, FlagBlinking, FlagAlarmPrt, FlagFunction, FlagQuest, FlagLimitVariable,
    FlagHelpFile, FlagHelpCapture, FLAG_COUNT
  };
  virtual BOOL GetOwnFlag(Flag) const { return TRUE; }
  virtual void SetOwnFlag(Flag, BOOL) {}
  BOOL GetFlagActiv() const { return GetOwnFlag(FlagActiv); }
  BOOL GetFlagAlarm() const { return GetOwnFlag(FlagAlarm); }
  BOOL GetFlagDelay() const { return GetOwnFlag(FlagDelay); }
  BOOL GetFlagAColor() const { return GetOwnFlag(FlagAColor); }
  BOOL GetFlagGroup() const { return GetOwnFlag(FlagGroup); }
  BOOL GetFlagClassID() const { return GetOwnFlag(FlagClassID); }
  BOOL GetFlagMessage() const { return GetOwnFlag(FlagMessage); }
  BOOL GetFlagUser1() const { return GetOwnFlag(FlagUser1); }
  BOOL GetFlagUser2() const { return GetOwnFlag(FlagUser2); }
  BOOL GetFlagTreshold() const { return GetOwnFlag(FlagTreshold); }
  BOOL GetFlagIsAlarm() const { return GetOwnFlag(FlagIsAlarm); }
  BOOL GetFlagToDelete() const { return GetOwnFlag(FlagToDelete); }
  BOOL GetFlagToCEL() const { return GetOwnFlag(FlagToCEL); }
  BOOL GetFlagInvisible() const { return GetOwnFlag(FlagInvisible); }
  BOOL GetFlagLimitIsMax() const { return GetOwnFlag(FlagLimitIsMax); }
  BOOL GetFlagLimitVar() const { return GetOwnFlag(FlagLimitVar); }
  BOOL GetFlagAQuit() const { return GetOwnFlag(FlagAQuit); }
  BOOL GetFlagBlinking() const { return GetOwnFlag(FlagBlinking); }
  BOOL GetFlagAlarmPrt() const { return GetOwnFlag(FlagAlarmPrt); }
  BOOL GetFlagFunction() const { return GetOwnFlag(FlagFunction); }
  BOOL GetFlagQuest() const { return GetOwnFlag(FlagQuest); }
  BOOL GetFlagLimitVariable() const { return GetOwnFlag(FlagLimitVariable); }
  BOOL GetFlagHelpFile() const { return GetOwnFlag(FlagHelpFile); }
  BOOL GetFlagHelpCapture() const { return GetOwnFlag(FlagHelpCapture); }

  // The limit whose value a setting shows: this one unless the flag is clear, the application
  // is the configuration side and the owning variable's data type has a limit at this
  // limit's position.
  const CVarGrenze& GetSource(BOOL bOwnValue) const;
  BOOL IsOwnValue(BOOL bFlag) const { return &GetSource(FALSE) == this || bFlag; }

  // The automation object of the variable that owns the limit; null for any other owner.
  LPDISPATCH GetParent();

  // Property holder. The description's property numbers are the dispatch ids of the
  // limit's automation interface.
  CObject* GetThis() override { return this; }
  CProjekt* GetPropProject() const override { return GetProjekt(); }
  static CPropStatic m_cStatic;
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  // Takes the own-value mark off every entry: a plain limit has no own values.
  virtual void ClearOwnValueMarks(CPropStatic* pInfo);
  // TRUE when the topmost property part above the limit is a simple data type whose
  // reaction-matrix option is set.
  BOOL IsDisabledByReactionMatrix();

  void Serialize(CArchive& ar) override;

 protected:
  DECLARE_DISPATCH_MAP()
  // Out of its list the limit no longer reaches its owner.
  void DetachModule() override { m_pOwner = nullptr; }

  // When a setting's property is enabled; the values are the effective ones.
  enum EnableRule {
    ENABLE_UNREPORTED,  // always enabled, not reported
    ENABLE_ACTIVE,      // not disabled by the reaction matrix
    ENABLE_IF_ACTIVE,   // Active
    ENABLE_CONSTANT,    // Active, not IsVariable
    ENABLE_DYNAMIC,     // Active, IsVariable
    ENABLE_ALARM,       // Active, Alarm
    ENABLE_DELETE,      // Active, Alarm, AlarmAcknowledge
    ENABLE_PRINT,       // Active, Alarm or Cel
    ENABLE_AML_CALL,    // Active, Alarm, a function set
  };
  BOOL IsSettingEnabled(EnableRule rule);

  // The accessors of the 24 settings: the getter reports the own-value flag, the value and
  // (with a state record) the enabled state; the setter stores the flag and, when it is set,
  // the value.
  template <class T, class V, Flag F, V (CVarGrenze::*pGet)() const, EnableRule E>
  void GetSettingProp(T& value, CPropParam* pParam, int& nOwn);
  template <class T, class V, Flag F, void (CVarGrenze::*pSet)(V)>
  tagPropError SetSettingProp(const T& value, int nOwn);

  void GetLimitValueProp(double& value, CPropParam* pParam, int& nOwn);
  tagPropError SetLimitValueProp(const double& value, int nOwn);
  void GetIsMaxProp(bool& value, CPropParam* pParam, int& nOwn);
  void GetGroupProp(WORD& value, CPropParam* pParam, int& nOwn);
  void GetClassProp(WORD& value, CPropParam* pParam, int& nOwn);
  void GetGroupNameProp(CString& value, CPropParam* pParam, int& nOwn);
  tagPropError SetGroupNameProp(const CString& value, int nOwn);
  void GetClassNameProp(CString& value, CPropParam* pParam, int& nOwn);
  tagPropError SetClassNameProp(const CString& value, int nOwn);
  void GetVariableProp(CProjektVariable& value, CPropParam* pParam, int& nOwn);
  tagPropError SetVariableProp(const CProjektVariable& value, int nOwn);
  void GetFunctionProp(CProjektFunktion& value, CPropParam* pParam, int& nOwn);
  tagPropError SetFunctionProp(const CProjektFunktion& value, int nOwn);
  void GetModifiedCntProp(DWORD& value, CPropParam*, int&) { value = GetModCount(); }
  tagPropError SetModifiedCntProp(const DWORD& value, int);
  void GetIdParentProp(DWORD& value, CPropParam*, int&) { value = m_dwIdParent; }
  tagPropError SetIdParentProp(const DWORD& value, int);
  void GetSimpleProp(bool& value, CPropParam*, int&) { value = m_bySimple != 0; }
  tagPropError SetSimpleProp(const bool& value, int);
  void GetDelLimitProp(CString& value, CPropParam*, int&);
  tagPropError SetDelLimitProp(const CString&, int) { return PROP_OK; }
  tagPropError OnDelLimit(CPropBase*);
  // The limit's item node: no sub-objects, nothing to add.
  void GetItemNode(LONG, DWORD& dwCount, CPropBase*&, CPropParam*) { dwCount = 0; }
  tagPropError SetItemNode(LONG, DWORD&, CPropBase*&) { return PROP_OK; }

 private:
  // Alarm groups and classes choices: "0 - " and the text of no group.
  static void AddNoGroupChoice(CPropParam* pParam);
  void InitAutomationPart();
  const CVarGrenze& Source(BOOL bOwnValue) const { return GetSource(bOwnValue); }
  void SerializeSettings(CArchive& ar, const class QV_CVersion& version);
  void SerializeVariableLink(CArchive& ar, const QV_CVersion& version);
  void CopyVariableLink(const CProjektVariable* pSource);

  CProjektPtr m_projekt;
  DWORD m_dwSpare = 0;
  DWORD m_dwIdParent = 0;
  CPropBase* m_pOwner = nullptr;
  BYTE m_bySimple = 0;
  double m_dThreshold = 0.0;
  BOOL m_bAlarm = FALSE;
  BOOL m_bAlarmDelete = FALSE;
  BOOL m_bCel = FALSE;
  BOOL m_bInvisible = FALSE;
  BOOL m_bIsMax = FALSE;
  BOOL m_bActive = FALSE;
  BOOL m_bIsVariable = FALSE;
  BOOL m_bAlarmAcknowledge = FALSE;
  BOOL m_bBlinking = FALSE;
  BOOL m_bPrint = FALSE;
  BOOL m_bAmlCall = FALSE;
  WORD m_wGroup = 0;
  WORD m_wClass = 0;
  double m_dLimitValue = 0.0;
  DWORD m_dwDelay = 0;
  DWORD m_dwColor = VARGRENZE_DEFAULT_COLOR;
  CString m_strText;
  CString m_strUser1;
  CString m_strUser2;
  CProjektFunktion m_function;
  CString m_strHelpFile;
  CString m_strHelpCapture;
  std::unique_ptr<CProjektVariable> m_pVariable;
};

class CVarGrenzeOwner : public CVarGrenze {
  DECLARE_SERIAL(CVarGrenzeOwner)

 public:
  // Every flag clear until a record is read: each setting follows the data type.
  CVarGrenzeOwner() = default;
  // A variable's own limit: every flag set.
  CVarGrenzeOwner(CProjekt* pProjekt, DWORD dwIdParent, CPropBase* pOwner);
  CVarGrenzeOwner(const CVarGrenzeOwner& other);

  // From an owner limit the flags too; from a plain limit they stay.
  void Assign(const CVarGrenze& other) override;
  DWORD GetModifiedCnt() const override;
  BOOL GetOwnFlag(Flag flag) const override { return IsOwnValue(m_flags[flag]); }
  void SetOwnFlag(Flag flag, BOOL bOwn) override { m_flags[flag] = bOwn; }

  // Own tag (sub-version 2), the plain limit's record, the 24 flags as 32-bit values.
  void Serialize(CArchive& ar) override;

  // The plain limit's description followed by one entry per own-value flag.
  static CPropStatic m_cStatic;
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  // A variable's limit keeps the marks.
  void ClearOwnValueMarks(CPropStatic*) override {}

 private:
  template <Flag F>
  void GetFlagFieldProp(bool& value, CPropParam*, int&) { value = m_flags[F] != 0; }
  template <Flag F>
  tagPropError SetFlagFieldProp(const bool& value, int) {
    m_flags[F] = value ? TRUE : FALSE;
    return PROP_OK;
  }

  BOOL m_flags[FLAG_COUNT] = {};
};
