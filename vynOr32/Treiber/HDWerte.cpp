/*
 * Records the values of variables at a fixed cycle into one ring file per variable, keeping one
 * block of the ring in memory. The store walks its entries with a single clock reading; each entry
 * catches up cycle by cycle, fills its block and writes it out when full, then loads the next
 * stretch of the ring. Ring position, block size and block pointer live in the variable, so
 * InitBlock or a block received from the server must set them before recording starts. Reading
 * joins the file with the unsaved part of the block, and late values are inserted by winding the
 * ring back and recording again from there.
 */
#include "vynor/Treiber/HDWerte.h"

#include <cstring>
#include <memory>
#include <vector>

#include "qvtools/QV_Alloc.h"
#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_TimeFunctions.h"
#include "qvtools/QV_Version.h"
#include "qvtools/SL.h"
#include "qvtools/SWert.h"
#include "qvtools/WP_WS.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Sy_Ma32/RemanentFile.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Treiber/Verbindung.h"
#include "vynor/Variablen/VariableRT.h"

IMPLEMENT_SERIAL(CHDWerte, CObject, 0)

namespace {

constexpr WORD kHDWerteSubVersion = 0;
constexpr UINT kShareDenyNone = 0x40;
constexpr DWORD kSystemValueHistoryActive = 5;
// Header words: two constants, the ring position, the block size it was made with.
constexpr DWORD kHeaderMark = 256;
constexpr int kHeaderPosition = 8;
constexpr int kHeaderBlock = 12;

// Lowest byte first on any machine: 00 01 00 00 gives 256. The top byte is widened before the
// shift, as 0x80 and above would not fit a signed int.
DWORD GetLE32(const BYTE* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<DWORD>(p[3]) << 24); }

void PutLE32(BYTE* p, DWORD dw) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<BYTE>(dw >> (8 * i));
}

void LogHD(int nLine, const CString& strText) { qv_ErrorLog(u"HDDAT", nLine, strText); }

// The 24-byte file record of a memory entry and back.
void StoreRecord(const _SWERT& entry, BYTE* pBytes) {
  SWERTA record{};
  record.dwDatenart = entry.dwDatenart;
  // The record is packed: its raw value is copied as bytes.
  std::memcpy(&record.Rohwert, &entry.Rohwert, sizeof entry.Rohwert);
  record.dwTimeSek = entry.dwTimeSek;
  record.wTimeMilliSek = entry.wTimeMilliSek;
  // The record has room for 32 status bits only. The upper half is dropped here and comes back as
  // zero.
  record.dwStatus = static_cast<DWORD>(entry.ui64Status);
  record.wTelegrNr = entry.wTelegrNr;
  vyn::StoreSWertA(record, pBytes);
}

void LoadRecord(const BYTE* pBytes, _SWERT& entry) {
  SWERTA record{};
  vyn::LoadSWertA(pBytes, record);
  // Cleared first, so that fields the record does not hold are zero and not left over from the
  // entry before.
  entry = _SWERT{};
  entry.dwDatenart = record.dwDatenart;
  std::memcpy(&entry.Rohwert, &record.Rohwert, sizeof entry.Rohwert);
  entry.dwTimeSek = record.dwTimeSek;
  entry.wTimeMilliSek = record.wTimeMilliSek;
  entry.ui64Status = record.dwStatus;
  entry.wTelegrNr = record.wTelegrNr;
}

// Equal times are not earlier. ReadAll relies on this to leave out duplicates, and RewindTo to
// step past an entry with the same time as the new value.
BOOL IsEarlier(DWORD dwSek, WORD wMs, DWORD dwThanSek, WORD wThanMs) {
  return dwSek < dwThanSek || (dwSek == dwThanSek && wMs < wThanMs);
}

// Milliseconds of the history's cycle; 0 below 1 ms.
DWORD CycleMs(const CVariableRT& variable) { return static_cast<DWORD>(variable.GetHDUpdate() * 1000.0f); }

