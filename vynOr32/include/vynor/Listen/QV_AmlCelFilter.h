// QV_CAmlCelFilter: the screen filter of the alarm list and the event list. It says which
// entries a list shows, exports or prints (name and identification patterns, projects, alarm
// groups, classes and areas, equipment groups, text, status and time filters, alarm-state
// selections, a minimum duration), how the list is fed (memory or daily files, how many),
// the export settings, the list font and the column format. QV_CAmlFilter belongs to the
// alarm list, QV_CCelFilter to the event list. The entries ask it through IEintragFilter.
#pragma once

#include <memory>

#include "vynor/Alarme/EintragFilter.h"
#include "vynor/Listen/QV_AmlCelListInfo.h"
#include "vynor/Listen/QV_ZeitFilter.h"
#include "vynor/Listen/StatusTextFilter.h"
#include "vynor/Projekt/SystemModelGroupLink.h"
#include "vynor/Screens/BildFilter.h"

class CPicAmlCelFilter;
class CPicTimeFilter;

class QV_CAmlCelFilter : public CBildFilter, public IEintragFilter {
  DECLARE_SERIAL(QV_CAmlCelFilter)

 public:
  // Flag word A.
  enum : WORD { kFilterRT = 0x0001 };
  // Flag word B.
  enum : WORD {
    kMatchCase = 0x0001,
    kFromFiles = 0x0002,
    kReadAll = 0x0004,
    kAutoName = 0x0008,
    kAML = 0x0010,
    kDBASE = 0x0020,
    kXML = 0x0040,
    kRelationTime = 0x0080,
    kUnicode = 0x0100,
    kSQL = 0x0200,
  };
  // Flag word C: the list's hold state, and "[auto]" in the caption.
  enum : WORD { kFilterExp = 0x0001, kAutoCaption = 0x0002 };
  // Flag word D: only unacknowledged, only active, only gone alarms.
  enum : WORD { kAcknowledged = 0x0001, kAscentOnly = 0x0002, kGoneOnly = 0x0004 };

  explicit QV_CAmlCelFilter(CProjekt* pProjekt = nullptr);
  QV_CAmlCelFilter(const QV_CAmlCelFilter&) = delete;
  QV_CAmlCelFilter& operator=(const QV_CAmlCelFilter&) = delete;
  ~QV_CAmlCelFilter() override;

  // The initial values: no condition, no column format, no project names.
  void Reset();
  // For a filter that was never set up (empty VarFilter): the list's defaults.
  void InitDefaults(bool bAlarm);
  // The base's part (holder state, project), then every field; the column format and the
  // project names as copies.
  void Assign(const CBildFilter* pOther) override;
  // The selection part of another list filter, keeping this filter's kind.
  bool TakeOver(const QV_CAmlCelFilter& other);
  // The exchange with the filter screens: the time filter of a screen time filter replaces
  // this filter's; this filter's current period goes to a screen time filter (the transfer's
  // result); a screen list filter other than this one takes this filter over and its period.
  bool TakeTimeFilter(const CPicTimeFilter& screen);
  bool PassTimeTo(CPicTimeFilter& screen) const;
  bool PassTo(CPicAmlCelFilter& screen) const;
  // How many entries fit into the memory the project reserves for lists (ARCHIV SPEICHER
  // kilobytes), for this filter's kind of entry.
  ULONGLONG GetMemoryEntryLimit(CProjekt* pProjekt) const;

  // A version tag (sub-version 9, the project's version), then the items its version holds.
  void Serialize(CArchive& ar) override;
  void OnSetProjekt(CProjekt* pProjekt) override;
  // Appends " - ", the file name, the patterns and marks for the conditions, then the base's parts.
  BOOL Parameter(CString& strText, CFktBild* pFkt) override;
  // This filter's part of the caption.
  CString CaptionPart() const;
  BOOL IsInputRT() override { return IsFilterRT(); }
  // Edits the function's filter (this one without function) on a working copy: the general
  // page (while the time filter has no box), the text and the status page. The filter takes
  // the copy when the sheet ends with OK.
  BOOL Input(CPropertySheet* pSheet, CFktBild* pFkt) override;

  // The column format, created for the project and filled from the settings when missing.
  QV_CAmlCelListInfo& ProvideListInfo();

