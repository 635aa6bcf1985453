#include "vynor/Energy/ALCEngine.h"

#include <algorithm>
#include <vector>

#include "../Screens/ModuleFile.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/Dynele32/EleObj.h"
#include "vynor/Energy/ALCSettings.h"
#include "vynor/Energy/ALCTopCheck.h"
#include "vynor/Projekt/ProjektModules.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Treiber/Verbindung.h"
#include "vynor/Variablen/VariableRT.h"

IMPLEMENT_DYNAMIC(CALCEngine, QV_VBABaseCmdTarget)

namespace {

constexpr char16_t kFile[] = u"alc.cmp";
constexpr char16_t kSwitchConnection[] = u"ALC_Top";
constexpr WORD kEngineSubVersion = 1;

// The project's line colouring: settings read at once, the engine on "alc.cmp" (a project
// without the file or with a damaged one, which is logged, runs with an empty topology and
// colours at the first tick), then the topological check; the engine recolours in every tick.
const CProjektModuleRegistrar kRegistrar([](CProjektModules& modules) {
  CLineColouringEntry& entry = modules.lineColouring;
  entry.pfnCreateSettings = [](CProjektRT& projekt) {
    auto* pSettings = new CALCSettings(&projekt);
    pSettings->LoadSave(TRUE);
    return pSettings;
  };
  entry.pfnDeleteSettings = [](CALCSettings* pSettings) { delete pSettings; };
  entry.pfnCreateEngine = [](CProjektRT& projekt, CALCSettings& settings) {
    return new CALCEngine(&projekt, &settings);
  };
  entry.pfnDelete = [](CALCEngine* pEngine) { delete pEngine; };
  entry.pfnLoad = [](CProjektRT&, CALCEngine& engine) {
    engine.LoadSave(FALSE);
    engine.SetDirty();
    return TRUE;
  };
  entry.pfnCreateTopCheck = [](CALCEngine& engine, CALCSettings& settings) {
    return new CALCTopCheck(&engine, &settings);
  };
  entry.pfnDeleteTopCheck = [](CALCTopCheck* pCheck) { delete pCheck; };
  entry.pfnStart = [](CProjektRT&, CALCEngine& engine) { engine.Start(); };
  entry.pfnStop = [](CProjektRT&, CALCEngine& engine) { engine.Stop(); };
  entry.pfnTick = [](CALCEngine& engine) { engine.Recolour(); };
  entry.pfnReload = [](CALCEngine& engine) { return engine.Reload(); };
  entry.pfnIsFileChanged = [](CALCEngine& engine) { return engine.IsFileChanged(); };
  entry.pfnWriteNewContent = CALCEngine::WriteNewContent;
});

void OnSwitchValue(DWORD_PTR dwContext, CVariableRT*) { reinterpret_cast<CALCEngine*>(dwContext)->SetDirty(); }

// One node on the way of a source: the node, the source it carries and its next edge.
struct PropagationStep {
  CALCNode* pNode;
  SHORT nSource;
  POSITION nextEdge;
};

// Where a source goes from pNode over pEdge: the node and the source it arrives with; null
// when the edge does not pass it that way.
CALCNode* Passage(CALCNode* pNode, SHORT nSource, CALCEdge& edge, SHORT& nNext) {
  if (edge.m_nType == tpALCTypeTrafo) {
    const BOOL bForward = pNode == edge.m_pNode1;
    CALCNode* pTarget = bForward ? edge.m_pNode2 : edge.m_pNode1;
    const SHORT nSide = bForward ? edge.m_nSourceID : edge.m_nReverseSourceID;
    // A side numbered 0 blocks; GROUNDED stops at a transformer, UNDEFINED passes as such.
    if (pTarget == nullptr || nSide == 0 || nSource == ALC_SOURCE_GROUNDED) return nullptr;
    nNext = nSource == ALC_SOURCE_UNDEFINED ? ALC_SOURCE_UNDEFINED : nSide;
    return pTarget;
  }
  if (!edge.IsSwitch()) return nullptr;
  if (edge.IsClosed()) {
    nNext = nSource;
    return edge.OtherNode(pNode);
  }
  // An undefined switch spreads UNDEFINED from its node 1 to its node 2 only.
  if (edge.IsUndefinedState() && pNode == edge.m_pNode1) {
    nNext = ALC_SOURCE_UNDEFINED;
    return edge.m_pNode2;
  }
  return nullptr;
}

}  // namespace

// --- Module file ---

