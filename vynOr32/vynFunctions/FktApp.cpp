/*
 * Implements functions that act on the application as a whole: switching the palette, closing the
 * main window, setting the right-click mode and opening a help topic. Static factory rows tie each
 * function type to its class. The palette and help functions carry their own fields, which they
 * store behind the base data and a version tag; the simple ones store just the base data and the
 * tag. Palette lookup tries the function's own project first and then the global one.
 */
#include "vynor/vynFunctions/FktApp.h"

#include "qvtools/QV_Version.h"
#include "vynor/App/HelpViewer.h"
#include "vynor/App/VynorApp.h"
#include "vynor/MainFrame/QV_Palettes.h"
#include "vynor/vynFunctions/PaletteSwitchDlg.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Prop/PropEntryNumber.h"
#include "vynor/Prop/PropEntryString.h"

IMPLEMENT_SERIAL(CFktAppPaletteSwitch, CFktBase, 0)
IMPLEMENT_SERIAL(CFktAppExit, CFktBase, 0)
IMPLEMENT_SERIAL(CFktSelectPrinter, CFktBase, 0)
IMPLEMENT_SERIAL(CFktAppMBReverse, CFktBase, 0)
IMPLEMENT_SERIAL(CFktAppHelpCall, CFktBase, 0)

CPropStatic CFktAppPaletteSwitch::m_cStatic(u"CFktAppPaletteSwitch");
CPropStatic CFktAppHelpCall::m_cStatic(u"CFktAppHelpCall");

namespace {

constexpr WORD kSubVersion = 1;

// One template supplies the creator for each row below. The type argument is ignored, since each
// class here serves a single type.
template <class F>
CFktBase* Make(CProjekt* pProjekt, SHORT) {
  return new F(pProjekt);
}

const CFktFactoryRows kPaletteRows({FKT_TYPE_SWITCH_PALETTE}, Make<CFktAppPaletteSwitch>);
const CFktFactoryRows kExitRows({FKT_TYPE_EXIT}, Make<CFktAppExit>);
const CFktFactoryRows kPrinterRows({FKT_TYPE_SELECT_PRINTER}, Make<CFktSelectPrinter>);
const CFktFactoryRows kRightClickRows({FKT_TYPE_RIGHT_CLICK}, Make<CFktAppMBReverse>);
const CFktFactoryRows kHelpRows({FKT_TYPE_OPEN_HELP}, Make<CFktAppHelpCall>);

// Returns the version object instead of serializing it, because the palette switch still has to
// query it after loading.
QV_CVersion Tag(const CFktBase& function) {
  return QV_CVersion(kSubVersion, function.GetProjekt() != nullptr ? function.GetProjekt()->GetVersion() : 0);
}

bool IsAllDigits(const CString& text) {
  // Empty text passes as all digits, so the caller has to rule it out first. A sign or a letter,
  // as in "-1" or "12a", makes the result false.
  for (int i = 0; i < text.GetLength(); ++i)
    if (text[i] < u'0' || text[i] > u'9') return false;
  return true;
}

}  // namespace

// ---- CFktAppPaletteSwitch ----

void CFktAppPaletteSwitch::Serialize(CArchive& ar) {
  CFktBase::Serialize(ar);
  QV_CVersion version = Tag(*this);
  version.Serialize(ar);
  if (ar.IsStoring()) {
    ar << m_strPaletteName << static_cast<BYTE>(m_bIsDialogRT);
    return;
  }
  // Both fields are reset first, so an archive that fails the version test below leaves defined
  // values and not those of an earlier state.
  m_strPaletteName.Empty();
  m_bIsDialogRT = FALSE;
  if (!version.IstVersion(6500, 1)) return;
  // The flag was stored as one byte. Reading straight into a BOOL would take four bytes and lose
  // the position in the archive.
  BYTE byDialog = 0;
  ar >> m_strPaletteName >> byDialog;
  m_bIsDialogRT = byDialog;
}

void CFktAppPaletteSwitch::Assign(const CFktBase* pSource) {
  if (pSource == this) return;
  CFktBase::Assign(pSource);
  if (const auto* pOther = dynamic_cast<const CFktAppPaletteSwitch*>(pSource)) {
    m_strPaletteName = pOther->m_strPaletteName;
    m_bIsDialogRT = pOther->m_bIsDialogRT;
  }
}

BOOL CFktAppPaletteSwitch::Execute(HWND hWnd, FKT_QUEUE_ENTRY* pEntry) {
  CProjekt* pProjekt = GetProjekt();
  if (pProjekt == nullptr) return FALSE;
  // The input comes before the lookup, because it can change the palette name.
  if (m_bIsDialogRT && !RuntimeInput(hWnd, reinterpret_cast<LPARAM>(pEntry))) return FALSE;
  QV_CPalette* pPalette = pProjekt->GetPalettes() != nullptr ? pProjekt->GetPalettes()->FindByName(m_strPaletteName)
                                                             : nullptr;
  CProjekt* pGlobal = CProjektListe::Get().GetGlobalProjekt();
  // The global project is asked only if the own one has no palette of that name, so a project's
  // palette hides a global one with the same name.
  if (pPalette == nullptr && pGlobal != nullptr && pGlobal->GetPalettes() != nullptr)
    pPalette = pGlobal->GetPalettes()->FindByName(m_strPaletteName);
  // An unknown name and the palette already in use both count as success, and no message is sent.
  if (pPalette == nullptr || pPalette == pProjekt->GetCurrentPalette()) return TRUE;
  pProjekt->SetCurrentPalette(pPalette);
  // SendMessage returns only after the window has handled the message. The new palette is set
  // beforehand, so the handler already finds it.
  if (CWnd* pMain = AfxGetMainWnd()) pMain->SendMessage(WM_PALETTE_SWITCHED, 0, 0);
  return TRUE;
}

