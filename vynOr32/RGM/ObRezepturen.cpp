/*
 * Holds one recipe group: its channels in order, its recipes, and the lookups that find a channel
 * by text or by project, variable and element. The maps store list positions and channel pointers,
 * so they have to follow each change of the channel list and be emptied before the channels are
 * released. Channels come in through AddChannel or by loading, and both set the group and fill the
 * maps. A separate count per filter text follows the same list. Storing and loading share one
 * routine, whose order of fields is the archive format.
 */
#include "vynor/RGM/ObRezepturen.h"

#include <memory>

#include "qvtools/QV_Version.h"
#include "vynor/Projekt/Guid.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/RGM/ObRezept.h"
#include "vynor/RGM/RGM_NetRequests.h"
#include "vynor/RGM/RGM_Records.h"

IMPLEMENT_SERIAL(CObRezepturen, QV_VBABaseCmdTarget, 2)

namespace {

// The group record holds the equipment-group links from this tag on.
constexpr WORD kLinksVersion = 6500;
constexpr WORD kLinksSubVersion = 2;

}  // namespace

CObRezepturen::CObRezepturen() { Init(); }

// The project link is set before ReadSettings, which needs it. The default constructor reads no
// settings, as loading takes them from the archive.
CObRezepturen::CObRezepturen(CProjekt* pProjekt, LPCWSTR pszName) : m_projekt(pProjekt), m_strName(pszName) {
  Init();
  ReadSettings();
}

CObRezepturen::~CObRezepturen() { ClearGroup(); }

void CObRezepturen::Init() {
  InitAutomation(0, nullptr);
  SetPropHolder(this);
  m_pWait = std::make_unique<CRGM_AnswerWait>(CRGM_AnswerWait::kGroup);
}

void CObRezepturen::ReadSettings() {
  const CProjekt* pProjekt = GetProjekt();
  if (pProjekt == nullptr) return;
  // Without an entry multitasking is off and the limits check is on.
  m_bMultiTasking = pProjekt->GetProfileInt(u"REZEPTUR", u"MULTITASKING", 0, FALSE) != 0;
  m_bLimitsCheck = pProjekt->GetProfileInt(u"REZEPTUR", u"MINMAX", 1, FALSE) != 0;
}

void CObRezepturen::ClearGroup() {
  // The maps point into the channel list and are emptied before the channels are released.
  ClearChannelIndexes();
  m_reordered.RemoveAll();
  m_filterCounts.clear();
  rgm::ReleaseAll(m_variables);
  rgm::ReleaseAll(m_recipes);
}

CString CObRezepturen::IndexGuidText(const GUID* pGuid) const {
  // An empty text stands for the group's own project, so a null GUID and the project's own GUID
  // lead to the same key.
  if (pGuid == nullptr || (GetProjekt() != nullptr && *pGuid == GetProjekt()->GetGuid())) return CString();
  CGuid guid;
  guid.SetGuid(*pGuid);
  return guid.GetText();
}

BOOL CObRezepturen::IndexChannel(CObKanal* pKanal, POSITION pos) {
  CString text;
  // A channel without a variable text enters neither map, and the caller decides what becomes of
  // it.
  if (!pKanal->GetVariableText(text)) return FALSE;
  m_positionsByName[text] = pos;
  const GUID guid = pKanal->GetLink().GetGuid();
  m_channelsByVariable[{IndexGuidText(&guid), pKanal->GetLink().GetId(), pKanal->GetOffset()}] = pKanal;
  return TRUE;
}

POSITION CObRezepturen::UnindexChannel(const CObKanal* pKanal) {
  CString text;
  // The entry is found by the channel's present text, so this has to run before the channel's
  // variable changes. The channel stays in the list, and its position is returned.
  if (!pKanal->GetVariableText(text)) return nullptr;
  const auto it = m_positionsByName.find(text);
  if (it == m_positionsByName.end()) return nullptr;
  const POSITION pos = it->second;
  m_positionsByName.erase(it);
  const GUID guid = pKanal->GetLink().GetGuid();
  m_channelsByVariable.erase({IndexGuidText(&guid), pKanal->GetLink().GetId(), pKanal->GetOffset()});
  return pos;
}

BOOL CObRezepturen::GetChannelPosition(const CObKanal* pKanal, POSITION& pos) const {
  CString text;
  if (pKanal == nullptr || !pKanal->GetVariableText(text)) return FALSE;
  const auto it = m_positionsByName.find(text);
  if (it == m_positionsByName.end()) return FALSE;
  pos = it->second;
  return TRUE;
}

void CObRezepturen::ReindexChannels() {
  ClearChannelIndexes();
  for (POSITION pos = m_variables.GetHeadPosition(); pos != nullptr;) {
    // GetNextKanal moves pos on, so the position of the channel itself is kept first.
    const POSITION at = pos;
    IndexChannel(m_variables.GetNextKanal(pos), at);
  }
  RebuildFilterCounts();
}

void CObRezepturen::ClearChannelIndexes() {
  m_positionsByName.clear();
  m_channelsByVariable.clear();
}

