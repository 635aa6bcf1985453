// The step-chain document.
#include "vynor/Graph7/Graph7Chain.h"

#include <algorithm>

#include "vynor/Graph7/DiagramEditWnd.h"
#include "vynor/Graph7/DiagramEntityLayouter.h"
#include "vynor/Graph7/Graph7Filter.h"
#include "vynor/Graph7/Graph7InstanceDB.h"

namespace {

constexpr UINT kTextReadError = 8222;
constexpr LONG kDiagramBorder = 8;
constexpr UINT kTextStepListError = 8223;

// Set while an update runs; an update that starts meanwhile gives up at once.
bool g_bUpdating = false;

// Clears the flag on every way out of Update, early returns included. The flag is shared by all
// chains, so one chain's update also turns away another's. Create this only after testing the
// flag, or a nested object would clear it too soon.
class CUpdating {
 public:
  CUpdating() { g_bUpdating = true; }
  ~CUpdating() { g_bUpdating = false; }
  CUpdating(const CUpdating&) = delete;
  CUpdating& operator=(const CUpdating&) = delete;
};

// Keeps the image busy (refusing new values) while the step objects are made.
class CBusyImage {
 public:
  explicit CBusyImage(CGraph7InstanceDB& image) : m_image(image) { m_image.SetBusy(TRUE); }
  ~CBusyImage() { m_image.SetBusy(FALSE); }
  CBusyImage(const CBusyImage&) = delete;
  CBusyImage& operator=(const CBusyImage&) = delete;

 private:
  CGraph7InstanceDB& m_image;
};

// Equal sets: as many entries, and entries 1 up to the highest equal.
bool SameSteps(const std::vector<BYTE>& a, const std::vector<BYTE>& b) {
  // Entry 0 is ignored: {0,1,0,1} equals {1,1,0,1}. The size test also keeps begin() + 1 valid for
  // empty sets.
  return a.size() == b.size() && (a.size() <= 1 || std::equal(a.begin() + 1, a.end(), b.begin() + 1));
}

CString Text(UINT nId) {
  CString strText;
  strText.LoadString(nId);
  return strText;
}

}  // namespace

CGraph7Chain::~CGraph7Chain() {
  DeleteParsedSteps();
  m_steps.clear();
  DeleteParameters();
}

// The array holds raw pointers that the chain owns, so they are deleted by hand.
void CGraph7Chain::DeleteParsedSteps() {
  for (INT_PTR i = 0; i < m_parsedSteps.GetSize(); ++i) delete m_parsedSteps[i];
  m_parsedSteps.RemoveAll();
}

void CGraph7Chain::DeleteParameters() {
  CString strName;
  void* pAddress = nullptr;
  for (POSITION pos = m_parameters.GetStartPosition(); pos != nullptr;) {
    m_parameters.GetNextAssoc(pos, strName, pAddress);
    // The map stores void pointers; without the cast back the address destructor would not run.
    delete static_cast<CGraph7Address*>(pAddress);
  }
  m_parameters.RemoveAll();
}

// Loads the chain if asked, checks the image header, collects the step numbers and rebuilds the
// step objects only when that set has changed. An unchanged set returns TRUE and keeps the present
// objects.
BOOL CGraph7Chain::Update() {
  if (g_bUpdating) return FALSE;
  const CUpdating updating;
  // Must come before Prepare, which resets m_bReload. With the old set forgotten, a reloaded chain
  // that has steps is rebuilt even if its numbers are the same.
  if (m_bReload) m_lastSteps.clear();
  CString strError;
  if (!Prepare(strError)) {
    // Prepare can fail without a text, as it does when there is no filter.
    m_strStatus = strError.IsEmpty() ? Text(kTextReadError) : strError;
    return FALSE;
  }
  std::vector<BYTE> steps;
  GetSteps(steps);
  if (SameSteps(steps, m_lastSteps)) return TRUE;
  m_lastSteps = steps;
  const BOOL bRebuilt = Rebuild();
  if (!bRebuilt) m_strStatus = Text(kTextStepListError);
  return bRebuilt;
}

