/*
 * Implements functions that act on the project itself: switching the processing of functions on or
 * off, the settings of an online reload, and reading a text list to change the language. The
 * factory rows tie type numbers to constructors, so an object can be made from its type alone.
 * Executing the switch or the text list changes the running project and mirrors the new state in
 * system values; the text list then informs the main window by message. Serialization writes the
 * base part, a version tag and the class's own fields, and loading depends on that same order.
 */
#include "vynor/vynFunctions/FktVerwaltung.h"

#include "platform/variant.h"
#include "platform/bstr.h"
#include "qvtools/QV_Version.h"
#include "vynor/App/HelpViewer.h"
#include "vynor/App/LanguageChangeDlg.h"
#include "vynor/App/TextListe.h"
#include "vynor/Bilder/GrafikCache.h"
#include "vynor/MainFrame/MainFrm.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Prop/PropEntryNumber.h"
#include "vynor/Prop/PropEntryString.h"

IMPLEMENT_SERIAL(CFktVerwaltung, CFktBase, 0)
IMPLEMENT_SERIAL(CFktAppNachladen, CFktBase, 0)
IMPLEMENT_SERIAL(CFktAppTextListe, CFktBase, 0)

CPropStatic CFktAppNachladen::m_cStatic(u"CFktAppNachladen");
CPropStatic CFktAppTextListe::m_cStatic(u"CFktAppTextListe");

namespace {

constexpr DWORD SYSTEM_VALUE_FUNCTIONS_AT_LIMIT = 6;
constexpr DWORD SYSTEM_VALUE_LISTS_FOLDER = 29;
constexpr DWORD SYSTEM_VALUE_GRAPHICS_FOLDER = 31;
// The change flags of the language switch message.
constexpr WPARAM LANGUAGE_GRAPHICS_CHANGED = 0x2;
constexpr UINT IDS_RELOAD_ALL = 2985;
constexpr UINT IDS_RELOAD_CHANGES = 2055;

// One class serves three types, so the type is handed to the constructor; Execute later decides by
// it.
const CFktFactoryRows kVerwaltungRows({FKT_TYPE_FUNCTIONS_ON_OFF, FKT_TYPE_FUNCTIONS_ON, FKT_TYPE_FUNCTIONS_OFF},
                                      [](CProjekt* pProjekt, SHORT nType) -> CFktBase* {
                                        return new CFktVerwaltung(pProjekt, static_cast<BYTE>(nType));
                                      });
const CFktFactoryRows kNachladenRows({FKT_TYPE_RELOAD_PROJECT},
                                     [](CProjekt* pProjekt, SHORT) -> CFktBase* { return new CFktAppNachladen(pProjekt); });
const CFktFactoryRows kTextListeRows({FKT_TYPE_READ_TEXTLIST},
                                     [](CProjekt* pProjekt, SHORT) -> CFktBase* { return new CFktAppTextListe(pProjekt); });

// The tag joins the sub-version of one class's layout with the version of its project; a function
// without a project is tagged with project version 0.
QV_CVersion Tag(const CFktBase& function, WORD wSubVersion) {
  return QV_CVersion(wSubVersion, function.GetProjekt() != nullptr ? function.GetProjekt()->GetVersion() : 0);
}

void SerializeText(CArchive& ar, CString& text) {
  if (ar.IsStoring())
    ar << text;
  else
    ar >> text;
}

// The VARIANT owns the string made by SysAllocString, so VariantClear may run only after the
// system value is set; without it the string would leak.
void SetTextValue(CProjektRT& projekt, DWORD dwNumber, const CString& text) {
  VARIANT value;
  VariantInit(&value);
  value.vt = VT_BSTR;
  value.bstrVal = SysAllocString(text);
  projekt.SystemWertSetzen(dwNumber, value);
  VariantClear(&value);
}

}  // namespace

// ---- CFktVerwaltung ----

void CFktVerwaltung::Serialize(CArchive& ar) {
  CFktBase::Serialize(ar);
  QV_CVersion version = Tag(*this, 1);
  version.Serialize(ar);
  if (ar.IsStoring())
    ar << m_byType;
  else
    ar >> m_byType;
}

void CFktVerwaltung::Assign(const CFktBase* pSource) {
  if (pSource == this) return;
  CFktBase::Assign(pSource);
  // A source of another class passes on its base part only, and the type held here stays.
  if (const auto* pOther = dynamic_cast<const CFktVerwaltung*>(pSource)) m_byType = pOther->m_byType;
}

