#include "vynor/Fahrplan/FPSwUhrzeit.h"

#include <vector>

#include "FpmLog.h"
#include "vynor/Fahrplan/FahrplanTexts.h"

IMPLEMENT_SERIAL(CFPSwUhrzeit, CFPUhrzeit, 0)
IMPLEMENT_SERIAL(CFPSwUhrzeitL, CCmdTarget, VERSIONABLE_SCHEMA | 0)
IMPLEMENT_SERIAL(CFPSwUhrzeitList, CObject, VERSIONABLE_SCHEMA | 0)

namespace {
constexpr WORD kPointVersion = 1;
constexpr WORD kPointListVersion = 1;
constexpr WORD kRegisterVersion = 1;
// A cell entry of the register's record: the key and the sorted flag.
constexpr ULONGLONG kCellEntrySize = 8;
}

CFPSwUhrzeit::CFPSwUhrzeit(const CFPUhrzeit& time, const CFPObjekt& value)
    : CFPUhrzeit(time), m_pValue(new CFPObjekt(time.m_pProjekt)) {
  m_pValue->Assign(value);
}

void CFPSwUhrzeit::GetInfoText(CString& strText) const {
  CFPUhrzeit::GetInfoText(strText);
  CString strFormat, strInfo;
  strFormat.LoadString(IDS_FPM_POINT_INFO);
  strInfo.Format(strFormat, static_cast<LPCWSTR>(EvTime.Format(u"%X %x")), static_cast<WORD>(EvTime.GetDST()),
                 static_cast<DWORD>(reinterpret_cast<UINT_PTR>(m_pValue)));
  strText += strInfo;
}

void CFPSwUhrzeit::Serialize(CArchive& ar) {
  CFPUhrzeit::Serialize(ar);
  if (ar.IsStoring()) {
    ar << kPointVersion << EvTime << static_cast<const CObject*>(m_pValue);
    return;
  }
  WORD wVersion = 0;
  ar >> wVersion >> EvTime;
  CObject* pValue = ar.ReadOwnedObject(RUNTIME_CLASS(CFPObjekt));
  delete m_pValue;
  m_pValue = static_cast<CFPObjekt*>(pValue);
}

DWORD CFPSwUhrzeit::GetCellKey() const {
  const DWORD dwLine = m_pValue != nullptr ? m_pValue->GetZeilenId() : 0xFFFFFFFF;
  return (Id & 0xFFFFu) | (dwLine & 0xFFFFu) << 16;
}

CFPSwUhrzeitL::~CFPSwUhrzeitL() { RemoveAllPoints(); }

void CFPSwUhrzeitL::Serialize(CArchive& ar) {
  CFpmContainerLock lock(&m_lock);
  WORD wVersion = kPointListVersion;
  if (ar.IsStoring())
    ar << wVersion;
  else
    ar >> wVersion;
  QV_VbaObList::Serialize(ar);
}

void CFPSwUhrzeitL::Prepend(CFPSwUhrzeit* pPoint) {
  CFpmContainerLock lock(&m_lock);
  AddHead(pPoint);
  m_bSorted = false;
}

void CFPSwUhrzeitL::Append(CFPSwUhrzeit* pPoint) {
  CFpmContainerLock lock(&m_lock);
  AddTail(pPoint);
  m_bSorted = false;
}

CFPSwUhrzeit* CFPSwUhrzeitL::FindByTime(const CLTime& time) {
  CFpmContainerLock lock(&m_lock);
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    CFPSwUhrzeit* pPoint = GetNextPoint(pos);
    if (pPoint->GetDueTime().GetTime() == time.GetTime()) return pPoint;
    if (m_bSorted && pPoint->GetDueTime().GetTime() > time.GetTime()) return nullptr;
  }
  return nullptr;
}

void CFPSwUhrzeitL::RemoveAllPoints() {
  CFpmContainerLock lock(&m_lock);
  if (m_bOwning) {
    DeleteAll();
  } else {
    while (!IsEmpty()) RemoveHead();
  }
}

