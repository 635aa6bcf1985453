/*
 * Implements the functions that act on the platform: file operations, moving the main window in
 * the stacking order, playing sounds and starting programs. A file operation runs in a worker
 * thread on its own copy of the parameters while Execute waits for the worker's flag. Sounds and
 * program starts share one class, whose stored type selects the path in Execute and RuntimeInput.
 * A file operation or program start marked for runtime input shows its dialog first and does not
 * run if the user cancels.
 */
#include "vynor/vynFunctions/FktWindows.h"
#include "vynor/MainFrame/ProgramStartDlg.h"
#include "vynor/vynFunctions/DateiOperationDlg.h"

#include <atomic>

#include "platform/ui_sound.h"
#include "qvtools/QV_DirManager.h"
#include "qvtools/QV_FileSystem.h"
#include "qvtools/QV_Thread.h"
#include "qvtools/QV_Version.h"
#include "vynor/MainFrame/ProgramStartDlg.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Prop/PropEntryNode.h"
#include "vynor/Prop/PropEntryNumber.h"
#include "vynor/Prop/PropEntryString.h"

IMPLEMENT_SERIAL(CFktWindowsDateiOperation, CFktBase, 0)
IMPLEMENT_SERIAL(CFktWindowsMove, CFktBase, 0)
IMPLEMENT_SERIAL(CFktWindowsDatei, CFktBase, 0)

CPropStatic CFktWindowsDateiOperation::m_cStatic(u"CFktWindowsDateiOperation");
CPropStatic CFktWindowsDatei::m_cStatic(u"CFktWindowsDatei");

namespace {

constexpr WORD kSubVersion = 1;
constexpr UINT IDS_DELETE = 2939;
constexpr UINT IDS_COPY = 2940;
constexpr UINT IDS_MOVE = 2941;

const CFktFactoryRows kFileRows({FKT_TYPE_FILE_OPERATION}, [](CProjekt* pProjekt, SHORT) -> CFktBase* {
  return new CFktWindowsDateiOperation(pProjekt);
});
const CFktFactoryRows kMoveRows({FKT_TYPE_WINDOW_TO_BACK, FKT_TYPE_WINDOW_TO_FRONT},
                                [](CProjekt* pProjekt, SHORT nType) -> CFktBase* {
                                  return new CFktWindowsMove(pProjekt, static_cast<BYTE>(nType));
                                });
// Three sound types and the program start are served by one class; the type passed here is what it
// later switches on.
const CFktFactoryRows kDateiRows({FKT_TYPE_PLAY_SOUND, FKT_TYPE_EXECUTE, FKT_TYPE_BEEP_START, FKT_TYPE_BEEP_FINISH},
                                 [](CProjekt* pProjekt, SHORT nType) -> CFktBase* {
                                   return new CFktWindowsDatei(pProjekt, static_cast<BYTE>(nType));
                                 });

QV_CVersion Tag(const CFktBase& function) {
  return QV_CVersion(kSubVersion, function.GetProjekt() != nullptr ? function.GetProjekt()->GetVersion() : 0);
}

// One execution of a file operation: its own copy of the parameters, and the flag the worker
// sets when it has deleted the job.
struct CDateiOperationJob {
  CDateiOperationParameter parameter;
  // Points to a local variable of Execute, which must not return before the worker has set it.
  std::atomic<bool>* pDone;
};

UINT DateiOperationWorker(LPVOID pArgument) {
  auto* pJob = static_cast<CDateiOperationJob*>(pArgument);
  // Taken out of the job first, because the job no longer exists when the flag is set.
  std::atomic<bool>* pDone = pJob->pDone;
  const BOOL bResult = DateiOperationAusfuehren(pJob->parameter);
  delete pJob;
  // Has to be the last access to shared data: once the flag is true, Execute may return and the
  // flag itself is gone.
  pDone->store(true);
  return static_cast<UINT>(bResult);
}

}  // namespace

// ---- CFktWindowsDateiOperation ----

void CFktWindowsDateiOperation::OnSetProjekt(CProjekt* pProjekt) { m_DateiOp.SetProjekt(pProjekt); }

void CFktWindowsDateiOperation::Serialize(CArchive& ar) {
  CFktBase::Serialize(ar);
  QV_CVersion version = Tag(*this);
  version.Serialize(ar);
  m_DateiOp.Serialize(ar);
}

