/*
 * Records one open screen as the function that opens it plus its rectangle, so that the screen can
 * be stored in a profile and opened again later. A record built from a view is written by
 * Serialize, which nests the function in a length-prefixed block with its own archive and project
 * context. Loading reads the same fields back in the same order, and OpenScreen and CloseScreen
 * hand the function to the main window by message.
 */
#include "vynor/Users/PictureData.h"

#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/MainFrame/MainFrm.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Screens/BildFilter.h"
#include "vynor/Screens/BildView.h"
#include "vynor/Screens/MonitorAdmin.h"
#include "vynor/Screens/MonitorRT.h"
#include "vynor/vynFunctions/FktListe.h"

IMPLEMENT_SERIAL(CPictureData, CObject, 0)

namespace {

constexpr WORD kSubVersion = 1;
constexpr UINT kBlockBuffer = 4096;
constexpr BYTE kAllExecFlags = 0xFF;

// Yields null when the archive carries no context; Serialize then works with version 0.
CProjekt* WriterOf(const CArchive& ar) {
  const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar);
  return pContext != nullptr ? pContext->GetProjekt() : nullptr;
}

}  // namespace

CPictureData::CPictureData(CBildView* pView) {
  if (pView == nullptr) return;
  m_Fkt.SetProjekt(pView->GetProjekt());
  m_Fkt.SetExecFlags(kAllExecFlags);
  const CBildDoc* pDoc = pView->GetDoc();
  CProjekt* pSwitchProjekt = pDoc != nullptr ? pDoc->m_pSwitchProjekt : nullptr;
  CFktListe* pFunctions = pSwitchProjekt != nullptr ? pSwitchProjekt->GetFktListe() : nullptr;
  CFktBase* pOpener = pFunctions != nullptr ? pFunctions->GetFkt(pDoc->m_nSwitchFktNr) : nullptr;
  // A screen opened by a known function takes over that function; otherwise one is built from the
  // picture name and the monitor alone.
  if (pOpener != nullptr) {
    m_Fkt.Assign(pOpener);
    auto* pViewFilter = dynamic_cast<CBildFilter*>(pView->GetFilter());
    // The view's current filter replaces the one copied from the opener, so the record holds what
    // the view uses now, not what was configured.
    if (m_Fkt.GetFilter() != nullptr && pViewFilter != nullptr) m_Fkt.GetFilter()->Assign(pViewFilter);
  } else {
    if (pDoc != nullptr) m_Fkt.GetBildumschaltung().SetPicture(pDoc->GetBildName());
    m_Fkt.GetBildumschaltung().SetMonitor(pView->GetMonitor());
  }
  if (CWnd* pFrame = pView->GetParent()) {
    pFrame->GetWindowRect(&m_rect);
    // GetWindowRect gives screen coordinates; kept relative to the main window's client area, the
    // position survives a move of the main window.
    if (CWnd* pMainWnd = AfxGetMainWnd()) pMainWnd->ScreenToClient(&m_rect);
  }
}

void CPictureData::Serialize(CArchive& ar) {
  CProjekt* pWriter = WriterOf(ar);
  QV_CVersion version(kSubVersion, pWriter != nullptr ? pWriter->GetVersion() : 0);
  version.Serialize(ar);
  if (ar.IsStoring()) {
    // The conversion works on a copy, so storing does not alter m_rect.
    CRect stored = m_rect;
    CMonitorAdmin::FromDevice(pWriter, stored);
    ar << static_cast<LONG>(stored.left) << static_cast<LONG>(stored.top) << static_cast<LONG>(stored.right)
       << static_cast<LONG>(stored.bottom);
    CProjekt* pOwn = m_Fkt.GetProjekt();
    ar << (pOwn == nullptr || pOwn == pWriter ? CString() : CString(pOwn->GetName()));
    StoreFunction(ar, pWriter);
    return;
  }
  LONG left = 0, top = 0, right = 0, bottom = 0;
  ar >> left >> top >> right >> bottom;
  m_rect.SetRect(left, top, right, bottom);
  CMonitorAdmin::ToDevice(pWriter, m_rect);
  CString projectName;
  ar >> projectName;
  LoadFunction(ar, pWriter, projectName);
}