bool CFPSwUhrzeitL::RemovePoint(CFPSwUhrzeit* pPoint) {
  CFpmContainerLock lock(&m_lock);
  const POSITION pos = Find(pPoint);
  if (pos == nullptr) return false;
  RemoveAt(pos);
  return true;
}

void CFPSwUhrzeitL::Sort() {
  CFpmContainerLock lock(&m_lock);
  std::vector<CFPSwUhrzeit*> points;
  while (!IsEmpty()) points.push_back(static_cast<CFPSwUhrzeit*>(QV_VbaObList::RemoveHead()));
  for (std::size_t i = 1; i < points.size(); ++i) {
    for (std::size_t j = i; j > 0 && points[j - 1]->GetDueTime().GetTime() > points[j]->GetDueTime().GetTime(); --j) {
      std::swap(points[j - 1], points[j]);
    }
  }
  for (CFPSwUhrzeit* pPoint : points) AddTail(pPoint);
  m_bSorted = true;
}

void CFPSwUhrzeitL::Dump(const CProjekt* pProjekt) {
  if (!fpm_log::IsLevel(0x40)) return;
  CFpmContainerLock lock(&m_lock);
  CString strText;
  strText.Format(fpm_log::Text(IDS_FPM_POINT_LIST), static_cast<DWORD>(reinterpret_cast<UINT_PTR>(this)),
                 static_cast<UINT>(GetCount()), static_cast<UINT>(m_bSorted));
  fpm_log::Write(pProjekt, 0x40, strText);
  const CString strFormat = fpm_log::Text(IDS_FPM_LIST_POINT);
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    CString strPoint;
    GetNextPoint(pos)->GetInfoText(strPoint);
    strText.Format(strFormat, static_cast<LPCWSTR>(strPoint));
    fpm_log::Write(pProjekt, 0x40, strText);
  }
}

void CFPSwUhrzeitList::Serialize(CArchive& ar) {
  CFpmContainerLock lock(&m_flat.GetLock());
  if (ar.IsStoring()) {
    ar << kRegisterVersion;
    m_flat.Serialize(ar);
    ar << static_cast<DWORD>(m_cells.size());
    for (const auto& [dwKey, pCell] : m_cells) ar << dwKey << static_cast<LONG>(pCell->IsSorted() ? 1 : 0);
    return;
  }
  WORD wVersion = 0;
  ar >> wVersion;
  m_flat.Serialize(ar);
  for (POSITION pos = m_flat.GetHeadPosition(); pos != nullptr;) {
    CFPSwUhrzeit* pPoint = m_flat.GetNextPoint(pos);
    CFPSwUhrzeitL*& pCell = m_cells[pPoint->GetCellKey()];
    if (pCell == nullptr) pCell = new CFPSwUhrzeitL(false);
    pCell->Prepend(pPoint);
  }
  DWORD dwCount = 0;
  ar >> dwCount;
  ar.RequireBytes(static_cast<ULONGLONG>(dwCount) * kCellEntrySize);
  for (DWORD n = 0; n < dwCount; ++n) {
    DWORD dwKey = 0;
    LONG lSorted = 0;
    ar >> dwKey >> lSorted;
    const auto it = m_cells.find(dwKey);
    if (lSorted != 0 && it != m_cells.end()) it->second->Sort();
  }
}

CFPSwUhrzeitL* CFPSwUhrzeitList::GetCell(DWORD dwKey) {
  CFpmContainerLock lock(&m_flat.GetLock());
  const auto it = m_cells.find(dwKey);
  return it != m_cells.end() ? it->second : nullptr;
}

void CFPSwUhrzeitList::Add(CFPSwUhrzeit* pPoint) {
  CFpmContainerLock lock(&m_flat.GetLock());
  CFPSwUhrzeitL*& pCell = m_cells[pPoint->GetCellKey()];
  if (pCell == nullptr) pCell = new CFPSwUhrzeitL(false);
  pCell->Append(pPoint);
  m_flat.Append(pPoint);
}