void NowUtc(DWORD& dwSek, WORD& wMs) {
  _timeb now{};
  dos_Zeit_ftime(&now);
  dwSek = static_cast<DWORD>(now.time);
  wMs = now.millitm;
}

}  // namespace

// The id is written as eight hex digits: variable 26 has the file 0000001a.HDD in the data folder.
void GetHDFileName(const CVariableRT* pVariable, CString& strName) {
  CString strFolder;
  CProjektRT::GetDataPath(dynamic_cast<CProjektRT*>(pVariable->GetProjekt()), FALSE, strFolder, FALSE);
  strName.Format(u"%s%08x.HDD", strFolder.GetString(), pVariable->GetId());
}

// ---- CHDWerte ----

void CHDWerte::Assign(const CHDWerte& other) {
  m_dwLastSek = other.m_dwLastSek;
  m_wLastMs = other.m_wLastMs;
  m_pVariable = other.m_pVariable;
}

// The variable is stored by its id and looked up again on loading. If the project does not know
// the id, the pointer is null and ForEachEntry passes over the entry.
void CHDWerte::Serialize(CArchive& ar) {
  const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar);
  CProjekt* pProjekt = pContext != nullptr ? pContext->GetProjekt() : nullptr;
  QV_CVersion version(kHDWerteSubVersion, pProjekt != nullptr ? pProjekt->GetVersion() : 0);
  version.Serialize(ar);
  if (ar.IsStoring()) {
    ar << m_dwLastSek << m_wLastMs << (m_pVariable != nullptr ? m_pVariable->GetId() : DWORD{0});
    return;
  }
  DWORD dwId = 0;
  ar >> m_dwLastSek >> m_wLastMs >> dwId;
  const CVarVerw* pVerw = pProjekt != nullptr ? pProjekt->GetVarVerw() : nullptr;
  m_pVariable = pVerw != nullptr ? pVerw->FindVariableRT(dwId) : nullptr;
}

// The largest divisor of the capacity that is not above kMaxBlock, so that blocks end exactly
// where the ring ends. If the limit were 100, a capacity of 250 would give 50. A prime capacity
// above the limit gives 1, and capacity 0 gives 0.
WORD CHDWerte::BlockSize(DWORD dwCapacity) {
  DWORD dwBlock = dwCapacity < kMaxBlock ? dwCapacity : kMaxBlock;
  while (dwBlock > 1 && dwCapacity % dwBlock != 0) --dwBlock;
  return static_cast<WORD>(dwBlock);
}

DWORD CHDWerte::Capacity() const { return m_pVariable->GetHDSize(); }

WORD CHDWerte::Block() const { return m_pVariable->GetHistoryBlockSize(); }

// Starts with a zeroed block at position 0 and then takes over the position from the file, if
// there is one. A missing or short file is no error; OpenRing makes it at the first write. Without
// bLoadBlock the position is still taken, but the entries stay zero.
void CHDWerte::InitBlock(BOOL bLoadBlock) {
  const WORD wBlock = BlockSize(Capacity());
  const std::size_t nBytes = static_cast<std::size_t>(wBlock) * sizeof(_SWERT);
  auto* pBlock = static_cast<_SWERT*>(c_qvtoolsMAlloc(nullptr, nBytes));
  if (pBlock == nullptr) AfxThrowMemoryException();
  std::memset(static_cast<void*>(pBlock), 0, nBytes);
  m_pVariable->SetHistoryValues(pBlock);
  m_pVariable->SetHistoryBlockSize(wBlock);
  m_pVariable->SetHistoryPosition(0);
  CString strName;
  GetHDFileName(m_pVariable, strName);
  CFile file;
  if (!file.Open(strName, CFile::modeRead | kShareDenyNone)) return;
  try {
    BYTE header[kHeaderSize] = {};
    if (file.Read(header, kHeaderSize) != kHeaderSize) return;
    const DWORD dwPosition = GetLE32(header + kHeaderPosition);
    // A stored position the ring cannot hold starts the ring over.
    if (dwPosition >= Capacity()) return;
    m_pVariable->SetHistoryPosition(dwPosition);
    // Rounds down to the start of the block: position 130 with blocks of 50 loads the records 100
    // to 149, and recording goes on in slot 30.
    if (bLoadBlock) ReadBlock(file, dwPosition - dwPosition % wBlock);
  } catch (CException* e) {
    e->Delete();
  }
}