// The function's own archive, with a context for the function's project, as one block.
void CPictureData::StoreFunction(CArchive& ar, CProjekt* pWriter) {
  CProjekt* pProjekt = m_Fkt.GetProjekt() != nullptr ? m_Fkt.GetProjekt() : pWriter;
  CMemFile block;
  {
    CArchive inner(&block, CArchive::store, kBlockBuffer);
    QV_CSerialize context(&inner, pProjekt, pProjekt != nullptr ? pProjekt->GetGuid() : QV_CSerialize::NilUuid,
                          pProjekt != nullptr ? pProjekt->GetVersion() : 0);
    m_Fkt.Serialize(inner);
    // Close flushes what the archive still buffers; without it the length taken below could be too
    // short.
    inner.Close();
  }
  const auto nLength = static_cast<DWORD>(block.GetLength());
  std::vector<BYTE> bytes(nLength);
  block.SeekToBegin();
  if (nLength != 0) block.Read(bytes.data(), nLength);
  ar << nLength;
  if (nLength != 0) ar.Write(bytes.data(), nLength);
}

// The block is always consumed; it belongs to the writing project when no name is stored, else
// to the application's current project.
void CPictureData::LoadFunction(CArchive& ar, CProjekt* pWriter, const CString& projectName) {
  DWORD nLength = 0;
  ar >> nLength;
  // The length comes from the stream, so it is checked before a buffer of that size is allocated.
  ar.RequireBytes(nLength);
  std::vector<BYTE> bytes(nLength);
  if (nLength != 0 && ar.Read(bytes.data(), nLength) != nLength) AfxThrowArchiveException(CArchiveException::endOfFile);
  CProjekt* pProjekt = projectName.IsEmpty() ? pWriter : CProjektListe::Get().GetCurrentProjekt();
  // The memory file works directly on bytes, which must therefore outlive both it and the archive.
  CMemFile block(bytes.data(), nLength);
  CArchive inner(&block, CArchive::load, kBlockBuffer);
  QV_CSerialize context(&inner, pProjekt, pProjekt != nullptr ? pProjekt->GetGuid() : QV_CSerialize::NilUuid,
                        pProjekt != nullptr ? pProjekt->GetVersion() : 0);
  m_Fkt.Serialize(inner);
  m_Fkt.SetProjekt(pProjekt);
}

void CPictureData::OpenScreen(CWnd& mainWnd) {
  // SendMessage returns after the main window has handled the command, so the search that follows
  // runs once the opening has been dealt with.
  mainWnd.SendMessage(WM_COMMAND, ID_MAINFRM_OPEN_BILD, reinterpret_cast<LPARAM>(&m_Fkt));
  const auto hFrame = reinterpret_cast<HWND>(
      mainWnd.SendMessage(WM_MAINFRM_FIND_WINDOW, FIND_BILD_FRAME, reinterpret_cast<LPARAM>(&m_Fkt)));
  if (hFrame == nullptr) return;
  // The rectangle is the main window's; the frame moves in its parent's coordinates.
  CRect placed = m_rect;
  ::MapWindowPoints(mainWnd.m_hWnd, ::GetParent(hFrame), reinterpret_cast<POINT*>(&placed), 2);
  ::MoveWindow(hFrame, placed.left, placed.top, placed.Width(), placed.Height(), TRUE);
}

void CPictureData::CloseScreen(CWnd& mainWnd) {
  mainWnd.SendMessage(WM_COMMAND, ID_MAINFRM_CLOSE_BILD, reinterpret_cast<LPARAM>(&m_Fkt));
}

void SerializePictureDataList(CArchive& ar, CPictureDataList& list) {
  if (ar.IsStoring()) {
    ar.WriteCount(list.size());
    for (const auto& pRecord : list) ar.WriteObject(pRecord.get());
    return;
  }
  DWORD_PTR nCount = ar.ReadCount();
  // Each record takes at least its tag, its version and its rectangle.
  ar.RequireBytes(static_cast<ULONGLONG>(nCount) * 2);
  // A record that reads as null is skipped, so the list can grow by less than the count.
  for (; nCount > 0; --nCount)
    if (auto* pRecord = static_cast<CPictureData*>(ar.ReadOwnedObject(RUNTIME_CLASS(CPictureData))))
      list.emplace_back(pRecord);
}