BOOL CObRezepturen::AddChannel(CObKanal* pKanal) {
  const POSITION pos = m_variables.AddTail(pKanal);
  pKanal->SetGroup(this);
  // On failure the channel is taken out again and its reference released. The caller must not use
  // the pointer after FALSE.
  if (!IndexChannel(pKanal, pos)) {
    m_variables.RemoveTail();
    pKanal->ExternalRelease();
    return FALSE;
  }
  if (!pKanal->GetFilter().IsEmpty()) ++m_filterCounts[pKanal->GetFilter()];
  return TRUE;
}

CObKanal* CObRezepturen::FindChannelByName(const CString& name) const {
  const auto it = m_positionsByName.find(name);
  if (it == m_positionsByName.end() || it->second == nullptr) return nullptr;
  return static_cast<CObKanal*>(m_variables.GetAt(it->second));
}

CObKanal* CObRezepturen::FindChannel(const GUID* pGuid, DWORD dwVariableId, LONG nOffset) const {
  const CString guidText = IndexGuidText(pGuid);
  // The key with -1 is tried first, so a channel stored under -1 wins over one for a single
  // element. For offset 3 the search goes -1, then 3.
  const LONG keys[] = {-1, nOffset};
  for (LONG nKey : keys) {
    const auto it = m_channelsByVariable.find({guidText, dwVariableId, nKey});
    if (it != m_channelsByVariable.end()) return it->second;
  }
  return nullptr;
}

void CObRezepturen::RebuildFilterCounts() {
  m_filterCounts.clear();
  for (POSITION pos = m_variables.GetHeadPosition(); pos != nullptr;) {
    const CObKanal* pKanal = m_variables.GetNextKanal(pos);
    if (!pKanal->GetFilter().IsEmpty()) ++m_filterCounts[pKanal->GetFilter()];
  }
}

LONG CObRezepturen::GetFilterCount(const CString& filter) const {
  // A lookup with find adds no entry, so asking for an unknown filter leaves the map unchanged and
  // gives 0.
  const auto it = m_filterCounts.find(filter);
  return it != m_filterCounts.end() ? it->second : 0;
}

void CObRezepturen::AppendRecipe(CObRezept* pRezept) {
  // Names are not compared here. With two equal names FindRecipeByName returns the one nearer the
  // head.
  m_recipes.AddTail(pRezept);
  pRezept->SetGroup(this);
}

CObRezept* CObRezepturen::FindRecipeByName(const CString& name) const {
  for (POSITION pos = m_recipes.GetHeadPosition(); pos != nullptr;) {
    auto* pRezept = static_cast<CObRezept*>(m_recipes.GetNext(pos));
    if (pRezept->GetName() == name) return pRezept;
  }
  return nullptr;
}

void CObRezepturen::Serialize(CArchive& ar) {
  QV_CVersion version(static_cast<WORD>(m_dwVersion), rgm::ContextVersion(ar));
  if (ar.IsLoading()) {
    // The old content goes first, and the project is set before any channel is indexed, because
    // the index keys compare against its GUID.
    ClearGroup();
    m_projekt.SetProjekt(rgm::ContextProjekt(ar));
  }
  vyn::SerializeValue(ar, m_bModified);
  vyn::SerializeValue(ar, m_bMultiTasking);
  vyn::SerializeValue(ar, m_bLimitsCheck);
  vyn::SerializeValue(ar, m_dwReserved);
  vyn::SerializeValue(ar, m_wType);
  vyn::SerializeValue(ar, m_strName);
  version.SerializeDW(ar);
  // The subversion read from the archive replaces m_dwVersion.
  if (ar.IsLoading()) m_dwVersion = version.GetSubVersion();
  vyn::SerializeValue(ar, m_dwRes2);
  vyn::SerializeValue(ar, m_dwRes3);
  if (ar.IsStoring()) {
    m_variables.Serialize(ar);
    rgm::WriteRefList(ar, m_recipes);
  } else {
    // The channels are read into a list of their own and then moved over one by one, so that each
    // gets its group and its index entry.
    CObKanalList read(TRUE);
    read.Serialize(ar);
    rgm::CRefList recipes;
    rgm::ReadRefList(ar, recipes, RUNTIME_CLASS(CObRezept));
    while (!recipes.IsEmpty()) AppendRecipe(static_cast<CObRezept*>(recipes.RemoveHead()));
    while (!read.IsEmpty()) {
      auto* pKanal = static_cast<CObKanal*>(read.RemoveHead());
      const POSITION pos = m_variables.AddTail(pKanal);
      pKanal->SetGroup(this);
      // The result is not checked, unlike in AddChannel: a loaded channel without a text stays in
      // the list but cannot be found through the maps.
      IndexChannel(pKanal, pos);
    }
    // One pass at the end counts the filters of all loaded channels, so the loop above does not
    // count them.
    RebuildFilterCounts();
  }
  // The links close the record and are passed over for versions without them, so their place at
  // the end has to stay.
  if (version.IstVersion(kLinksVersion, kLinksSubVersion)) m_systemModelGroups.Serialize(ar);
}
