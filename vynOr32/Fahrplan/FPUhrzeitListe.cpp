#include "vynor/Fahrplan/FPUhrzeitListe.h"

#include <algorithm>
#include <vector>

#include "vynor/Fahrplan/ListenOb.h"

IMPLEMENT_SERIAL(CFPUhrzeitListe, QV_VBABaseCmdTarget, 0)

CFPUhrzeitListe::CFPUhrzeitListe(int nKind) : m_nKind(nKind) { SetElementClass(RUNTIME_CLASS(CFPUhrzeit)); }

CFPUhrzeitListe::~CFPUhrzeitListe() { Clear(); }

void CFPUhrzeitListe::Serialize(CArchive& ar) {
  QV_VbaObList::Serialize(ar);
  SerializeFpmListVersion(ar, 0);
  if (!ar.IsStoring()) ReduceToTimeOfDay();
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

void CFPUhrzeitListe::ReduceToTimeOfDay() {
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    CFPUhrzeit* pTime = GetNextTime(pos);
    if (pTime != nullptr && pTime->GetType() == CFPUhrzeit::kAbsolute) pTime->Time = CLTime(pTime->Time.GetDayTime(), -1);
  }
}

namespace {

bool EarlierTime(const CFPUhrzeit& a, const CFPUhrzeit& b) { return a.Time.GetTime() < b.Time.GetTime(); }

}  // namespace

void CFPUhrzeitListe::SortByTime(BOOL bDescending) {
  SortBy([](const CSortKey& a, const CSortKey& b) { return EarlierTime(*a.pTime, *b.pTime); }, bDescending, nullptr);
}

void CFPUhrzeitListe::Sort(int nKind, BOOL bDescending, const std::function<CString(const CFPUhrzeit&)>& eventText) {
  if (nKind == 2 || nKind == 3) {
    SortByTime(bDescending);
    return;
  }
  if (nKind != 1) return;
  SortBy(
      [](const CSortKey& a, const CSortKey& b) {
        if (a.pTime->GetType() != b.pTime->GetType()) return a.pTime->GetType() < b.pTime->GetType();
        if (a.pTime->GetType() == CFPUhrzeit::kRelative) return a.strEvent.Compare(b.strEvent) < 0;
        return EarlierTime(*a.pTime, *b.pTime);
      },
      bDescending, &eventText);
}

void CFPUhrzeitListe::SortBy(const Less& less, BOOL bDescending, const std::function<CString(const CFPUhrzeit&)>* pEventText) {
  CFpmContainerLock lock(&m_sortLock);
  std::vector<CSortKey> keys;
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    CFPUhrzeit* pTime = GetNextTime(pos);
    keys.push_back({pTime, pEventText != nullptr ? (*pEventText)(*pTime) : CString()});
  }
  std::stable_sort(keys.begin(), keys.end(), [&](const CSortKey& a, const CSortKey& b) { return bDescending ? less(b, a) : less(a, b); });
  RemoveAllPointers();
  for (const CSortKey& key : keys) Append(key.pTime);
}
