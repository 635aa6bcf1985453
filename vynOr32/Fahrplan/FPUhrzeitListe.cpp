#include "vynor/Fahrplan/FPUhrzeitListe.h"

#include <algorithm>
#include <vector>

IMPLEMENT_SERIAL(CFPUhrzeitListe, QV_VBABaseCmdTarget, 0)

CFPUhrzeitListe::CFPUhrzeitListe(int nKind) : m_nKind(nKind) { SetElementClass(RUNTIME_CLASS(CFPUhrzeit)); }

// The object list deletes what it still holds: a pointer list gives its times back first.
CFPUhrzeitListe::~CFPUhrzeitListe() {
  if (m_nKind == kPointers) RemoveAllPointers();
}

void CFPUhrzeitListe::Serialize(CArchive& ar) {
  QV_VbaObList::Serialize(ar);
  if (!ar.IsStoring()) ReduceToReferenceDay();
}

CFPUhrzeit* CFPUhrzeitListe::FindById(DWORD dwId) const {
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    CFPUhrzeit* pTime = GetNextTime(pos);
    if (pTime->Id == dwId) return pTime;
  }
  return nullptr;
}

CFPUhrzeit* CFPUhrzeitListe::FindByTime(const CLTime& time) const {
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    CFPUhrzeit* pTime = GetNextTime(pos);
    if (pTime->Time.GetTime() == time.GetTime()) return pTime;
  }
  return nullptr;
}

BOOL CFPUhrzeitListe::IsTimeFree(const CLTime& time, DWORD dwExceptId) const {
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    const CFPUhrzeit* pTime = GetNextTime(pos);
    if (pTime->Id != dwExceptId && pTime->Time.GetTime() == time.GetTime()) return FALSE;
  }
  return TRUE;
}

void CFPUhrzeitListe::RemoveAllPointers() {
  while (!IsEmpty()) RemoveHead();
}

void CFPUhrzeitListe::Clear() {
  if (m_nKind == kOwning) {
    DeleteAll();
  } else {
    RemoveAllPointers();
  }
}

void CFPUhrzeitListe::SetOwner(void* pOwner) {
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) GetNextTime(pos)->SetOwner(pOwner);
}

void CFPUhrzeitListe::CopyFrom(const CFPUhrzeitListe& other) {
  if (&other == this) return;
  Clear();
  for (POSITION pos = other.GetHeadPosition(); pos != nullptr;) {
    CFPUhrzeit* pTime = other.GetNextTime(pos);
    if (m_nKind == kPointers) {
      Append(pTime);
      continue;
    }
    auto* pCopy = new CFPUhrzeit(pTime->m_pProjekt);
    pCopy->Assign(*pTime);
    Append(pCopy);
  }
}

void CFPUhrzeitListe::ReduceToReferenceDay() {
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    CFPUhrzeit* pTime = GetNextTime(pos);
    if (pTime->GetType() == CFPUhrzeit::kAbsolute) pTime->Time = CLTime(pTime->Time.GetDayTime(), -1);
  }
}

void CFPUhrzeitListe::SortByTime(BOOL bDescending) {
  CFpmContainerLock lock(&m_sortLock);
  std::vector<CFPUhrzeit*> times;
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) times.push_back(GetNextTime(pos));
  std::stable_sort(times.begin(), times.end(), [bDescending](const CFPUhrzeit* a, const CFPUhrzeit* b) {
    return bDescending ? a->Time.GetTime() > b->Time.GetTime() : a->Time.GetTime() < b->Time.GetTime();
  });
  RemoveAllPointers();
  for (CFPUhrzeit* pTime : times) Append(pTime);
}
