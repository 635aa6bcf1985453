// The revision screen's commands: choosing the archive, selecting and deleting values, saving,
// closing the archive, printing, and the save question when the screen closes.
#include <vector>

#include "platform/afx_ctl.h"
#include "platform/ui.h"
#include "vynor/Archiv/ArchDat.h"
#include "vynor/Archiv/ArchEditView.h"
#include "vynor/Archiv/ArchivDaten.h"
#include "vynor/Archiv/ArchivFilterPage.h"
#include "vynor/Archiv/ArchivTexts.h"
#include "vynor/Archiv/ArvAuswahlDlg.h"
#include "vynor/Archiv/ArvPrinter.h"
#include "vynor/Archiv/Filter.h"
#include "vynor/Archiv/KnlDat.h"
#include "vynor/Archiv/QV_ArchEditFilter.h"
#include "vynor/MainFrame/vynOrSheet.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Projekt/ProjektTexts.h"

namespace {

// Eligible rows handled between two calls of Pump in OnSelectValues.
constexpr int kPumpEvery = 10;

// Walks the values of the channel and compares addresses, so the cost grows with the channel's
// length and an equal but distinct record does not count.
bool HoldsRecord(const CKnlDat& channel, const CWertDat* pRecord) {
  for (POSITION pos = channel.GetFirstValue(); pos != nullptr;)
    if (channel.GetNextValue(pos) == pRecord) return true;
  return false;
}

// Null for a record without a channel; the callers skip such rows.
CArchDat* FileOf(const CWertDat& record) {
  return record.GetKanal() != nullptr ? record.GetKanal()->GetArchDat() : nullptr;
}

}  // namespace

// The list goes first because its rows point at records that belong to the archive data. The
// question offers no Cancel, as destruction can no longer be stopped, and saving comes before the
// data is freed.
CArchEditView::~CArchEditView() {
  m_pList.reset();
  m_pHeader.reset();
  if (m_bModified && m_pArchivDaten != nullptr && AskSave(m_strTitle.Left(2), MB_YESNO) == IDYES)
    m_pArchivDaten->Save(FALSE, FALSE);
  FreeArchiveData();
}

int CArchEditView::AskSave(const CString& strName, UINT nButtons) {
  return Ask(Translated(IDS_ARCHIV_ARCHIVE_AT) + u" " + strName + u" " + Translated(IDS_ARCHEDIT_SAVE_QUESTION),
             nButtons | MB_ICONQUESTION);
}

// TRUE means that nothing is left to save, which includes an unmodified revision. On FALSE
// m_bModified stays as it was, so SettleRevision keeps the data and its caller stops.
BOOL CArchEditView::SaveArchive() {
  if (FilterProjekt() == nullptr) return FALSE;
  if (!m_bModified) return TRUE;
  DisableCommands();
  // The archives write each record when it comes: nothing of an open file waits to be written.
  CBildViewBusyGuard busy(*this);
  m_hCursor = LoadCursor(nullptr, IDC_WAIT);
  const int nResult = m_pArchivDaten != nullptr ? m_pArchivDaten->Save(FALSE, FALSE) : CArchivDaten::kNotPossible;
  UpdateCommands();
  m_hCursor = nullptr;
  // Only kNotPossible counts as failure; with any other result the revision is taken as saved.
  if (nResult == CArchivDaten::kNotPossible) return FALSE;
  m_bModified = FALSE;
  InvalidateHeader();
  return TRUE;
}

// Asks about unsaved changes and returns FALSE when the caller must stop: on Cancel, or on Yes
// with a failed save. No discards the changes by clearing the flag and freeing the data. An
// unmodified revision returns TRUE with its rows and data still loaded.
BOOL CArchEditView::SettleRevision(const CString& strName) {
  if (!m_bModified) return TRUE;
  const int nAnswer = AskSave(strName, MB_YESNOCANCEL);
  if (nAnswer == IDCANCEL || (nAnswer == IDYES && !SaveArchive())) {
    if (m_pList != nullptr) m_pList->Invalidate();
    return FALSE;
  }
  m_bModified = FALSE;
  // Rows hold bare record pointers, so they go before the data.
  if (m_pList != nullptr) m_pList->DeleteAllItems();
  FreeArchiveData();
  InvalidateHeader();
  return TRUE;
}

