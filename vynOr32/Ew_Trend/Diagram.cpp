/*
 * Implements the trend diagram, which owns a time axis, an X axis and the list of curves, and
 * passes preparation, scrolling and storing on to them. m_bXAxis decides which axis is used, and
 * m_nDataSource how curves over the X axis are prepared. In trigger mode the list mixes templates
 * with the curves drawn from them, so counting and storing treat the two apart. When a record is
 * read, the axis must come before the curves, because the mode is taken from the time axis's first
 * filter.
 */
#include "vynor/Ew_Trend/Diagram.h"

#include <algorithm>
#include <vector>

#include "TrendRecord.h"
#include "qvtools/QV_Version.h"
#include "vynor/Archiv/ArchDat.h"
#include "vynor/Archiv/ArchivDaten.h"
#include "vynor/Archiv/QV_VarArv.h"
#include "vynor/Ew_Trend/EW_DiagramWnd.h"
#include "vynor/Projekt/Projekt.h"

IMPLEMENT_SERIAL(CDiagram, CBildFilter, VERSIONABLE_SCHEMA | 6)

const DWORD CDiagram::m_KurvenVektor[CDiagram::kKurvenFarben] = {
    0x0000FF, 0x00FF00, 0xFF0000, 0x416E00, 0x808080, 0x0080FF, 0xFF00FF, 0x008080, 0xFFFF00,
    0x000080, 0x8000FF, 0x800080, 0x008000, 0x804000, 0x808000, 0xC0C0C0, 0x000000, 0xFFFFFF};

namespace {

constexpr WORD kDiagramSubVersion = 4;
// A curve in the list takes at least its class tag, two texts, six words and two object tags.
constexpr ULONGLONG kMinCurveRecord = 32;

}  // namespace

// Without a project neither axes nor a curve list are made; OnSetProjekt makes up for that once
// there is one.
CDiagram::CDiagram(CProjekt* pProjekt) : CBildFilter(pProjekt), m_PrintData(pProjekt) {
  Init();
  if (pProjekt != nullptr) {
    CreateParts();
    ReadSettings();
  }
}

CDiagram::CDiagram(CProjekt* pProjekt, const CString& strName) : CBildFilter(pProjekt), m_PrintData(pProjekt) {
  Init();
  CreateParts();
  ReadSettings();
  m_strName = strName;
}

// Copies for a project-bound diagram. Unlike Assign it drops the border, starts the memory counter
// at 0 and sets the colour cursor from the number of curves.
CDiagram::CDiagram(const CDiagram* pSource) : CBildFilter(pSource->GetProjekt()), m_PrintData(pSource->m_PrintData) {
  Init();
  m_rcLayout = pSource->m_rcLayout;
  m_dwHGColor = pSource->m_dwHGColor;
  m_dwGridColor = pSource->m_dwGridColor;
  m_nBordLeft = pSource->m_nBordLeft;
  m_nBordTop = pSource->m_nBordTop;
  m_nBordRight = pSource->m_nBordRight;
  m_nBordBottom = pSource->m_nBordBottom;
  for (int i = 0; i < 9; ++i) m_nColumnWidth[i] = pSource->m_nColumnWidth[i];
  for (int i = 4; i < 9; ++i) m_bColumnAct[i] = pSource->m_bColumnAct[i];
  m_bShowXYCross = pSource->m_bShowXYCross;
  m_bXAxis = pSource->m_bXAxis;
  m_bBorder = 0;
  if (pSource->m_pXAchse) {
    m_pXAchse = std::make_unique<CXAchse>(GetProjekt());
    m_pXAchse->Assign(pSource->m_pXAchse.get());
    m_pXAchse->SetDiagram(this);
  }
  if (pSource->m_pZeitAchse) m_pZeitAchse = std::make_unique<CZeitAchse>(*pSource->m_pZeitAchse, this);
  CopyCurves(*pSource);
  // Three curves give 2. Without curves this is -1, which GetKurvenFarbeIndex turns into 0 before
  // it reads the table.
  m_nColorCursor = GetKurvenAnzahl() - 1;
  m_nScrollWidth = pSource->m_nScrollWidth;
  m_fRefreshRate = pSource->m_fRefreshRate;
  m_nDataSource = pSource->m_nDataSource;
  m_bExponent = pSource->m_bExponent;
  m_dwFont = pSource->m_dwFont;
  m_strName = pSource->m_strName;
  m_nTimeSpan = pSource->m_nTimeSpan;
  m_wBackup = pSource->m_wBackup;
  m_dwDelayRefresh = pSource->m_dwDelayRefresh;
  m_dwXYStart = pSource->m_dwXYStart;
  m_pDrawingWnd = pSource->m_pDrawingWnd;
  m_nTimeFactor = pSource->m_nTimeFactor;
  m_nMemoryLimit = pSource->m_nMemoryLimit;
  for (int i = 0; i < 4; ++i) m_bColumnAct[i] = pSource->m_bColumnAct[i];
  for (int i = 0; i < 5; ++i) {
    m_nStatWidth[i] = pSource->m_nStatWidth[i];
    m_bStatAct[i] = pSource->m_bStatAct[i];
  }
  m_dwMemoryCounter = 0;
}

