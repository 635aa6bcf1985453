#include "vynor/MainFrame/DifferenzDlg.h"

#include "qvtools/QV_MessageBox.h"
#include "vynor/MainFrame/ControlTexts.h"
#include "vynor/Sy_Ma32/Differenz.h"
#include "vynor/Variablen/MathVariable.h"
#include "vynor/Variablen/VariableBase.h"

namespace {

constexpr UINT kEinheitTexte[] = {IDS_DIFFERENZ_SEKUNDEN, IDS_DIFFERENZ_MINUTEN, IDS_DIFFERENZ_STUNDEN,
                                  IDS_DIFFERENZ_TAGE};
// A new difference samples every 10 units into a ring of 6.
constexpr WORD kAnzahlNeu = 10;
constexpr DWORD kWerteNeu = 6;

CString LadeText(UINT nId) {
  CString text;
  text.LoadString(nId);
  return text;
}

CString Zahl(DWORD dw) {
  CString text;
  text.Format(u"%u", dw);
  return text;
}

}  // namespace

CDifferenzDlg::CDifferenzDlg(CProjekt* pProjekt, CMathInfo& info, CWnd* pParentWnd)
    : CVynDlg(pProjekt, IDD_DIFFERENZ, pParentWnd), m_info(info) {}

void CDifferenzDlg::DoDataExchange(CDataExchange* pDX) {
  CVynDlg::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_DIFFERENZ_EINHEIT, m_einheit);
}

BOOL CDifferenzDlg::OnInitDialog() {
  const BOOL bResult = CVynDlg::OnInitDialog();
  SetWindowText(LadeText(IDS_DIFFERENZ_TITEL));
  CMathVariableArray& sources = m_info.GetSourceVars();
  CVariableBase* pQuelle = sources.GetSize() > 0 ? sources.GetAt(0)->GetVariable() : nullptr;
  SetDlgItemText(IDC_DIFFERENZ_QUELLE, pQuelle != nullptr ? pQuelle->GetName() : CString());
  for (UINT nId : kEinheitTexte) m_einheit.AddString(LadeText(nId));
  // A record of the current kind is shown; anything else starts from the defaults.
  CDifferenzParameter param;
  const bool bEigener = m_info.GetCompiledWord() == m_info.GetType() && param.Lese(m_info);
  if (!bEigener || param.byEinheit > CDifferenzParameter::TAGE) {
    param = CDifferenzParameter();
    param.wAnzahl = kAnzahlNeu;
    param.dwWerte = kWerteNeu;
  }
  m_einheit.SetCurSel(param.byEinheit);
  SetDlgItemText(IDC_DIFFERENZ_ANZAHL, Zahl(param.wAnzahl));
  SetDlgItemText(IDC_DIFFERENZ_WERTE, Zahl(param.dwWerte));
  return bResult;
}

bool CDifferenzDlg::LeseZahl(int nId, DWORD dwMax, DWORD& dwWert) {
  CString text;
  GetDlgItemText(nId, text);
  text.Trim();
  // Digits only, counted without overflow: anything longer than ten digits is too large anyway.
  ULONGLONG ull = 0;
  const bool bZiffern = !text.IsEmpty() && text.GetLength() <= 10 &&
                        text.SpanIncluding(u"0123456789").GetLength() == text.GetLength();
  for (int i = 0; bZiffern && i < text.GetLength(); ++i) ull = ull * 10 + static_cast<ULONGLONG>(text[i] - u'0');
  if (ull == 0 || ull > dwMax) {
    // The field keeps the focus once the message has been closed.
    QV_MessageBox(GetProjekt(), IDS_DIFFERENZ_UNGUELTIG, MB_OK | MB_ICONEXCLAMATION, 0, this);
    GotoDlgCtrl(GetDlgItem(nId));
    return false;
  }
  dwWert = static_cast<DWORD>(ull);
  return true;
}

void CDifferenzDlg::OnOK() {
  DWORD dwAnzahl = 0, dwWerte = 0;
  if (!LeseZahl(IDC_DIFFERENZ_ANZAHL, 0xFFFF, dwAnzahl) || !LeseZahl(IDC_DIFFERENZ_WERTE, 0xFFFFFFFF, dwWerte)) return;
  CDifferenzParameter param;
  const int nEinheit = m_einheit.GetCurSel();
  param.byEinheit = static_cast<BYTE>(nEinheit >= 0 ? nEinheit : 0);
  param.wAnzahl = static_cast<WORD>(dwAnzahl);
  param.dwWerte = dwWerte;
  BYTE record[CDifferenzParameter::kSize];
  param.Schreibe(record);
  m_info.SetOwnedBuffer(record, sizeof(record));
  m_info.SetCompiledWord(m_info.GetType());
  EndDialog(IDOK);
}