// The other's cells are emptied too: they would name points this list owns now.
void CFPSwUhrzeitList::MergeFrom(CFPSwUhrzeitList& other) {
  if (&other == this) return;
  CFpmContainerPairLock locks(&m_flat.GetLock(), &other.m_flat.GetLock());
  while (!other.m_flat.IsEmpty()) Add(static_cast<CFPSwUhrzeit*>(other.m_flat.RemoveHead()));
  other.ClearCells();
}

void CFPSwUhrzeitList::ClearCells() {
  for (auto& [key, pCell] : m_cells) delete pCell;
  m_cells.clear();
}

void CFPSwUhrzeitList::RemoveAll() {
  CFpmContainerLock lock(&m_flat.GetLock());
  ClearCells();
  m_flat.RemoveAllPoints();
}

void CFPSwUhrzeitList::Sort() {
  CFpmContainerLock lock(&m_flat.GetLock());
  if (!m_flat.IsSorted()) m_flat.Sort();
  for (auto& [key, pCell] : m_cells) {
    if (!pCell->IsSorted()) pCell->Sort();
  }
}

void CFPSwUhrzeitList::RemoveFromCell(CFPSwUhrzeit* pPoint) {
  const auto it = m_cells.find(pPoint->GetCellKey());
  if (it != m_cells.end()) it->second->RemovePoint(pPoint);
}

template <class Test>
BOOL CFPSwUhrzeitList::RemoveIf(const CLTime& start, const CLTime& end, BOOL bDelete, Test test) {
  if (start.GetTime() > end.GetTime()) return FALSE;
  CFpmContainerLock lock(&m_flat.GetLock());
  BOOL bRemoved = FALSE;
  for (POSITION pos = m_flat.GetHeadPosition(); pos != nullptr;) {
    const POSITION current = pos;
    CFPSwUhrzeit* pPoint = m_flat.GetNextPoint(pos);
    const LONGLONG due = pPoint->GetDueTime().GetTime();
    if (due < start.GetTime() || due > end.GetTime() || !test(*pPoint)) continue;
    m_flat.RemoveAt(current);
    RemoveFromCell(pPoint);
    if (bDelete) delete pPoint;
    bRemoved = TRUE;
  }
  return bRemoved;
}

BOOL CFPSwUhrzeitList::RemoveRange(const CLTime& start, const CLTime& end, BOOL bDelete) {
  return RemoveIf(start, end, bDelete, [](const CFPSwUhrzeit&) { return true; });
}

BOOL CFPSwUhrzeitList::RemoveUserEventRange(const CLTime& start, const CLTime& end, WORD wUserEventId,
                                            BOOL bDelete) {
  return RemoveIf(start, end, bDelete, [wUserEventId](const CFPSwUhrzeit& point) {
    return point.GetEventId() == CFPUhrzeit::kUserEvent && point.GetUserEventId() == wUserEventId;
  });
}

CFPSwUhrzeit* CFPSwUhrzeitList::GetHead() {
  CFpmContainerLock lock(&m_flat.GetLock());
  return m_flat.IsEmpty() ? nullptr : static_cast<CFPSwUhrzeit*>(m_flat.GetHead());
}

CFPSwUhrzeit* CFPSwUhrzeitList::RemoveHead() {
  CFpmContainerLock lock(&m_flat.GetLock());
  if (m_flat.IsEmpty()) return nullptr;
  auto* pPoint = static_cast<CFPSwUhrzeit*>(m_flat.QV_VbaObList::RemoveHead());
  RemoveFromCell(pPoint);
  return pPoint;
}

BOOL CFPSwUhrzeitList::IsEmpty() {
  CFpmContainerLock lock(&m_flat.GetLock());
  return m_flat.IsEmpty();
}
