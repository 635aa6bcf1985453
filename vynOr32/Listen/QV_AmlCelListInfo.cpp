/*
 * Describes how an alarm or event list is laid out: which columns appear, their widths and titles,
 * the parts of the time shown and the row colours. Tables of member pointers tie column codes and
 * settings keys to fields, and loading, copying and lookup run over these tables. ReadSettings
 * fills an object from the project, Serialize stores it in a fixed field order, and
 * InitPropEntries publishes the fields as named properties. A new column therefore needs its row
 * in kSpalten, its settings keys, a new guarded block in Serialize and its property entries.
 */
#include "vynor/Listen/QV_AmlCelListInfo.h"

#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Prop/PropEntryColor.h"
#include "vynor/Prop/PropEntryNumber.h"
#include "vynor/Prop/PropEntryString.h"

// The schema number 1 is checked by MFC when an object is read. Added fields are handled by
// kSubVersion and leave this number alone.
IMPLEMENT_SERIAL(QV_CAmlCelListInfo, CObject, 1)

CPropStatic QV_CAmlCelListInfo::m_cStatic(u"QV_CAmlCelListInfo");

namespace {

typedef QV_CAmlCelListInfo L;

// Equals the highest second argument of the IstVersion tests in Serialize and has to grow with
// each block added there.
constexpr WORD kSubVersion = 5;
constexpr DWORD kEntryFlags = 6;
constexpr DWORD kNoGroup = static_cast<DWORD>(-1);

// A column code with its width and title fields.
struct Spalte {
  // The code is a single character and case-sensitive. The two member pointers name fields of the
  // class, not of one object, so one constant table serves all instances.
  TCHAR cCode;
  LONG L::*pBreite;
  CString L::*pTitel;
};

// The codes must be unique, since the lookup stops at the first match; the order of the rows has
// no influence on it. Go by this table and not by field names: the width of column 'L' is kept in
// m_nStatusCaptionNr, and column 'H' pairs m_nTimeLastingAnz with m_strStop.
constexpr Spalte kSpalten[] = {
    {u'0', &L::m_nVarCount, &L::m_strName},
    {u'1', &L::m_nTagCount, &L::m_strTagNr},
    {u'2', &L::m_nAlarmCount, &L::m_strText},
    {u'3', &L::m_nComesAnz, &L::m_strComes},
    {u'4', &L::m_nGoesAnz, &L::m_strGoes},
    {u'5', &L::m_nQuitAnz, &L::m_strAcknowledged},
    {u'6', &L::m_nStatCount, &L::m_strStatus},
    {u'7', &L::m_nValCount, &L::m_strValue},
    {u'8', &L::m_nUserCount, &L::m_strUser},
    {u'9', &L::m_nCompCount, &L::m_strComputer},
    {u'A', &L::m_nReactionTimeAnz, &L::m_strReaktTime},
    {u'B', &L::m_nReactionCountAnz, &L::m_strReaktCount},
    {u'C', &L::m_nReactionStatAnz, &L::m_strReaktStat},
    {u'D', &L::m_nRTextCount, &L::m_strAktText},
    {u'E', &L::m_nProjectCount, &L::m_strProject},
    {u'F', &L::m_nClassCount, &L::m_strClass},
    {u'G', &L::m_nGroupCount, &L::m_strGroup},
    {u'H', &L::m_nTimeLastingAnz, &L::m_strStop},
    {u'I', &L::m_nGroupNrCount, &L::m_strGroupNr},
    {u'J', &L::m_nClassNrCount, &L::m_strClassNr},
    {u'K', &L::m_nUserNameCount, &L::m_strUserName},
    {u'L', &L::m_nStatusCaptionNr, &L::m_strStatusCaption},
    {u'M', &L::m_nGroupSymbolAnz, &L::m_strGroupsSymbol},
    {u'N', &L::m_nResourceLabelAnz, &L::m_strResourceLabel},
    {u'O', &L::m_nAreaAnz, &L::m_strArea},
    {u'P', &L::m_nClassSymbolAnz, &L::m_strClassSymbol},
    {u'Q', &L::m_nAreaNrAnz, &L::m_strAreaNr},
    {u'R', &L::m_nUnitAnz, &L::m_strUnit},
};

// Returns null for a code that is not in the table, which the callers have to check before using
// the member pointers.
const Spalte* FindeSpalte(TCHAR cCode) {
  for (const Spalte& spalte : kSpalten) {
    if (spalte.cCode == cCode) return &spalte;
  }
  return nullptr;
}

// Keys of the number settings that both lists read the same way.
struct ZahlSchluessel {
  LPCWSTR pszKey;
  LONG L::*pFeld;
  // Used when the project has no value for the key.
  INT nDefault;
};

// The width m_nAlarmCount is missing from this table on purpose of its keys: ReadSettings reads it
// as ALA_ANZ or TXT_ANZ depending on the list, with different defaults.
constexpr ZahlSchluessel kZahlen[] = {
    {u"VAR_ANZ", &L::m_nVarCount, 20},
    {u"TAG_ANZ", &L::m_nTagCount, 20},
    {u"STAT_ANZ", &L::m_nStatCount, 8},
    {u"WERT_ANZ", &L::m_nValCount, 6},
    {u"USER_ANZ", &L::m_nUserCount, 6},
    {u"COMPUTER_ANZ", &L::m_nCompCount, 15},
    {u"RTEXT_ANZ", &L::m_nRTextCount, 20},
    {u"PROJECT_ANZ", &L::m_nProjectCount, 10},
    {u"CLASS_ANZ", &L::m_nClassCount, 10},
    {u"GROUP_ANZ", &L::m_nGroupCount, 10},
    {u"GROUPNR_ANZ", &L::m_nGroupNrCount, 2},
    {u"CLASSNR_ANZ", &L::m_nClassNrCount, 2},
    {u"STATUSCAPTIONNR_ANZ", &L::m_nStatusCaptionNr, 4},
    {u"COMES_ANZ", &L::m_nComesAnz, -1},
    {u"GOES_ANZ", &L::m_nGoesAnz, -1},
    {u"QUIT_ANZ", &L::m_nQuitAnz, -1},
    {u"REACT_TIME_ANZ", &L::m_nReactionTimeAnz, -1},
    {u"REACT_COUNT_ANZ", &L::m_nReactionCountAnz, 4},
    {u"REACT_STAT_ANZ", &L::m_nReactionStatAnz, 8},
    {u"TIME_LASTING_ANZ", &L::m_nTimeLastingAnz, -1},
    {u"GROUPSYMBOL_ANZ", &L::m_nGroupSymbolAnz, 4},
    {u"TITLE_GROUPSYMBOL_STYLE", &L::m_nGroupSymbolStyle, 1},
    {u"RESOURCELABEL_ANZ", &L::m_nResourceLabelAnz, 15},
    {u"AREA_ANZ", &L::m_nAreaAnz, 10},
    {u"CLASSSYMBOL_ANZ", &L::m_nClassSymbolAnz, 4},
    {u"TITLE_CLASSSYMBOL_STYLE", &L::m_nClassSymbolStyle, 1},
    {u"AREANR_ANZ", &L::m_nAreaNrAnz, 2},
    {u"UNIT_ANZ", &L::m_nUnitAnz, 5},
    {u"TITLE_STATUSCAPTION_STYLE", &L::m_nStatusStyle, 1},
    {u"USERNAME_ANZ", &L::m_nUserNameCount, 15},
};

// The keys must match the project settings letter for letter. Some, such as AREA and UNIT, go
// without the TITLE_ prefix.
constexpr std::pair<LPCWSTR, CString L::*> kTitel[] = {
    {u"TITLE_NAME", &L::m_strName},
    {u"TITLE_TAGNR", &L::m_strTagNr},
    {u"TITLE_TEXT", &L::m_strText},
    {u"TITLE_COMES", &L::m_strComes},
    {u"TITLE_GOES", &L::m_strGoes},
    {u"TITLE_QUIT", &L::m_strAcknowledged},
    {u"TITLE_TIME_LASTING", &L::m_strStop},
    {u"TITLE_STATUS", &L::m_strStatus},
    {u"TITLE_VALUE", &L::m_strValue},
    {u"TITLE_USER", &L::m_strUser},
    {u"TITLE_COMP", &L::m_strComputer},
    {u"TITLE_REACT_TIME", &L::m_strReaktTime},
    {u"TITLE_REACT_COUNT", &L::m_strReaktCount},
    {u"TITLE_REACT_STAT", &L::m_strReaktStat},
    {u"TITLE_ACT_TEXT", &L::m_strAktText},
    {u"TITLE_PROJECT", &L::m_strProject},
    {u"TITLE_CLASS", &L::m_strClass},
    {u"TITLE_GROUP", &L::m_strGroup},
    {u"TITLE_GROUPNR", &L::m_strGroupNr},
    {u"TITLE_CLASSNR", &L::m_strClassNr},
    {u"TITLE_STATUSCAPTION", &L::m_strStatusCaption},
    {u"TITLE_GROUPSYMBOL", &L::m_strGroupsSymbol},
    {u"RESOURCELABEL", &L::m_strResourceLabel},
    {u"AREA", &L::m_strArea},
    {u"AREANR", &L::m_strAreaNr},
    {u"TITLE_CLASSSYMBOL", &L::m_strClassSymbol},
    {u"UNIT", &L::m_strUnit},
    {u"TITLE_USERNAME", &L::m_strUserName},
};

constexpr std::pair<LPCWSTR, BOOL L::*> kSchalter[] = {
    {u"SHOWGRID", &L::m_bShowGrid},
    {u"OPTIONALCOLORS", &L::m_bUseOptionalColors},
    {u"SORTDESCENDING", &L::m_bSortDescending},
};
// Matched to kSchalter by position, so a switch inserted there needs its default at the same place
// here. The third value, 0, belongs to SORTDESCENDING.
constexpr INT kSchalterDefaults[] = {1, 1, 0};

// Numbers of the archive: 32 bits each, flags as stored.
template <class T>
void Feld(CArchive& ar, T& value) {
  if (ar.IsStoring()) {
    ar << value;
  } else {
    ar >> value;
  }
}

// The fold over the comma operator runs from left to right, which makes the argument order the
// order in the archive. Swapping two arguments changes the file format.
template <class... T>
void Felder(CArchive& ar, T&... values) {
  (Feld(ar, values), ...);
}

}  // namespace