BOOL CFktVerwaltung::Execute(HWND, FKT_QUEUE_ENTRY*) {
  auto* pProjekt = dynamic_cast<CProjektRT*>(GetProjekt());
  // Only a running project has this switch. For any other project, or none, there is nothing to
  // do, and that counts as done.
  if (pProjekt == nullptr) return TRUE;
  const BOOL bOld = pProjekt->IsFunctionsEnabled();
  BOOL bNew = bOld;
  // With functions enabled, the on/off type gives FALSE, the "on" type gives TRUE and so ends at
  // the comparison below; an unknown type keeps the old state.
  if (m_byType == FKT_TYPE_FUNCTIONS_ON_OFF)
    bNew = !bOld;
  else if (m_byType == FKT_TYPE_FUNCTIONS_ON)
    bNew = TRUE;
  else if (m_byType == FKT_TYPE_FUNCTIONS_OFF)
    bNew = FALSE;
  // Without a change neither the system value nor the profile entry is written again.
  if (bNew == bOld) return TRUE;
  pProjekt->SetFunctionsEnabled(bNew);
  VARIANT value;
  VariantInit(&value);
  value.vt = VT_BOOL;
  // VARIANT_TRUE is -1, not 1, so the BOOL is mapped and not simply cast.
  value.boolVal = bNew ? VARIANT_TRUE : VARIANT_FALSE;
  pProjekt->SystemWertSetzen(SYSTEM_VALUE_FUNCTIONS_AT_LIMIT, value);
  pProjekt->WriteProfileInt(u"FUNKTIONEN", u"EIN", bNew ? 1 : 0, FALSE);
  return TRUE;
}

// ---- CFktAppNachladen ----

void CFktAppNachladen::Serialize(CArchive& ar) {
  CFktBase::Serialize(ar);
  QV_CVersion version = Tag(*this, 1);
  version.Serialize(ar);
  m_Nachladen.Serialize(ar);
}

void CFktAppNachladen::Assign(const CFktBase* pSource) {
  if (pSource == this) return;
  CFktBase::Assign(pSource);
  if (const auto* pOther = dynamic_cast<const CFktAppNachladen*>(pSource)) m_Nachladen.Assign(&pOther->m_Nachladen);
}

BOOL CFktAppNachladen::Execute(HWND, FKT_QUEUE_ENTRY*) { return NotAvailable(u"online reload"); }

// Asks the user nothing: it turns the "all" setting off and drops the cached text, so that
// GetParamText builds it anew.
BOOL CFktAppNachladen::RuntimeInput(HWND, LPARAM) {
  m_Nachladen.SetAll(FALSE);
  InvalidateParamText();
  return TRUE;
}

BOOL CFktAppNachladen::GetParamText(CString& strText) {
  CString& cache = ParamTextCache();
  // The text is built only while the cache is empty. Code that changes m_Nachladen therefore has
  // to call InvalidateParamText, or the old text stays.
  if (cache.IsEmpty()) cache.LoadString(m_Nachladen.IsAll() ? IDS_RELOAD_ALL : IDS_RELOAD_CHANGES);
  strText = cache;
  return TRUE;
}

void CFktAppNachladen::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  // The base is called with 0 because the table may be completed only after this class has added
  // its own entry; the outermost call passes a nonzero flag and completes it.
  CFktBase::InitPropEntries(pInfo, 0);
  typedef CFktAppNachladen F;
  pInfo->AddEntry(new CPropEntryVT_BOOL(&F::GetAllProp, &F::SetAllProp, u"IsAll", 23479, PROP_NO_GROUP, 6));
  if (nFlag != 0) pInfo->CompleteEntries();
}

// ---- CFktAppTextListe ----

void CFktAppTextListe::Serialize(CArchive& ar) {
  CFktBase::Serialize(ar);
  // Sub-version 2 of the layout carries the three directories and the font list, sub-version 3
  // also the graphics directory.
  QV_CVersion version = Tag(*this, 3);
  version.Serialize(ar);
  SerializeText(ar, m_strFields[FILE_NAME]);
  // A freshly constructed object supplies the values for fields that an older record does not
  // contain.
  const CFktAppTextListe defaults;
  // Storing writes these fields unconditionally; loading asks the tag first, since reading a field
  // that is not there would shift everything after it. A record of sub-version 1 yields just the
  // file name, and the other five fields take their defaults.
  if (ar.IsStoring() || version.IstVersion(6000, 2)) {
    for (Field n : {FILE_DIRECTORY, MEDIA_DIRECTORY, HELP_DIRECTORY, FONT_LIST}) SerializeText(ar, m_strFields[n]);
  } else {
    for (Field n : {FILE_DIRECTORY, MEDIA_DIRECTORY, HELP_DIRECTORY, FONT_LIST}) m_strFields[n] = defaults.Get(n);
  }
  if (ar.IsStoring() || version.IstVersion(6500, 3))
    SerializeText(ar, m_strFields[GRAPHICS_DIRECTORY]);
  else
    m_strFields[GRAPHICS_DIRECTORY] = defaults.Get(GRAPHICS_DIRECTORY);
}