void CFktWindowsDateiOperation::Assign(const CFktBase* pSource) {
  if (pSource == this) return;
  CFktBase::Assign(pSource);
  if (const auto* pOther = dynamic_cast<const CFktWindowsDateiOperation*>(pSource)) m_DateiOp.Assign(pOther->m_DateiOp);
}

// The dialog works on m_DateiOp through the pointer. After OK the cached text no longer fits and
// is dropped; a cancelled dialog yields FALSE, which also stops Execute.
BOOL CFktWindowsDateiOperation::RuntimeInput(HWND hWnd, LPARAM) {
  CDateiOperationDlg dlg(GetProjekt(), &m_DateiOp, CWnd::FromHandle(hWnd));
  if (dlg.DoModal() != IDOK) return FALSE;
  InvalidateParamText();
  return TRUE;
}

BOOL CFktWindowsDateiOperation::Execute(HWND hWnd, FKT_QUEUE_ENTRY* pEntry) {
  // The dialog comes before the job is built, so the worker's copy contains what the user has just
  // entered.
  if (m_DateiOp.GetIsFilterRT() && !RuntimeInput(hWnd, reinterpret_cast<LPARAM>(pEntry))) return FALSE;
  std::atomic<bool> bDone = false;
  // The worker gets a copy, so it never reads m_DateiOp from its own thread.
  auto* pJob = new CDateiOperationJob{CDateiOperationParameter(m_DateiOp), &bDone};
  pJob->parameter.SetProjekt(m_DateiOp.GetProjekt());
  // If no thread starts, nobody else frees the job or sets the flag, so the job is deleted here
  // and the wait, which would never end, is skipped.
  if (AfxBeginThread(DateiOperationWorker, pJob) == nullptr) {
    delete pJob;
    return TRUE;
  }
  while (!bDone.load()) Sleep(c_qvtoolsMultitasking(0, 0) ? 10 : 100);
  // The result of the operation leaves the worker as its thread exit code; here TRUE is returned
  // as soon as the worker is through.
  return TRUE;
}

BOOL CFktWindowsDateiOperation::GetParamText(CString& strText) {
  CString& cache = ParamTextCache();
  if (cache.IsEmpty()) {
    // The order follows the mode: 0 copies, 1 moves, 2 deletes. Mode 2 with source "a.txt" gives
    // the delete text, a blank and "a.txt"; a mode of 3 or more leaves the verb out.
    const UINT nIds[] = {IDS_COPY, IDS_MOVE, IDS_DELETE};
    if (m_DateiOp.GetModus() < 3) cache.LoadString(nIds[m_DateiOp.GetModus()]);
    cache += u" " + m_DateiOp.GetSource();
  }
  strText = cache;
  return TRUE;
}

// A negative index asks for the number of nodes, which is 1. Any other index yields the embedded
// parameter object, which stays owned by this function and must not be deleted by the caller.
void CFktWindowsDateiOperation::GetParameterNode(LONG nIndex, DWORD& dwCount, CPropBase*& pSub, CPropParam*) {
  dwCount = nIndex < 0 ? 1 : 0;
  pSub = nIndex < 0 ? nullptr : &m_DateiOp;
}

tagPropError CFktWindowsDateiOperation::SetParameterNode(LONG, DWORD& dwCount, CPropBase*& pSub) {
  dwCount = 0;
  pSub = &m_DateiOp;
  return PROP_OK;
}

void CFktWindowsDateiOperation::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  CFktBase::InitPropEntries(pInfo, 0);
  typedef CFktWindowsDateiOperation F;
  pInfo->AddEntry(
      new CPropEntryZT_KNOTEN(&F::GetParameterNode, &F::SetParameterNode, u"Parameter", 23846, PROP_NO_GROUP, 6));
  if (nFlag != 0) pInfo->CompleteEntries();
}

// ---- CFktWindowsMove ----

void CFktWindowsMove::Serialize(CArchive& ar) {
  CFktBase::Serialize(ar);
  QV_CVersion version = Tag(*this);
  version.Serialize(ar);
  if (ar.IsStoring())
    ar << m_nTyp;
  else
    ar >> m_nTyp;
}

void CFktWindowsMove::Assign(const CFktBase* pSource) {
  if (pSource == this) return;
  CFktBase::Assign(pSource);
  if (const auto* pOther = dynamic_cast<const CFktWindowsMove*>(pSource)) m_nTyp = pOther->m_nTyp;
}