// The block of B records from the ring index into memory; positions the file does not hold
// read as zero entries.
void CHDWerte::ReadBlock(CFile& file, DWORD dwFirst) const {
  const WORD wBlock = Block();
  // The buffer starts as zeros and the count read is not checked: a file that ends early simply
  // leaves zero records.
  std::vector<BYTE> bytes(static_cast<std::size_t>(wBlock) * kRecordSize, 0);
  file.Seek(kHeaderSize + static_cast<LONGLONG>(kRecordSize) * dwFirst, CFile::begin);
  file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  _SWERT* pBlock = m_pVariable->GetHistoryValues();
  for (WORD i = 0; i < wBlock; ++i) LoadRecord(bytes.data() + i * kRecordSize, pBlock[i]);
}

// Opens the file for writing, or makes it with a fresh header; the header as it stands.
BOOL CHDWerte::OpenRing(CFile& file, BYTE* pHeader) const {
  CString strName;
  GetHDFileName(m_pVariable, strName);
  std::memset(pHeader, 0, kHeaderSize);
  try {
    if (file.Open(strName, CFile::modeReadWrite | kShareDenyNone) && file.Read(pHeader, kHeaderSize) == kHeaderSize)
      return TRUE;
    // A file too short for its header is closed and created anew, which empties it. The handle
    // tells whether the first Open had succeeded.
    if (file.m_hFile != CFile::hFileNull) file.Close();
    if (!file.Open(strName, CFile::modeCreate | CFile::modeReadWrite | kShareDenyNone)) return FALSE;
    std::memset(pHeader, 0, kHeaderSize);
    PutLE32(pHeader, kHeaderMark);
    PutLE32(pHeader + 4, kHeaderMark);
    PutLE32(pHeader + kHeaderBlock, Block());
    file.Write(pHeader, kHeaderSize);
    return TRUE;
  } catch (CException* e) {
    e->Delete();
    return FALSE;
  }
}

// Puts the current value into the next slot and touches the file only when the block is full. With
// 250 values in blocks of 50, position 249 fills slot 49 and becomes 250; the block goes to
// records 200 to 249, the position returns to 0, and records 0 to 49 are loaded. The block size
// must not be 0.
BOOL CHDWerte::WriteValue() {
  const WORD wBlock = Block();
  const DWORD dwCapacity = Capacity();
  _SWERT* pBlock = m_pVariable->GetHistoryValues();
  DWORD dwPosition = m_pVariable->GetHistoryPosition();
  _SWERT& entry = pBlock[dwPosition % wBlock];
  m_pVariable->GetStoredValue().CopyCWertSWert(entry);
  // The entry carries the time of the recording cycle, not the time the value itself came in.
  entry.dwTimeSek = m_dwLastSek;
  entry.wTimeMilliSek = m_wLastMs;
  ++dwPosition;
  m_pVariable->SetHistoryPosition(dwPosition);
  if (dwPosition % wBlock != 0) return TRUE;
  // Worked out before the position wraps; from a position of 0 the subtraction would run below
  // zero.
  const DWORD dwOffset = kHeaderSize + kRecordSize * (dwPosition - wBlock);
  if (dwPosition >= dwCapacity) dwPosition = 0;
  // The position never passes the ring, also when the file fails.
  m_pVariable->SetHistoryPosition(dwPosition);
  CFile file;
  BYTE header[kHeaderSize];
  if (!OpenRing(file, header)) {
    LogHD(308, u"Keine HD-Daten zum Kanal vorhanden");
    return FALSE;
  }
  try {
    // The block first, then the header that points past it: a stop in between leaves the header
    // at the block's start, where the ring goes on and writes the block again, and never takes a
    // block of the round before for the newest.
    std::vector<BYTE> bytes(static_cast<std::size_t>(wBlock) * kRecordSize);
    for (WORD i = 0; i < wBlock; ++i) StoreRecord(pBlock[i], bytes.data() + i * kRecordSize);
    file.Seek(dwOffset, CFile::begin);
    file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    RemanentStep("HD block written");
    PutLE32(header + kHeaderPosition, dwPosition);
    file.SeekToBegin();
    file.Write(header, kHeaderSize);
    // Cleared before the next stretch is loaded, so that a failing read leaves zeros and not the
    // block just written.
    std::memset(static_cast<void*>(pBlock), 0, static_cast<std::size_t>(wBlock) * sizeof(_SWERT));
    // The slots still to be filled now hold the values of the round before. SaveBlock writes whole
    // blocks and so puts them back unchanged.
    ReadBlock(file, dwPosition);
  } catch (CException* e) {
    e->Delete();
    LogHD(308, u"Keine HD-Daten zum Kanal vorhanden");
    return FALSE;
  }
  return TRUE;
}