CALCModuleFile::CALCModuleFile(CProjekt* pProjekt, CALCEngine& engine)
    : CDateiCompile(pProjekt, kFile), m_engine(engine) {}

BOOL CALCModuleFile::Compile(BOOL bStore) { return m_engine.LoadSave(bStore); }

// --- Life cycle ---

CALCEngine::CALCEngine(CProjekt* pProjekt, CALCSettings* pSettings) : m_file(pProjekt, *this), m_pSettings(pSettings) {}

CALCEngine::~CALCEngine() { Clear(); }

BOOL CALCEngine::LoadSave(BOOL bSave) {
  return SerializeModuleFile(m_file, bSave, kFile, [this] { Clear(); }, [this](CArchive& ar) { Serialize(ar); });
}

void CALCEngine::Serialize(CArchive& ar) {
  if (!ar.IsStoring())
    if (const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar)) m_file.SetProjekt(pContext->GetProjekt());
  CProjekt* pProjekt = GetProjekt();
  QV_CVersion version(kEngineSubVersion,
                      pProjekt != nullptr ? pProjekt->GetVersion() : QV_CSerialize::ProjektVersion(ar));
  version.Serialize(ar);
  if (!ar.IsStoring()) Clear();
  m_nodes.Serialize(ar);
  m_edges.Serialize(ar);
  if (!ar.IsStoring()) BuildIndex();
}

void CALCEngine::WriteNewContent(CArchive& ar) {
  QV_CVersion version(kEngineSubVersion, QV_CSerialize::ProjektVersion(ar));
  version.Serialize(ar);
  CALCNodeList(true).Serialize(ar);
  CALCEdgeList(true).Serialize(ar);
}

void CALCEngine::ClearIndex() {
  m_nodeIndex.RemoveAll();
  m_edgeIndex.RemoveAll();
  m_nodeRefs.clear();
  m_edgeRefs.clear();
  m_live.clear();
}

void CALCEngine::BuildIndex() {
  ClearIndex();
  std::unordered_map<DWORD, CALCNode*> byId;
  for (POSITION pos = m_nodes.GetHeadPosition(); pos != nullptr;) {
    CALCNode* pNode = m_nodes.GetNext(pos);
    pNode->GetEdges().RemoveAll();
    byId[pNode->GetId()] = pNode;
    m_live.insert(pNode);
    const CStringArray& pictures = pNode->GetPictures();
    for (INT_PTR i = 0; i < pictures.GetSize(); ++i) {
      if (i < pNode->GetElementIds().GetSize()) m_nodeIndex.SetAt(pictures[i], pNode->GetElementIds()[i], pNode);
      if (i < pNode->GetElementRefs().GetSize() && !pNode->GetElementRefs()[i].IsEmpty())
        m_nodeRefs[pNode->GetElementRefs()[i].GetString()] = pNode;
    }
  }
  auto node = [&byId](DWORD dwId) {
    const auto found = byId.find(dwId);
    return found != byId.end() ? found->second : nullptr;
  };
  for (POSITION pos = m_edges.GetHeadPosition(); pos != nullptr;) {
    CALCEdge* pEdge = m_edges.GetNext(pos);
    m_live.insert(pEdge);
    m_edgeIndex.SetAt(pEdge->m_strPicture, pEdge->m_dwElementID, pEdge);
    if (!pEdge->m_strElementRef.IsEmpty()) m_edgeRefs[pEdge->m_strElementRef.GetString()] = pEdge;
    pEdge->m_pNode1 = node(pEdge->m_dwNode1);
    pEdge->m_pNode2 = node(pEdge->m_dwNode2);
    if (pEdge->m_pNode1 != nullptr) pEdge->m_pNode1->GetEdges().AddTail(pEdge);
    if (pEdge->m_pNode2 != nullptr) pEdge->m_pNode2->GetEdges().AddTail(pEdge);
  }
}

CProjektRT* CALCEngine::GetProjektRT() const { return dynamic_cast<CProjektRT*>(GetProjekt()); }