BOOL CFktWindowsMove::Execute(HWND, FKT_QUEUE_ENTRY*) {
  CWnd* pMain = AfxGetMainWnd();
  if (pMain == nullptr || (m_nTyp != FKT_TYPE_WINDOW_TO_BACK && m_nTyp != FKT_TYPE_WINDOW_TO_FRONT)) return FALSE;
  // SWP_NOSIZE and SWP_NOMOVE make the four zeros meaningless, so just the stacking order changes.
  // HWND_TOPMOST keeps the window above windows that are not topmost, even when it loses the
  // focus.
  SetWindowPos(pMain->GetSafeHwnd(), m_nTyp == FKT_TYPE_WINDOW_TO_BACK ? HWND_BOTTOM : HWND_TOPMOST, 0, 0, 0, 0,
               SWP_NOSIZE | SWP_NOMOVE | SWP_SHOWWINDOW);
  return FALSE;
}

// ---- CFktWindowsDatei ----

void CFktWindowsDatei::Serialize(CArchive& ar) {
  CFktBase::Serialize(ar);
  QV_CVersion version = Tag(*this);
  version.Serialize(ar);
  if (ar.IsStoring()) {
    // The dialog flag goes into the record as a single byte; loading reads it through a BYTE too,
    // because a BOOL would take four bytes and shift the strings behind it.
    ar << m_nTyp << static_cast<BYTE>(m_bIsDialogRT) << m_strFileName << m_strFilePar;
    return;
  }
  BYTE byDialog = 0;
  ar >> m_nTyp >> byDialog >> m_strFileName >> m_strFilePar;
  m_bIsDialogRT = byDialog;
}

void CFktWindowsDatei::Assign(const CFktBase* pSource) {
  if (pSource == this) return;
  CFktBase::Assign(pSource);
  if (const auto* pOther = dynamic_cast<const CFktWindowsDatei*>(pSource)) {
    m_nTyp = pOther->m_nTyp;
    m_bIsDialogRT = pOther->m_bIsDialogRT;
    m_strFileName = pOther->m_strFileName;
    m_strFilePar = pOther->m_strFilePar;
  }
}

BOOL CFktWindowsDatei::Execute(HWND hWnd, FKT_QUEUE_ENTRY*) {
  switch (m_nTyp) {
    case FKT_TYPE_EXECUTE:
      return StartProgram(hWnd);
    case FKT_TYPE_PLAY_SOUND:
    case FKT_TYPE_BEEP_START:
    case FKT_TYPE_BEEP_FINISH:
      return PlaySound();
    default:
      return FALSE;
  }
}

BOOL CFktWindowsDatei::PlaySound() {
  // A null name stops the sound that is playing. This needs neither project nor file and is
  // therefore done before those are checked.
  if (m_nTyp == FKT_TYPE_BEEP_FINISH) return sndPlaySoundW(nullptr, SND_ASYNC | SND_LOOP);
  auto* pProjekt = dynamic_cast<CProjektRT*>(GetProjekt());
  if (pProjekt == nullptr) return FALSE;
  // The parameter serves as a prefix and no separator is added: "alarm\" and "horn.wav" give
  // "alarm\horn.wav".
  const CString strName = m_strFilePar.IsEmpty() ? m_strFileName : m_strFilePar + m_strFileName;
  CString strFound;
  // The file has to be found before playing, since sndPlaySoundW may play the system's default
  // sound in place of a missing one.
  if (strName.IsEmpty() || !pProjekt->FindProjectFile(ProjektDir::Media, strName, strFound, FALSE) ||
      GetFileAttributesW(strFound) == INVALID_FILE_ATTRIBUTES)
    return FALSE;
  CString strFolder;
  const CString& strSub = pProjekt->GetMediaFolder();
  // A media folder of just a backslash counts as no subfolder.
  pProjekt->MakeFilePathNoRT(strFolder, ProjektDir::Media, strSub == u"\\" ? u"" : strSub.GetString());
  const CString strPath = QV_FileSystem::AppendWildcard(strFolder, strName);
  // Playing is asynchronous, so the call does not wait for the sound. The start type loops until a
  // finish function or another sound ends it, whereas the plain type plays once.
  const UINT nFlags = SND_FILENAME | SND_ASYNC | (m_nTyp == FKT_TYPE_BEEP_START ? SND_LOOP : 0);
  return sndPlaySoundW(strPath, nFlags);
}