BOOL CFktAppPaletteSwitch::RuntimeInput(HWND, LPARAM) {
  CPaletteSwitchDlg dlg(GetProjekt(), m_strPaletteName, m_bIsDialogRT);
  if (dlg.DoModal() != IDOK) return FALSE;
  // The fields change only after OK, and the cached text is dropped with them so that the new name
  // is shown.
  m_strPaletteName = dlg.m_strPaletteName;
  m_bIsDialogRT = dlg.m_bIsDialogRT ? TRUE : FALSE;
  InvalidateParamText();
  return TRUE;
}

BOOL CFktAppPaletteSwitch::GetParamText(CString& strText) {
  CString& cache = ParamTextCache();
  if (cache.IsEmpty()) cache = m_strPaletteName.IsEmpty() ? CString(u"???") : m_strPaletteName;
  strText = cache;
  return TRUE;
}

void CFktAppPaletteSwitch::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  CFktBase::InitPropEntries(pInfo, 0);
  typedef CFktAppPaletteSwitch F;
  pInfo->AddEntry(new CPropEntryVT_BSTR(&F::GetNameProp, &F::SetNameProp, u"PaletteName", 25535, PROP_NO_GROUP, 6));
  pInfo->AddEntry(new CPropEntryVT_BOOL(&F::GetDialogProp, &F::SetDialogProp, u"IsDialogRT", 23842, PROP_NO_GROUP, 6));
  if (nFlag != 0) pInfo->CompleteEntries();
}

// ---- the functions without fields ----

void CFktAppSimple::Serialize(CArchive& ar) {
  // Even without fields of its own a function reads and writes the tag, which keeps the archive
  // position right for what comes next.
  CFktBase::Serialize(ar);
  QV_CVersion version = Tag(*this);
  version.Serialize(ar);
}

BOOL CFktAppExit::Execute(HWND, FKT_QUEUE_ENTRY*) {
  CWnd* pMain = AfxGetMainWnd();
  // Posted and not sent, so this method returns before the window handles the close. TRUE means
  // only that the message was queued.
  return pMain != nullptr && pMain->PostMessage(WM_CLOSE, 0, 0);
}

BOOL CFktAppMBReverse::Execute(HWND, FKT_QUEUE_ENTRY*) {
  auto* pApp = dynamic_cast<CVynorApp*>(AfxGetApp());
  if (pApp == nullptr) return FALSE;
  // Sets the mode and does not toggle it; running the function twice has the same effect as once.
  pApp->SetRightClickMode(TRUE);
  return TRUE;
}

// ---- CFktAppHelpCall ----

void CFktAppHelpCall::Serialize(CArchive& ar) {
  CFktBase::Serialize(ar);
  QV_CVersion version = Tag(*this);
  version.Serialize(ar);
  // The two names have no separate marks in the archive; their order alone tells them apart.
  if (ar.IsStoring())
    ar << m_strCHMFile << m_strHTMFile;
  else
    ar >> m_strCHMFile >> m_strHTMFile;
}

void CFktAppHelpCall::Assign(const CFktBase* pSource) {
  if (pSource == this) return;
  CFktBase::Assign(pSource);
  if (const auto* pOther = dynamic_cast<const CFktAppHelpCall*>(pSource)) {
    m_strCHMFile = pOther->m_strCHMFile;
    m_strHTMFile = pOther->m_strHTMFile;
  }
}

BOOL CFktAppHelpCall::Execute(HWND, FKT_QUEUE_ENTRY*) {
  auto* pProjekt = dynamic_cast<CProjektRT*>(GetProjekt());
  CHelpViewer* pViewer = pProjekt != nullptr ? pProjekt->GetHelpViewer() : nullptr;
  // The check for an empty topic also keeps empty text away from IsAllDigits, which would accept
  // it as a number.
  if (pViewer == nullptr || m_strHTMFile.IsEmpty()) return FALSE;
  // A topic of digits is a context number, other text a page name: "1200" calls ShowContext with
  // 1200, "start.htm" calls ShowPage.
  if (IsAllDigits(m_strHTMFile)) return pViewer->ShowContext(m_strCHMFile, static_cast<int>(_wtol(m_strHTMFile)));
  return pViewer->ShowPage(m_strCHMFile, m_strHTMFile);
}

BOOL CFktAppHelpCall::GetParamText(CString& strText) {
  CString& cache = ParamTextCache();
  // The text holds both names, so a change to either one must invalidate the cache.
  if (cache.IsEmpty()) cache.Format(u"{%s ; %s}", m_strCHMFile.GetString(), m_strHTMFile.GetString());
  strText = cache;
  return TRUE;
}

void CFktAppHelpCall::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  CFktBase::InitPropEntries(pInfo, 0);
  typedef CFktAppHelpCall F;
  pInfo->AddEntry(new CPropEntryVT_BSTR(&F::GetTextProp<&F::m_strCHMFile>, &F::SetTextProp<&F::m_strCHMFile>,
                                        u"CHMFile", 23972, PROP_NO_GROUP, 6));
  pInfo->AddEntry(new CPropEntryVT_BSTR(&F::GetTextProp<&F::m_strHTMFile>, &F::SetTextProp<&F::m_strHTMFile>,
                                        u"HTMFile", 23973, PROP_NO_GROUP, 6));
  if (nFlag != 0) pInfo->CompleteEntries();
}