BOOL CGraph7Chain::Prepare(CString& strError) {
  if (m_bReload) {
    LoadChain();
    m_bReload = FALSE;
  }
  if (m_pFilter == nullptr) return FALSE;
  return m_pFilter->GetInstanceDB()->CheckHeader(strError);
}

void CGraph7Chain::LoadChain() {
  // The old data goes first, so without a filter the chain ends up empty.
  DeleteParsedSteps();
  DeleteParameters();
  if (m_pFilter == nullptr) return;
  CGraph7File* pReader = m_pFilter->GetSourceReader();
  pReader->ParseChain(m_parsedSteps);
  pReader->ReadDeclarations(&m_parameters);
  pReader->ReadBlockName(m_strBlockName);
}

// Fills one flag per step number and returns how many steps were counted, not the size of the
// vector. Parsed steps 1 and 4 give {0,1,0,0,1} and a result of 2.
LONG CGraph7Chain::GetSteps(std::vector<BYTE>& steps) {
  steps.clear();
  if (m_pFilter == nullptr) return 0;
  const auto set = [&steps](std::size_t nNumber) {
    if (nNumber >= steps.size()) steps.resize(nNumber + 1, 0);
    steps[nNumber] = 1;
  };
  CGraph7InstanceDB* pImage = m_pFilter->GetInstanceDB();
  void* pIgnored = nullptr;
  // The image is used only when both names are declared and it has a transition offset; otherwise
  // the parsed source decides. Positions count from 1, so the first record read lies one record
  // size past the base.
  if (m_parameters.Lookup(u"S_MORE", pIgnored) && m_parameters.Lookup(u"S_NO", pIgnored) &&
      pImage->GetTransitionOffset() != 0) {
    // The steps the controller's block holds records for.
    for (DWORD nPos = 1; nPos <= pImage->GetStepCount(); ++nPos)
      set(pImage->ReadWord(pImage->GetStepBase() + nPos * CGraph7InstanceDB::kStepRecord + 2));
    return static_cast<LONG>(pImage->GetStepCount());
  }
  LONG nCount = 0;
  for (INT_PTR i = 0; i < m_parsedSteps.GetSize(); ++i) {
    const CGraph7Step* pStep = m_parsedSteps[i];
    if (pStep == nullptr || pStep->GetNumber() == 0) continue;
    set(static_cast<std::size_t>(pStep->GetNumber()));
    ++nCount;
  }
  return nCount;
}

BOOL CGraph7Chain::Rebuild() {
  // The map points into m_steps, so it is emptied before the steps are destroyed.
  m_stepMap.clear();
  m_steps.clear();
  if (m_pFilter == nullptr) return FALSE;
  const CBusyImage busy(*m_pFilter->GetInstanceDB());
  std::vector<BYTE> steps;
  // Read again now that the image is busy, so the set matches the values the steps are made from.
  GetSteps(steps);
  for (std::size_t n = 0; n < steps.size(); ++n)
    if (steps[n] != 0) CreateStep(static_cast<LONG>(n));
  // Needs all steps in the map first, because a transition can lead to a step with a higher
  // number.
  LinkTransitions();
  if (!m_steps.empty()) m_steps.front()->SetSequence(1, TRUE);
  return TRUE;
}

void CGraph7Chain::CreateStep(LONG nNumber) {
  // The step number serves as the index into m_parsedSteps. A number from the image without a
  // parsed step is passed over.
  if (nNumber >= m_parsedSteps.GetSize() || m_parsedSteps[nNumber] == nullptr) return;
  const CGraph7Step* pParsed = m_parsedSteps[nNumber];
  auto pStep = std::make_unique<CGraph7ChainStep>(m_pFilter);
  pStep->SetName(pParsed->GetName());
  pStep->SetNumber(nNumber);
  pStep->CreateTransitions(pParsed->GetTransitions());
  if (!pParsed->GetInterlock().IsEmpty()) pStep->CreateInterlock(pParsed);
  // Must precede the move, which leaves pStep empty.
  m_stepMap[nNumber] = pStep.get();
  m_steps.push_back(std::move(pStep));
}

