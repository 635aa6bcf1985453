/*
 * Holds the selection that decides which alarms or events a list shows: text patterns, class,
 * group and area numbers, a time range, project names and option flags. The selection is moved
 * between an archive record, a table of named properties, the editing pages and screen filters.
 * One bit in m_wFlagsB, read by IsAML, tells alarm filters from event filters; record sizes,
 * settings sections and editing pages depend on it, so it has to be right before those are used.
 * Class, group and area arrays share one layout: element 0 is the count and the numbers follow.
 * The list layout object and the project names are created on demand and may be null.
 */
#include "vynor/Listen/QV_AmlCelFilter.h"

#include <algorithm>
#include <vector>

#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "platform/afx_propsheet.h"
#include "vynor/Alarme/Eintrag.h"
#include "vynor/Listen/AlarmFilterPage.h"
#include "vynor/Listen/StatusTextFilterPage.h"
#include "vynor/PicFilter/PicAmlCelFilter.h"
#include "vynor/PicFilter/PicTimeFilter.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Prop/PropEntryLookup.h"
#include "vynor/Prop/PropEntryNode.h"
#include "vynor/Prop/PropEntryNumber.h"
#include "vynor/Prop/PropEntryString.h"
#include "vynor/Prop/PropEntryTime.h"
#include "vynor/Screens/ZeitFilterCalc.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/vynFunctions/FktBild.h"

// In MFC archives the class name and the schema number identify a stored object, so renaming one
// of these classes or changing its 0 makes existing records unreadable. Changes to the field
// layout are handled by the version numbers in Serialize instead.
IMPLEMENT_SERIAL(QV_CAmlCelFilter, CBildFilter, 0)
IMPLEMENT_SERIAL(QV_CAmlFilter, QV_CAmlCelFilter, 0)
IMPLEMENT_SERIAL(QV_CCelFilter, QV_CAmlCelFilter, 0)

CPropStatic QV_CAmlCelFilter::m_cStatic(u"QV_CAmlCelFilter");
CPropStatic QV_CAmlFilter::m_cStatic(u"QV_CAmlFilter");
CPropStatic QV_CCelFilter::m_cStatic(u"QV_CCelFilter");

namespace {

// Equals the highest second argument of the IstVersion tests in QV_CAmlCelFilter::Serialize. A new
// stored field needs the next number here and its own guarded block behind the m_areas block.
constexpr WORD kSubVersion = 9;
constexpr WORD kKindSubVersion = 1;
constexpr DWORD kEntryFlags = 6;
constexpr INT_PTR kNameBlockSize = 10;
constexpr DWORD kDefaultMemoryKB = 1048576;
// The largest value a WORD can hold, because m_wEntriesCount is a WORD.
constexpr WORD kEntriesCountLimit = 65535;

// The pieces between ";" separators, and the piece after the last one when it is not empty.
std::vector<CString> Pieces(const CString& strText) {
  // Empty pieces between separators are kept, since their position matters to SetNumbersText.
  // "a;;b;" gives "a", "" and "b": after the last ";" nStart is 5, the length of the text, so no
  // fourth piece is added. An empty text gives no pieces.
  std::vector<CString> pieces;
  int nStart = 0;
  for (int nSep = strText.Find(u';'); nSep >= 0; nSep = strText.Find(u';', nStart)) {
    pieces.push_back(strText.Mid(nStart, nSep - nStart));
    nStart = nSep + 1;
  }
  if (nStart < strText.GetLength()) pieces.push_back(strText.Mid(nStart));
  return pieces;
}

// Copies the count in element 0 along with the numbers, so the target's count fits its contents
// exactly as well as the source's did.
void CopyNumbers(CWordArray& target, const CWordArray& source) {
  target.SetSize(source.GetSize());
  for (INT_PTR i = 0; i < source.GetSize(); ++i) target[i] = source[i];
}

// Leaves a lone count of 0 rather than an empty array, which is the form an empty selection has in
// the property text "0;".
void ResetNumbers(CWordArray& numbers) {
  numbers.SetSize(1);
  numbers[0] = 0;
}

// An array without any element, as an archive can deliver, counts as an empty selection instead of
// being read at index 0.
WORD Count(const CWordArray& numbers) { return numbers.GetSize() > 0 ? numbers[0] : 0; }

}  // namespace

QV_CAmlCelFilter::QV_CAmlCelFilter(CProjekt* pProjekt) {
  // The members must have their starting values before SetProjekt runs, because Reset would
  // otherwise overwrite whatever depends on the project.
  Reset();
  if (pProjekt != nullptr) SetProjekt(pProjekt);
}

