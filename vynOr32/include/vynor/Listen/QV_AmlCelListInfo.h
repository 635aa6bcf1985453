// QV_CAmlCelListInfo: the column format of one alarm list or event list: the columns shown
// (one code character per column, left to right), the columns offered, each column's width in
// characters and title, how times are written, grid, optional colours and sort direction.
// Filled from the settings sections ALARM or BTB or from its owner's archive; every field is
// also a property.
#pragma once

#include "platform/framework.h"
#include "vynor/Projekt/ProjektBase.h"
#include "vynor/Prop/PropBase.h"

class CProjekt;

class QV_CAmlCelListInfo : public CObject, public CPropBase {
  DECLARE_SERIAL(QV_CAmlCelListInfo)

 public:
  explicit QV_CAmlCelListInfo(CProjekt* pProjekt = nullptr);
  QV_CAmlCelListInfo(const QV_CAmlCelListInfo& other);
  QV_CAmlCelListInfo& operator=(const QV_CAmlCelListInfo&) = delete;
  ~QV_CAmlCelListInfo() override = default;

  // The column code's width field; null for a character that is no column code ('0' to '9',
  // 'A' to 'R'). The title field likewise.
  LONG* WidthField(TCHAR cCode);
  const LONG* WidthField(TCHAR cCode) const;
  const CString* TitleField(TCHAR cCode) const;

  // Stores the width of a column code (low 16 bits of the code); FALSE, with nothing changed,
  // for a character that is no column code.
  BOOL SetColumnWidth(int nCount, UINT nCode);
  // The alarm list's settings (section ALARM) or the event list's (BTB), read through the
  // project: project.ini first, then VYNOR6.INI, then the default.
  void ReadSettings(CProjekt* pProjekt, BOOL bAlarmList);
  // A version tag (sub-version 5, the project's version), then the groups of fields that the
  // tag's version holds.
  void Serialize(CArchive& ar) override;
  // Every field and the project; nothing from itself.
  virtual void Assign(const QV_CAmlCelListInfo* pOther);
  using CPropBase::Assign;

  CProjekt* GetProjekt() const { return m_projekt.GetProjekt(); }

  CObject* GetThis() override { return this; }
  CProjekt* GetPropProject() const override { return GetProjekt(); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  bool DelProperty(DWORD dwId) override {
    RemoveProp(dwId);
    return true;
  }
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"QV_CAmlCelListInfo"); }
  static CPropBase* CreatePropBase() { return new QV_CAmlCelListInfo; }
  static CPropStatic m_cStatic;

  // Widths in characters; -1 is "not set" for the time, active-time and reactivation columns.
  LONG m_nVarCount = 0;
  LONG m_nTagCount = 0;
  LONG m_nAlarmCount = 0;
  LONG m_nStatCount = 0;
  LONG m_nValCount = 0;
  LONG m_nUserCount = 0;
  LONG m_nUserNameCount = 0;
  LONG m_nCompCount = 0;
  LONG m_nRTextCount = 0;
  LONG m_nProjectCount = 0;
  LONG m_nClassCount = 0;
  LONG m_nClassNrCount = 0;
  LONG m_nGroupCount = 0;
  LONG m_nGroupNrCount = 0;
  LONG m_nStatusCaptionNr = 0;
  LONG m_nComesAnz = -1;
  LONG m_nGoesAnz = -1;
  LONG m_nQuitAnz = -1;
  LONG m_nReactionTimeAnz = -1;
  LONG m_nReactionCountAnz = -1;
  LONG m_nReactionStatAnz = -1;
  LONG m_nTimeLastingAnz = -1;
  LONG m_nGroupSymbolAnz = 0;
  LONG m_nGroupSymbolStyle = 0;
  CString m_strGroupsSymbol;
  LONG m_nResourceLabelAnz = 0;
  CString m_strResourceLabel;
  LONG m_nAreaAnz = 0;
  CString m_strArea;
  LONG m_nClassSymbolAnz = 0;
  LONG m_nClassSymbolStyle = 0;
  CString m_strClassSymbol;
  LONG m_nAreaNrAnz = 0;
  CString m_strAreaNr;
  LONG m_nUnitAnz = 0;
  CString m_strUnit;
  LONG m_nStatusStyle = 1;
  // The columns shown and the columns offered, as column code strings.
  CString m_strEntry;
  CString m_strEntryAll;
  // Titles; empty: none configured.
  CString m_strName;
  CString m_strTagNr;
  CString m_strText;
  CString m_strComes;
  CString m_strGoes;
  CString m_strAcknowledged;
  CString m_strStop;
  CString m_strStatus;
  CString m_strValue;
  CString m_strUser;
  CString m_strUserName;
  CString m_strComputer;
  CString m_strReaktTime;
  CString m_strReaktCount;
  CString m_strReaktStat;
  CString m_strAktText;
  CString m_strProject;
  CString m_strClass;
  CString m_strClassNr;
  CString m_strGroup;
  CString m_strGroupNr;
  BOOL m_bIsDate = FALSE;
  BOOL m_bIsTime = FALSE;
  BOOL m_bIsMilliseconds = FALSE;
  BOOL m_bIsDynLimitFile = FALSE;
  CString m_strStatusCaption;
  BOOL m_bShowGrid = FALSE;
  BOOL m_bUseOptionalColors = FALSE;
  DWORD m_dwColor1 = 0;
  DWORD m_dwColor2 = 0;
  BOOL m_bSortDescending = FALSE;

 private:
  typedef QV_CAmlCelListInfo L;
  // Property accessors: numbers show as 16 bits (the setter sign-extends), flags as bool.
  template <LONG L::*p>
  void GetIntProp(SHORT& value, CPropParam*, int&) {
    value = static_cast<SHORT>(this->*p);
  }
  template <LONG L::*p>
  tagPropError SetIntProp(const SHORT& value, int) {
    this->*p = value;
    return PROP_OK;
  }
  template <CString L::*p>
  void GetTextProp(CString& value, CPropParam*, int&) {
    value = this->*p;
  }
  template <CString L::*p>
  tagPropError SetTextProp(const CString& value, int) {
    this->*p = value;
    return PROP_OK;
  }
  template <BOOL L::*p>
  void GetFlagProp(bool& value, CPropParam*, int&) {
    value = this->*p != 0;
  }
  template <BOOL L::*p>
  tagPropError SetFlagProp(const bool& value, int) {
    this->*p = value ? TRUE : FALSE;
    return PROP_OK;
  }
  template <DWORD L::*p>
  void GetColorProp(DWORD& value, CPropParam*, int&) {
    value = this->*p;
  }
  template <DWORD L::*p>
  tagPropError SetColorProp(const DWORD& value, int) {
    this->*p = value;
    return PROP_OK;
  }
  template <LONG L::*p>
  static CPropEntryBase* IntEntry(LPCWSTR pszName, DWORD dwId);
  template <CString L::*p>
  static CPropEntryBase* TextEntry(LPCWSTR pszName, DWORD dwId);
  template <BOOL L::*p>
  static CPropEntryBase* FlagEntry(LPCWSTR pszName, DWORD dwId);
  template <DWORD L::*p>
  static CPropEntryBase* ColorEntry(LPCWSTR pszName, DWORD dwId);

  CProjektPtr m_projekt;
};
