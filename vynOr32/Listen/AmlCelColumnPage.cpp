#include "vynor/Listen/AmlCelColumnPage.h"

#include <algorithm>
#include <iterator>

#include "platform/ui.h"
#include "qvtools/QV_TimeFunctions.h"
#include "vynor/Listen/ListenTexts.h"
#include "vynor/Listen/QV_AmlCelListInfo.h"
#include "vynor/Projekt/Projekt.h"

namespace {

using Info = QV_CAmlCelListInfo;

// One column of the alarm and event lists: code, name, settings keys and default width, the
// column format's fields, and whether only the alarm list offers it.
struct Column {
  TCHAR code;
  UINT nTextId;
  LPCWSTR pszWidthKey;
  LPCWSTR pszTitleKey;
  int nDefaultWidth;
  LONG Info::*pWidth;
  CString Info::*pTitle;
  LONG Info::*pStyle;
  bool bAlarmOnly;
};
// The text column's width key and default differ between the lists; the row holds the alarm
// list's. Project name ('E') is offered only where a project reports more than one project,
// which the running project never does.
constexpr Column kColumns[] = {
    {u'4', IDS_SPALTE_GEHT, u"GOES_ANZ", u"TITLE_GOES", -1, &Info::m_nGoesAnz, &Info::m_strGoes, nullptr, true},
    {u'5', IDS_SPALTE_QUIT, u"QUIT_ANZ", u"TITLE_QUIT", -1, &Info::m_nQuitAnz, &Info::m_strAcknowledged, nullptr, true},
    {u'A', IDS_SPALTE_REAKT_ZEIT, u"REACT_TIME_ANZ", u"TITLE_REACT_TIME", -1, &Info::m_nReactionTimeAnz,
     &Info::m_strReaktTime, nullptr, true},
    {u'B', IDS_SPALTE_REAKT_ANZ, u"REACT_COUNT_ANZ", u"TITLE_REACT_COUNT", 4, &Info::m_nReactionCountAnz,
     &Info::m_strReaktCount, nullptr, true},
    {u'C', IDS_SPALTE_REAKT_STATUS, u"REACT_STAT_ANZ", u"TITLE_REACT_STAT", 8, &Info::m_nReactionStatAnz,
     &Info::m_strReaktStat, nullptr, true},
    {u'H', IDS_SPALTE_AKTIV, u"TIME_LASTING_ANZ", u"TITLE_TIME_LASTING", -1, &Info::m_nTimeLastingAnz, &Info::m_strStop,
     nullptr, true},
    {u'L', IDS_SPALTE_ALARMSTATUS, u"STATUSCAPTIONNR_ANZ", u"TITLE_STATUSCAPTION", 4, &Info::m_nStatusCaptionNr,
     &Info::m_strStatusCaption, &Info::m_nStatusStyle, true},
    {u'0', IDS_SPALTE_VARIABLE, u"VAR_ANZ", u"TITLE_NAME", 20, &Info::m_nVarCount, &Info::m_strName, nullptr, false},
    {u'1', IDS_SPALTE_KENNUNG, u"TAG_ANZ", u"TITLE_TAGNR", 20, &Info::m_nTagCount, &Info::m_strTagNr, nullptr, false},
    {u'2', IDS_SPALTE_TEXT, u"ALA_ANZ", u"TITLE_TEXT", 30, &Info::m_nAlarmCount, &Info::m_strText, nullptr, false},
    {u'3', IDS_SPALTE_KOMMT, u"COMES_ANZ", u"TITLE_COMES", -1, &Info::m_nComesAnz, &Info::m_strComes, nullptr, false},
    {u'6', IDS_SPALTE_STATUS, u"STAT_ANZ", u"TITLE_STATUS", 8, &Info::m_nStatCount, &Info::m_strStatus, nullptr, false},
    {u'7', IDS_SPALTE_WERT, u"WERT_ANZ", u"TITLE_VALUE", 6, &Info::m_nValCount, &Info::m_strValue, nullptr, false},
    {u'8', IDS_SPALTE_USER, u"USER_ANZ", u"TITLE_USER", 6, &Info::m_nUserCount, &Info::m_strUser, nullptr, false},
    {u'9', IDS_SPALTE_COMPUTER, u"COMPUTER_ANZ", u"TITLE_COMP", 15, &Info::m_nCompCount, &Info::m_strComputer, nullptr,
     false},
    {u'D', IDS_SPALTE_KOMMENTAR, u"RTEXT_ANZ", u"TITLE_ACT_TEXT", 20, &Info::m_nRTextCount, &Info::m_strAktText, nullptr,
     false},
    {u'F', IDS_SPALTE_KLASSE, u"CLASS_ANZ", u"TITLE_CLASS", 10, &Info::m_nClassCount, &Info::m_strClass, nullptr, false},
    {u'G', IDS_SPALTE_GRUPPE, u"GROUP_ANZ", u"TITLE_GROUP", 10, &Info::m_nGroupCount, &Info::m_strGroup, nullptr, false},
    {u'I', IDS_SPALTE_GRUPPE_NR, u"GROUPNR_ANZ", u"TITLE_GROUPNR", 2, &Info::m_nGroupNrCount, &Info::m_strGroupNr,
     nullptr, false},
    {u'J', IDS_SPALTE_KLASSE_NR, u"CLASSNR_ANZ", u"TITLE_CLASSNR", 2, &Info::m_nClassNrCount, &Info::m_strClassNr,
     nullptr, false},
    {u'K', IDS_SPALTE_USERNAME, u"USERNAME_ANZ", u"TITLE_USERNAME", 15, &Info::m_nUserNameCount, &Info::m_strUserName,
     nullptr, false},
    {u'M', IDS_SPALTE_GRUPPE_SYMBOL, u"GROUPSYMBOL_ANZ", u"TITLE_GROUPSYMBOL", 4, &Info::m_nGroupSymbolAnz,
     &Info::m_strGroupsSymbol, &Info::m_nGroupSymbolStyle, false},
    {u'N', IDS_SPALTE_RESSOURCE, u"RESOURCELABEL_ANZ", u"RESOURCELABEL", 15, &Info::m_nResourceLabelAnz,
     &Info::m_strResourceLabel, nullptr, false},
    {u'O', IDS_SPALTE_BEREICH, u"AREA_ANZ", u"AREA", 10, &Info::m_nAreaAnz, &Info::m_strArea, nullptr, false},
    {u'P', IDS_SPALTE_KLASSE_SYMBOL, u"CLASSSYMBOL_ANZ", u"TITLE_CLASSSYMBOL", 4, &Info::m_nClassSymbolAnz,
     &Info::m_strClassSymbol, &Info::m_nClassSymbolStyle, false},
    {u'Q', IDS_SPALTE_BEREICH_NR, u"AREANR_ANZ", u"AREANR", 2, &Info::m_nAreaNrAnz, &Info::m_strAreaNr, nullptr, false},
    {u'R', IDS_SPALTE_EINHEIT, u"UNIT_ANZ", u"UNIT", 5, &Info::m_nUnitAnz, &Info::m_strUnit, nullptr, false},
};

constexpr LPCWSTR kDefaultFullOrder = u"3201N7R68K9DIMGJPFQO";
constexpr WORD kShowsDate = 4, kShowsTime = 2, kShowsMilliseconds = 1;

bool IsTimeColumn(TCHAR code) {
  return code == u'3' || code == u'4' || code == u'5' || code == u'A' || code == u'H';
}

}  // namespace