QV_CAmlCelFilter::~QV_CAmlCelFilter() = default;

void QV_CAmlCelFilter::Reset() {
  m_strFileName.Empty();
  m_strResString.Empty();
  m_strVarFilter = u"*";
  m_strFilterTitel = u"*";
  m_wFlagsA = m_wFlagsB = m_wFlagsC = m_wFlagsD = 0;
  m_wEntriesCount = 0;
  m_wFont = 0;
  ResetNumbers(m_classes);
  ResetNumbers(m_groups);
  ResetNumbers(m_areas);
  m_pProjectNames.reset();
  m_dwIncTime = 0;
  m_wMSeconds = 0;
  m_wReserve = 0;
  m_dwReserve = 0;
  m_pListInfo.reset();
}

// A non-empty variable pattern marks the filter as already set up, and that includes the "*" from
// Reset. Such a filter is left untouched, so the call cannot overwrite a user's choices.
void QV_CAmlCelFilter::InitDefaults(bool bAlarm) {
  if (!m_strVarFilter.IsEmpty()) return;
  SetAML(bAlarm);
  m_strVarFilter = u"*";
  m_strFilterTitel = u"*";
  SetReadAll(false);
  m_wEntriesCount = 100;
  SetFromFiles(false);
  SetAutoName(true);
  SetDBASE(true);
  SetFilterRT(false);
}

void QV_CAmlCelFilter::OnSetProjekt(CProjekt* pProjekt) {
  // The system model filter keeps its own project reference and has to follow this one. A null
  // project is not passed on, so the nested filter then keeps the project it had.
  if (pProjekt != nullptr) m_SystemModelFilter.SetProjekt(pProjekt);
}

void QV_CAmlCelFilter::SetFlagWords(WORD wA, WORD wB, WORD wC, WORD wD) {
  m_wFlagsA = wA;
  m_wFlagsB = wB;
  m_wFlagsC = wC;
  m_wFlagsD = wD;
}

// Makes this filter a full copy, with its own list layout and its own list of names. Input relies
// on this in both directions, to fill its working copy and to write it back.
void QV_CAmlCelFilter::Assign(const CBildFilter* pBase) {
  const auto* pOther = dynamic_cast<const QV_CAmlCelFilter*>(pBase);
  if (pBase == this) return;
  CBildFilter::Assign(pBase);
  // A source of another filter class supplies just the CBildFilter part; the fields of this class
  // then stay as they are.
  if (pOther == nullptr) return;
  m_TextFilter.Assign(&pOther->m_TextFilter);
  m_StatusFilter.Assign(&pOther->m_StatusFilter);
  m_SystemModelFilter.Assign(&pOther->m_SystemModelFilter);
  m_strFileName = pOther->m_strFileName;
  m_strVarFilter = pOther->m_strVarFilter;
  m_strFilterTitel = pOther->m_strFilterTitel;
  SetFlagWords(pOther->m_wFlagsA, pOther->m_wFlagsB, pOther->m_wFlagsC, pOther->m_wFlagsD);
  m_wEntriesCount = pOther->m_wEntriesCount;
  m_wFont = pOther->m_wFont;
  m_strSQLBase = pOther->m_strSQLBase;
  m_strSQLTable = pOther->m_strSQLTable;
  CopyNumbers(m_classes, pOther->m_classes);
  CopyNumbers(m_groups, pOther->m_groups);
  CopyNumbers(m_areas, pOther->m_areas);
  m_ZeitFilter.Assign(&pOther->m_ZeitFilter);
  m_strResString = pOther->m_strResString;
  m_dwIncTime = pOther->m_dwIncTime;
  m_wMSeconds = pOther->m_wMSeconds;
  m_wReserve = pOther->m_wReserve;
  m_dwReserve = pOther->m_dwReserve;
  // A deep copy, since both filters own their layout through a unique pointer. A source without a
  // layout clears this one, and ProvideListInfo can create it again later.
  m_pListInfo.reset(pOther->m_pListInfo ? new QV_CAmlCelListInfo(*pOther->m_pListInfo) : nullptr);
  // The old names are dropped first because AddTail appends. Without the reset, repeated
  // assignments would pile up names, and a source without a list would leave the old restriction
  // in force.
  m_pProjectNames.reset();
  if (pOther->m_pProjectNames) ProvideProjectNames().AddTail(pOther->m_pProjectNames.get());
}