QV_CAmlCelListInfo::QV_CAmlCelListInfo(CProjekt* pProjekt) : m_projekt(pProjekt) {}

// The bases are built afresh, because MFC's CObject cannot be copied, and Assign then transfers
// the fields. The filter's Assign uses this constructor to give each filter its own layout.
QV_CAmlCelListInfo::QV_CAmlCelListInfo(const QV_CAmlCelListInfo& other) : CObject(), CPropBase() { Assign(&other); }

// The result points into this object and is valid no longer than the object itself. Unknown codes
// give null.
LONG* QV_CAmlCelListInfo::WidthField(TCHAR cCode) {
  const Spalte* pSpalte = FindeSpalte(cCode);
  return pSpalte != nullptr ? &(this->*pSpalte->pBreite) : nullptr;
}

const LONG* QV_CAmlCelListInfo::WidthField(TCHAR cCode) const {
  // The cast changes nothing, because the other overload just looks up an address, and the result
  // is const again for the caller.
  return const_cast<QV_CAmlCelListInfo*>(this)->WidthField(cCode);
}

const CString* QV_CAmlCelListInfo::TitleField(TCHAR cCode) const {
  const Spalte* pSpalte = FindeSpalte(cCode);
  return pSpalte != nullptr ? &(this->*pSpalte->pTitel) : nullptr;
}

