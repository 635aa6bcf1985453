/*
 * Lets the user edit the export settings of an alarm and event list filter on a dialog page. The
 * constructor copies the filter into members, DoDataExchange moves them between members and
 * controls, and Store writes them into a filter. A click on a format or on the automatic name, or
 * an edit of the postfix, reads the controls and then recomputes the enabled fields and the
 * example name. While the page itself fills the controls, m_bWriting blocks that reading.
 */
#include "vynor/Listen/AmlCelExportPage.h"

#include "platform/ui.h"
#include "vynor/Listen/AmlCelExport.h"
#include "vynor/Listen/FilterPageTexts.h"
#include "vynor/Projekt/Projekt.h"

BEGIN_MESSAGE_MAP(CAmlCelExportPage, CvynOrPage)
  ON_BN_CLICKED(IDC_EXPORT_AUTO_NAME, OnAutoName)
  ON_BN_CLICKED(IDC_EXPORT_DBASE, OnFormat)
  ON_BN_CLICKED(IDC_EXPORT_CSV, OnFormat)
  ON_BN_CLICKED(IDC_EXPORT_XML, OnFormat)
  ON_BN_CLICKED(IDC_EXPORT_SQL, OnFormat)
  ON_EN_CHANGE(IDC_EXPORT_POSTFIX, OnPostfixChanged)
END_MESSAGE_MAP()

namespace {

constexpr int kNameChars = 32;

}  // namespace

// The filter is read here and also kept, since RefreshExample asks it for IsAML later; a non-null
// filter must therefore outlive the page's use of it.
CAmlCelExportPage::CAmlCelExportPage(CProjekt* pProjekt, QV_CAmlCelFilter* pFilter)
    : CvynOrPage(IDD_EXPORT_PAGE, pProjekt, UINT{0}),
      m_projekt(pProjekt),
      m_pFilter(pFilter),
      m_fileNameEdit(pProjekt, 0),
      m_postfixEdit(pProjekt, 0),
      m_databaseEdit(pProjekt, 0),
      m_tableEdit(pProjekt, 0) {
  if (pFilter == nullptr) return;
  m_bAutoName = pFilter->IsAutoName();
  m_bDBase = pFilter->IsDBASE();
  m_bXML = pFilter->IsXML();
  m_bSQL = pFilter->IsSQL();
  m_bUnicode = pFilter->IsUnicode();
  // Has to run before m_bCSV is derived: with WIN_CE set, a filter stored as XML then comes up as
  // CSV.
  if (pProjekt != nullptr && pProjekt->GetProfileInt(u"RT", u"WIN_CE", 0, FALSE) != 0) m_bXML = m_bDBase = FALSE;
  m_bCSV = !m_bDBase && !m_bXML && !m_bSQL;
  (m_bAutoName ? m_strPostfix : m_strFileName) = pFilter->GetFileName();
  m_strDatabase = pFilter->GetSQLBase();
  m_strTable = pFilter->GetSQLTable();
}

// Works on the members as they stand and does not read the controls, so an UpdateData(TRUE) must
// have come before. CSV has no setter: it is the state in which the other three format flags are
// off.
void CAmlCelExportPage::Store(QV_CAmlCelFilter& filter) const {
  filter.SetAutoName(m_bAutoName != 0);
  filter.SetDBASE(m_bDBase != 0);
  filter.SetXML(m_bXML != 0);
  filter.SetSQL(m_bSQL != 0);
  filter.SetUnicode(m_bUnicode != 0);
  // The filter holds one name for both fields, split by the automatic name flag just as in the
  // constructor. The text of the field not in use is not stored.
  filter.SetFileName(m_bAutoName ? m_strPostfix : m_strFileName);
  filter.SetSQLBase(m_strDatabase);
  filter.SetSQLTable(m_strTable);
}

void CAmlCelExportPage::DoDataExchange(CDataExchange* pDX) {
  CvynOrPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_EXPORT_FILE_NAME, m_fileNameEdit);
  DDX_Control(pDX, IDC_EXPORT_POSTFIX, m_postfixEdit);
  DDX_Control(pDX, IDC_EXPORT_DATABASE, m_databaseEdit);
  DDX_Control(pDX, IDC_EXPORT_TABLE, m_tableEdit);
  DDX_Check(pDX, IDC_EXPORT_AUTO_NAME, m_bAutoName);
  DDX_Check(pDX, IDC_EXPORT_DBASE, m_bDBase);
  DDX_Check(pDX, IDC_EXPORT_CSV, m_bCSV);
  DDX_Check(pDX, IDC_EXPORT_XML, m_bXML);
  DDX_Check(pDX, IDC_EXPORT_SQL, m_bSQL);
  DDX_Check(pDX, IDC_EXPORT_UNICODE, m_bUnicode);
  DDX_Text(pDX, IDC_EXPORT_FILE_NAME, m_strFileName);
  DDX_Text(pDX, IDC_EXPORT_POSTFIX, m_strPostfix);
  DDX_Text(pDX, IDC_EXPORT_DATABASE, m_strDatabase);
  DDX_Text(pDX, IDC_EXPORT_TABLE, m_strTable);
}