  // Fields, named as their properties.
  const CString& GetFileName() const { return m_strFileName; }
  void SetFileName(const CString& str) { m_strFileName = str; }
  const CString& GetVarFilter() const { return m_strVarFilter; }
  void SetVarFilter(const CString& str) { m_strVarFilter = str; }
  const CString& GetFilterTitel() const { return m_strFilterTitel; }
  void SetFilterTitel(const CString& str) { m_strFilterTitel = str; }
  const CString& GetSQLBase() const { return m_strSQLBase; }
  void SetSQLBase(const CString& str) { m_strSQLBase = str; }
  const CString& GetSQLTable() const { return m_strSQLTable; }
  void SetSQLTable(const CString& str) { m_strSQLTable = str; }
  const CString& GetResString() const { return m_strResString; }
  void SetResString(const CString& str) { m_strResString = str; }
  WORD GetEntriesCount() const { return m_wEntriesCount; }
  void SetEntriesCount(WORD w) { m_wEntriesCount = w; }
  WORD GetFont() const { return m_wFont; }
  void SetFont(WORD w) { m_wFont = w; }
  DWORD GetIncTime() const { return m_dwIncTime; }
  void SetIncTime(DWORD dw) { m_dwIncTime = dw; }
  WORD GetMSeconds() const { return m_wMSeconds; }
  void SetMSeconds(WORD w) { m_wMSeconds = w; }

  bool IsFilterRT() const { return (m_wFlagsA & kFilterRT) != 0; }
  void SetFilterRT(bool b) { SetBit(m_wFlagsA, kFilterRT, b); }
  bool IsMatchCase() const { return (m_wFlagsB & kMatchCase) != 0; }
  void SetMatchCase(bool b) { SetBit(m_wFlagsB, kMatchCase, b); }
  bool IsFromFiles() const { return (m_wFlagsB & kFromFiles) != 0; }
  void SetFromFiles(bool b) { SetBit(m_wFlagsB, kFromFiles, b); }
  bool IsReadAll() const { return (m_wFlagsB & kReadAll) != 0; }
  void SetReadAll(bool b) { SetBit(m_wFlagsB, kReadAll, b); }
  bool IsAutoName() const { return (m_wFlagsB & kAutoName) != 0; }
  void SetAutoName(bool b) { SetBit(m_wFlagsB, kAutoName, b); }
  bool IsAML() const { return (m_wFlagsB & kAML) != 0; }
  void SetAML(bool b) { SetBit(m_wFlagsB, kAML, b); }
  bool IsDBASE() const { return (m_wFlagsB & kDBASE) != 0; }
  void SetDBASE(bool b) { SetBit(m_wFlagsB, kDBASE, b); }
  bool IsXML() const { return (m_wFlagsB & kXML) != 0; }
  void SetXML(bool b) { SetBit(m_wFlagsB, kXML, b); }
  bool IsRelationTime() const { return (m_wFlagsB & kRelationTime) != 0; }
  void SetRelationTime(bool b) { SetBit(m_wFlagsB, kRelationTime, b); }
  bool IsUnicode() const { return (m_wFlagsB & kUnicode) != 0; }
  void SetUnicode(bool b) { SetBit(m_wFlagsB, kUnicode, b); }
  bool IsSQL() const { return (m_wFlagsB & kSQL) != 0; }
  void SetSQL(bool b) { SetBit(m_wFlagsB, kSQL, b); }
  bool IsFilterExp() const { return (m_wFlagsC & kFilterExp) != 0; }
  void SetFilterExp(bool b) { SetBit(m_wFlagsC, kFilterExp, b); }
  bool IsAutoCaption() const { return (m_wFlagsC & kAutoCaption) != 0; }
  void SetAutoCaption(bool b) { SetBit(m_wFlagsC, kAutoCaption, b); }
  bool IsAcknowledged() const { return (m_wFlagsD & kAcknowledged) != 0; }
  void SetAcknowledged(bool b) { SetBit(m_wFlagsD, kAcknowledged, b); }
  bool IsAscentOnly() const { return (m_wFlagsD & kAscentOnly) != 0; }
  void SetAscentOnly(bool b) { SetBit(m_wFlagsD, kAscentOnly, b); }
  bool IsGoneOnly() const { return (m_wFlagsD & kGoneOnly) != 0; }
  void SetGoneOnly(bool b) { SetBit(m_wFlagsD, kGoneOnly, b); }
  // The four flag words whole, with the bits that carry no meaning.
  WORD GetFlagWordA() const { return m_wFlagsA; }
  WORD GetFlagWordB() const { return m_wFlagsB; }
  WORD GetFlagWordC() const { return m_wFlagsC; }
  WORD GetFlagWordD() const { return m_wFlagsD; }
  void SetFlagWords(WORD wA, WORD wB, WORD wC, WORD wD);