void CFktAppTextListe::Assign(const CFktBase* pSource) {
  if (pSource == this) return;
  CFktBase::Assign(pSource);
  if (const auto* pOther = dynamic_cast<const CFktAppTextListe*>(pSource))
    for (int n = 0; n < FIELDS; ++n) m_strFields[n] = pOther->m_strFields[n];
}

BOOL CFktAppTextListe::Execute(HWND, FKT_QUEUE_ENTRY*) {
  CProjekt* pProjekt = GetProjekt();
  if (pProjekt == nullptr) return FALSE;
  pProjekt->SetStringTable(new CTextListe(pProjekt, m_strFields[FILE_NAME]));
  // The project keeps its font list: it has no current list to switch yet.
  WPARAM wChanges = 0;
  // A project that is not running gets just the new text list; folders, system values and graphics
  // are left alone and the message carries no change flag.
  if (auto* pRunning = dynamic_cast<CProjektRT*>(pProjekt)) {
    if (CHelpViewer* pHelp = pRunning->GetHelpViewer()) pHelp->SetSubFolder(m_strFields[HELP_DIRECTORY]);
    pRunning->SetListsFolder(m_strFields[FILE_DIRECTORY]);
    // The system value receives the path built from the folder, not the bare folder name, so both
    // have to be updated together.
    SetTextValue(*pRunning, SYSTEM_VALUE_LISTS_FOLDER,
                 pRunning->MakeFilePath(ProjektDir::Lists, m_strFields[FILE_DIRECTORY]));
    pRunning->SetMediaFolder(m_strFields[MEDIA_DIRECTORY]);
    // Compared before it is set, because the old folder is lost afterwards. The folder is in place
    // before the cache reloads, and an unchanged folder spares the reload.
    if (pRunning->GetGraphicsFolder() != m_strFields[GRAPHICS_DIRECTORY]) {
      pRunning->SetGraphicsFolder(m_strFields[GRAPHICS_DIRECTORY]);
      SetTextValue(*pRunning, SYSTEM_VALUE_GRAPHICS_FOLDER,
                   pRunning->MakeFilePath(ProjektDir::Graphics, m_strFields[GRAPHICS_DIRECTORY]));
      wChanges |= LANGUAGE_GRAPHICS_CHANGED;
      GetGrafikCache().ReloadAll(pRunning);
    }
  }
  CWnd* pMain = AfxGetMainWnd();
  // The project has already been switched at this point; FALSE tells that there was no window to
  // notify.
  if (pMain == nullptr) return FALSE;
  // SendMessage returns after the window has handled the message, so the next step runs with the
  // window already informed. wParam is 2 if the graphics folder changed, else 0.
  pMain->SendMessage(WM_MAINFRM_LANGUAGE_CHANGED, wChanges, reinterpret_cast<LPARAM>(pProjekt));
  return TRUE;
}

BOOL CFktAppTextListe::RuntimeInput(HWND hParent, LPARAM) {
  return CLanguageChangeDlg::Edit(*this, CWnd::FromHandle(hParent));
}

BOOL CFktAppTextListe::GetParamText(CString& strText) {
  CString& cache = ParamTextCache();
  if (cache.IsEmpty()) {
    cache = m_strFields[FILE_NAME].IsEmpty() ? CString(u"???") : m_strFields[FILE_NAME];
    cache += u" - " + (m_strFields[FONT_LIST].IsEmpty() ? CString(u"???") : m_strFields[FONT_LIST]);
  }
  strText = cache;
  return TRUE;
}

void CFktAppTextListe::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  CFktBase::InitPropEntries(pInfo, 0);
  typedef CFktAppTextListe F;
  // The field is a template argument of the accessors, so one get and set pair serves the six
  // entries.
  auto add = [&](const char16_t* pszName, DWORD dwId, auto get, auto set) {
    pInfo->AddEntry(new CPropEntryVT_BSTR(get, set, pszName, dwId, PROP_NO_GROUP, 6));
  };
  add(u"FileName", 23480, &F::GetFieldProp<FILE_NAME>, &F::SetFieldProp<FILE_NAME>);
  add(u"FontList", 23850, &F::GetFieldProp<FONT_LIST>, &F::SetFieldProp<FONT_LIST>);
  add(u"FileDirectory", 23851, &F::GetFieldProp<FILE_DIRECTORY>, &F::SetFieldProp<FILE_DIRECTORY>);
  add(u"MediaDirectory", 23852, &F::GetFieldProp<MEDIA_DIRECTORY>, &F::SetFieldProp<MEDIA_DIRECTORY>);
  add(u"HelpDirectory", 23853, &F::GetFieldProp<HELP_DIRECTORY>, &F::SetFieldProp<HELP_DIRECTORY>);
  add(u"GraphicsDirectory", 23700, &F::GetFieldProp<GRAPHICS_DIRECTORY>, &F::SetFieldProp<GRAPHICS_DIRECTORY>);
  if (nFlag != 0) pInfo->CompleteEntries();
}