void CAmlCelExportPage::ReadControls() {
  if (!m_bWriting) UpdateData(TRUE);
}

BOOL CAmlCelExportPage::OnInitDialog() {
  // Filling the postfix field raises EN_CHANGE; without the flag the handler would read
  // half-filled controls back over the members.
  m_bWriting = true;
  CvynOrPage::OnInitDialog();
  m_bWriting = false;
  CString strFolder;
  if (CProjekt* pProjekt = m_projekt.GetProjekt()) pProjekt->GetConfiguredPath(strFolder, u"EXPORTPFAD", nullptr, TRUE);
  SetDlgItemText(IDC_EXPORT_FOLDER, strFolder);
  ::SendMessage(::GetDlgItem(m_hWnd, IDC_EXPORT_FILE_NAME), EM_LIMITTEXT, kNameChars, 0);
  SetControlStates();
  Enable(IDC_EXPORT_DBASE, false);
  Enable(IDC_EXPORT_XML, false);
  Enable(IDC_EXPORT_SQL, true);
  return TRUE;
}

void CAmlCelExportPage::Enable(int nId, bool bEnable) {
  if (HWND hControl = ::GetDlgItem(m_hWnd, nId)) ::EnableWindow(hControl, bEnable);
}

void CAmlCelExportPage::Show(int nId, bool bShow) {
  if (HWND hControl = ::GetDlgItem(m_hWnd, nId)) ::ShowWindow(hControl, bShow ? SW_SHOW : SW_HIDE);
}

void CAmlCelExportPage::SetControlStates() {
  ReadControls();
  Enable(IDC_EXPORT_FILE_NAME, !m_bAutoName);
  Enable(IDC_EXPORT_POSTFIX, m_bAutoName != 0);
  Show(IDC_EXPORT_EXAMPLE_LABEL, m_bAutoName != 0);
  Show(IDC_EXPORT_EXAMPLE, m_bAutoName != 0);
  Show(IDC_EXPORT_FILE_NAME, !m_bAutoName);
  Enable(IDC_EXPORT_UNICODE, m_bCSV != 0);
  RefreshExample();
}

void CAmlCelExportPage::RefreshExample() {
  ReadControls();
  CString strExample;
  if (m_bAutoName && m_pFilter != nullptr)
    strExample = GeneratedExportName(m_pFilter->IsAML(), CTime::GetCurrentTime(), m_strPostfix) +
                 (m_bDBase ? u".DBF" : m_bXML ? u".XML" : u".TXT");
  SetDlgItemText(IDC_EXPORT_EXAMPLE, strExample);
  ::SendMessage(::GetDlgItem(m_hWnd, IDC_EXPORT_POSTFIX), EM_LIMITTEXT, m_bDBase ? 1 : kNameChars, 0);
  // These calls come last and so decide over the states set in SetControlStates: with SQL both
  // name fields and the automatic name are locked, and database and table open up.
  Enable(IDC_EXPORT_POSTFIX, m_bAutoName && !m_bSQL);
  Enable(IDC_EXPORT_UNICODE, m_bCSV != 0);
  Enable(IDC_EXPORT_FILE_NAME, !m_bAutoName && !m_bSQL);
  Enable(IDC_EXPORT_AUTO_NAME, !m_bSQL);
  for (int nId : {IDC_EXPORT_DATABASE, IDC_EXPORT_DATABASE_BROWSE, IDC_EXPORT_TABLE}) Enable(nId, m_bSQL != 0);
}

void CAmlCelExportPage::OnAutoName() { SetControlStates(); }

void CAmlCelExportPage::OnFormat() {
  ReadControls();
  // EM_LIMITTEXT does not shorten text already in the field, so a postfix "ABC" is cut to "A"
  // here.
  if (m_bDBase) m_strPostfix = m_strPostfix.Left(1);
  if (m_bSQL) {
    m_strFileName.Empty();
    m_bAutoName = FALSE;
  }
  // The changed members must reach the controls before SetControlStates, which reads the controls
  // again and would bring back the old values.
  m_bWriting = true;
  UpdateData(FALSE);
  m_bWriting = false;
  SetControlStates();
  ::SendMessage(::GetDlgItem(m_hWnd, IDC_EXPORT_POSTFIX), EM_SETSEL, 0, -1);
}

void CAmlCelExportPage::OnPostfixChanged() {
  if (!m_bWriting) RefreshExample();
}