BEGIN_MESSAGE_MAP(CAmlCelColumnPage, CColumnPage)
ON_BN_CLICKED(IDC_COLUMN_TIME, OnTimeDisplayOption)
ON_BN_CLICKED(IDC_COLUMN_DATE, OnTimeDisplayOption)
ON_BN_CLICKED(IDC_COLUMN_MILLISECONDS, OnTimeDisplayOption)
END_MESSAGE_MAP()

CAmlCelColumnPage::CAmlCelColumnPage(CProjekt* pProjekt, QV_CAmlCelListInfo* pFormat, BOOL bAlarmList)
    : CColumnPage(pProjekt, IDD_COLUMN_PAGE), m_pFormat(pFormat), m_bAlarmList(bAlarmList) {
  m_nIDHelp = bAlarmList ? 5032 : 5034;
  if (pFormat != nullptr) {
    m_strListCode = pFormat->m_strEntry;
    m_strFullOrder = pFormat->m_strEntryAll;
    AddFormatEntries();
    m_bShowGrid = pFormat->m_bShowGrid;
    m_bOptionalColors = pFormat->m_bUseOptionalColors;
    m_dwColor1 = pFormat->m_dwColor1;
    m_dwColor2 = pFormat->m_dwColor2;
    m_bSortDescending = pFormat->m_bSortDescending;
    m_bShowDate = pFormat->m_bIsDate;
    m_bShowTime = pFormat->m_bIsTime;
    m_bShowMilliseconds = pFormat->m_bIsMilliseconds;
  } else {
    ReadSettings();
  }
  m_bInitialShowGrid = m_bShowGrid;
  m_bInitialOptionalColors = m_bOptionalColors;
  m_dwInitialColor1 = m_dwColor1;
  m_dwInitialColor2 = m_dwColor2;
  m_bInitialSortDescending = m_bSortDescending;
}