BOOL QV_CAmlCelListInfo::SetColumnWidth(int nCount, UINT nCode) {
  // Just the low 16 bits carry the column code: 0x00010030 is reduced to 0x30, the character '0',
  // and so sets m_nVarCount. An unknown code changes nothing and returns FALSE.
  LONG* pBreite = WidthField(static_cast<TCHAR>(nCode & 0xFFFF));
  if (pBreite == nullptr) return FALSE;
  *pBreite = nCount;
  return TRUE;
}

// Loads the layout from the section "ALARM" or "BTB"; most keys are the same in both. Without a
// project nothing is touched, so the object keeps the values it had. m_bIsDynLimitFile is not
// among the settings and comes from the archive, a copy or its property.
void QV_CAmlCelListInfo::ReadSettings(CProjekt* pProjekt, BOOL bAlarmList) {
  if (pProjekt == nullptr) return;
  const LPCWSTR pszSection = bAlarmList ? u"ALARM" : u"BTB";
  auto text = [&](LPCWSTR pszKey, LPCWSTR pszDefault, CString& feld) {
    pProjekt->GetProfileString(feld, pszSection, pszKey, pszDefault, FALSE);
  };
  auto zahl = [&](LPCWSTR pszKey, INT nDefault) { return pProjekt->GetProfileInt(pszSection, pszKey, nDefault, FALSE); };

  // The strings consist of column codes from kSpalten. The event default has no '4' or '5', the
  // codes tied to m_strGoes and m_strAcknowledged, while the alarm default has both.
  text(bAlarmList ? u"ALARMLISTE" : u"BTBLISTE", bAlarmList ? u"L34507R2K9D" : u"3207RK9D", m_strEntry);
  text(u"LISTALL", bAlarmList ? u"L345H01N7R268K9DIMGJPFQOABC" : u"3201N7R68K9DIMGJPFQO", m_strEntryAll);
  m_nAlarmCount = bAlarmList ? zahl(u"ALA_ANZ", 30) : zahl(u"TXT_ANZ", 40);
  for (const ZahlSchluessel& schluessel : kZahlen) this->*schluessel.pFeld = zahl(schluessel.pszKey, schluessel.nDefault);
  for (const auto& [pszKey, pFeld] : kTitel) text(pszKey, u"", this->*pFeld);
  // One index serves both arrays, which is why their order must agree.
  for (std::size_t i = 0; i < std::size(kSchalter); ++i)
    this->*kSchalter[i].second = zahl(kSchalter[i].first, kSchalterDefaults[i]);
  // The defaults are 0xC0C0C0 and 0xDEDEDE, two light greys. Their three bytes are equal, so the
  // order of red and blue does not matter.
  m_dwColor1 = static_cast<DWORD>(zahl(u"OPTIONALCOLOR1", 12632256));
  m_dwColor2 = static_cast<DWORD>(zahl(u"OPTIONALCOLOR2", 14606046));
  // Three switches in one number: 4 for the date, 2 for the time, 1 for the milliseconds. The
  // default 6 is 4 + 2 and shows date and time; 5 would show date and milliseconds.
  const INT nZeitTyp = zahl(u"ZEIT_TYP", 6);
  m_bIsDate = (nZeitTyp & 4) != 0 ? 1 : 0;
  m_bIsTime = (nZeitTyp & 2) != 0 ? 1 : 0;
  m_bIsMilliseconds = (nZeitTyp & 1) != 0 ? 1 : 0;
}