CDiagram::CDiagram(const CDiagram& other) : CBildFilter() {
  Init();
  Assign(&other);
}

CDiagram& CDiagram::operator=(const CDiagram& other) {
  Init();
  Assign(&other);
  return *this;
}

// The archive lists hold plain pointers to data owned by the value axes, so they are emptied
// before the curves go.
CDiagram::~CDiagram() {
  ArchiveFrei();
  KurvenFrei();
}

// Sets the plain values only. Axes, curve list and drawing window are left as they are, so it does
// not replace CreateParts.
void CDiagram::Init() {
  m_dwDelayRefresh = 0;
  m_dwXYStart = 0;
  m_dwMemoryCounter = 0;
  m_rcLayout = RECT{0, 0, 0, 0};
  m_nBordLeft = 70;
  m_nBordTop = 50;
  m_nBordRight = 70;
  m_nBordBottom = 50;
  m_nScrollWidth = 0;
  m_fRefreshRate = 60.0f;
  m_dwHGColor = 0xFFFFFF;
  m_dwGridColor = 0x808080;
  const INT widths[9] = {18, 30, 10, 10, 8, 10, 10, 10, 10};
  const BOOL switches[9] = {1, 1, 1, 1, 1, 1, 0, 0, 0};
  for (int i = 0; i < 9; ++i) {
    m_nColumnWidth[i] = widths[i];
    m_bColumnAct[i] = switches[i];
  }
  for (int i = 0; i < 5; ++i) {
    m_nStatWidth[i] = 10;
    m_bStatAct[i] = 0;
  }
  m_bShowXYCross = 1;
  m_dwFont = 0;
  m_nDataSource = kArchiv;
  m_nTimeSpan = 3600;
  m_bBorder = 0;
  m_bExponent = 0;
  m_wBackup = 0;
  m_bXAxis = 0;
  m_strName.Empty();
  m_nTimeFactor = 1;
  // Until ReadSettings or a copy sets another limit, CYAchse::OnHistoryValues finds this one
  // reached by any number of values.
  m_nMemoryLimit = 0;
  m_nColorCursor = 0;
}

// Makes only the parts that are missing, so it can be called again without losing axes or curves.
void CDiagram::CreateParts() {
  m_PrintData.SetProjekt(GetProjekt());
  if (!m_pZeitAchse) m_pZeitAchse = std::make_unique<CZeitAchse>(this);
  if (!m_pXAchse) m_pXAchse = std::make_unique<CXAchse>(GetProjekt());
  m_pXAchse->SetDiagram(this);
  if (!m_pKurven) m_pKurven = std::make_unique<QV_CObList>(10);
}

void CDiagram::ReadSettings() {
  const CProjekt* pProjekt = GetProjekt();
  if (pProjekt == nullptr) return;
  m_nTimeFactor = pProjekt->GetProfileInt(u"ELEMENTE", u"TREND_ZEIT_FAKTOR", 10, FALSE);
  // A factor of 0 would make the gap in CYAchse::OnHistoryValues 0 even with the gap flag set, and
  // every later value would open a block.
  if (m_nTimeFactor == 0) m_nTimeFactor = 1;
  m_nMemoryLimit = pProjekt->GetProfileInt(u"ARCHIV", u"SPEICHER", 0x100000, FALSE);
}

void CDiagram::OnSetProjekt(CProjekt* pProjekt) {
  if (pProjekt != nullptr) CreateParts();
}

// Replaces the curves with copies that keep their index and point to this diagram. A source
// without a list leaves an empty list here, not a null one.
void CDiagram::CopyCurves(const CDiagram& other) {
  KurvenFrei();
  m_pKurven = std::make_unique<QV_CObList>(10);
  if (!other.m_pKurven) return;
  for (POSITION pos = other.m_pKurven->GetHeadPosition(); pos != nullptr;) {
    const auto* pKurve = static_cast<const CKurve*>(other.m_pKurven->GetNext(pos));
    auto pCopy = std::make_unique<CKurve>(*pKurve, pKurve->m_nIndex);
    pCopy->SetDiagram(this);
    m_pKurven->AddTail(pCopy.release());
  }
}