void CALCEngine::Start() {
  CProjektRT* pProjekt = GetProjektRT();
  if (m_bPassive || pProjekt == nullptr || pProjekt->GetVerbindungsListe() == nullptr) return;
  std::vector<CVariableRT*> switches;
  for (POSITION pos = m_edges.GetHeadPosition(); pos != nullptr;)
    if (auto* pVariable = dynamic_cast<CVariableRT*>(m_edges.GetNext(pos)->m_variable.GetVariable()))
      switches.push_back(pVariable);
  // A topology without switch variables has nothing to watch.
  if (switches.empty()) return;
  if (m_pSwitchConnection == nullptr)
    m_pSwitchConnection = CVerbindung::CreateVerbindung(pProjekt->GetVerbindungsListe(), VERB_KIND_GENERAL,
                                                        kSwitchConnection, reinterpret_cast<DWORD_PTR>(this),
                                                        OnSwitchValue, nullptr);
  if (m_pSwitchConnection == nullptr) return;
  for (CVariableRT* pVariable : switches) m_pSwitchConnection->AddVariable(pVariable);
  m_pSwitchConnection->Advise(nullptr, TRUE);
}

void CALCEngine::Stop() {
  if (m_pSwitchConnection != nullptr) m_pSwitchConnection->UnAdvise(nullptr, TRUE);
}

void CALCEngine::RemoveConnection() {
  if (m_pSwitchConnection == nullptr) return;
  CProjektRT* pProjekt = GetProjektRT();
  if (pProjekt != nullptr && pProjekt->GetVerbindungsListe() != nullptr)
    CVerbindung::RemoveVerbindung(pProjekt->GetVerbindungsListe(), VERB_KIND_GENERAL, kSwitchConnection);
  m_pSwitchConnection = nullptr;
}

BOOL CALCEngine::Reload() {
  if (GetProjektRT() == nullptr) return FALSE;
  Clear();
  if (!LoadSave(FALSE)) return FALSE;
  Start();
  SetDirty();
  return TRUE;
}

void CALCEngine::Clear() {
  RemoveConnection();
  m_nodes.RemoveAll();
  m_edges.RemoveAll();
  ClearIndex();
}

void CALCEngine::Assign(const CALCEngine& other) {
  if (&other == this) return;
  Clear();
  m_file.Assign(other.m_file);
  m_pSettings = other.m_pSettings;
  for (POSITION pos = other.m_nodes.GetHeadPosition(); pos != nullptr;) {
    auto pNode = std::make_unique<CALCNode>();
    pNode->Assign(*other.m_nodes.GetNext(pos));
    m_nodes.AddTail(pNode.release());
  }
  for (POSITION pos = other.m_edges.GetHeadPosition(); pos != nullptr;) {
    auto pEdge = std::make_unique<CALCEdge>();
    pEdge->Assign(*other.m_edges.GetNext(pos));
    m_edges.AddTail(pEdge.release());
  }
  BuildIndex();
}

void CALCEngine::CopyForSimulation(const CALCEngine& other) {
  m_bPassive = TRUE;
  m_bDirty = TRUE;
  Assign(other);
}

// --- Recolouring ---

BOOL CALCEngine::ReadSwitchStates() {
  for (POSITION pos = m_edges.GetHeadPosition(); pos != nullptr;)
    if (!m_edges.GetNext(pos)->ReadSwitchState()) return FALSE;
  return TRUE;
}

void CALCEngine::ResetNodes() {
  for (POSITION pos = m_nodes.GetHeadPosition(); pos != nullptr;) m_nodes.GetNext(pos)->Reset();
}

BOOL CALCEngine::Recolour() {
  if (m_pSettings == nullptr || !m_bDirty) return FALSE;
  if (!m_bPassive && !ReadSwitchStates()) return FALSE;
  m_bDirty = FALSE;
  ResetNodes();
  for (POSITION pos = m_edges.GetHeadPosition(); pos != nullptr;) {
    CALCEdge* pEdge = m_edges.GetNext(pos);
    if (!pEdge->IsSource() || !pEdge->IsClosed()) continue;
    CALCNode* pNode = pEdge->m_pNode1 != nullptr ? pEdge->m_pNode1 : pEdge->m_pNode2;
    if (pNode == nullptr) continue;
    for (POSITION edge = m_edges.GetHeadPosition(); edge != nullptr;) m_edges.GetNext(edge)->ClearTraversal();
    Propagate(pNode, pEdge->m_nSourceID);
  }
  if (!m_bPassive) RefreshElements();
  return TRUE;
}