BOOL CArchEditView::RunArchiveSelection() {
  CArvAuswahlDlg dialog(dynamic_cast<CProjektRT*>(GetProjekt()), this);
  dialog.m_pFilter = m_pScreenFilter.get();
  return dialog.DoModal() == IDOK;
}

void CArchEditView::OnSelectArchive() {
  CBildViewBusyGuard guard(*this);
  if (!SettleRevision(m_strTitle.Left(2))) return;
  if (m_pScreenFilter == nullptr) m_pScreenFilter = std::make_unique<QV_CArchEditFilter>(GetProjekt());
  m_strTitle.Empty();
  const BOOL bChosen = RunArchiveSelection();
  // The window stays while the guard holds it; when it is to go, nothing more is done.
  if (IsDestroyPending()) return;
  if (bChosen) {
    DisableCommands();
    CopyScreenFilter();
    if (!LoadArchive()) return;
  }
  UpdateCommands();
}

BOOL CArchEditView::RunValueFilter(BOOL& bClearSelection) {
  CvynOrSheet sheet(GetProjekt(), IDS_FILTER_CAPTION, this);
  CArchivFilterPage page(GetProjekt(), m_pScreenFilter.get());
  sheet.AddPage(&page);
  if (sheet.DoModal() != IDOK) return FALSE;
  page.TakeInto(*m_pScreenFilter);
  // Either flag of the page asks for a plain deselection, so OnSelectValues then skips the search.
  bClearSelection = page.m_bDeleteSelection || page.m_bAllEntries;
  return TRUE;
}

void CArchEditView::OnSelectValues() {
  CBildViewBusyGuard guard(*this);
  if (m_pScreenFilter == nullptr || FilterProjekt() == nullptr || m_pList == nullptr) return;
  BOOL bClear = FALSE;
  if (!RunValueFilter(bClear) || IsDestroyPending()) return;
  m_hCursor = LoadCursor(nullptr, IDC_WAIT);
  DisableCommands();
  CopyScreenFilter();
  DWORD dwBegin = 0, dwEnd = 0;
  ComputePeriod(dwBegin, dwEnd);
  m_pWorkFilter->m_nTime = 1;
  m_pList->DeselectAll();
  if (bClear) {
    m_hCursor = nullptr;
    UpdateCommands();
    return;
  }
  m_pList->SendMessage(WM_SETREDRAW, FALSE);
  CString strChanged;
  int nEligible = 0;
  for (int nRow = 0; nRow < m_pList->GetItemCount(); ++nRow) {
    CWertDat* pRecord = m_pList->GetRecord(nRow);
    CArchDat* pFile = pRecord != nullptr ? FileOf(*pRecord) : nullptr;
    if (pRecord == nullptr || pFile == nullptr) continue;
    if (pFile->IsChangedOnDisk()) {
      // Rows of a file changed on disk are left out; of several such files the last one met is
      // reported.
      strChanged = pFile->GetName();
      continue;
    }
    // With 25 eligible rows Pump runs at the 10th and the 20th. When it returns false the method
    // leaves at once and touches neither view nor list again.
    if (++nEligible % kPumpEvery == 0 && !Pump()) return;
    if (Passes(*pRecord->GetKanal(), *pRecord, dwBegin, dwEnd, TRUE))
      m_pList->SetItemState(nRow, LVIS_SELECTED, LVIS_SELECTED);
  }
  ReportNotExecuted(strChanged);
  m_pList->SendMessage(WM_SETREDRAW, TRUE);
  m_pList->Invalidate();
  m_hCursor = nullptr;
  UpdateCommands();
}

