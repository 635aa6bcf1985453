/*
 * Runs a driver's channels between the process and the clients that advise them. Under
 * m_csChannels it keeps the channel table, the advise counts of each client, the advises not yet
 * answered and the set of changed channels. Process values, writes and the simulation mark
 * channels as changed; the send methods turn these and the new advises into one list per client
 * and queue it as bytes. The send thread joins queued lists into blocks and delivers them without
 * holding those locks. The threads must have ended before the channels are deleted.
 */
#include "DrvKit32/KanalObj.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>

#include "DrvKit32/DriverServer.h"
#include "DrvKit32/DrvLog.h"
#include "DrvKit32/DrvValueListWriter.h"
#include "DrvKit32/KDAObject.h"
#include "platform/framework_section_hold.h"
#include "platform/objbase.h"
#include "qvtools/IDriverServer.h"
#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_ObjectFile.h"
#include "qvtools/QV_Profile.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/TA.h"

IMPLEMENT_DYNAMIC(CKanalObj, CSrvObj)

bool CChangedChannels::Contains(const WS* pValue) const {
  // Before the first Add there are no slots, and Find needs at least one.
  return !m_Slots.empty() && m_Slots[Find(pValue)] != nullptr;
}

// Every slot taken is freed, at the place noted when it was taken: no probe on the way.
void CChangedChannels::Clear() {
  for (size_t nSlot : m_OrderSlots) m_Slots[nSlot] = nullptr;
  m_Order.clear();
  m_OrderSlots.clear();
}

// Starts with 64 slots and doubles. The number must stay a power of two, as the shift is 64 less
// its exponent: 58 for 64 slots, 57 for 128.
void CChangedChannels::Grow() {
  const size_t nSlots = std::max<size_t>(64, 2 * m_Slots.size());
  m_Slots.assign(nSlots, nullptr);
  m_nShift = 64 - static_cast<unsigned>(std::countr_zero(nSlots));
  for (size_t n = 0; n < m_Order.size(); ++n) {
    // The noted slots must follow each move, because Clear empties exactly those.
    m_OrderSlots[n] = Find(m_Order[n]);
    m_Slots[m_OrderSlots[n]] = m_Order[n];
  }
}

// Returns the channel's new count, so that the caller recognises the client's first advise by a 1.
// A channel is counted either in the dense array or in the table, not in both.
int CAdviseCounts::Add(DWORD dwChannel) {
  if (int* pCount = DenseCount(dwChannel)) {
    if (*pCount == 0) ++m_nCount;
    return ++*pCount;
  }
  // The table grows before the search, since growing moves the slots. It stays half full at most:
  // 16 slots take 8 channels, and the ninth makes 2 * 9 = 18 > 16 and doubles them.
  if (2 * (m_nHashed + 1) > m_Slots.size()) Rehash(std::max<size_t>(16, 2 * m_Slots.size()));
  Slot& slot = m_Slots[Find(dwChannel)];
  // A count of 0 marks a free slot; there is no other mark.
  if (slot.nCount == 0) {
    slot.dwChannel = dwChannel;
    ++m_nHashed;
    ++m_nCount;
  }
  return ++slot.nCount;
}

// True only if the last advise of the channel went; an unknown channel and one still advised give
// false.
bool CAdviseCounts::Release(DWORD dwChannel) {
  if (dwChannel < m_Dense.size()) {
    int& nCount = m_Dense[dwChannel];
    if (nCount == 0 || --nCount > 0) return false;
    --m_nCount;
    return true;
  }
  if (m_Slots.empty()) return false;
  size_t i = Find(dwChannel);
  if (m_Slots[i].nCount == 0 || --m_Slots[i].nCount > 0) return false;
  --m_nHashed;
  --m_nCount;
  // The entries after the freed slot move back over it unless their own slot lies between, so
  // that no probe meets a free slot before its channel.
  const size_t nMask = m_Slots.size() - 1;
  for (size_t j = (i + 1) & nMask; m_Slots[j].nCount != 0; j = (j + 1) & nMask) {
    const size_t nHome = Home(m_Slots[j].dwChannel);
    // Compares how far the entry lies from its home with how far it lies from the free slot. With
    // slot 3 freed, an entry in slot 4 with home 3 moves back (1 >= 1), while one with home 4
    // stays (0 < 1). The mask makes this hold across the table's end too.
    if (((j - nHome) & nMask) >= ((j - i) & nMask)) {
      m_Slots[i] = m_Slots[j];
      i = j;
    }
  }
  // This is the last place left open, which is not always the one released.
  m_Slots[i].nCount = 0;
  return true;
}

bool CAdviseCounts::Contains(DWORD dwChannel) const {
  if (dwChannel < m_Dense.size()) return m_Dense[dwChannel] != 0;
  return !m_Slots.empty() && m_Slots[Find(dwChannel)].nCount != 0;
}

void CAdviseCounts::Reserve(size_t nCount) {
  // Noted even if no table exists, since GrowDense passes it on when it picks the array's size.
  m_nRoom = nCount;
  // Channels that the dense array does not take, once some came, get their room in the table.
  if (m_nHashed == 0) return;
  // For 100 channels the loop stops at 256 slots, the first power of two not below 200.
  size_t nSlots = 16;
  while (nSlots < 2 * nCount) nSlots *= 2;
  if (nSlots > m_Slots.size()) Rehash(nSlots);
}

// Each channel beyond the array first gives the array a chance to grow; null tells the caller to
// use the table.
int* CAdviseCounts::DenseCount(DWORD dwChannel) {
  if (dwChannel >= m_Dense.size()) GrowDense(dwChannel);
  return dwChannel < m_Dense.size() ? &m_Dense[dwChannel] : nullptr;
}

void CAdviseCounts::GrowDense(DWORD dwChannel) {
  // An array slot takes half a table slot's bytes and the table is half full at most.
  constexpr size_t kRatio = 4;
  const size_t nSize = DrvDenseTarget(dwChannel, m_Dense.size(), m_nRoom);
  // A cheap test first: if the array would not pay even with all channels inside it, the walk over
  // the table is spared.
  if (!DrvDensePays(nSize, m_nCount + 1, kRatio) || m_nCount < m_nNextDenseTry) return;
  // Channels already in the array, the new one, and those of the table that would move into the
  // array.
  size_t nUsed = m_nCount - m_nHashed + 1;
  for (const Slot& slot : m_Slots) nUsed += slot.nCount != 0 && slot.dwChannel < nSize;
  if (!DrvDensePays(nSize, nUsed, kRatio)) {
    // The table is counted again once it has grown a good deal.
    m_nNextDenseTry = 2 * m_nCount;
    return;
  }
  m_Dense.reserve(nSize);
  m_Dense.resize(nSize, 0);
  if (m_nHashed == 0) return;
  // The table is filled anew instead of freeing single slots, because a slot freed in the middle
  // would cut off the entries probed past it.
  std::vector<Slot> old(m_Slots.size(), Slot{0, 0});
  old.swap(m_Slots);
  m_nHashed = 0;
  for (const Slot& slot : old) {
    if (slot.nCount == 0) continue;
    if (slot.dwChannel < nSize) {
      // Once the array covers a number, Release and Contains look only there, so its count has to
      // move over now.
      m_Dense[slot.dwChannel] = slot.nCount;
      continue;
    }
    m_Slots[Find(slot.dwChannel)] = slot;
    ++m_nHashed;
  }
}

// The multiplication spreads neighbouring channel numbers. The mask requires a power of two as the
// number of slots.
size_t CAdviseCounts::Home(DWORD dwChannel) const {
  return static_cast<size_t>((dwChannel * 0x9E3779B97F4A7C15ull) >> 32) & (m_Slots.size() - 1);
}

// Returns the channel's slot or the free one where it belongs. The table must exist and have a
// free slot, or the loop would not end; the limit in Add takes care of that.
size_t CAdviseCounts::Find(DWORD dwChannel) const {
  const size_t nMask = m_Slots.size() - 1;
  size_t i = Home(dwChannel);
  while (m_Slots[i].nCount != 0 && m_Slots[i].dwChannel != dwChannel) i = (i + 1) & nMask;
  return i;
}

// nSlots must be a power of two with room for the entries. The counts move unchanged, so m_nHashed
// stays right.
void CAdviseCounts::Rehash(size_t nSlots) {
  std::vector<Slot> old(nSlots, Slot{0, 0});
  old.swap(m_Slots);
  for (const Slot& slot : old)
    if (slot.nCount != 0) m_Slots[Find(slot.dwChannel)] = slot;
}

void CPendingAdvises::Reserve(size_t nMore) {
  const size_t nNeeded = m_Values.size() + nMore;
  if (nNeeded <= m_Values.capacity()) return;
  // Growing at least to the double keeps many small calls from copying each time: with room for
  // 100, 90 entries and 20 more get 200, not 110.
  const size_t nRoom = std::max(nNeeded, 2 * m_Values.capacity());
  m_Channels.reserve(nRoom);
  m_Values.reserve(nRoom);
}

// Out of order, the entry is appended and sorted in later, so that many such advises cost one
// sort.
void CPendingAdvises::Set(DWORD dwChannel, WS* pValue) {
  // A channel above the last one is simply appended and keeps the order, which is the cheap case.
  // Only a smaller or equal one is searched for.
  if (m_bSorted && !m_Channels.empty() && dwChannel <= m_Channels.back()) {
    if (const size_t n = Slot(dwChannel); n != kNone) {
      // Setting a channel whose entry was removed fills the gap again.
      if (m_Values[n] == nullptr) --m_nGaps;
      m_Values[n] = pValue;
      return;
    }
    // From now on entries are appended without a search, so a channel may stand in the arrays
    // twice until Normalize runs.
    m_bSorted = false;
  }
  m_Channels.push_back(dwChannel);
  m_Values.push_back(pValue);
}

void CPendingAdvises::Remove(DWORD dwChannel) {
  const size_t n = Find(dwChannel);
  if (n == kNone) return;
  // The entry stays as a gap with a null value, which spares moving the arrays. Of 5 entries, the
  // third gap gives 6 > 5 and closes them.
  m_Values[n] = nullptr;
  // Gaps are closed once they outnumber the channels, so that many removals without a walk
  // between them do not keep the array long.
  if (2 * ++m_nGaps > m_Values.size()) TakeOut([](WS*) { return false; });
}

bool CPendingAdvises::Contains(DWORD dwChannel) { return Find(dwChannel) != kNone; }