// Writes the partly filled block without moving on. At position 130 the records 100 to 149 are
// written and the header says 130, so that InitBlock later continues in the same slot.
BOOL CHDWerte::SaveBlock() {
  const WORD wBlock = Block();
  const DWORD dwPosition = m_pVariable->GetHistoryPosition();
  CFile file;
  BYTE header[kHeaderSize];
  // The block size is tested first, as the offset below divides by it.
  if (wBlock == 0 || !OpenRing(file, header)) {
    LogHD(431, u"Keine HD-Daten zum Kanal vorhanden");
    return FALSE;
  }
  try {
    std::vector<BYTE> bytes(static_cast<std::size_t>(wBlock) * kRecordSize);
    const _SWERT* pBlock = m_pVariable->GetHistoryValues();
    for (WORD i = 0; i < wBlock; ++i) StoreRecord(pBlock[i], bytes.data() + i * kRecordSize);
    file.Seek(kHeaderSize + kRecordSize * (dwPosition - dwPosition % wBlock), CFile::begin);
    file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    PutLE32(header + kHeaderPosition, dwPosition);
    file.SeekToBegin();
    file.Write(header, kHeaderSize);
  } catch (CException* e) {
    e->Delete();
    LogHD(431, u"Keine HD-Daten zum Kanal vorhanden");
    return FALSE;
  }
  return TRUE;
}