// Takes over what is selected but not what this filter is: its alarm or event kind, m_wFlagsA,
// file name, font, list layout and project names stay its own. Use Assign for a complete copy.
bool QV_CAmlCelFilter::TakeOver(const QV_CAmlCelFilter& other) {
  if (&other == this) return true;
  m_strVarFilter = other.m_strVarFilter;
  m_strFilterTitel = other.m_strFilterTitel;
  const bool bAML = IsAML();
  // Saved before the word is overwritten, because the relation time bit may have to be restored
  // from it further down.
  const WORD wOwnB = m_wFlagsB;
  m_wFlagsB = other.m_wFlagsB;
  // The kind bit sits in the word just copied. Without putting it back, an alarm filter taking
  // over from an event filter would turn into an event filter.
  SetAML(bAML);
  m_wFlagsC = other.m_wFlagsC;
  m_wEntriesCount = other.m_wEntriesCount;
  CopyNumbers(m_classes, other.m_classes);
  CopyNumbers(m_groups, other.m_groups);
  CopyNumbers(m_areas, other.m_areas);
  m_ZeitFilter.Assign(&other.m_ZeitFilter);
  // The time increment is carried over between two alarm filters and otherwise keeps this filter's
  // value, in line with the relation time flag that is restored below.
  if (bAML && other.IsAML()) {
    m_dwIncTime = other.m_dwIncTime;
    m_wMSeconds = other.m_wMSeconds;
  }
  m_TextFilter.Assign(&other.m_TextFilter);
  const WORD wOwnD = m_wFlagsD;
  m_wFlagsD = other.m_wFlagsD;
  // Between an alarm and an event filter the alarm-only selections stay this filter's own.
  if (bAML != other.IsAML()) {
    // Example: an alarm filter with kAcknowledged set takes over from an event filter without it.
    // The copy of m_wFlagsD clears the bit, and the old word in wOwnD sets it again.
    SetRelationTime((wOwnB & kRelationTime) != 0);
    SetAcknowledged((wOwnD & kAcknowledged) != 0);
    SetAscentOnly((wOwnD & kAscentOnly) != 0);
    SetGoneOnly((wOwnD & kGoneOnly) != 0);
  }
  return true;
}

bool QV_CAmlCelFilter::TakeTimeFilter(const CPicTimeFilter& screen) { return m_ZeitFilter.TakeFromTimeScreen(screen); }

bool QV_CAmlCelFilter::PassTimeTo(CPicTimeFilter& screen) const {
  return CPicTimeFilter::TransferZeitFilter(m_ZeitFilter, screen.GetZeitFilter());
}

// Hands the selection to a screen filter by letting the screen pull it with TakeOver, so the
// screen keeps its own kind. The time range is then transferred separately, and the return value
// does not report how that transfer went.
bool QV_CAmlCelFilter::PassTo(CPicAmlCelFilter& screen) const {
  if (&screen == this) return true;
  screen.TakeOver(*this);
  CPicTimeFilter::TransferZeitFilter(m_ZeitFilter, screen.GetTimeFilter());
  return true;
}

// Estimates how many records fit into the memory configured for the archive. The default of
// 1048576 KB is 1073741824 bytes, so records of 1000 bytes would give a limit of 1073741.
ULONGLONG QV_CAmlCelFilter::GetMemoryEntryLimit(CProjekt* pProjekt) const {
  const UINT nKB = pProjekt != nullptr
                       ? static_cast<UINT>(pProjekt->GetProfileInt(u"ARCHIV", u"SPEICHER", kDefaultMemoryKB, FALSE))
                       : kDefaultMemoryKB;
  const ULONGLONG ullSize = IsAML() ? sizeof(CAlarm) : sizeof(CCel);
  // Widened before the multiplication: 4194304 KB times 1024 is 2 to the power of 32 and would
  // wrap to 0 in 32 bits.
  return static_cast<ULONGLONG>(nKB) * 1024 / ullSize;
}

std::vector<WORD> QV_CAmlCelFilter::Selected(const CWordArray& numbers) {
  std::vector<WORD> selected;
  // The stored count is not taken at its word, but capped by the elements that are there. {5, 7,
  // 8} claims five numbers, the array has two behind the count, and the result is 7 and 8. For an
  // empty array the minimum is -1 and the loop does not run.
  const INT_PTR nCount = std::min<INT_PTR>(Count(numbers), numbers.GetSize() - 1);
  for (INT_PTR i = 1; i <= nCount; ++i) selected.push_back(numbers[i]);
  return selected;
}

// A missing list and an empty list both mean that no project names are given.
BOOL QV_CAmlCelFilter::HatProjektListe() const { return m_pProjectNames && !m_pProjectNames->IsEmpty(); }