void QV_CAmlCelListInfo::Serialize(CArchive& ar) {
  if (ar.IsLoading()) {
    const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar);
    // Set before the version object is built, which uses the project's version. An archive without
    // a context clears the project, and the version is then built with 0.
    m_projekt.SetProjekt(pContext != nullptr ? pContext->GetProjekt() : nullptr);
  }
  QV_CVersion version(kSubVersion, GetProjekt() != nullptr ? GetProjekt()->GetVersion() : 0);
  version.Serialize(ar);
  // This group and the next two are stored without a version test. They cannot be extended or
  // reordered; new fields belong in a guarded block at the end.
  Felder(ar, m_nVarCount, m_nTagCount, m_nAlarmCount, m_nStatCount, m_nValCount, m_nUserCount, m_nCompCount,
         m_nRTextCount, m_nProjectCount, m_nClassCount, m_nGroupCount);
  Felder(ar, m_strEntry, m_strName, m_strTagNr, m_strText, m_strComes, m_strGoes, m_strAcknowledged, m_strStop,
         m_strStatus, m_strValue, m_strUser, m_strComputer, m_strReaktTime, m_strReaktCount, m_strReaktStat,
         m_strAktText, m_strProject, m_strClass, m_strGroup);
  Felder(ar, m_bIsDate, m_bIsTime, m_bIsMilliseconds, m_bIsDynLimitFile);
  // When a block is absent from the record being read, its fields keep the values the object
  // already had.
  if (version.IstVersion(6000, 1))
    Felder(ar, m_nUserNameCount, m_strUserName, m_strClassNr, m_nClassNrCount, m_nGroupNrCount, m_strGroupNr);
  if (version.IstVersion(6220, 2))
    Felder(ar, m_nStatusCaptionNr, m_strStatusCaption, m_bShowGrid, m_bUseOptionalColors, m_dwColor1, m_dwColor2);
  if (version.IstVersion(6500, 3)) Feld(ar, m_bSortDescending);
  if (version.IstVersion(6500, 4)) {
    // The order here follows neither kSpalten nor the property list, and m_nStatusStyle stands
    // last. It is fixed by the records and must not be tidied up.
    Felder(ar, m_nComesAnz, m_nGoesAnz, m_nQuitAnz, m_nReactionTimeAnz, m_nReactionCountAnz, m_nReactionStatAnz,
           m_nTimeLastingAnz, m_nGroupSymbolAnz, m_nGroupSymbolStyle, m_strGroupsSymbol, m_nResourceLabelAnz,
           m_strResourceLabel, m_nAreaAnz, m_strArea, m_nClassSymbolAnz, m_nClassSymbolStyle, m_strClassSymbol,
           m_nAreaNrAnz, m_strAreaNr, m_nUnitAnz, m_strUnit, m_nStatusStyle);
  }
  if (version.IstVersion(6500, 5)) Feld(ar, m_strEntryAll);
}

