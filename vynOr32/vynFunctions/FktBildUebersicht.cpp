/*
 * Implements a project function that tells the main window to open, toggle or close a desktop
 * overview. COverviewInfo holds the settings and offers them as properties, and CFktBildUebersicht
 * owns one such object, which it saves, copies and shows as a child node. Execute copies the
 * settings into a parameter block and sends it to the main window. Loading and storing run through
 * the same statements, so their order is the stored format and must not change.
 */
#include "vynor/vynFunctions/FktBildUebersicht.h"

#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/MainFrame/DesktopOverviewWnd.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Prop/PropEntryNode.h"
#include "vynor/Prop/PropEntryNumber.h"

IMPLEMENT_SERIAL(COverviewInfo, CObject, 0)
IMPLEMENT_SERIAL(CFktBildUebersicht, CFktBase, 0)

CPropStatic COverviewInfo::m_cStatic(u"COverviewInfo");
CPropStatic CFktBildUebersicht::m_cStatic(u"CFktBildUebersicht");

namespace {

constexpr WORD kSubVersion = 1;
constexpr UINT IDS_ON = 2027;
constexpr UINT IDS_OFF = 2028;
constexpr UINT IDS_TOGGLE = 2029;

// One call serves both directions, so loading and storing cannot drift apart in field order or
// type.
template <class T>
void SerializeField(CArchive& ar, T& field) {
  if (ar.IsStoring())
    ar << field;
  else
    ar >> field;
}

}  // namespace

// ---- COverviewInfo ----

void COverviewInfo::Serialize(CArchive& ar) {
  // The tag comes before the fields. This class takes the project version from the archive, while
  // CFktBildUebersicht asks its project for it.
  QV_CVersion version(kSubVersion, QV_CSerialize::ProjektVersion(ar));
  version.Serialize(ar);
  SerializeField(ar, m_nType);
  SerializeField(ar, m_nAction);
  SerializeField(ar, m_dwStyle);
  for (COLORREF& color : m_colors) SerializeField(ar, color);
  // The sides go through the archive one by one as LONG values in the order left, top, right,
  // bottom.
  for (LONG* pSide : {&m_rect.left, &m_rect.top, &m_rect.right, &m_rect.bottom}) SerializeField(ar, *pSide);
}

void COverviewInfo::Assign(const COverviewInfo& other) {
  if (&other == this) return;
  m_nType = other.m_nType;
  m_nAction = other.m_nAction;
  m_dwStyle = other.m_dwStyle;
  for (int n = 0; n < 4; ++n) m_colors[n] = other.m_colors[n];
  m_rect = other.m_rect;
}

void COverviewInfo::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  // The base gets 0 because the list may be completed only after the entries below have been
  // added. A class derived from this one would pass 0 here for the same reason.
  CPropBase::InitPropEntries(pInfo, 0);
  typedef COverviewInfo O;
  constexpr DWORD kGroup = PROP_NO_GROUP;
  pInfo->AddEntry(new CPropEntryVT_I2(&O::GetShortProp<&O::m_nType>, &O::SetShortProp<&O::m_nType>, u"Type", 23608,
                                      kGroup, 6));
  pInfo->AddEntry(new CPropEntryVT_I2(&O::GetShortProp<&O::m_nAction>, &O::SetShortProp<&O::m_nAction>, u"Action",
                                      23609, kGroup, 6));
  pInfo->AddEntry(new CPropEntryVT_UI4(&O::GetStyleProp, &O::SetStyleProp, u"Style", 23610, kGroup, 6));
  // Property names count from 1 and accessor arguments from 0, so Color1 uses index 0 and Color4
  // uses index 3.
  pInfo->AddEntry(new CPropEntryVT_UI4(&O::GetColorProp<0>, &O::SetColorProp<0>, u"Color1", 23611, kGroup, 6));
  pInfo->AddEntry(new CPropEntryVT_UI4(&O::GetColorProp<1>, &O::SetColorProp<1>, u"Color2", 23612, kGroup, 6));
  pInfo->AddEntry(new CPropEntryVT_UI4(&O::GetColorProp<2>, &O::SetColorProp<2>, u"Color3", 23613, kGroup, 6));
  pInfo->AddEntry(new CPropEntryVT_UI4(&O::GetColorProp<3>, &O::SetColorProp<3>, u"Color4", 23614, kGroup, 6));
  pInfo->AddEntry(new CPropEntryVT_I4(&O::GetSideProp<&RECT::left>, &O::SetSideProp<&RECT::left>, u"PosLeft", 23615,
                                      kGroup, 6));
  pInfo->AddEntry(new CPropEntryVT_I4(&O::GetSideProp<&RECT::top>, &O::SetSideProp<&RECT::top>, u"PosTop", 23616,
                                      kGroup, 6));
  pInfo->AddEntry(new CPropEntryVT_I4(&O::GetSideProp<&RECT::right>, &O::SetSideProp<&RECT::right>, u"PosRight",
                                      23617, kGroup, 6));
  pInfo->AddEntry(new CPropEntryVT_I4(&O::GetSideProp<&RECT::bottom>, &O::SetSideProp<&RECT::bottom>, u"PosBottom",
                                      23618, kGroup, 6));
  if (nFlag != 0) pInfo->CompleteEntries();
}