// Makes new axes and curves for this diagram instead of sharing those of the source. If the other
// filter is not a diagram, only the base part is taken over.
void CDiagram::Assign(const CBildFilter* pOther) {
  CBildFilter::Assign(pOther);
  const auto* pDiagram = dynamic_cast<const CDiagram*>(pOther);
  if (pDiagram == nullptr || pDiagram == this) return;
  m_PrintData.Assign(&pDiagram->m_PrintData);
  m_pZeitAchse.reset(pDiagram->m_pZeitAchse ? new CZeitAchse(*pDiagram->m_pZeitAchse, this) : nullptr);
  m_pXAchse.reset();
  if (pDiagram->m_pXAchse) {
    m_pXAchse = std::make_unique<CXAchse>(pDiagram->GetProjekt());
    m_pXAchse->Assign(pDiagram->m_pXAchse.get());
    m_pXAchse->SetDiagram(this);
  }
  CopyCurves(*pDiagram);
  // The colour cursor is not copied: this diagram goes on in the colour table where it stood,
  // which is at 0 after the copy constructor's Init.
  const INT nCursor = m_nColorCursor;
  m_dwDelayRefresh = pDiagram->m_dwDelayRefresh;
  m_dwXYStart = pDiagram->m_dwXYStart;
  m_dwMemoryCounter = pDiagram->m_dwMemoryCounter;
  m_rcLayout = pDiagram->m_rcLayout;
  m_nBordLeft = pDiagram->m_nBordLeft;
  m_nBordTop = pDiagram->m_nBordTop;
  m_nBordRight = pDiagram->m_nBordRight;
  m_nBordBottom = pDiagram->m_nBordBottom;
  m_nScrollWidth = pDiagram->m_nScrollWidth;
  m_fRefreshRate = pDiagram->m_fRefreshRate;
  m_dwHGColor = pDiagram->m_dwHGColor;
  m_dwGridColor = pDiagram->m_dwGridColor;
  for (int i = 0; i < 9; ++i) {
    m_nColumnWidth[i] = pDiagram->m_nColumnWidth[i];
    m_bColumnAct[i] = pDiagram->m_bColumnAct[i];
  }
  for (int i = 0; i < 5; ++i) {
    m_nStatWidth[i] = pDiagram->m_nStatWidth[i];
    m_bStatAct[i] = pDiagram->m_bStatAct[i];
  }
  m_bShowXYCross = pDiagram->m_bShowXYCross;
  m_dwFont = pDiagram->m_dwFont;
  m_nDataSource = pDiagram->m_nDataSource;
  m_nTimeSpan = pDiagram->m_nTimeSpan;
  m_bBorder = pDiagram->m_bBorder;
  m_bExponent = pDiagram->m_bExponent;
  m_wBackup = pDiagram->m_wBackup;
  m_bXAxis = pDiagram->m_bXAxis;
  m_strName = pDiagram->m_strName;
  m_pDrawingWnd = pDiagram->m_pDrawingWnd;
  m_nTimeFactor = pDiagram->m_nTimeFactor;
  m_nMemoryLimit = pDiagram->m_nMemoryLimit;
  m_nColorCursor = nCursor;
}

// Appends the name and the data source to the text, for example " - Trend1[ARV]", before the base
// class adds its part. Any other source leaves the brackets empty.
BOOL CDiagram::Parameter(CString& strText, CFktBild* pFkt) {
  strText += u" - ";
  strText += m_strName;
  strText += u"[";
  if (m_nDataSource == kArchiv)
    strText += u"ARV";
  else if (m_nDataSource == kHistory)
    strText += u"HD";
  else if (m_nDataSource == kArray)
    strText += u"ARRAY";
  strText += u"]";
  return CBildFilter::Parameter(strText, pFkt);
}

// ---- curves ----

CKurve* CDiagram::GetKurve(INT_PTR nIndex) const {
  // Null past the end is what stops the loops that count up from 0 with GetKurve.
  if (!m_pKurven || nIndex < 0 || nIndex >= m_pKurven->GetCount()) return nullptr;
  return static_cast<CKurve*>(m_pKurven->GetAt(m_pKurven->FindIndex(nIndex)));
}

// The list takes over the curve; KurvenFrei later empties the list but keeps the list object.
void CDiagram::AddKurve(std::unique_ptr<CKurve> pKurve) {
  if (!m_pKurven) m_pKurven = std::make_unique<QV_CObList>(10);
  pKurve->SetDiagram(this);
  m_pKurven->AddTail(pKurve.release());
}

void CDiagram::KurvenFrei() {
  if (m_pKurven) m_pKurven->Freigeben();
}