// Records the current value for the cycles that passed since the last entry and returns how many
// entries were made. Failed file writes are counted too, since the ring position has moved on
// regardless.
int CHDWerte::RecordUpTo(const CHDWerteMap& store, DWORD dwSek, WORD wMs) {
  // No start time yet: recording begins once SetLast has given one, as SetActive does.
  if (m_dwLastSek == 0) return 0;
  const DWORD dwCycle = CycleMs(*m_pVariable);
  if (dwCycle == 0) return 0;
  const auto elapsed = [&](DWORD& dwElapsed) {
    // Milliseconds since the epoch exceed 32 bits, hence the double. A last entry later than the
    // given time, as after the clock was set back, records nothing.
    const double dNow = dwSek * 1000.0 + wMs;
    const double dLast = m_dwLastSek * 1000.0 + m_wLastMs;
    if (dLast > dNow) return false;
    dwElapsed = static_cast<DWORD>(dNow - dLast);
    return true;
  };
  DWORD dwElapsed = 0;
  if (!elapsed(dwElapsed)) return 0;
  // The longest gap still caught up: ten cycles, but at least 100 seconds. A cycle of 1 s allows
  // 100 s, a cycle of 60 s allows 600 s.
  const DWORD dwLimit = 10 * dwCycle < 100000 ? 100000 : 10 * dwCycle;
  if (dwElapsed > dwLimit) {
    CString strText;
    strText.Format(u"HD Overflow: Variable=%s last=%d.%03u now=%d.%03u", m_pVariable->GetName().GetString(),
                   m_dwLastSek, m_wLastMs, dwSek, wMs);
    LogHD(229, strText);
    const DWORD n = dwElapsed / dwCycle;
    // Skips the gap except for about one cycle. With a cycle of 1000 ms and 250500 ms elapsed, n
    // is 250 and the time moves on by 249 s; 1500 ms remain and the loop makes one entry.
    m_dwLastSek += static_cast<DWORD>((static_cast<ULONGLONG>(n) * dwCycle) / 1000) - dwCycle / 1000;
    if (!elapsed(dwElapsed)) return 0;
  }
  int nCount = 0;
  // The rest must exceed a full cycle. With filling on, 3500 ms at a cycle of 1000 ms make three
  // entries and leave 500 ms for the next call.
  while (dwElapsed > dwCycle) {
    // Without filling, one entry with the present time stands for the whole gap.
    if (!store.IsFilling()) {
      SetLast(dwSek, wMs);
      dwElapsed = 0;
    } else {
      // Carries full seconds over: 800 ms plus a cycle of 500 ms is 1300, which gives one second
      // more and 300 ms.
      const DWORD t = m_wLastMs + dwCycle;
      m_dwLastSek += t / 1000;
      m_wLastMs = static_cast<WORD>(t % 1000);
      dwElapsed -= dwCycle;
    }
    WriteValue();
    ++nCount;
  }
  return nCount;
}

// Walks backwards through the ring to the newest entry earlier than the given time and sets the
// position just behind it, so that recording overwrites what follows. At most one full round is
// searched.
BOOL CHDWerte::RewindTo(DWORD dwSek, WORD wMs) {
  const DWORD dwCapacity = Capacity();
  const WORD wBlock = Block();
  if (dwCapacity == 0 || wBlock == 0) return FALSE;
  CString strName;
  GetHDFileName(m_pVariable, strName);
  DWORD dwPosition = m_pVariable->GetHistoryPosition();
  for (DWORD nStep = 0; nStep < dwCapacity; ++nStep) {
    dwPosition = dwPosition == 0 ? dwCapacity - 1 : dwPosition - 1;
    const DWORD dwSlot = dwPosition % wBlock;
    // Reaching the last slot means a new block was entered from behind, so it has to be loaded.
    // Going back from position 150 with blocks of 50 lands on 149 and loads the records 100 to
    // 149.
    if (dwSlot == static_cast<DWORD>(wBlock - 1)) {
      CFile file;
      if (file.Open(strName, CFile::modeRead | kShareDenyNone)) {
        try {
          ReadBlock(file, dwPosition - dwSlot);
        } catch (CException* e) {
          e->Delete();
        }
      }
    }
    const _SWERT& entry = m_pVariable->GetHistoryValues()[dwSlot];
    if (!IsEarlier(entry.dwTimeSek, entry.wTimeMilliSek, dwSek, wMs)) continue;
    // A position never written holds no time: recording goes on from the value's own time.
    if (entry.dwTimeSek == 0)
      SetLast(dwSek, wMs);
    else
      SetLast(entry.dwTimeSek, entry.wTimeMilliSek);
    m_pVariable->SetHistoryPosition(dwPosition + 1 == dwCapacity ? 0 : dwPosition + 1);
    return TRUE;
  }
  // A full round leads back to the starting position, so the ring goes on where it was.
  m_pVariable->SetHistoryPosition(dwPosition);
  return FALSE;
}