// FALSE can mean that the name is not listed or that there is no list at all; HatProjektListe
// tells the two apart. The comparison is case-sensitive.
BOOL QV_CAmlCelFilter::HatProjekt(const CString& strName) const {
  return m_pProjectNames && m_pProjectNames->Find(strName) != nullptr;
}

BOOL QV_CAmlCelFilter::PasstVariable(CVariableRT& variable) const {
  // The cast lets a const filter call Match, which is invoked here on a non-const object.
  return const_cast<CSystemModelFilter&>(m_SystemModelFilter).Match(&variable);
}

// Works out the time window for the present moment. Both bounds are written even when the
// calculation returns 0, so callers have to check the result before using them.
BOOL QV_CAmlCelFilter::ZeitFensterJetzt(LONGLONG& von, LONGLONG& bis) const {
  DWORD dwFrom = 0, dwTo = 0;
  const int nResult = z_ZeitFilterCalcTimeNow(&dwFrom, &dwTo, &m_ZeitFilter, 0, IsFilterRT() ? 1 : 0, 0, nullptr);
  // The bounds are unsigned 32-bit values, so widening them keeps values above 0x7FFFFFFF
  // positive.
  von = dwFrom;
  bis = dwTo;
  return nResult != 0;
}

CStringList& QV_CAmlCelFilter::ProvideProjectNames() {
  // The number passed is the block size by which the MFC list allocates its nodes, not a limit on
  // the names.
  if (!m_pProjectNames) m_pProjectNames = std::make_unique<CStringList>(kNameBlockSize);
  return *m_pProjectNames;
}

// Reads the project settings once, when the layout is first needed. The IsAML flag picks the
// settings section at that moment, so it must be set before the first call; changing it later does
// not reload an existing layout.
QV_CAmlCelListInfo& QV_CAmlCelFilter::ProvideListInfo() {
  if (!m_pListInfo) {
    m_pListInfo = std::make_unique<QV_CAmlCelListInfo>(GetProjekt());
    m_pListInfo->ReadSettings(GetProjekt(), IsAML());
  }
  return *m_pListInfo;
}

// ---- record ----

void QV_CAmlCelFilter::Serialize(CArchive& ar) {
  if (!ar.IsStoring()) {
    // The project has to be known before anything else is read, because the version object below
    // is built with the project's version.
    if (QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar)) SetProjekt(pContext->GetProjekt());
  }
  QV_CVersion version(kSubVersion, GetProjekt() != nullptr ? GetProjekt()->GetVersion() : 0);
  version.SerializeDW(ar);
  // Storing and loading run through the same IstVersion tests, which keeps both on one layout. The
  // order of the blocks is the record format: moving one, or testing it in one direction only,
  // shifts everything read after it.
  if (version.IstVersion(6000, 4)) CBildFilter::Serialize(ar);
  if (ar.IsStoring()) {
    ar << m_strFileName << m_strVarFilter << m_strFilterTitel;
    ar << m_wFlagsA << m_wFlagsB << m_wFlagsC << m_wFlagsD << m_wEntriesCount << m_wFont;
  } else {
    ar >> m_strFileName >> m_strVarFilter >> m_strFilterTitel;
    ar >> m_wFlagsA >> m_wFlagsB >> m_wFlagsC >> m_wFlagsD >> m_wEntriesCount >> m_wFont;
  }
  m_classes.Serialize(ar);
  m_groups.Serialize(ar);
  m_ZeitFilter.Serialize(ar);
  if (version.IstVersion(0, 2)) SerializeProjectNames(ar);
  if (ar.IsStoring()) {
    ar << m_strResString << m_dwIncTime << m_wMSeconds << m_wReserve << m_dwReserve;
  } else {
    ar >> m_strResString >> m_dwIncTime >> m_wMSeconds >> m_wReserve >> m_dwReserve;
  }
  if (version.IstVersion(6000, 3))
    SerializeListInfo(ar);
  else if (!ar.IsStoring())
    ProvideListInfo();
  // Needs the flags and m_wEntriesCount from the record, and would be overwritten by them if it
  // ran earlier.
  if (!ar.IsStoring()) FixUpReadAll(ar);
  if (version.IstVersion(6203, 6)) {
    if (ar.IsStoring())
      ar << m_strSQLBase << m_strSQLTable;
    else
      ar >> m_strSQLBase >> m_strSQLTable;
  }
  if (version.IstVersion(6000, 5)) m_TextFilter.Serialize(ar);
  if (version.IstVersion(6500, 7)) m_StatusFilter.Serialize(ar);
  if (version.IstVersion(6500, 8)) m_SystemModelFilter.Serialize(ar);
  // Areas stand at the end, away from classes and groups, because they belong to a later
  // sub-version and must not move the fields before them.
  if (version.IstVersion(6500, 9)) m_areas.Serialize(ar);
}