// Goes by the first time filter alone; without a time axis the answer is no.
BOOL CDiagram::IsTriggerMode() const {
  const QV_CZeitFilter* pFilter = m_pZeitAchse ? m_pZeitAchse->GetZeitFilter(0) : nullptr;
  return pFilter != nullptr && pFilter->m_wBoxType == kTriggerBox;
}

// In trigger mode the templates are left out: five curves in the list, two of them templates,
// count as 3.
int CDiagram::GetKurvenAnzahl() const {
  if (!m_pKurven) return 0;
  if (!IsTriggerMode()) return static_cast<int>(m_pKurven->GetCount());
  int n = 0;
  for (POSITION pos = m_pKurven->GetHeadPosition(); pos != nullptr;)
    if (!static_cast<const CKurve*>(m_pKurven->GetNext(pos))->m_bIsTrigger) ++n;
  return n;
}

// Throws out the drawn curves and keeps the templates. Outside trigger mode it does nothing, since
// no curve there needs to be a template and all would be deleted.
void CDiagram::NurTrigger() {
  if (!m_pKurven || !IsTriggerMode()) return;
  for (POSITION pos = m_pKurven->GetHeadPosition(); pos != nullptr;) {
    // The position is kept because GetNext moves pos on to the next curve; this way the current
    // one can be removed without upsetting the walk.
    const POSITION at = pos;
    auto* pKurve = static_cast<CKurve*>(m_pKurven->GetNext(pos));
    if (pKurve->m_bIsTrigger) continue;
    m_pKurven->RemoveAt(at);
    delete pKurve;
  }
}

CKurve* CDiagram::FindeKurve(const CKurve& kurve, int nIndex) const {
  if (!m_pKurven) return nullptr;
  for (POSITION pos = m_pKurven->GetHeadPosition(); pos != nullptr;) {
    auto* pKurve = static_cast<CKurve*>(m_pKurven->GetNext(pos));
    if (pKurve->IsGleicheKurve(kurve, nIndex)) return pKurve;
  }
  return nullptr;
}

// Hidden curves count here too, unlike in HasGantt and GetGanttHeight.
int CDiagram::HatBalken() const {
  for (INT_PTR i = 0; CKurve* pKurve = GetKurve(i); ++i)
    if (pKurve->m_nIsBars != 0) return 1;
  return 0;
}

int CDiagram::HasGantt() const {
  for (INT_PTR i = 0; CKurve* pKurve = GetKurve(i); ++i)
    if (pKurve->m_bIsGantt && pKurve->m_bIsShow) return 1;
  return 0;
}

// The lowest edge of the visible Gantt bars, not their sum: bars at 20 and 40, each 10 wide, give
// 50. Without bars it is 0.
int CDiagram::GetGanttHeight() const {
  int nHeight = 0;
  for (INT_PTR i = 0; CKurve* pKurve = GetKurve(i); ++i) {
    if (!pKurve->m_bIsGantt || !pKurve->m_bIsShow) continue;
    nHeight = std::max(nHeight, pKurve->m_nGanttPos + pKurve->m_nGraphWidth);
  }
  return nHeight;
}

// Makes one curve for each archive variable in each time filter and appends it to the list.
// Returns 0 only when there is no list.
int CDiagram::ErzeugeKurven() {
  if (!m_pKurven) return 0;
  // Colours taken from the table from here on follow those of the curves already present; with two
  // curves the cursor starts at entry 2.
  m_nColorCursor = GetKurvenAnzahl();
  bool bFirst = true;
  for (INT_PTR i = 0; m_pZeitAchse && i < m_pZeitAchse->GetZeitFilterCount(); ++i) {
    const QV_CZeitFilter& filter = *m_pZeitAchse->GetZeitFilter(i);
    const QV_CObList& variables = filter.m_ChargenFilter.m_objects;
    for (POSITION pos = variables.GetHeadPosition(); pos != nullptr;) {
      auto* pVariable = dynamic_cast<QV_CVarArv*>(variables.GetNext(pos));
      // The filter's list may hold other kinds of objects, which are skipped.
      if (pVariable == nullptr) continue;
      auto pKurve = std::make_unique<CKurve>(this, filter, *pVariable, static_cast<int>(i));
      // Only the first curve made in this call gets the value axis.
      if (bFirst) pKurve->m_bHasYAxis = TRUE;
      bFirst = false;
      m_pKurven->AddTail(pKurve.release());
    }
  }
  return 1;
}