bool CPendingAdvises::IsEmpty() {
  // The number of gaps is exact only after sorting, as doubled channels may hide some.
  Normalize();
  return m_nGaps == m_Values.size();
}

void CPendingAdvises::Normalize() {
  if (m_bSorted) return;
  // Indexes of 32 bits are enough up to that many entries and take half the memory of size_t on a
  // 64-bit system.
  if (m_Channels.size() > std::numeric_limits<uint32_t>::max()) {
    SortInPlace<size_t>();
  } else {
    SortInPlace<uint32_t>();
  }
  // Of equal channels the last one set holds, and a gap before it is gone.
  size_t nKept = 0;
  for (size_t n = 0; n < m_Channels.size(); ++n) {
    // Set 5:A, 3:B, 5:C sorts to 3:B, 5:A, 5:C and ends as 3:B, 5:C.
    if (nKept != 0 && m_Channels[nKept - 1] == m_Channels[n]) {
      m_Values[nKept - 1] = m_Values[n];
      continue;
    }
    m_Channels[nKept] = m_Channels[n];
    m_Values[nKept++] = m_Values[n];
  }
  m_Channels.resize(nKept);
  m_Values.resize(nKept);
  // Counted again, since merging may have dropped gaps or put values in their place.
  m_nGaps = static_cast<size_t>(std::count(m_Values.begin(), m_Values.end(), nullptr));
  m_bSorted = true;
}

// The entries in channel order, those of one channel in the order they were set. Only the
// permutation is extra memory: a project's first advises come to many entries, and copies of
// both arrays beside them would raise the peak that the advise reaches.
template <class INDEX>
void CPendingAdvises::SortInPlace() {
  std::vector<INDEX> order(m_Channels.size());
  for (size_t n = 0; n < order.size(); ++n) order[n] = static_cast<INDEX>(n);
  // std::sort does not keep equal entries in order, so the index decides between them; Normalize
  // relies on the last one set coming last.
  std::sort(order.begin(), order.end(), [&](INDEX a, INDEX b) {
    return m_Channels[a] != m_Channels[b] ? m_Channels[a] < m_Channels[b] : a < b;
  });
  // Entry n takes the one at order[n]: each cycle of the permutation moves round once, and a
  // place filled is marked by order[n] == n.
  for (size_t nStart = 0; nStart < order.size(); ++nStart) {
    if (order[nStart] == nStart) continue;
    // The cycle overwrites its first entry, so that is put aside. For order 2, 0, 1, place 0 takes
    // entry 2, place 2 takes entry 1, and place 1 gets the saved entry 0.
    const DWORD dwChannel = m_Channels[nStart];
    WS* const pValue = m_Values[nStart];
    size_t n = nStart;
    for (;;) {
      const size_t nFrom = order[n];
      order[n] = static_cast<INDEX>(n);
      if (nFrom == nStart) {
        m_Channels[n] = dwChannel;
        m_Values[n] = pValue;
        break;
      }
      m_Channels[n] = m_Channels[nFrom];
      m_Values[n] = m_Values[nFrom];
      n = nFrom;
    }
  }
}

// Finds gaps too, which Set needs in order to fill them; Find leaves them out.
size_t CPendingAdvises::Slot(DWORD dwChannel) {
  Normalize();
  const auto it = std::lower_bound(m_Channels.begin(), m_Channels.end(), dwChannel);
  return it != m_Channels.end() && *it == dwChannel ? static_cast<size_t>(it - m_Channels.begin()) : kNone;
}

size_t CPendingAdvises::Find(DWORD dwChannel) {
  const size_t n = Slot(dwChannel);
  return n != kNone && m_Values[n] != nullptr ? n : kNone;
}

namespace {

constexpr ULONGLONG kOffStatusClears =
    DrvBit(DRV_BIT_SPONT) | DrvBit(DRV_BIT_GI) | DrvBit(DRV_BIT_INVALID) | DrvBit(DRV_BIT_T_EXTERN);
constexpr LPCTSTR kSimulLong = u"Simulator String sehr sehr Lange";
constexpr LPCTSTR kSimulShort = u"Simulator String kurz";

// Every element of the value: an empty text (string kinds) or 0.
void FillEmpty(WS& value) {
  const LONG count = value.dwGetArrSize() > 1 ? static_cast<LONG>(value.dwGetArrSize()) : 1;
  // The array must exist before its elements are written by index.
  if (count > 1 && !value.bIsArray()) value.bCreateArray();
  for (LONG i = 0; i < count; ++i) {
    if (value.IsString())
      value.SetWert(u"", i);
    else
      value.SetWert(0.0, false, i);
  }
}

// One step of the counting simulation for a numeric element.
double CountingStep(WORD wType, double v, double h) {
  switch (wType) {
    case QV_TYPE_BOOL:
      return v >= 1.0 ? 0.0 : 1.0;
    case QV_TYPE_USINT:
    case QV_TYPE_SINT:
    case QV_TYPE_BYTE:
      return v >= 255.0 ? 0.0 : v + h + 1.0;
    case QV_TYPE_TIME:
    case QV_TYPE_TOD:
      return v >= 1440000.0 ? 0.0 : v + h + 1.0;
    case QV_TYPE_DATE:
      return v >= 65535.0 ? 0.0 : v + h + 1.0;
    case QV_TYPE_DATE_AND_TIME:
      // Here the step beyond the hysteresis is a sixtieth.
      return v >= 65535.0 ? 0.0 : v + h + 1.0 / 60.0;
    default:
      break;
  }
  // Text and type numbers outside the numeric range come back unchanged.
  if ((wType >= QV_TYPE_STRING && wType <= QV_TYPE_STRANGWORT4) || wType == QV_TYPE_WSTRING || wType < 1 ||
      wType > QV_TYPE_DWORD)
    return v;
  return v >= 65535.0 ? 0.0 : v + h + 1.0;
}

// Value lists grow to tens of kilobytes; their memory file grows in big steps.
constexpr UINT kSerializeGrowBytes = 16384;

// A memory file on a byte vector: a list is stored straight into the buffer that goes to the
// send queue, which keeps its memory from list to list. The file starts empty on the bytes of
// the vector's last list, which it overwrites instead of clearing them first; the vector ends
// as long as the file.
class CByteVectorFile : public CMemFile {
 public:
  explicit CByteVectorFile(std::vector<BYTE>& bytes) : CMemFile(kSerializeGrowBytes), m_bytes(bytes) {
    // An empty vector has no memory to offer; the first write then gets it through GrowFile.
    if (!m_bytes.empty()) UseVector();
  }
  // The vector gets its final length only here, so its user must end the file's life before
  // reading the bytes.
  ~CByteVectorFile() override { m_bytes.resize(m_nFileSize); }
  CByteVectorFile(const CByteVectorFile&) = delete;
  CByteVectorFile& operator=(const CByteVectorFile&) = delete;

 protected:
  // Grows by whole steps, as the framework's memory file does; the memory stays the vector's.
  void GrowFile(SIZE_T dwNewLen) override {
    if (dwNewLen <= m_nBufferSize) return;
    // Rounded up to whole steps: an empty file asked for 20000 bytes gets two steps, 32768.
    const SIZE_T steps = (dwNewLen - m_nBufferSize + m_nGrowBytes - 1) / m_nGrowBytes;
    // Checked before multiplying, so the new size cannot overflow.
    if (steps > (m_bytes.max_size() - m_nBufferSize) / m_nGrowBytes) AfxThrowMemoryException();
    try {
      m_bytes.resize(m_nBufferSize + steps * m_nGrowBytes);
    } catch (const std::bad_alloc&) {
      AfxThrowMemoryException();
    }
    UseVector();
  }

 private:
  void UseVector() {
    m_lpBuffer = m_bytes.data();
    m_nBufferSize = m_bytes.size();
    // The memory belongs to the vector, so the base class must not free it.
    m_bAutoDelete = FALSE;
  }

  std::vector<BYTE>& m_bytes;
};

// The update pass's lists take their nodes in blocks of this many.
constexpr INT_PTR kSendListBlock = 256;
// The sent lists' buffers kept for the next lists.
constexpr size_t kSpareBuffers = 16;

}  // namespace

CKanalObj::CKanalObj()
    : m_nDriverQue(QV_GetPrivateProfileInt(u"RT", u"DRIVER_QUE", 0, u"VYNOR6.INI")),
      m_ullAliveDeadline(GetTickCount64() + DRV_ALIVE_PERIOD) {
  m_SendThread.SetThreadName(u"ThreadSendDatenAnClient");
  m_SimulThread.SetThreadName(u"UpdateSimul");
}

CKanalObj::~CKanalObj() {
  // The threads work on the channels and the poke list and have to be gone before both are
  // emptied.
  EndThreads();
  m_Channels.ForEach([](DWORD, WS* pValue) { delete pValue; });
  CSingleLock lock(&m_PokeList.Section(), TRUE);
  while (!m_PokeList.IsEmpty()) delete m_PokeList.RemoveHead();
}

BOOL CKanalObj::Init(CDrvInit* pCmd) {
  const DWORD dwTopology = pCmd->GetNetTopology();
  if (pCmd->GetRT() && dwTopology != 1 && dwTopology != 2 && dwTopology != 4 && pCmd->GetTOImageAlign() != 0) {
    const DWORD dwDeadline = GetTickCount() + pCmd->GetTOImageAlign();
    // Zero means that there is no deadline, so a tick sum that wraps to exactly 0 becomes 1.
    m_dwValueImageDeadline = dwDeadline == 0 ? 1 : dwDeadline;
  }
  return CSrvObj::Init(pCmd);
}

DWORD CKanalObj::FirstClientCookie() {
  CSingleLock lock(&m_csChannels, TRUE);
  return m_pServer ? m_pServer->FirstCookie() : 0;
}

WS* CKanalObj::CreateChannel(const CDrvVariable& variable) {
  auto* pValue = new WS(variable.GetDatenart(), variable.GetPvID(), variable.GetAddressInfo(), variable.GetKanalTyp(),
                        std::max<DWORD>(variable.GetArrSize(), 1));
  pValue->SetHysteresePlus(variable.GetRHystPlus());
  pValue->SetHystereseMinus(variable.GetRHystMinus());
  pValue->GetSetPrioritaet() = variable.GetUpdatePrioritaet();
  pValue->SetNormalZustandAkt(variable.GetNormalZustand() != 0);
  if (variable.GetKdaAktiv()) {
    pValue->GetSetKDAKanal() = 1;
    pValue->SetKDAObject(new CKDAObject(*this, *pValue));
  }
  return pValue;
}