void CGraph7Chain::LinkTransitions() {
  for (const auto& pStep : m_steps)
    for (const auto& pTransition : pStep->GetTransitions())
      for (LONG nTarget : pTransition->GetTargets()) {
        const auto it = m_stepMap.find(nTarget);
        // Targets that have no step object get no link.
        if (it != m_stepMap.end()) pTransition->AddSuccessor(it->second);
      }
}

bool CGraph7Chain::IsShown(const CGraph7ChainStep& step, LONG nStep) const {
  // A step number of -1 stands for whichever steps are active.
  return nStep == -1 ? step.IsActive() != FALSE : step.GetNumber() == nStep;
}

LONG CGraph7Chain::FindActiveStep() const {
  for (const auto& pStep : m_steps)
    if (pStep->IsActive()) return pStep->GetNumber();
  return -1;
}

// Tests the starting slot too, and skips empty slots and steps numbered 0. A start outside the
// array gives -1.
LONG CGraph7Chain::SearchFrom(INT_PTR nIndex, BOOL bForward) const {
  for (; nIndex >= 0 && nIndex < m_parsedSteps.GetSize(); nIndex += bForward ? 1 : -1) {
    const CGraph7Step* pStep = m_parsedSteps[nIndex];
    if (pStep != nullptr && pStep->GetNumber() != 0) return pStep->GetNumber();
  }
  return -1;
}

// With parsed steps in slots 1, 2 and 5, going forward from 2 gives 5, and from 5 gives -1. For -1
// it starts at the active step, or without one at the first or last parsed step.
LONG CGraph7Chain::NextStep(LONG nStep, BOOL bForward) const {
  if (nStep != -1) return SearchFrom(bForward ? nStep + 1 : nStep - 1, bForward);
  const LONG nActive = FindActiveStep();
  if (nActive != -1) return NextStep(nActive, bForward);
  if (m_parsedSteps.GetSize() == 0) return -1;
  return SearchFrom(bForward ? 0 : m_parsedSteps.GetSize() - 1, bForward);
}

// strName keeps its old value when there is no such step.
void CGraph7Chain::GetStepName(LONG nStep, CString& strName) const {
  if (nStep >= 0 && nStep < m_parsedSteps.GetSize() && m_parsedSteps[nStep] != nullptr)
    strName = m_parsedSteps[nStep]->GetName();
}

void CGraph7Chain::FillSymbolMap(CMapStringToString& symbols, LONG nStep) const {
  for (const auto& pStep : m_steps)
    if (IsShown(*pStep, nStep)) pStep->CollectSymbols(symbols);
}

BOOL CGraph7Chain::Display(CDiagramEditWnd* pWnd, BOOL bDetail, LONG nStep) {
  if (pWnd == nullptr) return FALSE;
  auto pStore = std::make_unique<CDiagramEntityStore>();
  if (bDetail) {
    auto* pLayouter = new CDiagramEntityLayouter(CDiagramEntityLayouter::kVertical);
    // Only the left and top matter here, as FitToContent works out the right and bottom from the
    // steps.
    pLayouter->SetRect(kDiagramBorder, kDiagramBorder, 2 * kDiagramBorder, 2 * kDiagramBorder);
    pStore->Add(pLayouter);
    for (const auto& pStep : m_steps)
      if (IsShown(*pStep, nStep)) pStep->AddToLayout(pLayouter);
    pLayouter->FitToContent(TRUE);
    pStore->SetPaperSize(pLayouter->GetStoredRect()->Size());
  } else if (!m_steps.empty()) {
    LONG x = kDiagramBorder;
    m_steps.front()->PlaceInOverview(pStore.get(), nullptr, x, kDiagramBorder);
  }
  // Must be read before the move, after which pStore is null. An extent of 300x200 gives a virtual
  // size of 316x216.
  const CSize extent = pStore->GetExtent();
  // The window's previous store, and every entity the diagram had, go here.
  pWnd->SetStore(std::move(pStore));
  pWnd->SetVirtualSizeModified(CSize(extent.cx + 2 * kDiagramBorder, extent.cy + 2 * kDiagramBorder));
  return TRUE;
}