// Puts a second curve with index 1 behind each curve that has a variable, for the overlapped
// display. Entferne2Kurven finds them again by that index.
void CDiagram::Erzeuge2Kurven() {
  if (!m_pKurven || !m_pZeitAchse || m_pZeitAchse->m_nOverlap == 0) return;
  for (POSITION pos = m_pKurven->GetHeadPosition(); pos != nullptr;) {
    const POSITION at = pos;
    // GetNext has already moved pos to the original next curve, so the copy inserted behind this
    // one is not visited and copied in turn.
    auto* pKurve = static_cast<CKurve*>(m_pKurven->GetNext(pos));
    if (pKurve->GetKanal() == nullptr || pKurve->GetKanal()->GetVariable() == nullptr) continue;
    auto pCopy = std::make_unique<CKurve>(*pKurve, 1);
    pCopy->SetChargeText();
    pCopy->m_dwColor = m_dwGridColor;
    // Line types above 4 are not carried over to the second curve; they become 0.
    if (pCopy->m_nLineType > 4) pCopy->m_nLineType = 0;
    m_pKurven->InsertAfter(at, pCopy.release());
  }
}

// Works only while m_nOverlap is still set, so it has to run before the overlap is switched off,
// or the second curves stay in the list.
void CDiagram::Entferne2Kurven() {
  if (!m_pKurven || !m_pZeitAchse || m_pZeitAchse->m_nOverlap == 0) return;
  for (POSITION pos = m_pKurven->GetHeadPosition(); pos != nullptr;) {
    const POSITION at = pos;
    auto* pKurve = static_cast<CKurve*>(m_pKurven->GetNext(pos));
    if (pKurve->m_nIndex != 1) continue;
    m_pKurven->RemoveAt(at);
    delete pKurve;
  }
}

DWORD CDiagram::GetKurvenFarbeIndex() {
  // A cursor outside the table (a copy of a diagram without curves) starts at its beginning.
  if (m_nColorCursor < 0 || m_nColorCursor >= kKurvenFarben) m_nColorCursor = 0;
  DWORD dwColor = m_KurvenVektor[m_nColorCursor];
  // A curve in the background colour would be invisible, so that entry is skipped. One step is
  // enough because the entries all differ: with background 0x0000FF and cursor 0 the result is
  // 0x00FF00 and the cursor moves to 2.
  if (dwColor == m_dwHGColor) {
    m_nColorCursor = (m_nColorCursor + 1) % kKurvenFarben;
    dwColor = m_KurvenVektor[m_nColorCursor];
  }
  m_nColorCursor = (m_nColorCursor + 1) % kKurvenFarben;
  return dwColor;
}

// ---- archive blocks and preparation ----

int CDiagram::GetArchivAnzahl() const {
  return m_pZeitAchse ? static_cast<int>(m_pZeitAchse->GetScalaCount()) : 0;
}

// The list lives inside the scale of the axis in use and is shared by the value axes that load
// archives through CYAchse::LoadArchive. An axis or scale that does not exist gives null.
CPtrList* CDiagram::GetListeArchive(int i) const {
  const CAchse* pAchse = m_bXAxis ? static_cast<const CAchse*>(m_pXAchse.get()) : m_pZeitAchse.get();
  CAchsenScala* pScala = pAchse != nullptr ? pAchse->GetScala(i) : nullptr;
  return pScala != nullptr ? &pScala->m_ListeArchive : nullptr;
}

void CDiagram::ArchiveFrei() {
  // The blocks belong to the value axes that loaded them; only their values are emptied.
  auto empty = [](CPtrList* pList) {
    if (pList == nullptr) return;
    // The lists end up empty, so LoadArchive no longer finds the cleared data and loads it again.
    while (!pList->IsEmpty()) {
      auto* pDaten = static_cast<CArchivDaten*>(pList->RemoveHead());
      for (INT_PTR i = 0; i < pDaten->GetFileCount(); ++i) pDaten->GetFile(i)->ClearRecords();
    }
  };
  if (m_bXAxis) empty(GetListeArchive(0));
  for (int i = 0; i < GetArchivAnzahl(); ++i) empty(GetListeArchive(i));
}

// Prepares the visible curves for drawing in the rectangle, by the method that fits axis and data
// source. A result of -1 from a curve ends the loop and is passed on; other results do not stop
// it, and a missing axis counts as 1.
int CDiagram::PrepKurven(RECT rc) {
  for (INT_PTR i = 0; CKurve* pKurve = GetKurve(i); ++i) {
    if (!pKurve->m_bIsShow) continue;
    int r = 1;
    if (!m_bXAxis)
      r = m_pZeitAchse ? pKurve->PrepKurve(*m_pZeitAchse, rc) : 1;
    else if (m_pXAchse)
      r = m_nDataSource == kArray ? pKurve->PrepKurveArray(*m_pXAchse, rc) : pKurve->PrepKurveXY(*m_pXAchse, rc);
    if (r == -1) return -1;
  }
  return 1;
}