  // Element 0 is the count n, elements 1 to n the numbers.
  CWordArray& GetClasses() { return m_classes; }
  CWordArray& GetGroups() { return m_groups; }
  CWordArray& GetAreas() { return m_areas; }
  const CWordArray& GetClasses() const { return m_classes; }
  const CWordArray& GetGroups() const { return m_groups; }
  const CWordArray& GetAreas() const { return m_areas; }
  // Null while no project names are given.
  CStringList* GetProjectNames() const { return m_pProjectNames.get(); }
  CStringList& ProvideProjectNames();
  QV_CAmlCelListInfo* GetListInfo() const { return m_pListInfo.get(); }
  void SetListInfo(std::unique_ptr<QV_CAmlCelListInfo> pInfo) { m_pListInfo = std::move(pInfo); }
  CTextFilter& GetTextFilter() { return m_TextFilter; }
  CStatusFilter& GetStatusFilter() { return m_StatusFilter; }
  CSystemModelFilter& GetSystemModelGroup() { return m_SystemModelFilter; }
  QV_CZeitFilter& GetTimeFilter() { return m_ZeitFilter; }
  const CTextFilter& GetTextFilter() const { return m_TextFilter; }
  const CStatusFilter& GetStatusFilter() const { return m_StatusFilter; }
  const QV_CZeitFilter& GetTimeFilter() const { return m_ZeitFilter; }

  // The entries' questions.
  BOOL IsCase() const override { return IsMatchCase(); }
  BOOL IsMemory() const override { return !IsFromFiles(); }
  BOOL IsNotQuit() const override { return IsAcknowledged(); }
  BOOL IsOnlyCur() const override { return IsAscentOnly(); }
  BOOL IsOnlyCleared() const override { return IsGoneOnly(); }
  DWORD GetSek() const override { return m_dwIncTime; }
  DWORD GetMs() const override { return m_wMSeconds; }
  CString GetVariablenMuster() const override { return m_strVarFilter; }
  CString GetTagMuster() const override { return m_strFilterTitel; }
  std::vector<WORD> GetGruppen() const override { return Selected(m_groups); }
  std::vector<WORD> GetKlassen() const override { return Selected(m_classes); }
  std::vector<WORD> GetBereiche() const override { return Selected(m_areas); }
  BOOL HatProjektListe() const override;
  BOOL HatProjekt(const CString& strName) const override;
  BOOL PasstText(const CString& text) const override { return m_TextFilter.Match(text); }
  BOOL PasstStatus(ULONGLONG qwStatus) const override { return m_StatusFilter.Match(qwStatus); }
  BOOL PasstVariable(CVariableRT& variable) const override;
  BOOL ZeitFensterJetzt(LONGLONG& von, LONGLONG& bis) const override;
  BOOL IsHistorie() const override { return IsFromFiles(); }
  DWORD GetMaxAnzahl() const override { return m_wEntriesCount; }
  BOOL IsUnbegrenzt() const override { return IsReadAll(); }

  CObject* GetThis() override { return this; }
  CProjekt* GetPropProject() const override { return GetProjekt(); }
  bool DelProperty(DWORD dwId) override {
    RemoveProp(dwId);
    return true;
  }
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"QV_CAmlCelFilter"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropBase* CreatePropBase() { return new QV_CAmlCelFilter; }
  static CPropStatic m_cStatic;

  // The texts of the list properties: "n;a;b;" for a number array, "A;B;" for the names.
  static CString NumbersText(const CWordArray& numbers);
  static void SetNumbersText(CWordArray& numbers, const CString& strText);