WS* CKanalObj::EnsureChannel(CDrvVariableRef& variable, int& nValuesReady, BOOL bAdvise) {
  CSingleLock lock(&m_csChannels, TRUE);
  return EnsureChannelHeld(variable, nValuesReady, bAdvise);
}

// The caller holds m_csChannels. nValuesReady is only lowered to 0 here and not raised, so callers
// start it at 1, and one channel still waiting for its value is enough for 0.
WS* CKanalObj::EnsureChannelHeld(CDrvVariableRef& variable, int& nValuesReady, BOOL bAdvise) {
  WS* pValue = m_Channels.Find(variable.GetPvID());
  const bool bNew = pValue == nullptr;
  BOOL bFromImage = FALSE;
  if (bNew) {
    if (variable.GetUpdatePrioritaet() >= m_byPrioCount) {
      // Priorities run from 0 to m_byPrioCount - 1: with 4 of them, a 5 becomes 3. The variable
      // itself is changed, so the new channel gets the corrected one.
      variable.SetUpdatePrioritaet(static_cast<BYTE>(m_byPrioCount - 1));
      CString text;
      text.Format(u"Priority for variable %s channel %u too high! Use maximum possible priority!",
                  variable.GetName().GetString(), variable.GetPvID());
      LogDriverError(__LINE__, text);
    }
    pValue = CreateChannel(variable);
    if (pValue == nullptr) {
      CString text;
      text.Format(u"Can't create new channel %u for variable %s!", variable.GetPvID(), variable.GetName().GetString());
      LogDriverError(__LINE__, text);
      return nullptr;
    }
    m_Channels.Set(variable.GetPvID(), pValue);
    bFromImage = RestoreChannelImage(*pValue);
  }
  if (bNew && !bFromImage) {
    RequestUpdate();
    // In simulation or while stopped the channel does not wait for the process: it gets an empty
    // value, a status and a time at once, which NotSendable asks for.
    if (m_bSimulation || m_bStopped) {
      WS& value = *pValue;
      value.SetStatus(value.GetStatus() | (m_bSimulation ? DrvBit(DRV_BIT_SPONT) : DrvBit(DRV_BIT_OFF)));
      FillEmpty(value);
      value.SetStatus(value.GetStatus() | DrvBit(DRV_BIT_T_INTERN));
      value.SetDrvTime();
    }
  }
  // Counted before the activation below, so that ActivateChannel sees the channel as advised and
  // active.
  if (bAdvise) {
    pValue->IncAdviseCnt();
    pValue->GetSetAktiv() = 1;
  }
  // ActivateChannel runs only if the channel is not a status variable that the first call has
  // already served.
  const BOOL bDelivered = AdviseStatusVariable(pValue, TRUE) || ActivateChannel(pValue);
  if (!bDelivered && !m_bSimulation && !bFromImage) nValuesReady = 0;
  return pValue;
}

// Returns 1 if the values of the listed channels are ready and 0 if one is still awaited or a
// channel could not be made. The new advises wait in m_NewAdvises until SendNewAdvises delivers
// their first value.
int CKanalObj::AdviseChannels(DWORD dwCookie, std::vector<CDrvVariableRef*>& variables) {
  int nValuesReady = 1;
  bool bAny = false;
  bool bReserved = false;
  bool bPendingReserved = false;
  // The variables of a list come kind by kind: the catalogue is asked once per kind.
  DWORD dwKnownKey = 0;
  int nKnownChanges = -1;
  CSingleLock lock(&m_csChannels, TRUE);
  if (m_Channels.IsEmpty()) m_Channels.Reserve(variables.size());
  for (CDrvVariableRef* pVariable : variables) {
    const DWORD dwKey = CDrvPrimObj::GetKey(pVariable->GetDatenart(), pVariable->GetKanalTyp());
    if (dwKey != dwKnownKey || nKnownChanges != m_nCatalogueChanges.load()) {
      // The change counter is read before the lookup, so a change of the catalogue in between
      // makes the next variable ask again.
      const int nChanges = m_nCatalogueChanges.load();
      // A variable of an unknown kind is passed over and does not make the call fail.
      if (FindPrimObj(dwKey) == nullptr) continue;
      dwKnownKey = dwKey;
      nKnownChanges = nChanges;
    }
    bAny = true;
    // Cookie 0 belongs to no client: the channel is made but not counted as advised.
    WS* pValue = EnsureChannelHeld(*pVariable, nValuesReady, dwCookie != 0);
    if (pValue == nullptr) {
      CString text;
      text.Format(u"Can't advise variable %s", pVariable->GetName().GetString());
      LogDriverError(__LINE__, text);
      return 0;
    }
    auto& advised = m_Advises[dwCookie];
    // The client's advises are only counted and looked up: room for the whole list at once
    // spares the table its growing steps.
    if (!bReserved) advised.Reserve(advised.GetCount() + variables.size());
    bReserved = true;
    // Repeated advises of one client only raise its count; the first value is sent once.
    if (advised.Add(pVariable->GetPvID()) != 1) continue;
    CPendingAdvises& pending = m_NewAdvises[dwCookie];
    if (!bPendingReserved) pending.Reserve(variables.size());
    bPendingReserved = true;
    pending.Set(pVariable->GetPvID(), pValue);
  }
  if (bAny && m_bStopped && nValuesReady == 0) UpdatePass();
  return nValuesReady;
}

// Takes back one advise per listed channel, in the channel's own count over its clients and in the
// count of this client.
void CKanalObj::UnadviseChannels(DWORD dwCookie, const CArray<DWORD, DWORD>& channels) {
  CSingleLock lock(&m_csChannels, TRUE);
  for (INT_PTR i = 0; i < channels.GetSize(); ++i) {
    const DWORD dwChannel = channels[i];
    WS* pValue = m_Channels.Find(dwChannel);
    if (pValue == nullptr || FindVariable(dwChannel) == nullptr) continue;
    if (dwCookie == 0) continue;
    if (pValue->GetAdviseCnt() > 0) pValue->DecAdviseCnt();
    auto client = m_Advises.find(dwCookie);
    if (client != m_Advises.end()) {
      // Only the client's last advise of the channel ends its wait for a first value.
      if (client->second.Release(dwChannel)) {
        auto waiting = m_NewAdvises.find(dwCookie);
        if (waiting != m_NewAdvises.end()) waiting->second.Remove(dwChannel);
      }
      // A client without advises leaves the map, so the send methods no longer build lists for it.
      if (client->second.IsEmpty()) m_Advises.erase(client);
    }
    // With the last advise of the last client the channel goes inactive. It is released only if
    // DeactivateChannel did not deal with it.
    if (pValue->GetAdviseCnt() == 0) {
      pValue->GetSetAktiv() = 0;
      if (!m_bProcessOff && !DeactivateChannel(pValue)) ReleaseChannel(pValue);
    }
  }
}

void CKanalObj::Unadvise(DWORD dwCookie, CDrvCmdUnAdviseVar* pCmd) {
  // Logged before the base class works the command off, so the records show the counts from before
  // the unadvise.
  if (DrvLogLevel(DRV_LOG_TRACE)) {
    const CString& strVerb = pCmd->GetVerbName();
    CDrvLogRecord(DRV_LOG_TRACE, __LINE__).Text(DRV_FIELD_CONNECTION, strVerb);
    const CArray<DWORD, DWORD>& channels = pCmd->GetArrVar();
    for (INT_PTR i = 0; i < channels.GetSize(); ++i) LogUnadvise(dwCookie, channels[i], strVerb);
  }
  CSrvObj::Unadvise(dwCookie, pCmd);
}

void CKanalObj::LogUnadvise(DWORD dwCookie, DWORD dwChannel, const CString& strVerb) {
  CString count(u"?");
  {
    CSingleLock lock(&m_csChannels, TRUE);
    if (WS* pChannel = FindChannel(dwChannel)) count.Format(u"%hd", static_cast<short>(pChannel->GetAdviseCnt()));
  }
  CDrvLogRecord record(DRV_LOG_TRACE, __LINE__);
  CSingleLock lock(&m_csVariables, TRUE);
  const CDrvVariableRef* pVariable = m_Variables.Find(dwChannel);
  if (pVariable == nullptr) {
    record.Number(DRV_FIELD_PVID, dwChannel).Text(DRV_FIELD_NAME, u"<unknown>");
    return;
  }
  record.Variable(*pVariable)
      .Text(DRV_FIELD_ADVISECNT, count)
      .Number(DRV_FIELD_REFCNT, static_cast<DWORD>(pVariable->GetRefCount()))
      .Number(DRV_FIELD_COOKIE, dwCookie)
      .Text(DRV_FIELD_CONNECTION, strVerb);
}

void CKanalObj::Stop(BOOL bChannelThread) {
  {
    CSingleLock lock(&m_csChannels, TRUE);
    m_Channels.ForEach([](DWORD, WS* pValue) {
      // Channels without an advise go inactive before the base class stops the driver.
      if (pValue->GetAdviseCnt() == 0) pValue->GetSetAktiv() = 0;
    });
  }
  CSrvObj::Stop(bChannelThread);
}

// The lock ends with this call. A caller that goes on using the pointer must hold m_csChannels
// itself, or the channel may be released meanwhile.
WS* CKanalObj::FindChannel(DWORD dwChannel) {
  CSingleLock lock(&m_csChannels, TRUE);
  return m_Channels.Find(dwChannel);
}

BOOL CKanalObj::CopyChannel(DWORD dwChannel, WS& copy) {
  CSingleLock lock(&m_csChannels, TRUE);
  const WS* pValue = m_Channels.Find(dwChannel);
  if (pValue == nullptr) return FALSE;
  copy = *pValue;
  return TRUE;
}

void CKanalObj::MarkChanged(WS* pValue) {
  // A value block's channel is not reported by its own value; its elements travel in the block's
  // lists.
  if (pValue->GetSetKDAKanal()) return;
  const CSectionHold lock(m_csChannels);
  m_Changed.Add(pValue);
}

BOOL CKanalObj::IsChanged(WS* pValue) {
  CSingleLock lock(&m_csChannels, TRUE);
  return m_Changed.Contains(pValue);
}

// Has a side effect: an empty value is replaced by a space or 0, so that it can be stored. Time 0
// or status 0 means that no value has arrived yet.
BOOL CKanalObj::NotSendable(WS& value) {
  if (value.GetWert().vt == VT_EMPTY) {
    if (value.IsString())
      value.SetWert(u" ");
    else
      value.SetWert(0.0);
  }
  return value.GetTimeSek() == 0 || value.GetStatus() == 0;
}