void QV_CAmlCelFilter::SerializeProjectNames(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteObject(m_pProjectNames.get());
    return;
  }
  // The runtime class passed here is what the static_cast below relies on. A filter stored without
  // a list reads back a null pointer, which leaves it without one again.
  CObject* pObject = ar.ReadOwnedObject(RUNTIME_CLASS(CStringList));
  m_pProjectNames.reset(static_cast<CStringList*>(pObject));
}

void QV_CAmlCelFilter::SerializeListInfo(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteObject(m_pListInfo.get());
    return;
  }
  // Frees the old layout before the read, so if reading throws, the filter is left without a
  // layout and not with one that does not belong to the record.
  m_pListInfo.reset();
  m_pListInfo.reset(static_cast<QV_CAmlCelListInfo*>(ar.ReadOwnedObject(RUNTIME_CLASS(QV_CAmlCelListInfo))));
}

// Turns "read everything" for a filter that works from files into a fixed number of entries while
// loading. The count is the memory limit capped to a WORD: a limit of 40000 stays 40000, and
// 1073741 becomes 65535.
void QV_CAmlCelFilter::FixUpReadAll(CArchive& ar) {
  if (!IsReadAll() || !IsFromFiles()) return;
  SetReadAll(false);
  const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar);
  CProjekt* pProjekt = pContext != nullptr ? pContext->GetProjekt() : nullptr;
  // Without a project the limit is unknown; the largest count stands for "as many as fit".
  const ULONGLONG ullLimit = pProjekt != nullptr ? GetMemoryEntryLimit(pProjekt) : kEntriesCountLimit;
  // The cap comes before the cast, because a plain cast would keep just the low 16 bits and turn
  // 70000 into 4464.
  m_wEntriesCount = static_cast<WORD>(std::min<ULONGLONG>(ullLimit, kEntriesCountLimit));
}

void QV_CAmlFilter::Serialize(CArchive& ar) {
  QV_CAmlCelFilter::Serialize(ar);
  // A separate version number follows the base record. No fields of this class come after it, but
  // it is part of the stream and must be read even so, or the next object would start at the wrong
  // place.
  QV_CVersion version(kKindSubVersion, GetProjekt() != nullptr ? GetProjekt()->GetVersion() : 0);
  version.Serialize(ar);
}

void QV_CCelFilter::Serialize(CArchive& ar) {
  QV_CAmlCelFilter::Serialize(ar);
  // Same layout as for the alarm filter: base record first, then the version of this kind.
  QV_CVersion version(kKindSubVersion, GetProjekt() != nullptr ? GetProjekt()->GetVersion() : 0);
  version.Serialize(ar);
}

// ---- editing ----

BOOL QV_CAmlCelFilter::Input(CPropertySheet* pSheet, CFktBild* pFkt) {
  // With a function given, its filter is edited and not this object. A function whose filter is of
  // another class gives null here and ends the call with FALSE.
  auto* pTarget = pFkt != nullptr ? dynamic_cast<QV_CAmlCelFilter*>(pFkt->GetFilter()) : this;
  if (pSheet == nullptr || pTarget == nullptr) return FALSE;
  CProjekt* pProjekt = GetProjekt();
  // The pages work on a copy, so cancelling the sheet leaves the target unchanged. The copy is
  // declared before the pages and thus outlives them, which matters because they hold pointers
  // into it.
  std::unique_ptr<QV_CAmlCelFilter> pCopy;
  if (pTarget->IsAML())
    pCopy = std::make_unique<QV_CAmlFilter>(pProjekt);
  else
    pCopy = std::make_unique<QV_CCelFilter>(pProjekt);
  pCopy->Assign(pTarget);
  CAlarmFilterPage filterPage(pProjekt, pTarget->IsAML() ? IDD_ALARM_FILTER_PAGE : IDD_EVENT_FILTER_PAGE);
  filterPage.SetFilter(pCopy.get());
  // Must follow Assign, which replaces the layout and brings the IsAML flag that selects the
  // settings. When the sheet is confirmed, the target receives this layout too.
  pCopy->ProvideListInfo();
  CTextFilterPage textPage(pProjekt, &pCopy->GetTextFilter());
  CStatusFilterPage statusPage(pProjekt, &pCopy->GetStatusFilter());
  std::vector<CPropertyPage*> pages;
  // The main page is offered just for box type 0; the text and status pages are added in either
  // case.
  if (pCopy->GetTimeFilter().m_wBoxType == 0) pages.push_back(&filterPage);
  pages.push_back(&textPage);
  pages.push_back(&statusPage);
  for (CPropertyPage* pPage : pages) pSheet->AddPage(pPage);
  const BOOL bResult = CBildFilter::Input(pSheet, pFkt);
  if (bResult) pTarget->Assign(pCopy.get());
  // The pages live only for this call: the sheet keeps no pointer to them.
  for (CPropertyPage* pPage : pages) pSheet->RemovePage(pPage);
  return bResult;
}