// Rewrites the history from the first value for which a place in the ring is found, up to the
// given time. The values are taken in list order; nothing is sorted here.
void CHDWerte::InsertValues(const CHDWerteMap& store, const CObList& values, DWORD dwSek, WORD wMs) {
  // The current value stands in for each inserted one while it is recorded: no screen draws it
  // meanwhile.
  const CVariableRT::ScreensDrawLock drawLock(*m_pVariable);
  W* pCurrent = m_pVariable->GetWert();
  const W kept(*pCurrent);
  POSITION pos = values.GetHeadPosition();
  while (pos != nullptr) {
    const auto* pValue = static_cast<const W*>(values.GetNext(pos));
    const BOOL bRewound = RewindTo(pValue->GetTimeSek(), pValue->GetTimeMilliSek());
    *pCurrent = *pValue;
    if (bRewound) break;
  }
  // The value set before is recorded up to the time of the next one. With filling at a 1 s cycle,
  // 5 at 10:00:00 and 7 at 10:00:10 record 5 for seconds 0 to 9, then 7.
  while (pos != nullptr) {
    const auto* pValue = static_cast<const W*>(values.GetNext(pos));
    RecordUpTo(store, pValue->GetTimeSek(), pValue->GetTimeMilliSek());
    *pCurrent = *pValue;
  }
  RecordUpTo(store, dwSek, wMs);
  *pCurrent = kept;
}

// Delivers the oldest values first: the file from the header's position to its end, then from the
// start to that position, then the filled slots in memory. FALSE means the file could not be read;
// the values from memory are given even then.
BOOL CHDWerte::ReadAll(CHistoryValues& values) const {
  values.DeleteAll();
  const WORD wBlock = Block();
  const _SWERT* pBlock = m_pVariable->GetHistoryValues();
  // Number of slots filled since the block began. The slots behind them belong to the round before
  // and are taken from the file.
  const DWORD k = wBlock != 0 ? m_pVariable->GetHistoryPosition() % wBlock : 0;
  DWORD dwLastSek = 0;
  WORD wLastMs = 0;
  const auto addBlock = [&] {
    for (DWORD i = 0; i < k; ++i) {
      // Entries a save put into the file already are not given twice.
      if (!values.IsEmpty() && !IsEarlier(dwLastSek, wLastMs, pBlock[i].dwTimeSek, pBlock[i].wTimeMilliSek)) continue;
      values.Add(new W(pBlock[i]));
    }
  };
  CString strName;
  GetHDFileName(m_pVariable, strName);
  CFile file;
  std::vector<BYTE> bytes;
  DWORD dwPosition = 0;
  try {
    if (!file.Open(strName, CFile::modeRead | kShareDenyNone)) {
      addBlock();
      return FALSE;
    }
    const auto nLength = static_cast<std::size_t>(file.GetLength());
    bytes.resize(nLength);
    if (nLength < kHeaderSize || file.Read(bytes.data(), static_cast<UINT>(nLength)) != nLength) {
      addBlock();
      return FALSE;
    }
    dwPosition = GetLE32(bytes.data() + kHeaderPosition);
  } catch (CException* e) {
    e->Delete();
    addBlock();
    return FALSE;
  }
  const std::size_t nRecords = (bytes.size() - kHeaderSize) / kRecordSize;
  // In a file that has not gone round yet the position equals the record count: with 100 records
  // and position 100 the first pass is empty and the second gives 0 to 99.
  const std::size_t nFirst = dwPosition < nRecords ? dwPosition : nRecords;
  const auto add = [&](std::size_t nFrom, std::size_t nTo) {
    for (std::size_t i = nFrom; i < nTo; ++i) {
      SWERTA record{};
      vyn::LoadSWertA(bytes.data() + kHeaderSize + i * kRecordSize, record);
      values.Add(new W(record));
      // The time of the last file record is kept for addBlock, which adds only later entries.
      dwLastSek = record.dwTimeSek;
      wLastMs = record.wTimeMilliSek;
    }
  };
  add(nFirst, nRecords);
  add(0, nFirst);
  addBlock();
  return TRUE;
}

// ---- CHDWerteMap ----

CHDWerteMap::CHDWerteMap(CProjektRT* pProjekt)
    : QV_CSyncMap(true, 10, RUNTIME_CLASS(CHDWerte)), m_pProjekt(pProjekt) {
  if (pProjekt != nullptr) m_bFill = pProjekt->GetProfileInt(u"DEFAULT", u"AUFFUELLEN", 1, FALSE);
}