void QV_CAmlCelListInfo::Assign(const QV_CAmlCelListInfo* pOther) {
  // Null and self are accepted and leave the object as it is.
  if (pOther == nullptr || pOther == this) return;
  CPropBase::Assign(pOther);
  m_projekt = pOther->m_projekt;
  // Copies width and title of the columns in one loop, so a column added to kSpalten is copied
  // without further work. Fields outside that table are listed one by one below, and a new one has
  // to be added by hand.
  for (const Spalte& spalte : kSpalten) {
    this->*spalte.pBreite = pOther->*spalte.pBreite;
    this->*spalte.pTitel = pOther->*spalte.pTitel;
  }
  m_nGroupSymbolStyle = pOther->m_nGroupSymbolStyle;
  m_nClassSymbolStyle = pOther->m_nClassSymbolStyle;
  m_nStatusStyle = pOther->m_nStatusStyle;
  m_strEntry = pOther->m_strEntry;
  m_strEntryAll = pOther->m_strEntryAll;
  m_bIsDate = pOther->m_bIsDate;
  m_bIsTime = pOther->m_bIsTime;
  m_bIsMilliseconds = pOther->m_bIsMilliseconds;
  m_bIsDynLimitFile = pOther->m_bIsDynLimitFile;
  m_bShowGrid = pOther->m_bShowGrid;
  m_bUseOptionalColors = pOther->m_bUseOptionalColors;
  m_dwColor1 = pOther->m_dwColor1;
  m_dwColor2 = pOther->m_dwColor2;
  m_bSortDescending = pOther->m_bSortDescending;
}