// ---- caption ----

BOOL QV_CAmlCelFilter::Parameter(CString& strText, CFktBild* pFkt) {
  const auto* pFilter = pFkt != nullptr ? dynamic_cast<const QV_CAmlCelFilter*>(pFkt->GetFilter()) : nullptr;
  if (pFilter != nullptr) strText += pFilter->CaptionPart();
  return CBildFilter::Parameter(strText, pFkt);
}

// Builds the short description in a fixed order. File name "A1", both patterns "*", one class and
// the projects P1 and P2 give " - A1[*][*]-[Cls](P1,...)".
CString QV_CAmlCelFilter::CaptionPart() const {
  CString str = u" - ";
  // "[auto]" needs both flags; if either is off, the stored file name is shown, even when it is
  // empty.
  str += IsAutoCaption() && IsAutoName() ? CString(u"[auto]") : m_strFileName;
  str += u"[" + m_strVarFilter + u"][" + m_strFilterTitel + u"]";
  if (Count(m_groups) != 0) str += u"-[Grp]";
  if (Count(m_classes) != 0) str += u"-[Cls]";
  if (Count(m_areas) != 0) str += u"-[Area]";
  if (IsFilterRT()) str += u"-BOX-";
  if (m_pProjectNames && !m_pProjectNames->IsEmpty()) {
    str += u"(" + m_pProjectNames->GetHead();
    if (m_pProjectNames->GetCount() > 1) str += u",...";
    str += u")";
  }
  if (m_TextFilter.m_byIsFilterActive != 0) str += u"-[Txt]";
  return str;
}

// ---- properties ----

CString QV_CAmlCelFilter::NumbersText(const CWordArray& numbers) {
  CString str;
  for (INT_PTR i = 0; i < numbers.GetSize(); ++i) str.AppendFormat(u"%u;", static_cast<UINT>(numbers[i]));
  return str;
}

// The first piece is skipped and the count is worked out anew, so "7;5;9" gives {2, 5, 9}. A lone
// "5" is taken as a count without numbers and gives {0}, as does an empty text. A piece without
// digits becomes 0, and values above 65535 keep their low 16 bits.
void QV_CAmlCelFilter::SetNumbersText(CWordArray& numbers, const CString& strText) {
  const std::vector<CString> pieces = Pieces(strText);
  numbers.RemoveAll();
  numbers.Add(0);
  // The first number is the count; the count follows the numbers that stand behind it.
  for (std::size_t i = 1; i < pieces.size(); ++i)
    numbers.Add(static_cast<WORD>(wcstol(pieces[i].GetString(), nullptr, 10)));
  numbers[0] = static_cast<WORD>(numbers.GetSize() - 1);
}

void QV_CAmlCelFilter::GetProjectNamesProp(CString& value, CPropParam*, int&) {
  value.Empty();
  if (!m_pProjectNames) return;
  // Each name is followed by ";", for instance "P1;P2;". Nothing is escaped, so a name that
  // contains ";" would come back as two names.
  for (POSITION pos = m_pProjectNames->GetHeadPosition(); pos != nullptr;) value += m_pProjectNames->GetNext(pos) + u";";
}

void QV_CAmlCelFilter::SetProjectNamesText(const CString& value) {
  // Avoids creating a list just to empty it. An existing list is cleared by an empty text but
  // stays allocated.
  if (!m_pProjectNames && value.IsEmpty()) return;
  CStringList& names = ProvideProjectNames();
  names.RemoveAll();
  for (const CString& strName : Pieces(value)) names.AddTail(strName);
}

tagPropError QV_CAmlCelFilter::SetProjektsProp(const CString& value, int) {
  SetProjectNamesText(value);
  return PROP_OK;
}

tagPropError QV_CAmlCelFilter::SetProjectNamesProp(const CString& value, int) {
  // An empty text is ignored here, whereas SetProjektsProp clears the list. Both properties work
  // on the same names, so an empty "ProjectNames" applied after "Projekts" does not wipe out what
  // the latter has set.
  if (!value.IsEmpty()) SetProjectNamesText(value);
  return PROP_OK;
}

