/*
 * Yes/no questions whose answer can hold for further objects. The dialog object itself remembers
 * the last answer, so a caller that asks about a series has to keep using the same object. The two
 * derived dialogs supply the texts and let FocusAnswer choose the first focus.
 */
#include "vynor/MainFrame/ConfirmDlg.h"

#include "vynor/MainFrame/ControlTexts.h"

namespace {

CString LoadText(UINT nId) {
  CString text;
  text.LoadString(nId);
  return text;
}

}  // namespace

// ---- CConfirmBaseDlg ----

BEGIN_MESSAGE_MAP(CConfirmBaseDlg, CVynDlg)
  ON_COMMAND(IDYES, OnYes)
  ON_COMMAND(IDNO, OnNo)
  ON_COMMAND(IDC_CONFIRM_YES_ALL, OnYesAll)
  ON_COMMAND(IDC_CONFIRM_NO_ALL, OnNoAll)
END_MESSAGE_MAP()

INT_PTR CConfirmBaseDlg::DoModal() {
  // Once an answer for all has been given, the dialog no longer opens. Callers see just plain
  // IDYES or IDNO for it, while m_nAnswer keeps the original id.
  if (m_nAnswer != IDC_CONFIRM_YES_ALL && m_nAnswer != IDC_CONFIRM_NO_ALL)
    m_nAnswer = static_cast<int>(CVynDlg::DoModal());
  if (m_nAnswer == IDC_CONFIRM_YES_ALL) return IDYES;
  if (m_nAnswer == IDC_CONFIRM_NO_ALL) return IDNO;
  return m_nAnswer;
}

void CConfirmBaseDlg::OnYesAll() { Answer(IDC_CONFIRM_YES_ALL); }
void CConfirmBaseDlg::OnNoAll() { Answer(IDC_CONFIRM_NO_ALL); }

// The button's own id becomes the result of the modal loop, and DoModal stores it for the
// following questions.
void CConfirmBaseDlg::Answer(int nId) {
  Text().Empty();
  EndDialog(nId);
}

// Puts the focus on the button of the previous answer. FALSE tells the dialog manager that the
// focus is already set; without such a button TRUE leaves the choice to it.
BOOL CConfirmBaseDlg::FocusAnswer() {
  CWnd* pButton = GetDlgItem(m_nAnswer);
  if (pButton == nullptr) return TRUE;
  GotoDlgCtrl(pButton);
  return FALSE;
}

// ---- CDelConfirmDlg ----

CDelConfirmDlg::CDelConfirmDlg(BOOL bEinzeln, UINT nCaptionId, CWnd* pParentWnd, int nFrageId)
    : CConfirmBaseDlg(IDD_DEL_CONFIRM, pParentWnd), m_bEinzeln(bEinzeln), m_nCaptionId(nCaptionId),
      m_nFrageId(nFrageId) {}

void CDelConfirmDlg::DoDataExchange(CDataExchange* pDX) {
  CConfirmBaseDlg::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_CONFIRM_OBJECT_NAME, m_strObjektName);
}

BOOL CDelConfirmDlg::OnInitDialog() {
  CConfirmBaseDlg::OnInitDialog();
  const CString caption = LoadText(m_nCaptionId);
  SetWindowText(caption);
  SetDlgItemText(IDC_CONFIRM_OBJECT_TYPE, caption);
  // With -1 the question from the dialog template stays.
  if (m_nFrageId != -1) SetDlgItemText(IDC_CONFIRM_QUESTION, LoadText(static_cast<UINT>(m_nFrageId)));
  // For a single object an answer for all has no use, so both buttons are disabled.
  if (m_bEinzeln) {
    for (int nId : {IDC_CONFIRM_YES_ALL, IDC_CONFIRM_NO_ALL})
      if (CWnd* pButton = GetDlgItem(nId)) pButton->EnableWindow(FALSE);
  }
  return FocusAnswer();
}

// ---- CTextConfirmDlg ----

CTextConfirmDlg::CTextConfirmDlg(const CString& text, CWnd* pParentWnd)
    : CConfirmBaseDlg(IDD_TEXT_CONFIRM, pParentWnd), m_strText(text) {}

void CTextConfirmDlg::DoDataExchange(CDataExchange* pDX) {
  CConfirmBaseDlg::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_CONFIRM_OBJECT_NAME, m_strText);
}

BOOL CTextConfirmDlg::OnInitDialog() {
  CConfirmBaseDlg::OnInitDialog();
  return FocusAnswer();
}