BOOL CFktWindowsDatei::StartProgram(HWND hWnd) {
  if (m_bIsDialogRT && !RuntimeInput(hWnd, 0)) return FALSE;
  if (GetProjekt() == nullptr) return FALSE;
  WCHAR szPath[260] = {};
  // The array starts zeroed and its last element is not written here, so the name stays
  // terminated; it takes up to 259 characters.
  for (int i = 0; i < m_strFileName.GetLength() && i < 259; ++i) szPath[i] = m_strFileName[i];
  // Converts the name in place, relative to the project's path, so szPath is both input and
  // output.
  if (!c_funktionProjPathToAbsolut(GetProjekt()->GetPath(), szPath, 260, FALSE)) return FALSE;
  // CreateProcessW may write into its command line buffer, so it gets a copy and m_strFilePar
  // stays as it was.
  CString strCommandLine = m_strFilePar;
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(szPath, strCommandLine.GetBuffer(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process))
    return FALSE;
  // Closing the handles does not end the program; it merely gives up our hold on it. Keeping them
  // would leak two handles per start.
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  return TRUE;
}

BOOL CFktWindowsDatei::RuntimeInput(HWND hWnd, LPARAM) {
  switch (m_nTyp) {
    case FKT_TYPE_PLAY_SOUND:
    case FKT_TYPE_BEEP_START:
    case FKT_TYPE_BEEP_FINISH:
      InvalidateParamText();
      return TRUE;
    case FKT_TYPE_EXECUTE:
      return ChooseProgram(hWnd);
    default:
      return FALSE;
  }
}

BOOL CFktWindowsDatei::ChooseProgram(HWND hWnd) {
  CProgramStartDlg dlg(GetProjekt(), CWnd::FromHandle(hWnd));
  // The dialog edits its own copies, which are taken over after OK, so cancelling leaves the
  // fields untouched.
  dlg.m_bShowAtRuntime = m_bIsDialogRT;
  dlg.m_strProgramm = m_strFileName;
  dlg.m_strParameter = m_strFilePar;
  if (dlg.DoModal() != IDOK) return FALSE;
  CString strUpper = dlg.m_strProgramm;
  strUpper.MakeUpper();
  bool bProgram = false;
  // The search runs on an upper-cased copy, so case does not matter: "run.bat" stays as typed,
  // while "report" becomes "report.EXE".
  for (const char16_t* pszExtension : {u".EXE", u".PIF", u".BAT", u".COM"}) bProgram |= strUpper.Find(pszExtension) >= 0;
  // The platform starts "name" for "name.EXE" when only the first exists.
  if (!bProgram) dlg.m_strProgramm += u".EXE";
  m_bIsDialogRT = dlg.m_bShowAtRuntime ? TRUE : FALSE;
  m_strFileName = dlg.m_strProgramm;
  m_strFilePar = dlg.m_strParameter;
  InvalidateParamText();
  return TRUE;
}

BOOL CFktWindowsDatei::GetParamText(CString& strText) {
  CString& cache = ParamTextCache();
  if (cache.IsEmpty()) {
    cache = m_strFileName;
    // Without a file name the start type shows "BEEP", the finish type nothing, and the others
    // question marks.
    if (cache.IsEmpty() && m_nTyp == FKT_TYPE_BEEP_START)
      cache = u"BEEP";
    else if (cache.IsEmpty() && m_nTyp != FKT_TYPE_BEEP_FINISH)
      cache = u"???";
  }
  strText = cache;
  return TRUE;
}

void CFktWindowsDatei::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  CFktBase::InitPropEntries(pInfo, 0);
  typedef CFktWindowsDatei F;
  pInfo->AddEntry(
      new CPropEntryVT_BSTR(&F::GetFileNameProp, &F::SetFileNameProp, u"FileName", 23606, PROP_NO_GROUP, 6));
  pInfo->AddEntry(new CPropEntryVT_BSTR(&F::GetFileParProp, &F::SetFileParProp, u"FilePar", 23607, PROP_NO_GROUP, 6));
  pInfo->AddEntry(new CPropEntryVT_BOOL(&F::GetDialogProp, &F::SetDialogProp, u"IsDialogRT", 23848, PROP_NO_GROUP, 6));
  if (nFlag != 0) pInfo->CompleteEntries();
}