// The send side.

BOOL CKanalObj::SerializeValues(SL& values, std::vector<BYTE>& bytes) {
  QV_CSerialize context(nullptr, QV_CSerialize::NilUuid, m_wProjektVersion);
  BOOL bStored;
  {
    CByteVectorFile file(bytes);
    bStored = c_funktionSerializeObjectInFile(&file, &values, &context);
  }
  if (!bStored) bytes.clear();
  return !bytes.empty();
}

std::vector<BYTE> CKanalObj::TakeSpareBuffer() {
  CSingleLock lock(&m_csSendQueue, TRUE);
  if (m_SpareBuffers.empty()) return {};
  // The buffer keeps its old bytes and length, which CByteVectorFile and the list writer overwrite
  // and then cut.
  std::vector<BYTE> bytes = std::move(m_SpareBuffers.back());
  m_SpareBuffers.pop_back();
  return bytes;
}

// The caller holds m_csSendQueue. Beyond 16 kept buffers this one stays with the caller and is
// freed there.
void CKanalObj::KeepSpareBuffer(std::vector<BYTE>&& bytes) {
  if (m_SpareBuffers.size() < kSpareBuffers) m_SpareBuffers.push_back(std::move(bytes));
}

void CKanalObj::LogQueuedValues(SL& values, DWORD dwCookie) {
  if (!DrvLogLevel(DRV_LOG_TRACE)) return;
  POSITION pos = values.GetHeadPosition();
  while (pos) {
    const W* pValue = static_cast<const W*>(values.GetNext(pos));
    const auto* pWS = dynamic_cast<const WS*>(pValue);
    CString name;
    if (!pWS || !GetVariableName(pWS->GetKanalNummer(), name)) name = u"<unknown>";
    CDrvLogRecord(DRV_LOG_TRACE, __LINE__)
        .Number(DRV_FIELD_PVID, pWS ? pWS->GetKanalNummer() : 0)
        .Text(DRV_FIELD_NAME, name)
        .Address(pWS ? pWS->GetAddressInfo() : nullptr)
        .Value(*pValue)
        .Real(DRV_FIELD_TIME, static_cast<double>(pValue->GetTimeSek()) + pValue->GetTimeMilliSek() / 1000.0)
        .Number(DRV_FIELD_COOKIE, dwCookie);
  }
}

void CKanalObj::QueueValueList(SL& values, DWORD dwCookie) {
  if (m_bTerminated) return;
  LogQueuedValues(values, dwCookie);
  QueueStored(values, SendEntry{dwCookie, TakeSpareBuffer()});
}

void CKanalObj::QueueValues(const std::vector<WS*>& values, DWORD dwCookie) {
  if (m_bTerminated) return;
  SendEntry entry{dwCookie, TakeSpareBuffer()};
  // The direct writer comes first. While tracing, or with a value it cannot write, the values go
  // through a real list, which the log and the serializer need.
  if (!DrvLogLevel(DRV_LOG_TRACE) && ListWriter().Write(values, entry.bytes, entry.nRecords)) {
    entry.dwValues = static_cast<DWORD>(values.size());
    Enqueue(std::move(entry));
    return;
  }
  SL list(kSendListBlock);
  for (WS* pValue : values) list.AddTail(pValue);
  LogQueuedValues(list, dwCookie);
  QueueStored(list, std::move(entry));
  list.RemoveAll();  // the channels stay the driver's
}

const CPlainValueListWriter& CKanalObj::ListWriter() {
  // The writer's checks in its constructor cost a few stored lists, so it is kept until the
  // project version changes. The methods calling QueueValues hold m_csChannels, which keeps two
  // threads from replacing it at once.
  if (!m_pListWriter || m_pListWriter->GetProjectVersion() != m_wProjektVersion)
    m_pListWriter = std::make_unique<CPlainValueListWriter>(m_wProjektVersion);
  return *m_pListWriter;
}

void CKanalObj::QueueStored(SL& values, SendEntry&& entry) {
  // An attempt of the direct writer may have left a record position behind, so both fields start
  // anew.
  entry.nRecords = 0;
  entry.dwValues = 0;
  // A list that cannot be stored is not queued; its buffer goes with the entry.
  if (!SerializeValues(values, entry.bytes)) return;
  FindRecords(entry, values);
  Enqueue(std::move(entry));
}

// A limit below 1 means no limit. Otherwise a full queue drops the new list and keeps the older
// ones: with limit 3, the fourth is lost. The runtime is told when the queue fills and when it
// accepts again, not for each list.
void CKanalObj::Enqueue(SendEntry&& entry) {
  DWORD dwNotice = 0;
  {
    CSingleLock lock(&m_csSendQueue, TRUE);
    if (m_nDriverQue < 1 || m_SendQueue.size() < static_cast<size_t>(m_nDriverQue)) {
      m_SendQueue.push_back(std::move(entry));
      if (m_bOverflow) {
        m_bOverflow = FALSE;
        dwNotice = DRIVER_STATUS_QUEUE_ACCEPTS;
      }
    } else {
      KeepSpareBuffer(std::move(entry.bytes));
      if (!m_bOverflow) {
        m_bOverflow = TRUE;
        dwNotice = DRIVER_STATUS_QUEUE_FULL;
      }
    }
    if (dwNotice) m_QueueNotices.push_back(dwNotice);
  }
  // The caller holds the driver's locks here, which a call of the runtime's main thread may
  // wait for: the send thread tells the runtime, holding none.
  if (dwNotice) m_SendThread.SetEvent();
}

void CKanalObj::SendQueueNotices() {
  std::vector<DWORD> notices;
  {
    CSingleLock lock(&m_csSendQueue, TRUE);
    // Swapped out under the lock and sent without it, so that a slow receiver does not hold up the
    // threads that queue values.
    notices.swap(m_QueueNotices);
  }
  for (DWORD dwNotice : notices) SendStatus(dwNotice);
}

void CKanalObj::SendValueListToAdvisers(DWORD dwChannel, SL& values) {
  CSingleLock lock(&m_csChannels, TRUE);
  // The list is stored anew for each client that advises the channel, since each entry carries one
  // cookie.
  for (const auto& client : m_Advises)
    if (client.second.Contains(dwChannel)) QueueValueList(values, client.first);
}

void CKanalObj::SendAnswer(WP* pRecord) {
  TakeAnswerStatus(*pRecord);
  SL list;
  list.AddTail(pRecord);
  SendValueListToAdvisers(pRecord->GetKanalNummer(), list);
}

BOOL CKanalObj::TakeMaskedStatus(WS& channel, const W& record, ULONGLONG mask) {
  // The XOR leaves the differing bits and the mask picks those that count. Channel 0110, record
  // 0011 and mask 0001 differ in the last bit, and the channel becomes 0111.
  if (((channel.GetStatus() ^ record.GetStatus()) & mask) == 0) return FALSE;
  channel.SetStatus((channel.GetStatus() & ~mask) | (record.GetStatus() & mask));
  return TRUE;
}

void CKanalObj::TakeAnswerStatus(const WP& record) {
  CSingleLock lock(&m_csChannels, TRUE);
  WS* pChannel = FindChannel(record.GetKanalNummer());
  if (pChannel == nullptr || !TakeMaskedStatus(*pChannel, record, record.GetStatusMaske())) return;
  pChannel->SetDrvTime();
  MarkChanged(pChannel);
}

void CKanalObj::SendQueuedValues() {
  CSingleLock lock(&m_csChannels, TRUE);
  if (m_ValueQueue.empty()) return;
  // The telegram number rises before the values are written, so the queued bytes carry the new
  // one.
  for (WS* pValue : m_ValueQueue) ++pValue->GetSetTelegrNr();
  QueueValues(m_ValueQueue, FirstClientCookie());
  m_ValueQueue.clear();
}

void CKanalObj::SendChangedValues() {
  CSingleLock lock(&m_csChannels, TRUE);
  if (m_Changed.IsEmpty()) return;
  // A member vector serves as the list, so its memory lasts from pass to pass; m_csChannels guards
  // it.
  std::vector<WS*>& list = m_SendValues;
  for (const auto& client : m_Advises) {
    if (m_bTerminated) break;
    const auto waiting = m_NewAdvises.find(client.first);
    list.clear();
    for (WS* pValue : m_Changed.InOrder()) {
      const DWORD dwChannel = pValue->GetKanalNummer();
      if (!client.second.Contains(dwChannel)) continue;
      // A client still waiting for the channel's first value gets it from SendNewAdvises, which
      // sends the current value. Sending it here too would double it.
      if (waiting != m_NewAdvises.end() && waiting->second.Contains(dwChannel)) continue;
      if (NotSendable(*pValue)) continue;
      ++pValue->GetSetTelegrNr();
      if (!pValue->GetSetKDAKanal()) list.push_back(pValue);
    }
    if (!list.empty()) QueueValues(list, client.first);
  }
  // Cleared for all clients at once, including channels that could not be sent; those come back
  // with their next change.
  m_Changed.Clear();
}

void CKanalObj::SendNewAdvises() {
  CSingleLock lock(&m_csChannels, TRUE);
  std::vector<WS*>& list = m_SendValues;
  for (auto client = m_NewAdvises.begin(); client != m_NewAdvises.end() && !m_bTerminated;) {
    list.clear();
    // Returning true takes the entry out; false leaves it waiting, so a channel without a value
    // yet is tried again in the next pass.
    client->second.TakeOut([&](WS* pValue) {
      if (NotSendable(*pValue)) return false;
      ++pValue->GetSetTelegrNr();
      // A value block's channel travels in the block's own lists only.
      if (!pValue->GetSetKDAKanal()) list.push_back(pValue);
      return true;
    });
    if (!list.empty()) QueueValues(list, client->first);
    // erase returns the next client, as the iterator to the erased one may no longer be advanced.
    client = client->second.IsEmpty() ? m_NewAdvises.erase(client) : std::next(client);
  }
}

// The status goes out low byte first in bytes 0 to 3, and an extra number in bytes 4 to 7, which
// makes the length 8 instead of 4.
BOOL CKanalObj::SendStatus(DWORD dwStatus, LONG lCookie, const DWORD* pExtra) {
  if (m_pServer == nullptr) return FALSE;
  BYTE bytes[8] = {};
  UINT nLength = 4;
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<BYTE>(dwStatus >> (8 * i));
  if (pExtra) {
    for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<BYTE>(*pExtra >> (8 * i));
    nLength = 8;
  }
  return m_pServer->SendBytes(lCookie, DRIVER_CODE_STATUS, bytes, nLength) == S_OK;
}