// Chooses among the curves' methods as PrepKurven does, but passes on a list instead of a
// rectangle. It also stops at the first -1.
int CDiagram::PrepData(CObList* pList) {
  for (INT_PTR i = 0; CKurve* pKurve = GetKurve(i); ++i) {
    if (!pKurve->m_bIsShow) continue;
    int r = 1;
    if (!m_bXAxis)
      r = m_pZeitAchse ? pKurve->PrepKurveData(*m_pZeitAchse, pList) : 1;
    else if (m_pXAchse)
      r = m_nDataSource == kArray ? pKurve->PrepKurveDataArray(*m_pXAchse, pList)
                                  : pKurve->PrepKurveDataXY(*m_pXAchse, pList);
    if (r == -1) return -1;
  }
  return 1;
}

// Results are not looked at here, so no curve can hold up the ones after it. Milliseconds reach
// only the curves over the time axis.
void CDiagram::PrepKurvenOnline(RECT rc, DWORD dwSeconds, UINT nMilliseconds) {
  for (INT_PTR i = 0; CKurve* pKurve = GetKurve(i); ++i) {
    if (!pKurve->m_bIsShow) continue;
    if (!m_bXAxis && m_pZeitAchse)
      pKurve->PrepKurveOnline(*m_pZeitAchse, rc, dwSeconds, nMilliseconds);
    else if (m_bXAxis && m_pXAchse)
      pKurve->PrepKurveOnlineXY(*m_pXAchse, rc, dwSeconds);
  }
}

void CDiagram::ScrollenZeitAchse(double dMin) {
  if (!m_pZeitAchse) return;
  CAchsenScala* pScala = m_pZeitAchse->GetScala(0);
  const QV_CZeitFilter* pFilter = m_pZeitAchse->GetZeitFilter(0);
  const double dSpan = pScala->GetDiff();
  const double dStep = dSpan * m_nScrollWidth / 100.0;
  // The step is a percentage of the visible span but at least dMin: 3600 s at 25 % moves by 900 s,
  // and a scroll width of 0 moves by dMin.
  const double dShift = dStep <= dMin ? dMin : dStep;
  // Taken before the ends move, so that the home range keeps its width when it follows the new
  // top.
  const double dHomeWidth = pScala->m_dHomeTop - pScala->m_dHomeBottom;
  const auto both = [pScala](double d) {
    pScala->m_dScaleTop += d;
    pScala->m_dScaleBotton += d;
  };
  // Relative windows move as a whole and absolute ones stay; with the other time formats only the
  // top moves, so the window grows. Box types without a case of their own move by a full span,
  // unless m_nIsFilterRT is set.
  switch (pFilter->m_wBoxType) {
    case 0:
      if (pFilter->m_wTimeFormat == QV_CZeitFilter::kRelative)
        both(dShift);
      else if (pFilter->m_wTimeFormat != QV_CZeitFilter::kAbsolute)
        pScala->m_dScaleTop += dShift;
      break;
    case 9: both(dShift); break;
    case 10: break;
    default:
      if (m_pZeitAchse->m_nIsFilterRT == 0) both(dSpan);
      break;
  }
  pScala->m_dHomeTop = pScala->m_dScaleTop;
  pScala->m_dHomeBottom = pScala->m_dHomeTop - dHomeWidth;
  // Called last because the zoom steps are aligned with the scale's top, which must already be the
  // new one.
  m_pZeitAchse->AdjustZoom();
}

// The new axis gets its pointer to this diagram here; the previous axis is destroyed.
void CDiagram::SetZeitAchse(std::unique_ptr<CZeitAchse> pAchse) {
  m_pZeitAchse = std::move(pAchse);
  if (m_pZeitAchse) m_pZeitAchse->SetDiagram(this);
}

// ---- record ----