// The member pointer is a template argument, so the compiler creates a getter and a setter for
// each field. Their addresses are ordinary member function pointers, which is what the entry
// takes, and no field reference has to be stored with it.
template <LONG L::*p>
CPropEntryBase* QV_CAmlCelListInfo::IntEntry(LPCWSTR pszName, DWORD dwId) {
  return new CPropEntryVT_I2(&L::GetIntProp<p>, &L::SetIntProp<p>, pszName, dwId, kNoGroup, kEntryFlags);
}

template <CString L::*p>
CPropEntryBase* QV_CAmlCelListInfo::TextEntry(LPCWSTR pszName, DWORD dwId) {
  return new CPropEntryVT_BSTR(&L::GetTextProp<p>, &L::SetTextProp<p>, pszName, dwId, kNoGroup, kEntryFlags);
}

template <BOOL L::*p>
CPropEntryBase* QV_CAmlCelListInfo::FlagEntry(LPCWSTR pszName, DWORD dwId) {
  return new CPropEntryVT_BOOL(&L::GetFlagProp<p>, &L::SetFlagProp<p>, pszName, dwId, kNoGroup, kEntryFlags);
}

// Colours are DWORD fields with an entry type of their own, so they are not offered as plain
// numbers.
template <DWORD L::*p>
CPropEntryBase* QV_CAmlCelListInfo::ColorEntry(LPCWSTR pszName, DWORD dwId) {
  return new CPropEntryZT_COLOR(&L::GetColorProp<p>, &L::SetColorProp<p>, pszName, dwId, kNoGroup, kEntryFlags);
}