CHDWerteMap::~CHDWerteMap() {
  // Partly filled blocks are written while the entries still exist. This reaches into the
  // variables, so they must outlive the store.
  SaveAll();
  RemoveAll();
}

// FALSE only for a computer in a network that is neither the server nor has the net flag set; it
// takes the position but not the block from its file.
BOOL CHDWerteMap::LoadsLocally(CProjektRT& projekt) {
  return !projekt.HasNetwork() || projekt.IsServer() || projekt.IsNetFlagSet();
}

template <class F>
void CHDWerteMap::ForEachEntry(F&& f) {
  // The lock is held through all calls of f, so file work done in them keeps other users of the
  // store waiting.
  CSingleLock lock(*this, TRUE);
  for (POSITION pos = GetStartPosition(); pos != nullptr;) {
    DWORD dwId = 0;
    CHDWerte* pEntry = nullptr;
    GetNextAssoc(pos, dwId, pEntry);
    if (pEntry != nullptr && pEntry->GetVariable() != nullptr) f(*pEntry);
  }
}

INT_PTR CHDWerteMap::Init(CVerbindung* pConnection) {
  if (m_pProjekt == nullptr) return 0;
  // A standby makes no entries of its own; they arrive with the server's blocks.
  if (m_pProjekt->IsStandbyServer()) return 1;
  CVarVerw* pVerw = m_pProjekt->GetVarVerw();
  if (pVerw == nullptr) return 0;
  const BOOL bLoadBlocks = LoadsLocally(*m_pProjekt);
  POSITION pos = nullptr;
  for (CVariableRT* pVariable = pVerw->GetFirstVariableRT(pos); pVariable != nullptr;
       pVariable = pVerw->GetNextVariableRT(pos)) {
    if (W::IsString(pVariable->GetDataType()) || pVariable->GetHDUpdate() == 0.0f || pVariable->GetHDSize() == 0 ||
        pVariable->GetFlag(VARPAR_IS_KDA_ACTIV) != 0)
      continue;
    // A cycle of 0.0005 s comes out as 0 ms, for which RecordUpTo would never make an entry.
    if (CycleMs(*pVariable) == 0) {
      LogHD(__LINE__, CString(u"HD cycle below 1 ms, no history: ") + pVariable->GetName());
      continue;
    }
    auto* pEntry = new CHDWerte(pVariable);
    // Put into the store before InitBlock, which may throw for lack of memory; the entry then
    // already has its owner.
    SetEntry(pVariable->GetId(), pEntry);
    if (pConnection != nullptr) pConnection->AddVariable(pVariable);
    pVariable->SetFlag(HD_VARIABLE_FLAG, TRUE);
    pEntry->InitBlock(bLoadBlocks);
  }
  return GetCount();
}

void CHDWerteMap::Record() {
  if (!m_bActive) return;
  DWORD dwSek = 0;
  WORD wMs = 0;
  // One reading for all entries, so that they are measured against the same time.
  NowUtc(dwSek, wMs);
  ForEachEntry([&](CHDWerte& entry) {
    const CVariableRT& variable = *entry.GetVariable();
    // A stored value without a time is not recorded, nor is a variable without a ring or block.
    if (variable.GetStoredValue().GetTimeSek() != 0 && variable.GetHDSize() != 0 && variable.GetHistoryBlockSize() != 0)
      entry.RecordUpTo(*this, dwSek, wMs);
  });
}