BOOL CKanalObj::SendAlive() {
  const ULONGLONG ullNow = GetTickCount64();
  if (ullNow < m_ullAliveDeadline) return TRUE;
  if (!SendStatus(DRIVER_STATUS_ALIVE)) return FALSE;
  // The deadline moves only after a success, so a failed alive message is tried again in the next
  // cycle.
  m_ullAliveDeadline = ullNow + DRV_ALIVE_PERIOD;
  return TRUE;
}

// Decides whether the stored list may be joined by bytes. dwValues stays 0 on each early return,
// and BuildSendBlock then takes the slower way by reading.
void CKanalObj::FindRecords(SendEntry& entry, SL& values) {
  POSITION pos = values.GetHeadPosition();
  while (pos) {
    const CObject* pItem = values.GetNext(pos);
    // One item of another class is enough to rule out joining by bytes.
    if (pItem == nullptr || pItem->GetRuntimeClass() != RUNTIME_CLASS(WS)) return;
  }
  const ListFrame& frame = EmptyListFrame();
  const std::vector<BYTE>& bytes = entry.bytes;
  const size_t nHead = frame.head.size();
  if (bytes.size() < nHead + 2 + frame.word.size() || !std::equal(frame.head.begin(), frame.head.end(), bytes.begin()))
    return;
  // FF FF is not a count but the mark for a DWORD behind it, so the records start after 6 bytes
  // instead of 2.
  const bool bLongCount = bytes[nHead] == 0xFF && bytes[nHead + 1] == 0xFF;
  entry.nRecords = nHead + (bLongCount ? 6 : 2);
  if (bytes.size() < entry.nRecords + frame.word.size()) return;
  entry.dwValues = static_cast<DWORD>(values.GetCount());
}

// Keeps one head, one count and one closing word and strings the records of the lists together:
// lists of 3 and 4 values become one with count 7. Each entry must have passed FindRecords or come
// from the list writer.
void CKanalObj::JoinByBytes(std::vector<SendEntry>& entries, std::vector<BYTE>& block) {
  const ListFrame& frame = EmptyListFrame();
  // A single list that ends with the empty list's word is its block already: its buffer is
  // swapped in, and the block's old buffer goes back with the entry.
  if (entries.size() == 1) {
    std::vector<BYTE>& bytes = entries.front().bytes;
    // Compared from the back, as the word is the end of the list.
    if (std::equal(frame.word.rbegin(), frame.word.rend(), bytes.rbegin())) {
      block.swap(bytes);
      return;
    }
  }
  DWORD dwValues = 0;
  for (const SendEntry& entry : entries) dwValues += entry.dwValues;
  BYTE count[6];
  const UINT nCount = CountBytes(dwValues, count);
  block.assign(frame.head.begin(), frame.head.end());
  block.insert(block.end(), count, count + nCount);
  for (const SendEntry& entry : entries)
    block.insert(block.end(), entry.bytes.begin() + static_cast<std::ptrdiff_t>(entry.nRecords),
                 entry.bytes.end() - static_cast<std::ptrdiff_t>(frame.word.size()));
  block.insert(block.end(), frame.word.begin(), frame.word.end());
}

// Reads each list back into objects and stores them as one list. This is slower, but it does not
// depend on where the records begin.
BOOL CKanalObj::JoinByReading(const std::vector<SendEntry>& entries, std::vector<BYTE>& block) {
  SL values;
  for (const SendEntry& entry : entries) {
    // The constructor wants a pointer to changeable bytes, but the file is only read from.
    CMemFile file(const_cast<BYTE*>(entry.bytes.data()), static_cast<UINT>(entry.bytes.size()));
    QV_CSerialize context(nullptr, QV_CSerialize::NilUuid, m_wProjektVersion);
    std::unique_ptr<CObject> read(c_funktionSerializeFileInObject(&file, &context));
    if (SL* pList = dynamic_cast<SL*>(read.get())) {
      while (!pList->IsEmpty()) values.AddTail(pList->RemoveHead());
    }
  }
  return SerializeValues(values, block);
}

BOOL CKanalObj::BuildSendBlock(DWORD& dwCookie, std::vector<BYTE>& block) {
  std::vector<SendEntry> entries;
  bool bByBytes = true;
  {
    CSingleLock lock(&m_csSendQueue, TRUE);
    size_t nBytes = 0;
    while (!m_SendQueue.empty()) {
      SendEntry& head = m_SendQueue.front();
      // The first list is taken whatever its size, or one above the limit would block the queue.
      // Further lists must be for the same client and fit, so the order of the lists is kept.
      if (nBytes > 0 && (head.dwCookie != dwCookie || nBytes + head.bytes.size() > DRV_SEND_BLOCK_BYTES)) break;
      nBytes += head.bytes.size();
      dwCookie = head.dwCookie;
      // One list without a known record position makes the whole block go through JoinByReading.
      bByBytes = bByBytes && head.dwValues > 0;
      entries.push_back(std::move(head));
      m_SendQueue.pop_front();
    }
  }
  if (entries.empty()) return FALSE;
  BOOL bBuilt = TRUE;
  if (bByBytes)
    JoinByBytes(entries, block);
  else
    bBuilt = JoinByReading(entries, block);
  CSingleLock lock(&m_csSendQueue, TRUE);
  for (SendEntry& entry : entries) KeepSpareBuffer(std::move(entry.bytes));
  return bBuilt;
}

void CKanalObj::SendCycle(const QV_CThread* pThread) {
  auto running = [&] { return !m_bTerminated && (pThread == nullptr || pThread->GetThreadAutoDelete()); };
  if (!running() || m_pServer == nullptr) return;
  // Comes first, so that notices go out even if the alive message fails.
  SendQueueNotices();
  // Without a reachable server the lists stay in the queue instead of being used up by failing
  // sends.
  if (!SendAlive()) return;
  DWORD dwCookie = 0;
  std::vector<BYTE>& block = m_SendBlock;
  while (running() && BuildSendBlock(dwCookie, block)) {
    // A client that refuses a block (S_FALSE) has consumed it; a failing call is tried again
    // a few times. Either way the sending goes on with the next block.
    for (int nTry = 1;; ++nTry) {
      const HRESULT hr = m_pServer->SendBytes(dwCookie, DRIVER_CODE_VALUE_LIST, block.data(), block.size());
      if (hr == S_OK) {
        m_bRefusing = FALSE;
        break;
      }
      if (hr == S_FALSE) {
        // Logged for the first refusal only; a delivered block sets the flag back.
        if (!m_bRefusing) LogDriverErrorValues(__LINE__, u"Value list refused by the client; dropped.", dwCookie, 0);
        m_bRefusing = TRUE;
        break;
      }
      // The block is given up after the last try or when the thread is to end, so that one block
      // cannot hold up the rest.
      if (nTry >= DRV_SEND_TRIES || !running()) {
        LogDriverErrorValues(__LINE__, u"Value list not delivered; dropped.", dwCookie, static_cast<DWORD>(hr));
        break;
      }
      Sleep(1);
    }
  }
}

UINT CKanalObj::ThreadSendDatenAnClient(LPVOID pParam) {
  auto* pThread = static_cast<QV_CThread*>(pParam);
  auto* pThis = static_cast<CKanalObj*>(pThread->m_pUserParam);
  // The server is called from this thread, so COM has to be initialised for it.
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  try {
    const DWORD dwCycle =
        static_cast<DWORD>(std::max(1, QV_GetPrivateProfileInt(u"RT", u"DRIVER_SENDCYCLE", 100, u"VYNOR6.INI")));
    while (pThread->GetThreadAutoDelete()) {
      // Waits one cycle at most; Enqueue sets the event to have a queue notice sent sooner.
      pThread->WaitEvent(dwCycle);
      pThis->SendCycle(pThread);
    }
  } catch (CException* e) {
    pThis->ReportDriverException(e, u"ThreadSendDatenAnClient");
    e->Delete();
  }
  CoUninitialize();
  return 0;
}

void CKanalObj::StartSendThread() {
  if (!m_SendThread.IsThreadRun()) m_SendThread.BeginThread(&ThreadSendDatenAnClient, TRUE, this);
}

// Writes and requests.

void CKanalObj::Poke(CDrvCmdPokeValue* pCmd) {
  QV_CWPArray& values = pCmd->GetData();
  {
    // Held over the whole loop, so the writes of one command stay together in the list. QueuePoke
    // enters the same section again.
    CSingleLock lock(&m_PokeList.Section(), TRUE);
    for (INT_PTR i = 0; i < values.GetSize(); ++i) {
      WP* pValue = values[i];
      if (pValue == nullptr) continue;
      if (DrvLogLevel(DRV_LOG_TRACE)) {
        CString text;
        pValue->COleVariantToCString(text);
        CDrvLogRecord(DRV_LOG_TRACE, __LINE__)
            .Number(DRV_FIELD_PVID, pValue->GetKanalNummer())
            .Text(DRV_FIELD_NAME, pValue->GetVarName())
            .Text(DRV_FIELD_VALUE, pValue->GetWert().vt == VT_EMPTY ? CString(u"<VT_EMPTY>") : text)
            .Number(DRV_FIELD_STATUS, static_cast<DWORD>(pValue->GetStatus()))
            .Text(DRV_FIELD_MESSAGE, m_bPokeActive ? u"" : u"Poke inactive");
      }
      pValue->SetAddressInfo(CloneAddressInfo(pValue->GetAddressInfo()));
      // A result of 0 means that the write has to go to the process. The emptied place in the
      // array hands the value over to the poke list.
      if (PokeInternal(pValue) == 0 && !m_bStopped && m_bPokeActive) {
        values[i] = nullptr;
        QueuePoke(pValue, TRUE);
      }
    }
  }
  if (MarkFirstStart()) StartSendThread();
  if (m_bSimulation || m_bStopped) UpdatePass();
}

void CKanalObj::QueuePoke(WP* pValue, BOOL bOwned) {
  // Without ownership the caller keeps its value and the list gets a copy.
  WP* pQueued = bOwned ? pValue : new WP(*pValue);
  CSingleLock lock(&m_PokeList.Section(), TRUE);
  m_PokeList.AddTail(pQueued);
}

