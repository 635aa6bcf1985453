/*
 * Returns to an earlier screen by taking entries off the end of a shared history list. Creating a
 * function of this class makes sure that the list is set. Execute drops entries until it finds one
 * whose screen runs in a frame named in m_Templates, and reopens that one while a back-navigation
 * flag is on. The frame names are stored as a string list and edited as one text with semicolons.
 */
#include "vynor/vynFunctions/FktBildZurueck.h"

#include <memory>

#include "qvtools/QV_MessageBox.h"
#include "qvtools/QV_Version.h"
#include "vynor/App/Vynor.h"
#include "vynor/Projekt/PictureInfo.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Prop/PropEntryString.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/vynFunctions/FktBild.h"
#include "vynor/vynFunctions/FktListe.h"
#include "vynor/Users/UserListe.h"

IMPLEMENT_SERIAL(CFktBildZurueck, CFktBase, 0)

CPropStatic CFktBildZurueck::m_cStatic(u"CFktBildZurueck");

namespace {

constexpr UINT IDS_NO_SCREEN_PATH = 1979;

const CFktFactoryRows g_rows({FKT_TYPE_LAST_PICTURE},
                             [](CProjekt* pProjekt, SHORT) -> CFktBase* { return new CFktBildZurueck(pProjekt); });

// The application keeps the history from the first screen-back function on.
void EnsureBildHistory() {
  // Only the first function created sets the list. If there is no application object yet, it stays
  // unset and Execute returns FALSE until a later construction sets it.
  if (GetBildHistoryList() != nullptr) return;
  if (CVynor* pApp = CVynor::Get()) SetBildHistoryList(pApp->GetBildHistory());
}

// Screens reopened while it lives are not recorded again.
class CBackNavigation {
 public:
  CBackNavigation() { SetBildBackNavigation(TRUE); }
  // Runs on each way out of the scope, including an exception, so the flag does not stay on. The
  // flag is not counted, so two of these objects must not overlap.
  ~CBackNavigation() { SetBildBackNavigation(FALSE); }
  // A copy would clear the flag in its own destructor while the first object is still alive.
  CBackNavigation(const CBackNavigation&) = delete;
  CBackNavigation& operator=(const CBackNavigation&) = delete;
};

}  // namespace

CFktBildZurueck::CFktBildZurueck(CProjekt* pProjekt) : CFktBase(pProjekt) { EnsureBildHistory(); }

// Goes through the normal constructor so that the history is set up for copies as well, then takes
// over the contents.
CFktBildZurueck::CFktBildZurueck(const CFktBildZurueck& other) : CFktBildZurueck(other.GetProjekt()) {
  Assign(&other);
}

void CFktBildZurueck::Assign(const CFktBase* pSource) {
  if (pSource == this) return;
  CFktBase::Assign(pSource);
  const auto* pOther = dynamic_cast<const CFktBildZurueck*>(pSource);
  if (pOther == nullptr) return;
  // AddTail appends the whole source list, so the old names must go first or the two lists would
  // be merged.
  m_Templates.RemoveAll();
  m_Templates.AddTail(&pOther->m_Templates);
}

void CFktBildZurueck::Serialize(CArchive& ar) {
  CFktBase::Serialize(ar);
  CProjekt* pProjekt = GetProjekt();
  QV_CVersion version(CLASS_VERSION, pProjekt != nullptr ? pProjekt->GetVersion() : 0);
  version.Serialize(ar);
  if (ar.IsStoring()) {
    m_Templates.Serialize(ar);
    return;
  }
  m_Templates.RemoveAll();
  // Archives that do not pass this version test hold no list, and reading one would consume the
  // data that follows. The list then stays empty, and Matches accepts no entry.
  if (version.IstVersion(6000, 2)) m_Templates.Serialize(ar);
}

BOOL CFktBildZurueck::GetParamText(CString& strText) {
  CString& cache = ParamTextCache();
  if (cache.IsEmpty()) cache = m_Templates.IsEmpty() ? u"???" : u"[...]";
  strText = cache;
  return TRUE;
}

CString CFktBildZurueck::GetTemplatesText() const {
  CString text;
  // A semicolon follows each name, the last one included: A and B give "A;B;".
  for (POSITION pos = m_Templates.GetHeadPosition(); pos != nullptr;) text += m_Templates.GetNext(pos) + u";";
  return text;
}