void CAmlCelColumnPage::AddFormatEntries() {
  for (const Column& column : kColumns) {
    if (column.bAlarmOnly && !m_bAlarmList) continue;
    CColumnEntry* pEntry = AddEntry(column.nTextId, &(m_pFormat->*column.pTitle), &(m_pFormat->*column.pWidth), column.code);
    if (column.pStyle != nullptr) pEntry->InitStyle(&(m_pFormat->*column.pStyle));
  }
}

void CAmlCelColumnPage::AddSettingsEntries() {
  for (const Column& column : kColumns) {
    if (column.bAlarmOnly && !m_bAlarmList) continue;
    const bool bEventText = column.code == u'2' && !m_bAlarmList;
    CColumnEntry* pEntry = AddEntryFromSettings(column.nTextId, Section(), column.pszTitleKey,
                                                bEventText ? u"TXT_ANZ" : column.pszWidthKey,
                                                bEventText ? 40 : column.nDefaultWidth, column.code);
    if (column.pStyle == nullptr) continue;
    pEntry->InitStyle(nullptr);
    // The alarm status always has a style; the symbols keep none when their key says -1.
    if (column.code == u'L' && pEntry->GetStyle() == -1) pEntry->SetStyle(1);
  }
}

void CAmlCelColumnPage::ReadSettings() {
  CProjekt* pProjekt = m_projekt.GetProjekt();
  const auto text = [&](LPCWSTR pszKey, LPCWSTR pszDefault) {
    CString value = pszDefault;
    if (pProjekt != nullptr) pProjekt->GetProfileString(value, Section(), pszKey, pszDefault, FALSE);
    return value;
  };
  const auto number = [&](LPCWSTR pszKey, INT nDefault) {
    return pProjekt != nullptr ? pProjekt->GetProfileInt(Section(), pszKey, nDefault, FALSE) : nDefault;
  };
  m_strListCode = m_bAlarmList ? text(u"ALARMLISTE", u"L34507R2K9D") : text(u"BTBLISTE", u"3207RK9D");
  m_strFullOrder = text(u"LISTALL", kDefaultFullOrder);
  AddSettingsEntries();
  m_bShowGrid = number(u"SHOWGRID", 1);
  m_bOptionalColors = number(u"OPTIONALCOLORS", 1);
  m_dwColor1 = static_cast<DWORD>(number(u"OPTIONALCOLOR1", 12632256));
  m_dwColor2 = static_cast<DWORD>(number(u"OPTIONALCOLOR2", 14606046));
  m_bSortDescending = number(u"SORTDESCENDING", 0);
  const INT nTimeType = number(u"ZEIT_TYP", 6);
  m_bShowDate = (nTimeType & kShowsDate) != 0;
  m_bShowTime = (nTimeType & kShowsTime) != 0;
  m_bShowMilliseconds = (nTimeType & kShowsMilliseconds) != 0;
}