// Returns 0 if the write must go to the process, 1 if it was dealt with here and -1 if there is no
// channel. Commands can be combined, and the parts for value, off switch, substitute and status
// run one after the other.
int CKanalObj::PokeInternal(WP* pValue) {
  const DWORD dwChannel = pValue->GetKanalNummer();
  // A write to an unknown channel makes its variable and channel from the written value, without
  // an advise.
  if (FindVariable(dwChannel) == nullptr) {
    CDrvVariableRef* pVariable = CreateVariable(CDrvVariable(*pValue));
    {
      CSingleLock lock(&m_csVariables, TRUE);
      m_Variables.Set(dwChannel, std::unique_ptr<CDrvVariableRef>(pVariable));
    }
    int nReady = 1;
    EnsureChannel(*pVariable, nReady, FALSE);
  }
  CSingleLock lock(&m_csChannels, TRUE);
  WS* pChannel = FindChannel(dwChannel);
  if (pChannel == nullptr) return -1;
  const DWORD dwCommand = pValue->GetSetCommand();
  ULONGLONG status = pChannel->GetStatus();
  const bool bOff = (status & DrvBit(DRV_BIT_OFF)) != 0;
  const bool bAlt = (status & DrvBit(DRV_BIT_ALT_VAL)) != 0;
  // Outside the simulation a value for a channel that is switched on belongs to the process. A
  // channel switched off takes nothing from the value command, only its switch and status parts.
  if (!m_bSimulation && (dwCommand & DRV_POKE_VALUE) && !bOff) return 0;
  bool bChanged = false;
  if (((dwCommand & DRV_POKE_VALUE) && !bOff) || ((dwCommand & DRV_POKE_ALT_VALUE) && bAlt)) {
    // Comes before the comparison, so a write of the value the channel already has is acknowledged
    // too.
    if (pValue->IsPokeAck()) AckPoke(pValue, TRUE);
    if (*pChannel != *pValue) {
      if (pChannel->dwGetArrSize() > 1 && !pChannel->bIsArray()) pChannel->bCreateArray();
      if (pValue->bIsArray()) {
        for (LONG i = 0; i < static_cast<LONG>(pChannel->dwGetArrSize()); ++i) {
          const VARIANT* pElement = pValue->GetArrayValue(i);
          // Empty elements are left out, so the channel keeps its values there.
          if (pElement && pElement->vt != VT_EMPTY && pElement->vt != VT_NULL) pChannel->SetWert(pElement, i);
        }
      } else {
        pChannel->SetWert(&pValue->GetWert());
      }
      status = pChannel->GetStatus();
      if (m_bSimulation) status |= (bAlt ? 0 : DrvBit(DRV_BIT_SPONT)) | DrvBit(DRV_BIT_T_INTERN);
      pChannel->SetStatus(status);
      bChanged = true;
    }
  }
  // For the switch commands the value is the switch: nonzero sets the state, zero ends it. As it
  // is truncated, 0.9 counts as zero.
  const auto lSwitch = vyn::TruncateToInteger<LONGLONG>(pValue->COleVariantToDouble());
  if (dwCommand & DRV_POKE_SWITCH_OFF) {
    if (lSwitch != 0 && !bOff) {
      pChannel->SetStatus((pChannel->GetStatus() & ~kOffStatusClears) | DrvBit(DRV_BIT_OFF) | DrvBit(DRV_BIT_T_INTERN));
      bChanged = true;
    } else if (lSwitch == 0) {
      // Switching on ends both states, off and substitute value, whichever of the two commands
      // brought the zero.
      pChannel->SetStatus(pChannel->GetStatus() & ~(DrvBit(DRV_BIT_OFF) | DrvBit(DRV_BIT_ALT_VAL)));
      OnChannelOn(pChannel);
    }
  }
  if (dwCommand & DRV_POKE_SUBSTITUTE) {
    if (lSwitch != 0 && !(pChannel->GetStatus() & DrvBit(DRV_BIT_ALT_VAL))) {
      pChannel->SetStatus((pChannel->GetStatus() & ~kOffStatusClears) | DrvBit(DRV_BIT_ALT_VAL) |
                          DrvBit(DRV_BIT_T_INTERN));
      bChanged = true;
    } else if (lSwitch == 0) {
      pChannel->SetStatus(pChannel->GetStatus() & ~(DrvBit(DRV_BIT_OFF) | DrvBit(DRV_BIT_ALT_VAL)));
      OnChannelOn(pChannel);
    }
  }
  if (dwCommand & (DRV_POKE_STATUS | DRV_POKE_STATUS64)) {
    ULONGLONG mask = pValue->GetStatusMaske();
    // Without the 64-bit command only the low 16 bits may change: mask 0x1FFFF becomes 0xFFFF.
    if (!(dwCommand & DRV_POKE_STATUS64)) mask &= 0xFFFF;
    if (TakeMaskedStatus(*pChannel, *pValue, mask)) bChanged = true;
  }
  if (bChanged) {
    pChannel->SetDrvTime();
    MarkChanged(pChannel);
  }
  return 1;
}

void CKanalObj::AckPoke(WP* pValue, BOOL bSuccess) {
  CSingleLock lock(&m_csChannels, TRUE);
  WS* pChannel = FindChannel(pValue->GetKanalNummer());
  if (pChannel == nullptr) return;
  // A change still waiting goes out first, without the acknowledge bits.
  if (IsChanged(pChannel)) UpdatePass();
  const ULONGLONG ack = DrvBit(DRV_BIT_WR_ACK) | (bSuccess ? DrvBit(DRV_BIT_WR_SUC) : 0);
  pChannel->SetStatus(pChannel->GetStatus() | ack);
  m_ValueQueue.push_back(pChannel);
  // The pass runs between setting and clearing the bits, so the list sent carries them and the
  // channel does not keep them.
  UpdatePass();
  pChannel->SetStatus(pChannel->GetStatus() & ~(DrvBit(DRV_BIT_WR_ACK) | DrvBit(DRV_BIT_WR_SUC)));
}

void CKanalObj::Request(CDrvCmdReq* pCmd) {
  if (pCmd->GetReqCmd() == CDrvCmdReq::REQ_1)
    ReadValues(pCmd);
  else
    AnswerRequest(pCmd);
}

BOOL CKanalObj::CopyCurrentValue(WP& value) {
  CSingleLock lock(&m_csChannels, TRUE);
  WS* pChannel = FindChannel(value.GetKanalNummer());
  if (pChannel && pChannel->GetSetAktiv() && pChannel->GetWert().vt != VT_EMPTY && pChannel->GetTimeSek() != 0 &&
      !pChannel->bGetArrSenden()) {
    value.W::Assign(pChannel);
    return TRUE;
  }
  // The cleared value tells ReadValues that this channel is still missing.
  value.GetSetWert().Clear();
  return FALSE;
}

// Answers at once what the channels already hold, advises the rest for the length of the call and
// polls until the values came or DRV_READ_WAIT is over. The answers replace the request in the
// command's own data.
void CKanalObj::ReadValues(CDrvCmdReq* pCmd) {
  QV_CMemFile& data = pCmd->GetData();
  data.SeekToBegin();
  QV_CWPArray values(true, RUNTIME_CLASS(WP));
  QV_CSerialize context(nullptr, QV_CSerialize::NilUuid, m_wProjektVersion);
  if (DrvLogLevel(DRV_LOG_TRACE))
    CDrvLogRecord(DRV_LOG_TRACE, __LINE__)
        .Text(DRV_FIELD_MESSAGE, PokeList().IsEmpty() ? u"pokes in list: No" : u"pokes in list: Yes");
  if (!c_funktionSerializeFileInObjectDirekt(&data, &values, &context)) {
    LogDriverError(__LINE__, u"Error reading requestlist!");
    pCmd->SetResult(CCmdDrv::ERR_READ_LIST);
    return;
  }
  LogReadValues(values, false);
  std::vector<CDrvVariableRef*> advised;
  bool bMissing = false;
  for (INT_PTR i = 0; i < values.GetSize(); ++i) {
    WP& value = *values[i];
    value.SetAddressInfo(CloneAddressInfo(value.GetAddressInfo()));
    // Time 0 marks the value as not read; the loop below and the final check go by it.
    value.SetTimeSek(0);
    value.SetTimeMilliSek(0);
    if (CopyCurrentValue(value)) continue;
    bMissing = true;
    CDrvVariableRef* pVariable = nullptr;
    {
      CSingleLock lock(&m_csVariables, TRUE);
      pVariable = m_Variables.Find(value.GetKanalNummer());
      if (pVariable == nullptr) {
        std::unique_ptr<CDrvVariableRef> made(CreateVariable(CDrvVariable(value)));
        made->SetRefCount(1);
        pVariable = made.get();
        m_Variables.Set(value.GetKanalNummer(), std::move(made));
      }
    }
    int nReady = 1;
    // Each successful advise is noted, so that exactly these are taken back at the end, a channel
    // listed twice also twice.
    if (EnsureChannel(*pVariable, nReady, TRUE)) advised.push_back(pVariable);
    RequestUpdate();
  }
  const ULONGLONG ullStart = GetTickCount64();
  while (bMissing && GetTickCount64() - ullStart < DRV_READ_WAIT) {
    if (m_bStopped || m_bTerminated) {
      pCmd->SetResult(CCmdDrv::ERR_FAILED);
      break;
    }
    // Assumed complete until one value turns out to be missing.
    bMissing = false;
    for (INT_PTR i = 0; i < values.GetSize(); ++i) {
      WP& value = *values[i];
      if ((value.GetWert().vt != VT_EMPTY && value.GetTimeSek() != 0) || CopyCurrentValue(value)) continue;
      bMissing = true;
      RequestUpdate();
    }
    if (bMissing) Sleep(1);
  }
  for (INT_PTR i = 0; i < values.GetSize(); ++i) {
    WP& value = *values[i];
    // A value that did not come in time is still returned, but marked invalid.
    if (value.GetWert().vt == VT_EMPTY || value.GetTimeSek() == 0)
      value.SetStatus(value.GetStatus() | DrvBit(DRV_BIT_INVALID));
  }
  // The advises of the read are taken back; the variables stay known.
  {
    CSingleLock lock(&m_csChannels, TRUE);
    for (CDrvVariableRef* pVariable : advised) {
      WS* pChannel = FindChannel(pVariable->GetPvID());
      if (pChannel == nullptr) continue;
      if (pChannel->GetAdviseCnt() > 0) pChannel->DecAdviseCnt();
      if (pChannel->GetAdviseCnt() == 0) {
        pChannel->GetSetAktiv() = 0;
        if (!m_bProcessOff && !DeactivateChannel(pChannel)) ReleaseChannel(pChannel);
      }
    }
  }
  // An error set while waiting leaves the data without answers, though the advises were taken back
  // before.
  if (pCmd->GetResult() != CCmdDrv::ERR_OK) return;
  data.SetLength(0);
  if (!c_funktionSerializeObjectInFileDirekt(&data, &values, &context) || data.GetLength() == 0)
    pCmd->SetResult(CCmdDrv::ERR_FAILED);
  data.SeekToBegin();
  LogReadValues(values, true);
}