// Splits at semicolons, so a name cannot contain one. For "A;B" the loop cuts off A and moves
// nStart to 2, and the rest, B, is added after the loop. "A;B;" gives the same two names, while
// "A;;B" keeps an empty name in the middle.
void CFktBildZurueck::SetTemplatesText(const CString& strText) {
  m_Templates.RemoveAll();
  int nStart = 0;
  for (int nAt = strText.Find(u';'); nAt >= 0; nAt = strText.Find(u';', nStart)) {
    m_Templates.AddTail(strText.Mid(nStart, nAt - nStart));
    nStart = nAt + 1;
  }
  if (nStart < strText.GetLength()) m_Templates.AddTail(strText.Mid(nStart));
}

tagPropError CFktBildZurueck::SetTemplatesProp(const CString& value, int) {
  SetTemplatesText(value);
  return PROP_OK;
}

void CFktBildZurueck::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  CFktBase::InitPropEntries(pInfo, 0);
  typedef CFktBildZurueck F;
  pInfo->AddEntry(new CPropEntryVT_BSTR(&F::GetTemplatesProp, &F::SetTemplatesProp, u"Templates", 23870, -1, 6));
  if (nFlag != 0) pInfo->CompleteEntries();
}

// ---------------------------------------------------------------- execution

BOOL CFktBildZurueck::Execute(HWND hWnd, FKT_QUEUE_ENTRY*) {
  CProjekt* pProjekt = GetProjekt();
  // Stands before any access to the history, so a refusal costs no entries.
  if (!CheckProjectAction(pProjekt, USER_ACTION_SCREEN_BACK, TRUE)) return FALSE;
  CBildHistoryList* pHistory = GetBildHistoryList();
  if (pHistory == nullptr) return FALSE;
  const BOOL bProjectOnly = pProjekt != nullptr && pProjekt->GetProfileInt(u"FUNKTIONEN", u"PROJECTONLY", 0, FALSE) != 0;
  while (!pHistory->IsEmpty()) {
    // The pointer takes ownership, so the entry is deleted at the end of each pass. Entries that
    // are skipped are gone from the history for good.
    std::unique_ptr<CBildHistoryEntry> pEntry(static_cast<CBildHistoryEntry*>(pHistory->RemoveTail()));
    if ((bProjectOnly && pEntry->m_pProjekt != pProjekt) || !Matches(*pEntry)) continue;
    // Must exist before the entry runs and stays alive until the return, so the flag covers the
    // whole reopening.
    CBackNavigation navigating;
    pEntry->Execute(reinterpret_cast<LPARAM>(hWnd));
    return TRUE;
  }
  // Reached if the history was empty or no entry matched; in both cases the list is empty now.
  QV_MessageBox(pProjekt, IDS_NO_SCREEN_PATH, MB_OK | MB_ICONINFORMATION);
  return FALSE;
}

// An entry matches when its screen (by name, or the screen its screen-switch function opens)
// runs in one of the frames.
BOOL CFktBildZurueck::Matches(const CBildHistoryEntry& entry) const {
  CProjekt* pProjekt = entry.m_pProjekt != nullptr ? entry.m_pProjekt : GetProjekt();
  if (pProjekt == nullptr) return FALSE;
  // Function number 0 marks an entry that holds a screen name instead of a function.
  if (entry.m_dwFktNr == 0) return IsFrameListed(pProjekt, entry.m_strBild);
  const CFktListe* pList = pProjekt->GetFktListe();
  const auto* pFunction = pList != nullptr ? dynamic_cast<const CFktBild*>(pList->GetFkt(entry.m_dwFktNr)) : nullptr;
  // The function may have been deleted or may be of another class, and both give null here.
  // CFktBild objects of a type other than FKT_TYPE_PICTURE are refused as well.
  if (pFunction == nullptr || pFunction->GetFktType() != FKT_TYPE_PICTURE) return FALSE;
  return IsFrameListed(pProjekt, pFunction->GetBildumschaltung().GetPicture());
}

BOOL CFktBildZurueck::IsFrameListed(CProjekt* pProjekt, const CString& strScreen) const {
  const CPictureInfosRT* pInfos = pProjekt->GetPictureInfos();
  CPictureInfo* pInfo = nullptr;
  if (strScreen.IsEmpty() || pInfos == nullptr || !pInfos->GetInfos().Lookup(strScreen, pInfo) || pInfo == nullptr)
    return FALSE;
  for (POSITION pos = m_Templates.GetHeadPosition(); pos != nullptr;)
    if (m_Templates.GetNext(pos) == pInfo->GetThirdName()) return TRUE;
  return FALSE;
}