void CHDWerteMap::InsertValueList(const SL& values) {
  if (!m_bActive) return;
  DWORD dwSek = 0;
  WORD wMs = 0;
  NowUtc(dwSek, wMs);
  CObList working;
  // Only the pointers are copied. The values stay with the caller, and the given list is not
  // changed.
  for (POSITION pos = values.GetHeadPosition(); pos != nullptr;) working.AddTail(values.GetNext(pos));
  ForEachEntry([&](CHDWerte& entry) {
    CObList own;
    for (POSITION pos = working.GetHeadPosition(); pos != nullptr;) {
      // The position is kept from before GetNext, as RemoveAt needs the node just read. Values
      // taken out shorten the search for the entries that follow.
      const POSITION at = pos;
      auto* pValue = static_cast<WS*>(working.GetNext(pos));
      if (pValue->GetKanalNummer() != entry.GetVariable()->GetId()) continue;
      own.AddTail(pValue);
      working.RemoveAt(at);
    }
    if (!own.IsEmpty()) entry.InsertValues(*this, own, dwSek, wMs);
  });
}

void CHDWerteMap::SetActive(BOOL bOn) {
  m_bActive = bOn ? TRUE : FALSE;
  if (m_pProjekt != nullptr) {
    CString strOn;
    strOn.Format(u"%d", m_bActive);
    m_pProjekt->WriteProfileString(u"DEFAULT", u"HDDATEN", strOn, FALSE);
    m_pProjekt->SystemWertSetzen(kSystemValueHistoryActive, static_cast<DWORD>(m_bActive));
  }
  if (!m_bActive) return;
  DWORD t = 0;
  WORD wMs = 0;
  NowUtc(t, wMs);
  ForEachEntry([t](CHDWerte& entry) {
    // Starts on a multiple of the cycle: with 60 s, second 1000030 becomes 1000020. Cycles below
    // one second cut to 0 here and start at the present second.
    const auto dwCycle = static_cast<DWORD>(entry.GetVariable()->GetHDUpdate());
    entry.SetLast(dwCycle != 0 ? t / dwCycle * dwCycle : t, 0);
  });
}

void CHDWerteMap::SaveAll() {
  if (!m_bActive) return;
  ForEachEntry([](CHDWerte& entry) { entry.SaveBlock(); });
}

// Takes over the entry and deletes the one it replaces. Setting the same pointer again must not
// delete it, hence the comparison.
void CHDWerteMap::SetEntry(DWORD dwId, CHDWerte* pEntry) {
  CSingleLock lock(*this, TRUE);
  CHDWerte* pOld = nullptr;
  if (Lookup(dwId, pOld) && pOld != pEntry) delete pOld;
  SetAt(dwId, pEntry);
}

void CHDWerteMap::RemoveEntry(DWORD dwId) { RemoveKey(dwId); }

// Cuts the full history down to the seconds from dwFrom to dwTo, both included. FALSE with an
// empty array means nothing was found; FALSE with values means that only memory could be read.
BOOL CHDWerteMap::GetValues(const CVariableRT* pVariable, CHistoryValues& values, DWORD dwFrom, DWORD dwTo) const {
  values.DeleteAll();
  CHDWerte* pEntry = nullptr;
  if (pVariable == nullptr || !Lookup(pVariable->GetId(), pEntry) || pEntry == nullptr ||
      pVariable->GetHDSize() == 0 || pVariable->GetHistoryBlockSize() == 0)
    return FALSE;
  const BOOL bRead = pEntry->ReadAll(values);
  // Only the values whose seconds lie in the range.
  INT_PTR nHigh = values.GetSize() - 1;
  while (nHigh >= 0 && values[nHigh]->GetTimeSek() > dwTo) --nHigh;
  INT_PTR nLow = 0;
  while (nLow <= nHigh && values[nLow]->GetTimeSek() < dwFrom) ++nLow;
  if (dwTo < dwFrom || nHigh < 0 || nLow > nHigh) {
    values.DeleteAll();
    return FALSE;
  }
  // The upper end goes first, so that nHigh still counts from the old start. With 10 values, nLow
  // 2 and nHigh 6, three are removed behind and two in front, and five remain.
  values.DeleteAndRemoveAt(nHigh + 1, values.GetSize() - nHigh - 1);
  values.DeleteAndRemoveAt(0, nLow);
  return bRead;
}