void CKanalObj::LogReadValues(QV_CWPArray& values, bool bAnswers) {
  if (!DrvLogLevel(DRV_LOG_TRACE)) return;
  for (INT_PTR i = 0; i < values.GetSize(); ++i) {
    const WP& value = *values[i];
    CDrvLogRecord record(DRV_LOG_TRACE, __LINE__);
    record.Number(DRV_FIELD_PVID, value.GetKanalNummer())
        .Text(DRV_FIELD_NAME, value.GetVarName())
        .Address(value.GetAddressInfo());
    if (bAnswers) record.Value(value);
  }
}

// The base class reads and discards the request. Its null makes AnswerRequest reply with a TA of
// 1.
CObject* CKanalObj::ReceiveRequest(DWORD, QV_CMemFile& data) {
  data.SeekToBegin();
  QV_CSerialize context(nullptr, QV_CSerialize::NilUuid, m_wProjektVersion);
  delete c_funktionSerializeFileInObject(&data, &context);
  return nullptr;
}

void CKanalObj::AnswerRequest(CDrvCmdReq* pCmd) {
  QV_CMemFile& data = pCmd->GetData();
  QV_CSerialize context(nullptr, QV_CSerialize::NilUuid, m_wProjektVersion);
  // Logging reads the request itself, so the data is wound back before ReceiveRequest gets it.
  if (DrvLogLevel(DRV_LOG_TRACE)) {
    data.SeekToBegin();
    std::unique_ptr<CObject> request(c_funktionSerializeFileInObject(&data, &context));
    CString text;
    if (pCmd->GetReqCmd() == CDrvCmdReq::REQ_3) ChannelCmdText(request.get(), text);
    CDrvLogRecord record(DRV_LOG_TRACE, __LINE__);
    record.Text(DRV_FIELD_COMMAND, RequestTypeName(pCmd->GetReqCmd())).Text(DRV_FIELD_CLASS, ClassName(request.get()));
    if (pCmd->GetReqCmd() == CDrvCmdReq::REQ_3) record.Text(DRV_FIELD_MESSAGE, text);
    data.SeekToBegin();
  }
  std::unique_ptr<CObject> answer(ReceiveRequest(pCmd->GetReqCmd(), data));
  if (!answer) answer = std::make_unique<TA>(1);
  data.SetLength(0);
  if (!c_funktionSerializeObjectInFile(&data, answer.get(), &context)) pCmd->SetResult(CCmdDrv::ERR_FAILED);
  // An answer that could not be stored is replaced by a TA of 2, so the caller finds an object to
  // read.
  if (data.GetLength() == 0) {
    TA failed(2);
    c_funktionSerializeObjectInFile(&data, &failed, &context);
  }
  data.SeekToBegin();
  if (DrvLogLevel(DRV_LOG_TRACE)) {
    CString text;
    if (!ChannelCmdText(answer.get(), text) && !AnswerStatusText(answer.get(), text)) text = u"Unknown answer";
    CDrvLogRecord(DRV_LOG_TRACE, __LINE__).Text(DRV_FIELD_CLASS, ClassName(answer.get())).Text(DRV_FIELD_MESSAGE, text);
  }
}

CString CKanalObj::ClassName(const CObject* pObject) {
  if (pObject == nullptr) return CString();
  return CString(vyn::AnsiToUtf16(pObject->GetRuntimeClass()->m_lpszClassName).c_str());
}

void CKanalObj::ReportStarted() {
  // Waits for a server and the runtime; once reported, later calls do nothing.
  if (m_pServer == nullptr || !m_lRT || m_bStartedReported) return;
  CDrvLogRecord(DRV_LOG_INFO, __LINE__).Text(DRV_FIELD_MESSAGE, u"Driver gave startup okay.");
  m_bStartedReported = TRUE;
  const DWORD dwID = m_dwDrvID;
  SendStatus(DRIVER_STATUS_STARTED, static_cast<LONG>(FirstClientCookie()), &dwID);
}

// The runtime's main thread stops the driver, and a thread of the driver may be inside a call
// the runtime works off in that thread: the waits answer such calls, so they never wait for
// each other.
void CKanalObj::Shutdown() {
  m_SendThread.EndThreadAnsweringSends(3000);
  CSrvObj::Shutdown();
}

void CKanalObj::EndThreads() {
  // Set before the waits, as the send loops and the channel threads check it to end early.
  m_bTerminated = TRUE;
  m_SimulThread.EndThreadAnsweringSends(INFINITE);
  m_SendThread.EndThreadAnsweringSends(INFINITE);
  while (m_nChannelThreads.load() > 0) Sleep(1);
}

// Values from the process.

DWORD CKanalObj::ValueSize(WORD wType, DWORD dwBitOrLength) {
  switch (wType) {
    case QV_TYPE_LREAL:
    case QV_TYPE_DATE_AND_TIME:
    case QV_TYPE_LWORD:
    case QV_TYPE_LINT:
    case QV_TYPE_ULINT:
      return 8;
    case QV_TYPE_BOOL:
      return dwBitOrLength <= 7 ? 1 : dwBitOrLength <= 15 ? 2 : 4;
    case QV_TYPE_USINT:
    case QV_TYPE_SINT:
    case QV_TYPE_BYTE:
      return dwBitOrLength != 0 ? 2 : 1;
    case QV_TYPE_INT:
    case QV_TYPE_UINT:
    case QV_TYPE_WORD:
      return 2;
    case QV_TYPE_STRING:
      return dwBitOrLength;
    case QV_TYPE_WSTRING:
      return 2 * dwBitOrLength;
    case QV_TYPE_ARCHIVDATENART:
    case QV_TYPE_VOIDARRAY:
    case QV_TYPE_TOPWORT:
    case QV_TYPE_STRANGWORT4:
      return 0;
    default:
      return wType >= 1 && wType <= QV_TYPE_ULINT ? 4 : 0;
  }
}

namespace {

template <class T>
T ReadRaw(const void* pRaw) {
  // The raw bytes may lie at an odd address, so they are copied instead of read through a cast
  // pointer.
  T value;
  memcpy(&value, pRaw, sizeof(T));
  return value;
}

}  // namespace

// Stores into the element that the value's array index points to and returns what SetWert reports,
// which the caller takes as changed. Types without a case are left as they are and give false.
bool CKanalObj::StoreRawValue(WS& value, const void* pRaw, bool bConvert) {
  const LONG nIndex = static_cast<LONG>(value.dwGetArrIndex());
  switch (value.GetDataType()) {
    case QV_TYPE_INT:
      return value.SetWert(ReadRaw<SHORT>(pRaw), bConvert, nIndex);
    case QV_TYPE_UINT:
    case QV_TYPE_WORD:
      return value.SetWert(ReadRaw<WORD>(pRaw), bConvert, nIndex);
    case QV_TYPE_DINT:
      return value.SetWert(static_cast<int>(ReadRaw<INT>(pRaw)), bConvert, nIndex);
    case QV_TYPE_UDINT:
    case QV_TYPE_TIME:
    case QV_TYPE_DATE:
    case QV_TYPE_TOD:
    case QV_TYPE_DWORD:
      return value.SetWert(ReadRaw<DWORD>(pRaw), bConvert, nIndex);
    case QV_TYPE_REAL:
    case QV_TYPE_LONGDOUBLE:
    case QV_TYPE_IEEE:
      return value.SetWert(ReadRaw<float>(pRaw), bConvert, nIndex);
    case QV_TYPE_LREAL:
    case QV_TYPE_DATE_AND_TIME:
      return value.SetWert(ReadRaw<double>(pRaw), bConvert, nIndex);
    case QV_TYPE_BOOL:
    case QV_TYPE_USINT:
    case QV_TYPE_BYTE:
      return value.SetWert(ReadRaw<BYTE>(pRaw), bConvert, nIndex);
    case QV_TYPE_SINT:
      return value.SetWert(static_cast<char>(ReadRaw<BYTE>(pRaw)), bConvert, nIndex);
    case QV_TYPE_STRING:
    case QV_TYPE_WSTRING:
      return value.SetWert(static_cast<LPCTSTR>(pRaw), nIndex);
    default:
      return false;
  }
}

void CKanalObj::QueueKdaAcknowledge(WP* pValue) {
  // The poke list owns the value from here; it is worked off right away instead of with the next
  // pokes.
  QueuePoke(pValue, TRUE);
  ProcessPokes();
}

namespace {

// Only these five commands name a status bit; for others -1 leaves the bits to the general rules.
int StatusBitOfCommand(int nCommand) {
  switch (nCommand) {
    case DRV_BIT_GI:
    case DRV_BIT_SPONT:
    case DRV_BIT_INVALID:
    case DRV_BIT_OFF:
    case DRV_BIT_ALT_VAL:
      return nCommand;
    default:
      return -1;
  }
}

}  // namespace