void CDiagram::Serialize(CArchive& ar) {
  // Both directions must keep the same order of fields. On reading, the record's schema and the
  // number p decide which of the later fields are present.
  QV_CVersion version(kDiagramSubVersion, ew_trend::ContextVersion(ar));
  const bool bNewLayout = version.IstVersion(6500, kDiagramSubVersion) != FALSE;
  if (ar.IsStoring()) {
    const ew_trend::CTrendSchemas schemas(bNewLayout);
    ar << m_nTimeSpan << m_dwHGColor << m_dwGridColor << m_fRefreshRate << m_nScrollWidth << m_nDataSource
       << m_strName << m_nBordTop << m_nBordLeft << m_nBordRight << m_nBordBottom << m_dwFont << m_bXAxis;
    if (m_bXAxis == 0) {
      ar.WriteObject(m_pZeitAchse.get());
      // The axis has already been written with its overlap. Only the one in memory loses it, so
      // storing changes the diagram for these two data sources.
      if (m_pZeitAchse && (m_nDataSource == kHistory || m_nDataSource == kArray)) m_pZeitAchse->m_nOverlap = 0;
    } else {
      ar.WriteObject(m_pXAchse.get());
    }
    StoreKurven(ar);
    // Tells the reader what follows: from 3 on the print data and the base part, from 4 on also
    // the version and the fields after it.
    const DWORD p = bNewLayout ? 4 : 3;
    ar << m_wBackup << m_dwDelayRefresh << p;
    for (INT n : m_nColumnWidth) ar << n;
    for (int i = 4; i < 9; ++i) ar << m_bColumnAct[i];
    m_PrintData.Serialize(ar);
    CBildFilter::Serialize(ar);
    if (!bNewLayout) return;
    version.Serialize(ar);
    for (int i = 0; i < 4; ++i) ar << m_bColumnAct[i];
    for (INT n : m_nStatWidth) ar << n;
    for (BOOL b : m_bStatAct) ar << b;
    return;
  }
  UINT nSchema = ew_trend::RecordSchema(ar);
  // A record without a schema number is read as the newest layout, 6.
  if (nSchema == 0) nSchema = 6;
  SetProjekt(ew_trend::ContextProjekt(ar));
  ar >> m_nTimeSpan >> m_dwHGColor >> m_dwGridColor >> m_fRefreshRate >> m_nScrollWidth >> m_nDataSource >>
      m_strName >> m_nBordTop >> m_nBordLeft >> m_nBordRight >> m_nBordBottom >> m_dwFont >> m_bXAxis;
  if (m_bXAxis == 0) {
    m_pZeitAchse.reset();
    SetZeitAchse(ew_trend::ReadOwned<CZeitAchse>(ar));
  } else {
    // The X axis is read with the diagram's time span at hand, so m_nTimeSpan has to be read
    // before this.
    const CXAchse::CLoadTimeSpan span(m_nTimeSpan);
    m_pXAchse.reset();
    m_pXAchse = ew_trend::ReadOwned<CXAchse>(ar);
    if (m_pXAchse) m_pXAchse->SetDiagram(this);
  }
  // Must follow the time axis, because LoadKurven asks IsTriggerMode.
  LoadKurven(ar);
  // Schemas below 4 do not store p; 2 then means that neither print data nor a base part follows.
  DWORD p = 2;
  if (nSchema >= 2) ar >> m_wBackup;
  if (nSchema >= 3) ar >> m_dwDelayRefresh;
  if (nSchema >= 4) ar >> p;
  if (nSchema >= 5) {
    for (INT& n : m_nColumnWidth) ar >> n;
    for (int i = 4; i < 9; ++i) ar >> m_bColumnAct[i];
  } else {
    ReadOldColumns();
  }
  // Without stored print data only the project is set.
  if (p >= 3) {
    m_PrintData.Serialize(ar);
    CBildFilter::Serialize(ar);
  } else {
    m_PrintData.SetProjekt(GetProjekt());
  }
  if (p >= 4)
    version.Serialize(ar);
  else
    version.SetVersion(6221, static_cast<WORD>(p));
  // Older records were given 6221 just above, so this test fails for them and the first four
  // column switches and the statistic columns keep their values.
  if (version.IstVersion(6500, kDiagramSubVersion)) {
    for (int i = 0; i < 4; ++i) ar >> m_bColumnAct[i];
    for (INT& n : m_nStatWidth) ar >> n;
    for (BOOL& b : m_bStatAct) ar >> b;
  }
  // Comes after all fields are read, and also gives the remaining curves their pointer to this
  // diagram.
  DropCurvesWithoutVariable();
  const CProjekt* pProjekt = GetProjekt();
  if (pProjekt != nullptr) m_bShowXYCross = pProjekt->GetProfileInt(u"EW_TREND", u"SHOW_XY_CROSS", 1, FALSE);
  // Time factor and memory limit come from the project's settings, not from the record.
  ReadSettings();
}