// ---- CFktBildUebersicht ----

void CFktBildUebersicht::Serialize(CArchive& ar) {
  // Base data, version tag and settings must keep this order. m_Info writes a second tag of its
  // own in front of its fields.
  CFktBase::Serialize(ar);
  QV_CVersion version(kSubVersion, GetProjekt() != nullptr ? GetProjekt()->GetVersion() : 0);
  version.Serialize(ar);
  m_Info.Serialize(ar);
}

void CFktBildUebersicht::Assign(const CFktBase* pSource) {
  if (pSource == this) return;
  CFktBase::Assign(pSource);
  // The settings are copied only if the source is of this class. For another function type the
  // cast gives null and m_Info stays as it is.
  if (const auto* pOther = dynamic_cast<const CFktBildUebersicht*>(pSource)) m_Info.Assign(pOther->m_Info);
}

BOOL CFktBildUebersicht::Execute(HWND, FKT_QUEUE_ENTRY*) {
  CWnd* pMain = AfxGetMainWnd();
  if (pMain == nullptr) return FALSE;
  DESKTOP_OVERVIEW_PARAMS params;
  // Any type other than 0 is passed on as 1.
  params.dwStoredRects = m_Info.GetType() != 0 ? 1 : 0;
  params.dwMode = static_cast<DWORD>(static_cast<LONG>(m_Info.GetAction()));
  params.dwStyle = m_Info.GetStyle();
  params.background = m_Info.GetColor(0);
  params.view = m_Info.GetColor(1);
  params.frame = m_Info.GetColor(2);
  params.highlight = m_Info.GetColor(3);
  params.rect = m_Info.GetRect();
  // The block lives on the stack and the message carries only its address. SendMessage returns
  // after the handler has finished, so the address stays valid for that time; a posted message
  // would find it gone.
  return pMain->SendMessage(WM_COMMAND, ID_MAINFRM_DESKTOP_OVERVIEW, reinterpret_cast<LPARAM>(&params)) != 0;
}

BOOL CFktBildUebersicht::GetParamText(CString& strText) {
  CString& cache = ParamTextCache();
  // The text is built on the first call and then reused. An action outside the three cases leaves
  // the cache empty, so the caller gets an empty text with TRUE and the next call tries again.
  if (cache.IsEmpty()) {
    switch (m_Info.GetAction()) {
      case COverviewInfo::OPEN:
        cache.LoadString(IDS_ON);
        break;
      case COverviewInfo::TOGGLE:
        cache.LoadString(IDS_TOGGLE);
        break;
      case COverviewInfo::CLOSE:
        cache.LoadString(IDS_OFF);
        break;
      default:
        break;
    }
  }
  strText = cache;
  return TRUE;
}

// A negative index asks for the number of nodes and gets 1 with no object. Index 0 gets m_Info,
// and higher indexes get null. The pointer refers to a member, so the caller must not delete it.
void CFktBildUebersicht::GetInfoNode(LONG nIndex, DWORD& dwCount, CPropBase*& pSub, CPropParam*) {
  dwCount = nIndex < 0 ? 1 : 0;
  pSub = nIndex == 0 ? &m_Info : nullptr;
}

// Nothing is created or replaced here: whatever the index, the caller receives the existing m_Info
// to fill.
tagPropError CFktBildUebersicht::SetInfoNode(LONG, DWORD& dwCount, CPropBase*& pSub) {
  dwCount = 0;
  pSub = &m_Info;
  return PROP_OK;
}

void CFktBildUebersicht::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  CFktBase::InitPropEntries(pInfo, 0);
  typedef CFktBildUebersicht F;
  pInfo->AddEntry(new CPropEntryZT_KNOTEN(&F::GetInfoNode, &F::SetInfoNode, u"OverviewInfo", 23836, PROP_NO_GROUP, 6));
  if (nFlag != 0) pInfo->CompleteEntries();
}