// Flattened: the value's store, its status and the changed channel's mark run as one body, with
// no call of this file's functions per value.
[[gnu::flatten]] int CKanalObj::SetValueFromRaw(const void* pRaw, WS* pValue, DWORD dwSec, WORD wMilli, int nStatusCmd,
                               BOOL bStatusFlag, BOOL bMark, BOOL bConvert, const _timeb* pTime) {
  // The clock is read before the value's own work: its read waits until all work before it is
  // done, whereas work after it goes on beside it.
  _timeb now{};
  if (!pTime) dos_Zeit_ftime(&now);
  bool bChanged = false;
  if (pRaw) {
    if (pValue->GetPrimType() != DRV_OBJTYPE_STATUS) {
      pValue->SetLastUpdate(pValue->dfGetBegUpdate());
      // Priorities from 3 upwards share the last place. It keeps the earliest start of an update,
      // with 0.0 for none noted yet.
      double& dBegin = m_dBeginUpdate[std::min<int>(pValue->GetSetPrioritaet(), 3)];
      if (dBegin == 0.0 || pValue->dfGetBegUpdate() < dBegin) dBegin = pValue->dfGetBegUpdate();
    }
    bChanged = StoreRawValue(*pValue, pRaw, bConvert != FALSE);
  }
  // The acknowledge bits belong to one sent list only, so they neither stay nor count as a change.
  const ULONGLONG oldStatus = pValue->GetStatus() & ~(DrvBit(DRV_BIT_WR_ACK) | DrvBit(DRV_BIT_WR_SUC));
  // These three describe the latest store, so they are dropped each time and set again only by the
  // command.
  ULONGLONG status = oldStatus & ~(DrvBit(DRV_BIT_GI) | DrvBit(DRV_BIT_SPONT) | DrvBit(DRV_BIT_INVALID));
  bool bStatusCounts = true;
  const int nBit = StatusBitOfCommand(nStatusCmd);
  if (nBit >= 0) {
    if (bStatusFlag) {
      status |= DrvBit(nBit);
    } else {
      status &= ~DrvBit(nBit);
      // Clearing one of these bits does not by itself report the channel as changed.
      if (nBit == DRV_BIT_GI || nBit == DRV_BIT_OFF || nBit == DRV_BIT_ALT_VAL) bStatusCounts = false;
    }
  }
  pValue->SetDrvTime(pTime ? *pTime : now);
  // SetDrvTime decides this bit in the value's own status, so it is fetched before SetStatus
  // overwrites that.
  status = (status & ~DrvBit(DRV_BIT_T_STD)) | (pValue->GetStatus() & DrvBit(DRV_BIT_T_STD));
  // A time from outside replaces the one just set; of the bits for extern and intern exactly one
  // stays set.
  if (dwSec) {
    pValue->SetTimeSek(dwSec);
    pValue->SetTimeMilliSek(wMilli);
    status = (status | DrvBit(DRV_BIT_T_EXTERN)) & ~DrvBit(DRV_BIT_T_INTERN);
  } else {
    status = (status | DrvBit(DRV_BIT_T_INTERN)) & ~DrvBit(DRV_BIT_T_EXTERN);
  }
  pValue->SetStatus(status);
  if (status != oldStatus && bStatusCounts) bChanged = true;
  if (pValue->GetNormalZustandAkt() && pValue->CheckNormalZustand()) bChanged = true;
  if (!bChanged) return 0;
  // An array is only flagged for sending here: a single element does not mark the channel, and the
  // result is 0.
  if (pValue->dwGetArrSize() > 1) {
    pValue->SetArrSenden(TRUE);
    return 0;
  }
  if (!pValue->GetSetKDAKanal() || bMark) MarkChanged(pValue);
  return 1;
}

// The built-in simulation and the channel switch.

void CKanalObj::SimulationStep() {
  // Cleared before the work, so a request arriving during the step brings another one.
  m_bUpdateRequest = FALSE;
  if (!m_bSimulation || m_bStopped) return;
  if (m_dwDriverMode == DRV_RUN_COUNTING) {
    CountingSimulation();
    return;
  }
  UpdateStatusVariables();
  UpdatePass();
}

void CKanalObj::CountingSimulation() {
  {
    CSingleLock lock(&m_csChannels, TRUE);
    m_Channels.ForEach([this](DWORD, WS* pValue) {
      WS& value = *pValue;
      if (auto* pKda = dynamic_cast<CKDAObject*>(value.GetKDAObject())) {
        // A value block's channel does not count up; it produces its list on request instead.
        if (value.GetSetAktiv()) pKda->SimulateBlock();
        return;
      }
      const ULONGLONG status = value.GetStatus();
      if ((status & (DrvBit(DRV_BIT_OFF) | DrvBit(DRV_BIT_ALT_VAL))) || !value.GetSetAktiv()) return;
      const LONG count = value.dwGetArrSize() > 1 ? static_cast<LONG>(value.dwGetArrSize()) : 1;
      if (count > 1 && !value.bIsArray()) value.bCreateArray();
      bool bChanged = false;
      for (LONG i = 0; i < count; ++i) {
        if (value.IsString()) {
          CString text;
          value.COleVariantToCString(text, i);
          // The two texts alternate, so the value differs from the last one in each step.
          bChanged |= value.SetWert(text == kSimulLong ? kSimulShort : kSimulLong, i);
        } else {
          const double v = value.COleVariantToDouble(i);
          // The hysteresis goes into the step, as described at CountingStep.
          bChanged |= value.SetWert(CountingStep(value.GetDataType(), v, value.GetHysteresePlus()), false, i);
        }
      }
      ULONGLONG newStatus = value.GetStatus() | DrvBit(DRV_BIT_SPONT) | DrvBit(DRV_BIT_T_INTERN);
      if (!value.IsString()) newStatus &= ~DrvBit(DRV_BIT_INVALID);
      value.SetStatus(newStatus);
      value.SetDrvTime();
      if (bChanged) MarkChanged(&value);
    });
  }
  UpdatePass();
}

void CKanalObj::SwitchChannel(WS& value, BOOL bOff) {
  // This BOOL status channel mirrors the switch itself: it holds 1 while off and 0 once on again.
  const bool bStateChannel = value.GetPrimType() == DRV_OBJTYPE_STATUS && value.GetAddressInfo() &&
                             value.GetMerkerWort() == 28 && value.GetDataType() == QV_TYPE_BOOL;
  if (bOff) {
    // A channel that is already off keeps its time and is not sent again.
    if (value.GetStatus() & DrvBit(DRV_BIT_OFF)) return;
    value.SetStatus((value.GetStatus() & ~kOffStatusClears) | DrvBit(DRV_BIT_OFF) | DrvBit(DRV_BIT_T_INTERN));
    if (bStateChannel) value.SetWert(BYTE{1});
  } else {
    value.SetStatus(value.GetStatus() & ~(DrvBit(DRV_BIT_OFF) | DrvBit(DRV_BIT_ALT_VAL)));
    OnChannelOn(&value);
    if (bStateChannel) value.SetWert(BYTE{0});
  }
  value.SetDrvTime();
  MarkChanged(&value);
}

void CKanalObj::ChannelSwitchPass() {
  const BOOL bStopped = m_bStopped;
  // The numbers are copied first, since the walk would otherwise need the lock for the whole pass.
  std::vector<DWORD> channels;
  {
    CSingleLock lock(&m_csChannels, TRUE);
    channels.reserve(m_Channels.GetCount());
    m_Channels.ForEach([&](DWORD dwChannel, WS*) { channels.push_back(dwChannel); });
  }
  // One channel at a time, 1 ms apart, the channel map locked only for the channel: a long
  // pass leaves the other threads their turns.
  for (DWORD dwChannel : channels) {
    Sleep(1);
    // If the driver's stop state has changed since the pass began, the pass ends, as it would set
    // the channels to an outdated state.
    if (m_bStopped != bStopped || m_bTerminated) return;
    CSingleLock lock(&m_csChannels, TRUE);
    // Looked up again by number, because the channel may have been released since the numbers were
    // copied.
    if (WS* pValue = FindChannel(dwChannel)) SwitchChannel(*pValue, bStopped);
  }
  UpdatePass();
  Sleep(1);
}

UINT CKanalObj::ThreadAbEinKanal(LPVOID pParam) {
  auto* pThis = static_cast<CKanalObj*>(pParam);
  try {
    pThis->ChannelSwitchPass();
  } catch (CException* e) {
    pThis->ReportDriverException(e, u"ThreadAbEinKanal");
    e->Delete();
  }
  // The last access to the driver: once the count is 0, EndThreads returns and the object may go.
  --pThis->m_nChannelThreads;
  return 0;
}

void CKanalObj::StartChannelThread() {
  // Counted before the thread starts, so EndThreads cannot miss one that is just beginning; a
  // failed start takes it back.
  ++m_nChannelThreads;
  if (AfxBeginThread(&ThreadAbEinKanal, this) == nullptr) --m_nChannelThreads;
}

void CKanalObj::WaitForValueImage(QV_CThread* pThread) {
  while (pThread->GetThreadAutoDelete()) {
    const DWORD dwDeadline = m_dwValueImageDeadline;
    // The signed difference holds across the tick counter's wrap: a deadline of 5 seen at
    // 0xFFFFFFF0 still has 21 ms to go.
    if (dwDeadline == 0 || static_cast<LONG>(dwDeadline - GetTickCount()) <= 0) break;
    pThread->WaitEvent(10);
  }
  if (!pThread->GetThreadAutoDelete()) return;
  // A deadline still set means that time ran out, since LoadImage sets it to 0 when the image
  // arrives.
  if (m_dwValueImageDeadline != 0) {
    CString text;
    text.Format(u"Value image not aligned! Start without aligned values. Timeout is %u ms.", m_dwTOImageAlign);
    LogDriverError(__LINE__, text);
  }
  m_dwValueImageDeadline = 0;
}

UINT CKanalObj::UpdateSimul(LPVOID pParam) {
  auto* pThread = static_cast<QV_CThread*>(pParam);
  auto* pThis = static_cast<CKanalObj*>(pThread->m_pUserParam);
  try {
    pThis->WaitForValueImage(pThread);
    if (pThis->m_lRT && pThis->m_dwDriverMode == DRV_RUN_PROGRAMMED)
      CDrvLogRecord(2, __LINE__)
          .Text(DRV_FIELD_TEXT, u"Programmable simulation is not supported. Statically simulation active.");
    pThis->ReportStarted();
    while (pThread->GetThreadAutoDelete()) {
      // Waits 100 ms at most, so that an end of the thread is noticed even while another holds the
      // section.
      if (!pThis->m_csUpdate.Lock(100)) continue;
      pThis->SimulationStep();
      pThis->m_csUpdate.Unlock();
      const ULONGLONG ullStart = GetTickCount64();
      // Sleeps in short slices until the update time is over, an update is requested or the thread
      // is to end.
      while (pThread->GetThreadAutoDelete() && !pThis->m_bUpdateRequest &&
             GetTickCount64() - ullStart < pThis->GetUpdateTime()) {
        pThread->WaitEvent(10);
        pThis->IdleWork();
      }
    }
    // A last pass after the loop sends what changed since the final step.
    pThis->UpdateStatusVariables();
    pThis->UpdatePass();
  } catch (CException* e) {
    pThis->ReportDriverException(e, u"UpdateSimul");
    e->Delete();
  }
  return 0;
}

void CKanalObj::StartSimulation() {
  if (!m_SimulThread.IsThreadRun()) m_SimulThread.BeginThread(&UpdateSimul, TRUE, this);
}

void CKanalObj::StopSimulation() { m_SimulThread.EndThread(INFINITE); }