 private:
  static void SetBit(WORD& wWord, WORD wBit, bool b) { wWord = b ? (wWord | wBit) : (wWord & ~wBit); }
  static std::vector<WORD> Selected(const CWordArray& numbers);
  void SerializeProjectNames(CArchive& ar);
  void SerializeListInfo(CArchive& ar);
  void FixUpReadAll(CArchive& ar);

  template <class T, T QV_CAmlCelFilter::*pMember>
  void GetMemberProp(T& value, CPropParam*, int&) {
    value = this->*pMember;
  }
  template <class T, T QV_CAmlCelFilter::*pMember>
  tagPropError SetMemberProp(const T& value, int) {
    this->*pMember = value;
    return PROP_OK;
  }
  template <WORD QV_CAmlCelFilter::*pWord, WORD wBit>
  void GetFlagProp(bool& value, CPropParam*, int&) {
    value = (this->*pWord & wBit) != 0;
  }
  template <WORD QV_CAmlCelFilter::*pWord, WORD wBit>
  tagPropError SetFlagProp(const bool& value, int) {
    SetBit(this->*pWord, wBit, value);
    return PROP_OK;
  }
  template <CWordArray QV_CAmlCelFilter::*pNumbers>
  void GetNumbersProp(CString& value, CPropParam*, int&) {
    value = NumbersText(this->*pNumbers);
  }
  template <CWordArray QV_CAmlCelFilter::*pNumbers>
  tagPropError SetNumbersProp(const CString& value, int) {
    SetNumbersText(this->*pNumbers, value);
    return PROP_OK;
  }
  void GetProjectNamesProp(CString& value, CPropParam*, int&);
  tagPropError SetProjektsProp(const CString& value, int);
  tagPropError SetProjectNamesProp(const CString& value, int);
  void SetProjectNamesText(const CString& value);
  template <class T, T QV_CAmlCelFilter::*pMember>
  void GetEmbeddedNode(LONG nIndex, DWORD& dwCount, CPropBase*& pHolder, CPropParam*) {
    if (nIndex < 0)
      dwCount = 1;
    else
      pHolder = &(this->*pMember);
  }
  void GetListInfoNode(LONG nIndex, DWORD& dwCount, CPropBase*& pHolder, CPropParam*);

  CTextFilter m_TextFilter;
  CStatusFilter m_StatusFilter;
  CSystemModelFilter m_SystemModelFilter;
  CString m_strFileName;
  CString m_strVarFilter;
  CString m_strFilterTitel;
  WORD m_wFlagsA = 0;
  WORD m_wFlagsB = 0;
  WORD m_wFlagsC = 0;
  WORD m_wFlagsD = 0;
  WORD m_wEntriesCount = 0;
  WORD m_wFont = 0;
  CString m_strSQLBase;
  CString m_strSQLTable;
  CWordArray m_classes;
  CWordArray m_groups;
  CWordArray m_areas;
  QV_CZeitFilter m_ZeitFilter;
  std::unique_ptr<QV_CAmlCelListInfo> m_pListInfo;
  std::unique_ptr<CStringList> m_pProjectNames;
  CString m_strResString;
  DWORD m_dwIncTime = 0;
  WORD m_wMSeconds = 0;
  WORD m_wReserve = 0;
  DWORD m_dwReserve = 0;
};

// The alarm list's filter: IsAML set; its record ends with a second tag.
class QV_CAmlFilter : public QV_CAmlCelFilter {
  DECLARE_SERIAL(QV_CAmlFilter)

 public:
  explicit QV_CAmlFilter(CProjekt* pProjekt = nullptr) : QV_CAmlCelFilter(pProjekt) { SetAML(true); }
  void Serialize(CArchive& ar) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"QV_CAmlFilter"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropBase* CreatePropBase() { return new QV_CAmlFilter; }
  static CPropStatic m_cStatic;
};

// The event list's filter: IsAML clear; its record ends with a second tag.
class QV_CCelFilter : public QV_CAmlCelFilter {
  DECLARE_SERIAL(QV_CCelFilter)

 public:
  explicit QV_CCelFilter(CProjekt* pProjekt = nullptr) : QV_CAmlCelFilter(pProjekt) { SetAML(false); }
  void Serialize(CArchive& ar) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"QV_CCelFilter"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropBase* CreatePropBase() { return new QV_CCelFilter; }
  static CPropStatic m_cStatic;
};