void QV_CAmlCelFilter::GetListInfoNode(LONG nIndex, DWORD& dwCount, CPropBase*& pHolder, CPropParam*) {
  // Automation callers get a layout created on demand; in other states a missing layout is
  // reported as zero nodes.
  if (!m_pListInfo && GetPropState() == CPropStateGuard::AUTOMATION) ProvideListInfo();
  // A negative index asks for the number of nodes, any other for the node itself. The pointer
  // handed out still belongs to the filter and ends with the next Assign or Reset.
  if (nIndex < 0)
    dwCount = m_pListInfo ? 1 : 0;
  else
    pHolder = m_pListInfo.get();
}

void QV_CAmlCelFilter::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  typedef QV_CAmlCelFilter F;
  // The base gets 0, so it does not complete the table before the entries of this class are in it;
  // completion follows at the end if nFlag asks for it.
  CBildFilter::InitPropEntries(pInfo, 0);
  const DWORD g = PROP_NO_GROUP, f = kEntryFlags;
  auto add = [&](CPropEntryBase* pEntry) { pInfo->AddEntry(pEntry); };
  add(new CPropEntryVT_BSTR(&F::GetMemberProp<CString, &F::m_strFileName>, &F::SetMemberProp<CString, &F::m_strFileName>,
                            u"FileName", 23406, g, f));
  add(new CPropEntryVT_BSTR(&F::GetMemberProp<CString, &F::m_strVarFilter>,
                            &F::SetMemberProp<CString, &F::m_strVarFilter>, u"VarFilter", 23407, g, f));
  add(new CPropEntryVT_BSTR(&F::GetMemberProp<CString, &F::m_strFilterTitel>,
                            &F::SetMemberProp<CString, &F::m_strFilterTitel>, u"FilterTitel", 23408, g, f));
  // A flag entry names the flag word as well as the bit. The two belong together: the same mask
  // applied to another word would change a different option.
  add(new CPropEntryVT_BOOL(&F::GetFlagProp<&F::m_wFlagsA, kFilterRT>, &F::SetFlagProp<&F::m_wFlagsA, kFilterRT>,
                            u"IsFilterRT", 23409, g, f));
  add(new CPropEntryVT_BOOL(&F::GetFlagProp<&F::m_wFlagsB, kMatchCase>, &F::SetFlagProp<&F::m_wFlagsB, kMatchCase>,
                            u"IsMatchCase", 23410, g, f));
  add(new CPropEntryVT_BOOL(&F::GetFlagProp<&F::m_wFlagsB, kFromFiles>, &F::SetFlagProp<&F::m_wFlagsB, kFromFiles>,
                            u"IsFromFiles", 23411, g, f));
  add(new CPropEntryVT_BOOL(&F::GetFlagProp<&F::m_wFlagsB, kReadAll>, &F::SetFlagProp<&F::m_wFlagsB, kReadAll>,
                            u"IsReadAll", 23412, g, f));
  add(new CPropEntryVT_BOOL(&F::GetFlagProp<&F::m_wFlagsB, kAutoName>, &F::SetFlagProp<&F::m_wFlagsB, kAutoName>,
                            u"IsAutoName", 23413, g, f));
  add(new CPropEntryVT_BOOL(&F::GetFlagProp<&F::m_wFlagsB, kAML>, &F::SetFlagProp<&F::m_wFlagsB, kAML>, u"IsAML",
                            23414, g, f));
  add(new CPropEntryVT_BOOL(&F::GetFlagProp<&F::m_wFlagsB, kDBASE>, &F::SetFlagProp<&F::m_wFlagsB, kDBASE>,
                            u"IsDBASE", 23415, g, f));
  add(new CPropEntryVT_BOOL(&F::GetFlagProp<&F::m_wFlagsB, kXML>, &F::SetFlagProp<&F::m_wFlagsB, kXML>, u"IsXML",
                            23416, g, f));
  add(new CPropEntryVT_BOOL(&F::GetFlagProp<&F::m_wFlagsB, kRelationTime>,
                            &F::SetFlagProp<&F::m_wFlagsB, kRelationTime>, u"IsRelationTime", 23417, g, f));
  add(new CPropEntryVT_BOOL(&F::GetFlagProp<&F::m_wFlagsB, kUnicode>, &F::SetFlagProp<&F::m_wFlagsB, kUnicode>,
                            u"IsUnicode", 23418, g, f));
  add(new CPropEntryVT_BOOL(&F::GetFlagProp<&F::m_wFlagsC, kFilterExp>, &F::SetFlagProp<&F::m_wFlagsC, kFilterExp>,
                            u"IsFilterExp", 23419, g, f));
  add(new CPropEntryVT_BOOL(&F::GetFlagProp<&F::m_wFlagsD, kAcknowledged>,
                            &F::SetFlagProp<&F::m_wFlagsD, kAcknowledged>, u"IsAcknowledged", 23420, g, f));
  add(new CPropEntryVT_BOOL(&F::GetFlagProp<&F::m_wFlagsD, kAscentOnly>, &F::SetFlagProp<&F::m_wFlagsD, kAscentOnly>,
                            u"IsAscentOnly", 23875, g, f));
  add(new CPropEntryVT_UI2(&F::GetMemberProp<WORD, &F::m_wEntriesCount>, &F::SetMemberProp<WORD, &F::m_wEntriesCount>,
                           u"EntriesCount", 23421, g, f));
  add(new CPropEntryZT_SCHRIFT(&F::GetMemberProp<WORD, &F::m_wFont>, &F::SetMemberProp<WORD, &F::m_wFont>, u"Font",
                               23422, g, f));
  add(new CPropEntryVT_BSTR(&F::GetNumbersProp<&F::m_classes>, &F::SetNumbersProp<&F::m_classes>, u"Classes", 23423,
                            g, f));
  add(new CPropEntryVT_BSTR(&F::GetNumbersProp<&F::m_groups>, &F::SetNumbersProp<&F::m_groups>, u"Groups", 23424, g,
                            f));
  add(new CPropEntryVT_BSTR(&F::GetProjectNamesProp, &F::SetProjektsProp, u"Projekts", 23425, g, f));
  add(new CPropEntryVT_BSTR(&F::GetMemberProp<CString, &F::m_strResString>,
                            &F::SetMemberProp<CString, &F::m_strResString>, u"ResString", 23426, g, f));
  add(new CPropEntryZT_ZEIT(&F::GetMemberProp<DWORD, &F::m_dwIncTime>, &F::SetMemberProp<DWORD, &F::m_dwIncTime>,
                            u"IncTime", 23427, g, f));
  add(new CPropEntryVT_UI2(&F::GetMemberProp<WORD, &F::m_wMSeconds>, &F::SetMemberProp<WORD, &F::m_wMSeconds>,
                           u"mSeconds", 23428, g, f));
  // Node entries have no setter, because the nested object is not replaced as a whole but changed
  // through its own properties.
  add(new CPropEntryZT_KNOTEN(&F::GetEmbeddedNode<QV_CZeitFilter, &F::m_ZeitFilter>, nullptr, u"TimeFilter", 23861, g,
                              f));
  add(new CPropEntryZT_KNOTEN(&F::GetListInfoNode, nullptr, u"ListInfo", 23862, g, f));
  add(new CPropEntryVT_BSTR(&F::GetProjectNamesProp, &F::SetProjectNamesProp, u"ProjectNames", 23863, g, f));
  add(new CPropEntryZT_KNOTEN(&F::GetEmbeddedNode<CTextFilter, &F::m_TextFilter>, nullptr, u"TextFilter", 23934, g,
                              f));
  add(new CPropEntryZT_KNOTEN(&F::GetEmbeddedNode<CStatusFilter, &F::m_StatusFilter>, nullptr, u"StatusFilter", 25293,
                              g, f));
  add(new CPropEntryVT_BOOL(&F::GetFlagProp<&F::m_wFlagsB, kSQL>, &F::SetFlagProp<&F::m_wFlagsB, kSQL>, u"IsSQL",
                            25294, g, f));
  add(new CPropEntryVT_BSTR(&F::GetMemberProp<CString, &F::m_strSQLBase>, &F::SetMemberProp<CString, &F::m_strSQLBase>,
                            u"SQLBase", 25295, g, f));
  add(new CPropEntryVT_BSTR(&F::GetMemberProp<CString, &F::m_strSQLTable>,
                            &F::SetMemberProp<CString, &F::m_strSQLTable>, u"SQLTable", 25296, g, f));
  add(new CPropEntryZT_KNOTEN(&F::GetEmbeddedNode<CSystemModelFilter, &F::m_SystemModelFilter>, nullptr,
                              u"SystemModelGroup", PROPID_SYSTEMMODELGROUP, g, f));
  add(new CPropEntryVT_BSTR(&F::GetNumbersProp<&F::m_areas>, &F::SetNumbersProp<&F::m_areas>, u"Areas", 25689, g, f));
  add(new CPropEntryVT_BOOL(&F::GetFlagProp<&F::m_wFlagsD, kGoneOnly>, &F::SetFlagProp<&F::m_wFlagsD, kGoneOnly>,
                            u"IsGoneOnly", 25691, g, f));
  if (nFlag != 0) pInfo->CompleteEntries();
}