void CArchEditView::OnDeleteValues() {
  if (m_pList == nullptr) return;
  const UINT nSelected = m_pList->GetSelectedCount();
  if (nSelected == 0) return;
  CString strQuestion;
  strQuestion.Format(u"%u ", nSelected);
  if (Ask(strQuestion + Translated(IDS_ARCHEDIT_DELETE_QUESTION), MB_YESNO) != IDYES) return;
  DisableCommands();
  m_pList->SendMessage(WM_SETREDRAW, FALSE);
  // The indexes are collected before the first deletion, because deleting while asking for the
  // next selected row would shift them.
  std::vector<int> rows;
  for (int nRow = m_pList->GetNextItem(-1, LVNI_SELECTED); nRow >= 0; nRow = m_pList->GetNextItem(nRow, LVNI_SELECTED))
    rows.push_back(nRow);
  CString strChanged;
  // From the highest index down, so that the indexes still to come stay valid.
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    CWertDat* pRecord = m_pList->GetRecord(*it);
    if (pRecord == nullptr) break;
    CKnlDat* pChannel = pRecord->GetKanal();
    CArchDat* pFile = FileOf(*pRecord);
    if (pFile == nullptr) continue;
    if (pFile->IsChangedOnDisk()) {
      strChanged = pFile->GetName();
      continue;
    }
    // A record its channel no longer lists is neither counted nor removed.
    if (!HoldsRecord(*pChannel, pRecord)) continue;
    SetCount(AE_ID_ROW_COUNT, --m_nRowCount);
    if (pRecord->GetStatus() & kBit18) SetCount(AE_ID_BIT18_COUNT, --m_nBit18Count);
    // The row goes before the record, so the list is not left with a pointer to a removed value.
    m_pList->DeleteItem(*it);
    pChannel->SetChanged(1);
    pFile->SetModified(TRUE);
    pFile->LogRecordDeleted(*pRecord);
    // Comes last: the status test and the log entry above still read the record, which the channel
    // gives up here.
    pChannel->RemoveValue(pRecord);
  }
  ReportNotExecuted(strChanged);
  m_pList->DeselectAll();
  m_bModified = TRUE;
  InvalidateHeader();
  m_pList->SendMessage(WM_SETREDRAW, TRUE);
  m_pList->Invalidate(TRUE);
  UpdateCommands();
  m_pList->SetFocus();
}

void CArchEditView::ReportNotExecuted(const CString& strFile) {
  if (strFile.IsEmpty()) return;
  CString strNotExecuted;
  // The translated text is the format itself and has to take one string argument, the file name.
  strNotExecuted.Format(Translated(IDS_ARCHEDIT_NOT_EXECUTED), strFile.GetString());
  AddDescriptionLine(Translated(IDS_ARCHEDIT_MANUAL_CORRECTION) + u" " + strNotExecuted);
}

// SettleRevision returns early for an unmodified archive, so rows, counters, texts and data are
// cleared here in any case. After a modified one FreeArchiveData runs a second time and has to
// cope with data already freed.
void CArchEditView::OnCloseArchive() {
  if (!SettleRevision(m_strTitle)) return;
  m_bModified = FALSE;
  InvalidateHeader();
  if (m_pList != nullptr) {
    m_pList->EnableWindow(FALSE);
    m_pList->DeleteAllItems();
  }
  m_strTitle.Empty();
  m_nRowCount = m_nBit18Count = 0;
  for (UINT nId : {AE_ID_TITLE, AE_ID_ROW_COUNT, AE_ID_BIT18_COUNT, AE_ID_ACTIVE}) SetText(nId, CString());
  ClearDescription();
  FreeArchiveData();
  UpdateCommands();
}

// Prints the rows in their displayed order, whether selected or not.
void CArchEditView::OnPrint() {
  if (m_pScreenFilter == nullptr || m_pScreenFilter->GetProjekt() == nullptr || m_pList == nullptr) return;
  std::vector<CWertDat*> values;
  values.reserve(static_cast<std::size_t>(m_pList->GetItemCount()));
  for (int nRow = 0; nRow < m_pList->GetItemCount(); ++nRow)
    if (CWertDat* pRecord = m_pList->GetRecord(nRow)) values.push_back(pRecord);
  const LOGFONT font = m_listFont;
  CArvPrinter printer(m_pScreenFilter->GetProjekt());
  // A font without a face name is not handed over; the printer gets null instead.
  printer.Print(values, font.lfFaceName[0] != 0 ? &font : nullptr);
}