// Depth first over closed switches and transformers, on a stack of its own so that a long
// feeder does not exhaust the thread's stack. A node is entered once per arriving edge and
// direction; the visiting flag ends loops. Entries arrive in the order of a recursive walk.
void CALCEngine::Propagate(CALCNode* pStart, SHORT nStartSource) {
  const CDWordArray& priorities = m_pSettings->m_priorities;
  std::vector<PropagationStep> stack;
  auto enter = [&](CALCNode* pNode, SHORT nSource, CALCEdge* pArriving) {
    if (pNode->m_bVisiting) return;
    if (pArriving != nullptr && !pArriving->Cross(pNode)) return;
    if (nSource >= 0 && nSource < priorities.GetSize())
      pNode->AddLineState(nSource, static_cast<SHORT>(priorities[nSource]), pArriving);
    pNode->m_bVisiting = TRUE;
    stack.push_back({pNode, nSource, pNode->GetEdges().GetHeadPosition()});
  };
  enter(pStart, nStartSource, nullptr);
  while (!stack.empty()) {
    PropagationStep& step = stack.back();
    if (step.nextEdge == nullptr) {
      step.pNode->m_bVisiting = FALSE;
      stack.pop_back();
      continue;
    }
    CALCEdge* pEdge = step.pNode->GetEdges().GetNext(step.nextEdge);
    SHORT nNext = 0;
    if (CALCNode* pTarget = Passage(step.pNode, step.nSource, *pEdge, nNext)) enter(pTarget, nNext, pEdge);
  }
}

void CALCEngine::RefreshElements() const {
  for (CEleObj* pElement : m_nodeElements) pElement->Invalidate(FALSE);
  for (CEleObj* pElement : m_edgeElements) pElement->Invalidate(FALSE);
}

// --- Screen elements ---

CALCNode* CALCEngine::FindNode(const CString& picture, DWORD dwElementId) const {
  CALCNode* pNode = nullptr;
  return m_nodeIndex.Lookup(picture, dwElementId, pNode) ? pNode : nullptr;
}

CALCEdge* CALCEngine::FindEdge(const CString& picture, DWORD dwElementId) const {
  CALCEdge* pEdge = nullptr;
  return m_edgeIndex.Lookup(picture, dwElementId, pEdge) ? pEdge : nullptr;
}

CALCNode* CALCEngine::FindNodeByRef(const CString& reference) const {
  const auto found = m_nodeRefs.find(reference.GetString());
  return found != m_nodeRefs.end() ? found->second : nullptr;
}

CALCEdge* CALCEngine::FindEdgeByRef(const CString& reference) const {
  const auto found = m_edgeRefs.find(reference.GetString());
  return found != m_edgeRefs.end() ? found->second : nullptr;
}

namespace {

CString ScreenOf(const CEleObj& element) {
  const CBildDoc* pDoc = element.GetDocument();
  return pDoc != nullptr ? pDoc->GetBildName() : CString();
}

}  // namespace

CALCNode* CALCEngine::RegisterNodeElement(CEleObj* pElement, const CString& reference) {
  if (pElement == nullptr) return nullptr;
  CALCNode* pNode =
      !reference.IsEmpty() ? FindNodeByRef(reference) : FindNode(ScreenOf(*pElement), pElement->GetId());
  if (pNode != nullptr) m_nodeElements.insert(pElement);
  return pNode;
}

CALCEdge* CALCEngine::RegisterEdgeElement(CEleObj* pElement, const CString& reference) {
  if (pElement == nullptr) return nullptr;
  CALCEdge* pEdge =
      !reference.IsEmpty() ? FindEdgeByRef(reference) : FindEdge(ScreenOf(*pElement), pElement->GetId());
  if (pEdge != nullptr) m_edgeElements.insert(pElement);
  return pEdge;
}

CALCTopologyLink* CALCEngine::RegisterElement(CEleObj* pElement, const CString& strName) {
  if (strName.IsEmpty()) return RegisterNodeElement(pElement);
  if (CALCNode* pNode = RegisterNodeElement(pElement, strName)) return pNode;
  return RegisterEdgeElement(pElement, strName);
}

void CALCEngine::UnregisterElement(CEleObj* pElement, CALCTopologyLink*) {
  UnregisterNodeElement(pElement);
  UnregisterEdgeElement(pElement);
}

CALCNode* CALCEngine::LiveNode(CALCTopologyLink* pLink) const {
  return m_live.count(pLink) != 0 ? dynamic_cast<CALCNode*>(pLink) : nullptr;
}

CALCEdge* CALCEngine::LiveEdge(CALCTopologyLink* pLink) const {
  return m_live.count(pLink) != 0 ? dynamic_cast<CALCEdge*>(pLink) : nullptr;
}

BOOL CALCEngine::GetLineColor(CALCTopologyLink* pLink, COLORREF& color, BOOL bStrict) {
  if (CALCNode* pNode = LiveNode(pLink)) return GetNodeColour(pNode, color, bStrict);
  CALCEdge* pEdge = LiveEdge(pLink);
  return pEdge != nullptr && !bStrict && GetEdgeColour(pEdge, color);
}