// Registers the fields under a name and a number. The numbers do not follow the order of the list,
// for example 23983 stands between 23434 and 23435, so a new entry needs an unused number and not
// simply the next one.
void QV_CAmlCelListInfo::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  CPropEntryBase* const entries[] = {
      IntEntry<&L::m_nVarCount>(u"VarCount", 23429),
      IntEntry<&L::m_nTagCount>(u"TagCount", 23430),
      IntEntry<&L::m_nAlarmCount>(u"AlarmCount", 23431),
      IntEntry<&L::m_nStatCount>(u"StatCount", 23432),
      IntEntry<&L::m_nValCount>(u"ValCount", 23433),
      IntEntry<&L::m_nUserCount>(u"UserCount", 23434),
      IntEntry<&L::m_nUserNameCount>(u"UserNameCount", 23983),
      IntEntry<&L::m_nCompCount>(u"CompCount", 23435),
      IntEntry<&L::m_nRTextCount>(u"RTextCount", 23436),
      IntEntry<&L::m_nProjectCount>(u"ProjectCount", 23437),
      IntEntry<&L::m_nClassCount>(u"ClassCount", 23438),
      IntEntry<&L::m_nClassNrCount>(u"ClassNrCount", 23984),
      IntEntry<&L::m_nGroupCount>(u"GroupCount", 23439),
      IntEntry<&L::m_nGroupNrCount>(u"GroupNrCount", 23985),
      TextEntry<&L::m_strEntry>(u"Entry", 23440),
      TextEntry<&L::m_strEntryAll>(u"EntryAll", 25772),
      TextEntry<&L::m_strName>(u"Name", 23441),
      TextEntry<&L::m_strTagNr>(u"TagNr", 23442),
      TextEntry<&L::m_strText>(u"Text", 23443),
      TextEntry<&L::m_strComes>(u"Comes", 23444),
      TextEntry<&L::m_strGoes>(u"Goes", 23445),
      TextEntry<&L::m_strAcknowledged>(u"Acknowledged", 23446),
      TextEntry<&L::m_strStop>(u"Stop", 23447),
      TextEntry<&L::m_strStatus>(u"Status", 23448),
      TextEntry<&L::m_strValue>(u"Value", 23449),
      TextEntry<&L::m_strUser>(u"User", 23989),
      TextEntry<&L::m_strUserName>(u"UserName", 23990),
      TextEntry<&L::m_strComputer>(u"Computer", 23450),
      TextEntry<&L::m_strReaktTime>(u"ReaktTime", 23451),
      TextEntry<&L::m_strReaktCount>(u"ReaktCount", 23452),
      TextEntry<&L::m_strReaktStat>(u"ReaktStat", 23453),
      TextEntry<&L::m_strAktText>(u"AktText", 23454),
      TextEntry<&L::m_strProject>(u"Project", 23455),
      TextEntry<&L::m_strClass>(u"Class", 23456),
      TextEntry<&L::m_strClassNr>(u"ClassNr", 23991),
      TextEntry<&L::m_strGroup>(u"Group", 23457),
      TextEntry<&L::m_strGroupNr>(u"GroupNr", 23992),
      FlagEntry<&L::m_bIsDate>(u"IsDate", 23458),
      FlagEntry<&L::m_bIsTime>(u"IsTime", 23459),
      FlagEntry<&L::m_bIsMilliseconds>(u"IsMilliseconds", 23460),
      FlagEntry<&L::m_bIsDynLimitFile>(u"IsDynLimitFile", 23461),
      FlagEntry<&L::m_bShowGrid>(u"ShowGrid", 25169),
      FlagEntry<&L::m_bUseOptionalColors>(u"UseOptionalColors", 25170),
      TextEntry<&L::m_strStatusCaption>(u"StatusCaption", 25168),
      ColorEntry<&L::m_dwColor1>(u"Color1", 25171),
      ColorEntry<&L::m_dwColor2>(u"Color2", 25172),
      IntEntry<&L::m_nStatusCaptionNr>(u"StatusCaptionNr", 25173),
      FlagEntry<&L::m_bSortDescending>(u"SortDescending", 25509),
      IntEntry<&L::m_nComesAnz>(u"ComesAnz", 25628),
      IntEntry<&L::m_nGoesAnz>(u"GoesAnz", 25629),
      IntEntry<&L::m_nQuitAnz>(u"QuitAnz", 25630),
      IntEntry<&L::m_nReactionTimeAnz>(u"ReactionTimeAnz", 25631),
      IntEntry<&L::m_nReactionCountAnz>(u"ReactionCountAnz", 25632),
      IntEntry<&L::m_nReactionStatAnz>(u"ReactionStatAnz", 25633),
      IntEntry<&L::m_nTimeLastingAnz>(u"TimeLastingAnz", 25634),
      TextEntry<&L::m_strGroupsSymbol>(u"GroupsSymbol", 25635),
      IntEntry<&L::m_nGroupSymbolAnz>(u"GroupSymbolAnz", 25636),
      IntEntry<&L::m_nGroupSymbolStyle>(u"GroupSymbolStyle", 25637),
      TextEntry<&L::m_strResourceLabel>(u"ResourceLabel", 25638),
      IntEntry<&L::m_nResourceLabelAnz>(u"ResourceLabelAnz", 25639),
      TextEntry<&L::m_strArea>(u"Area", 25640),
      IntEntry<&L::m_nAreaAnz>(u"AreaAnz", 25641),
      TextEntry<&L::m_strAreaNr>(u"AreaNr", 25642),
      IntEntry<&L::m_nAreaNrAnz>(u"AreaNrAnz", 25643),
      TextEntry<&L::m_strClassSymbol>(u"ClassSymbol", 25644),
      IntEntry<&L::m_nClassSymbolAnz>(u"ClassSymbolAnz", 25645),
      IntEntry<&L::m_nClassSymbolStyle>(u"ClassSymbolStyle", 25646),
      TextEntry<&L::m_strUnit>(u"Unit", 25647),
      IntEntry<&L::m_nUnitAnz>(u"UnitAnz", 25648),
      IntEntry<&L::m_nStatusStyle>(u"StatusStyle", 25649),
  };
  // The entries are added in the order of the array and handed over to pInfo; nothing here deletes
  // them.
  for (CPropEntryBase* pEntry : entries) pInfo->AddEntry(pEntry);
  // Comes last, because the table has to contain its entries before it is completed.
  if (nFlag != 0) pInfo->CompleteEntries();
}