void CDiagram::StoreKurven(CArchive& ar) {
  // The list's object form, written field by field: its class, its number, its elements.
  if (!m_pKurven) {
    // LoadKurven reads this back as no list at all, which is different from an empty list.
    ar.WriteObject(nullptr);
    return;
  }
  // In trigger mode only the templates are stored; the drawn curves follow them in the list.
  std::vector<CKurve*> templates, drawn;
  const bool bTrigger = IsTriggerMode() != FALSE;
  for (POSITION pos = m_pKurven->GetHeadPosition(); pos != nullptr;) {
    auto* pKurve = static_cast<CKurve*>(m_pKurven->GetNext(pos));
    (!bTrigger || pKurve->m_bIsTrigger ? templates : drawn).push_back(pKurve);
  }
  ar.WriteClass(RUNTIME_CLASS(CObList));
  // The list takes its object number before its elements are written. LoadKurven maps its list at
  // the same point, so that later references to objects match.
  ar.MapObject(m_pKurven.get());
  ar.WriteCount(templates.size());
  for (const CKurve* pKurve : templates) ar.WriteObject(pKurve);
  if (drawn.empty()) return;
  // RemoveAll only unlinks the curves; they are put back with the templates first. The order T1 D1
  // T2 D2 becomes T1 T2 D1 D2.
  m_pKurven->RemoveAll();
  for (CKurve* pKurve : templates) m_pKurven->AddTail(pKurve);
  for (CKurve* pKurve : drawn) m_pKurven->AddTail(pKurve);
}

// Reads what StoreKurven wrote. The list is built aside and becomes m_pKurven only when complete,
// so after an exception the diagram has no list instead of half of one.
void CDiagram::LoadKurven(CArchive& ar) {
  KurvenFrei();
  m_pKurven.reset();
  UINT nSchema = 0;
  DWORD dwObject = 0;
  if (ar.ReadClass(RUNTIME_CLASS(CObList), &nSchema, &dwObject) == nullptr) {
    // Only the null list; a reference to an object read before cannot be a curve list.
    if (dwObject != 0) AfxThrowArchiveException(CArchiveException::badIndex);
    return;
  }
  auto pKurven = std::make_unique<QV_CObList>(10);
  ar.MapObject(pKurven.get());
  const DWORD_PTR nCount = ar.ReadCount();
  // A damaged count is caught before the loop starts: 1000 curves need at least 32000 bytes.
  ar.RequireBytes(static_cast<ULONGLONG>(nCount) * kMinCurveRecord);
  const bool bTrigger = IsTriggerMode() != FALSE;
  for (DWORD_PTR n = 0; n < nCount; ++n) {
    std::unique_ptr<CKurve> pKurve = ew_trend::ReadOwned<CKurve>(ar);
    // A null entry is refused because the loops over the list use each curve without a check.
    if (!pKurve) AfxThrowArchiveException(CArchiveException::badClass);
    // In trigger mode only templates are stored, so every curve read is marked as one.
    if (bTrigger) pKurve->SetTemplate();
    pKurven->AddTail(pKurve.release());
  }
  m_pKurven = std::move(pKurven);
}

// Keeps only curves whose channel has a variable and ties them to this diagram, which LoadKurven
// has not done. The others are deleted.
void CDiagram::DropCurvesWithoutVariable() {
  if (!m_pKurven) return;
  for (POSITION pos = m_pKurven->GetHeadPosition(); pos != nullptr;) {
    const POSITION at = pos;
    auto* pKurve = static_cast<CKurve*>(m_pKurven->GetNext(pos));
    if (pKurve->GetKanal() != nullptr && pKurve->GetKanal()->GetVariable() != nullptr) {
      pKurve->SetDiagram(this);
      continue;
    }
    m_pKurven->RemoveAt(at);
    delete pKurve;
  }
}

// Records below schema 5 have no columns, so the first six widths and the switch of column 4 come
// from the project's settings. The remaining columns keep their values, as do all of them without
// a project.
void CDiagram::ReadOldColumns() {
  const CProjekt* pProjekt = GetProjekt();
  if (pProjekt == nullptr) return;
  m_bColumnAct[4] = pProjekt->GetProfileInt(u"EW_TREND", u"ANZEIGE_GWTEXT", 1, FALSE);
  const struct {
    LPCTSTR pszKey;
    INT nDefault;
  } columns[] = {{u"DATUMBREITE", 18}, {u"VARIABLEBREITE", 30}, {u"WERTBREITE", 10},
                 {u"EINHEITBREITE", 10}, {u"ZUSTANDBREITE", 10}, {u"STATUSBREITE", 10}};
  for (int i = 0; i < 6; ++i)
    m_nColumnWidth[i] = pProjekt->GetProfileInt(u"ARCHEDIT", columns[i].pszKey, columns[i].nDefault, FALSE);
}

// Called by CYAchse::OnHistoryValues once new values are stored. The curves are prepared even if
// the window has no handle yet; only the repaint needs one, and it leaves the background unerased.
void CDiagram::OnNewValues(CEW_DiagramWnd* pWnd) {
  if (pWnd == nullptr) return;
  PrepKurven(pWnd->GetCurveRect());
  if (pWnd->GetSafeHwnd() != nullptr) pWnd->Invalidate(FALSE);
}