BOOL CALCEngine::GetFillColor(CALCTopologyLink* pLink, COLORREF& color, BOOL bStrict) {
  if (CALCNode* pNode = LiveNode(pLink)) return GetNodeBackground(pNode, color, bStrict);
  CALCEdge* pEdge = LiveEdge(pLink);
  return pEdge != nullptr && !bStrict && GetEdgeBackground(pEdge, color);
}

int CALCEngine::GetSourceCount(CALCTopologyLink* pLink) {
  if (CALCNode* pNode = LiveNode(pLink)) return pNode->GetParallelCount();
  const CALCEdge* pEdge = LiveEdge(pLink);
  const CALCNode* pWinner = pEdge != nullptr ? EdgeWinner(pEdge) : nullptr;
  return pWinner != nullptr ? pWinner->GetParallelCount() : 0;
}

// --- Colours ---

BOOL CALCEngine::TableColour(const CDWordArray& table, SHORT nSource, COLORREF& colour) const {
  if (nSource < 0 || nSource >= table.GetSize()) return FALSE;
  colour = table[nSource];
  return TRUE;
}

BOOL CALCEngine::NodeTableColour(const CDWordArray& table, const CALCNode* pNode, COLORREF& colour,
                                 BOOL bSecond) const {
  if (pNode == nullptr || m_pSettings == nullptr || pNode->IsDead()) return FALSE;
  const CALCLineStateList& states = pNode->GetLineStates();
  SHORT nSource = states.GetHead().nSource;
  if (bSecond) {
    if (nSource < ALC_SOURCE_PROJECT) return FALSE;
    const SHORT nFirst = nSource;
    const auto other = std::find_if(states.begin(), states.end(),
                                    [&](const CALCLineState& entry) { return entry.nSource != nFirst; });
    if (other == states.end()) return FALSE;
    nSource = other->nSource;
  }
  return TableColour(table, nSource, colour);
}

BOOL CALCEngine::GetNodeColour(const CALCNode* pNode, COLORREF& colour, BOOL bSecond) const {
  return m_pSettings != nullptr && NodeTableColour(m_pSettings->m_colours, pNode, colour, bSecond);
}

BOOL CALCEngine::GetNodeBackground(const CALCNode* pNode, COLORREF& colour, BOOL bSecond) const {
  return m_pSettings != nullptr && NodeTableColour(m_pSettings->m_backgrounds, pNode, colour, bSecond);
}

// Node 1's winning state unless node 2's has the smaller priority (or node 1 has none).
CALCNode* CALCEngine::EdgeWinner(const CALCEdge* pEdge) const {
  CALCNode* pNode1 = pEdge->m_pNode1 != nullptr && !pEdge->m_pNode1->IsDead() ? pEdge->m_pNode1 : nullptr;
  CALCNode* pNode2 = pEdge->m_pNode2 != nullptr && !pEdge->m_pNode2->IsDead() ? pEdge->m_pNode2 : nullptr;
  if (pNode1 == nullptr || pNode2 == nullptr) return pNode1 != nullptr ? pNode1 : pNode2;
  const CDWordArray& priorities = m_pSettings->m_priorities;
  const SHORT s = pNode1->GetLineStates().GetHead().nSource;
  const SHORT t = pNode2->GetLineStates().GetHead().nSource;
  const bool bInTable = s >= 0 && t >= 0 && s < priorities.GetSize() && t < priorities.GetSize();
  return bInTable && priorities[t] < priorities[s] ? pNode2 : pNode1;
}

BOOL CALCEngine::EdgeTableColour(const CDWordArray& table, const CALCEdge* pEdge, COLORREF& colour) const {
  if (pEdge == nullptr || m_pSettings == nullptr) return FALSE;
  const CALCNode* pWinner = EdgeWinner(pEdge);
  return pWinner != nullptr && TableColour(table, pWinner->GetLineStates().GetHead().nSource, colour);
}

BOOL CALCEngine::GetEdgeColour(const CALCEdge* pEdge, COLORREF& colour) const {
  return m_pSettings != nullptr && EdgeTableColour(m_pSettings->m_colours, pEdge, colour);
}

BOOL CALCEngine::GetEdgeBackground(const CALCEdge* pEdge, COLORREF& colour) const {
  return m_pSettings != nullptr && EdgeTableColour(m_pSettings->m_backgrounds, pEdge, colour);
}