void CAmlCelColumnPage::WriteSettings() {
  CProjekt* pProjekt = m_projekt.GetProjekt();
  if (pProjekt == nullptr) return;
  pProjekt->WriteProfileString(Section(), m_bAlarmList ? u"ALARMLISTE" : u"BTBLISTE", m_strListCode, FALSE);
  pProjekt->WriteProfileString(Section(), u"LISTALL", m_strFullOrder, FALSE);
  const auto changed = [&](LPCWSTR pszKey, INT nValue, INT nInitial) {
    if (nValue != nInitial) pProjekt->WriteProfileInt(Section(), pszKey, nValue, FALSE);
  };
  changed(u"SHOWGRID", m_bShowGrid, m_bInitialShowGrid);
  changed(u"OPTIONALCOLORS", m_bOptionalColors, m_bInitialOptionalColors);
  changed(u"OPTIONALCOLOR1", static_cast<INT>(m_dwColor1), static_cast<INT>(m_dwInitialColor1));
  changed(u"OPTIONALCOLOR2", static_cast<INT>(m_dwColor2), static_cast<INT>(m_dwInitialColor2));
  changed(u"SORTDESCENDING", m_bSortDescending, m_bInitialSortDescending);
  const INT nTimeType = (m_bShowDate ? kShowsDate : 0) | (m_bShowTime ? kShowsTime : 0) |
                        (m_bShowMilliseconds ? kShowsMilliseconds : 0);
  pProjekt->WriteProfileInt(Section(), u"ZEIT_TYP", nTimeType, FALSE);
}

void CAmlCelColumnPage::DoDataExchange(CDataExchange* pDX) {
  CColumnPage::DoDataExchange(pDX);
  DDX_Check(pDX, IDC_COLUMN_DATE, m_bShowDate);
  DDX_Check(pDX, IDC_COLUMN_TIME, m_bShowTime);
  DDX_Check(pDX, IDC_COLUMN_MILLISECONDS, m_bShowMilliseconds);
  DDX_Check(pDX, IDC_COLUMN_GRID, m_bShowGrid);
  DDX_Check(pDX, IDC_COLUMN_OPTIONAL_COLORS, m_bOptionalColors);
  DDX_Check(pDX, IDC_COLUMN_SORT_DESCENDING, m_bSortDescending);
}

BOOL CAmlCelColumnPage::OnInitDialog() {
  CColumnPage::OnInitDialog();
  for (int nId : {IDC_COLUMN_COLOR1, IDC_COLUMN_COLOR2}) ::ShowWindow(::GetDlgItem(m_hWnd, nId), SW_HIDE);
  return TRUE;
}

void CAmlCelColumnPage::OnTimeDisplayOption() {
  UpdateData(TRUE);
  RefreshPreview();
}

int CAmlCelColumnPage::GetAutoWidth(TCHAR code) {
  if (!IsTimeColumn(code)) return -1;
  int nLongest = 0;
  for (int nMonth = 1; nMonth <= 12; ++nMonth) {
    const CTime moment(2000, nMonth, 20, 23, 59, 0);
    CString text;
    TCHAR szPart[64] = {};
    if (m_bShowDate) {
      c_TimeDatum(szPart, moment.GetTime());
      text += szPart;
      text += u' ';
    }
    if (m_bShowTime) {
      c_TimeZeit(szPart, moment.GetTime());
      text += szPart;
      if (m_bShowMilliseconds && code != u'5') {
        CString milliseconds;
        milliseconds.Format(u".%03u", 500u);
        text += milliseconds;
      }
    }
    nLongest = std::max(nLongest, text.GetLength());
  }
  return nLongest + 3;
}

void CAmlCelColumnPage::OnOK() {
  CColumnPage::OnOK();
  if (m_pFormat == nullptr) {
    WriteSettings();
    return;
  }
  m_pFormat->m_strEntry = m_strListCode;
  m_pFormat->m_strEntryAll = m_strFullOrder;
  if (m_bShowGrid != m_bInitialShowGrid) m_pFormat->m_bShowGrid = m_bShowGrid;
  if (m_bOptionalColors != m_bInitialOptionalColors) m_pFormat->m_bUseOptionalColors = m_bOptionalColors;
  if (m_dwColor1 != m_dwInitialColor1) m_pFormat->m_dwColor1 = m_dwColor1;
  if (m_dwColor2 != m_dwInitialColor2) m_pFormat->m_dwColor2 = m_dwColor2;
  if (m_bSortDescending != m_bInitialSortDescending) m_pFormat->m_bSortDescending = m_bSortDescending;
  m_pFormat->m_bIsDate = m_bShowDate;
  m_pFormat->m_bIsTime = m_bShowTime;
  m_pFormat->m_bIsMilliseconds = m_bShowMilliseconds;
}
