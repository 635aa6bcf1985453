// The value axis's buffer of the curve's values.
#include <cmath>
#include <memory>

#include "TrendRecord.h"
#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_MessageBox.h"
#include "qvtools/W.h"
#include "vynor/Archiv/ArchDat.h"
#include "vynor/Archiv/ArchivDaten.h"
#include "vynor/Archiv/ArchivTexts.h"
#include "vynor/Archiv/Filter.h"
#include "vynor/Archiv/KnlDat.h"
#include "vynor/Ew_Trend/Achse.h"
#include "vynor/Ew_Trend/Diagram.h"
#include "vynor/Ew_Trend/Kanal.h"
#include "vynor/Ew_Trend/KurvenZug.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Screens/ZeitFilterCalc.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

// A new block is begun after this many values.
constexpr INT kBlockValues = 300;
// Bytes of buffer counted per value against the memory limit.
constexpr ULONGLONG kBytesPerValue = 32;

DWORD Now() { return static_cast<DWORD>(CTime::GetCurrentTime().GetTime()); }

// A float of seconds as unsigned seconds, cut toward zero (0 for what is not positive).
DWORD FloatSeconds(double d) { return ew_trend::ToSeconds(d); }

// The record at t in the blocks whose span [start, end] (their times as blockTime maps them)
// holds tBlock, or the nearest one before it: in the channel data that channel picks, records
// are mapped by recordTime; a record at t is taken, else the one before the first later one, or
// the last record of the block before when the block's first record is already later. Without
// a later record the last one looked at is the nearest.
template <class Channel, class BlockTime, class RecordTime, class Same>
CWertDat* FindRecord(CArchivDaten* pDaten, double t, double tBlock, Channel channel, BlockTime blockTime,
                     RecordTime recordTime, Same same) {
  // Both callers pick channels through ChannelWithRecords, so the channels searched here hold at
  // least one record and the index of the last record of the block before cannot become -1.
  if (pDaten == nullptr) return nullptr;
  CWertDat* pLooked = nullptr;
  for (INT_PTR nBlock = 0; nBlock < pDaten->GetFileCount(); ++nBlock) {
    CArchDat* pBlock = pDaten->GetFile(nBlock);
    // An end of 0 marks a block without one. The present time is written into the block itself, so
    // later lookups see it as the end too.
    if (pBlock->GetEndTime() == 0) pBlock->SetEndTime(Now());
    if (tBlock < blockTime(pBlock->GetStartTime()) || tBlock > blockTime(pBlock->GetEndTime())) continue;
    const CKnlDat* pChannel = channel(*pBlock);
    if (pChannel == nullptr) continue;
    CWertDat* pBefore = nullptr;
    for (POSITION pos = pChannel->GetFirstValue(); pos != nullptr;) {
      CWertDat* pRecord = pChannel->GetNextValue(pos);
      // Records with time 0 are passed over, so they are neither matched nor taken as the nearest.
      if (pRecord->GetTime() == 0) continue;
      pLooked = pRecord;
      const double r = recordTime(*pRecord);
      if (same(r, t)) return pRecord;
      // With records at 100 and 110 and t = 105, the record at 100 is kept here and returned when
      // the one at 110 turns out later. This needs the records in rising order of time.
      if (r < t) {
        pBefore = pRecord;
        continue;
      }
      if (pBefore != nullptr) return pBefore;
      // Nothing lies before the first block, so a time ahead of its first record has no nearest
      // one before it.
      if (nBlock == 0) return nullptr;
      const CKnlDat* pPrevious = channel(*pDaten->GetFile(nBlock - 1));
      // Blocks can overlap, since StoreRecord ends a block one interval after its last record. The
      // time may therefore fall into this block while the nearest earlier record still lies in the
      // one before.
      if (pPrevious != nullptr) return pPrevious->GetValue(pPrevious->GetValueCount() - 1);
      // Leaves only the loop over the records; the following blocks are still tried.
      break;
    }
  }
  // Blocks holding only earlier records end here: with records at 100 and 110 in a block ending at
  // 120, t = 115 gives the record at 110.
  return pLooked;
}

// The first channel data of the block that accepts, when it has records.
template <class Accepts>
const CKnlDat* ChannelWithRecords(const CArchDat& block, Accepts accepts) {
  // The search ends at the first accepted channel even if it is empty; a later accepted channel
  // with records is not tried.
  for (INT_PTR i = 0; i < block.GetChannelCount(); ++i) {
    const CKnlDat* pChannel = block.GetChannel(i);
    if (accepts(pChannel)) return pChannel->GetValueCount() > 0 ? pChannel : nullptr;
  }
  return nullptr;
}

}  // namespace

void CYAchse::DiscardBlocks() {
  if (m_pArchivDaten != nullptr) m_pArchivDaten->Reset();
}

// Sets the window and empties the blocks before the query goes out, because OnHistoryValues
// filters by m_dwBeginTime and m_dwEndTime. The result is 1 on every path, so it does not tell
// whether a query was started. With an interval of 10 s, the window 1000 to 4600 becomes 990 to
// 4610.
int CYAchse::StartOnline(HWND, CKanal* pKanal, DWORD dwFrom, DWORD dwTo, CDiagram* pDiagram) {
  m_pDiagram = pDiagram;
  m_pKanal = pKanal;
  m_nMaxArv = 0;
  CVariableBase* pVariable = pKanal != nullptr ? pKanal->GetVariable() : nullptr;
  if (pVariable == nullptr) return 1;
  const double dUpdate = pVariable->GetHDUpdate();
  // The window widened by one interval, in 64 bits so that it neither wraps below 0 nor past the end.
  m_dwBeginTime = FloatSeconds(static_cast<double>(dwFrom) - dUpdate);
  m_dwEndTime = FloatSeconds(static_cast<double>(dwTo) + dUpdate);
  DiscardBlocks();
  // Without an interval or a history size nothing is queried; the window is already set and the
  // old blocks are gone.
  if (dUpdate == 0.0 || pVariable->GetHDSize() == 0) return 1;
  CProjekt* pProjekt = pVariable->GetProjekt();
  if (CVarVerw* pVerw = pProjekt != nullptr ? pProjekt->GetVarVerw() : nullptr)
    pVerw->QueryHistory(this, pVariable, m_dwBeginTime, m_dwEndTime);
  return 1;
}

// Rebuilds the blocks from the list of values: checks the diagram's memory count first, then
// splits the values into blocks through StoreRecord and finally has the curves prepared again if
// the window still touches the recorded history. The result is TRUE even when nothing was stored.
BOOL CYAchse::OnHistoryValues(CHistoryValues& values, DWORD) {
  const DWORD now = Now();
  // Notes whether this axis is destroyed while the method runs. After the message box and after
  // each stored record it is asked before another member is touched.
  CDeleteBool deleted(&m_deleteWatch, this);
  DWORD last = m_dwBeginTime;
  m_nMaxArv = 0;
  DiscardBlocks();
  CVariableBase* pVariable = m_pKanal != nullptr ? m_pKanal->GetVariable() : nullptr;
  if (m_pDiagram == nullptr || pVariable == nullptr) return TRUE;
  // Counted in 64 bits, so that neither a long list nor a large limit wraps.
  const ULONGLONG nCounter = m_pDiagram->m_dwMemoryCounter + kBytesPerValue * static_cast<ULONGLONG>(values.GetSize());
  // The counter belongs to the diagram, so the calls of its value axes add up in it. It stops at
  // the largest DWORD instead of wrapping to a small number.
  m_pDiagram->m_dwMemoryCounter = static_cast<DWORD>(std::min<ULONGLONG>(nCounter, 0xFFFFFFFFull));
  // The limit is in units of 1024 bytes, and a negative one counts as 0. The default 0x100000 set
  // by ReadSettings comes to 1073741824 bytes, reached at 33554432 values of 32 bytes.
  if (nCounter >= static_cast<ULONGLONG>(std::max(m_pDiagram->m_nMemoryLimit, 0)) * 1024) {
    CString strText;
    strText.LoadString(IDS_ARCHIV_INCOMPLETE);
    QV_MessageBox(m_pProjekt, m_strTitel + u" " + strText, MB_OK | MB_ICONSTOP);
    // Counting starts afresh after the message, otherwise every later answer would hit the limit
    // again.
    if (!deleted) m_pDiagram->m_dwMemoryCounter = 0;
    return TRUE;
  }
  if (values.GetSize() == 0) {
    qv_ErrorLog(u"Ew_Trend\\DIAGRAM", 4665, u"für die Ausführung der Funktion ist zu wenig Arbeitsspeicher vorhanden");
    return TRUE;
  }
  // With the gap flag (-1) only the block size ends a block; without it every later value does.
  const DWORD dwGap = static_cast<DWORD>(pVariable->GetFlag(0x1)) * static_cast<DWORD>(m_pDiagram->m_nTimeFactor);
  // The first accepted value opens a block, whatever its distance from the window's begin.
  BOOL bNew = TRUE;
  for (INT_PTR i = 0; i < values.GetSize(); ++i) {
    const W* pValue = values.GetAt(i);
    const DWORD t = pValue->GetTimeSek();
    // Drops values outside the window, without a time, or older than the last accepted one, which
    // keeps the records in the rising order FindRecord relies on. Values in the same second as the
    // last one stay.
    if (t < m_dwBeginTime || t > m_dwEndTime || t == 0 || t < last) continue;
    // With flag -1 and factor 10 the gap is 4294967286 s, out of reach in practice. With flag 0 it
    // is 0, so a value one second later already opens a block.
    if (t - last > dwGap) {
      bNew = TRUE;
      m_nMaxArv = 0;
    }
    if (m_nMaxArv >= kBlockValues) {
      bNew = TRUE;
      m_nMaxArv = 0;
    }
    last = t;
    CArchivRecord record;
    CKanal::FillRecordFromW(*pVariable, *pValue, record);
    // The interval is passed on so that the block's end reaches one interval past its last record.
    StoreRecord(bNew, *m_pKanal, record, pVariable->GetHDUpdate());
    bNew = FALSE;
    if (deleted) return TRUE;
  }
  const double dHistory = static_cast<double>(pVariable->GetHDUpdate()) * pVariable->GetHDSize();
  // History reaches back interval times size, for example 10 s * 360 = 3600 s. A window that ended
  // before that returns without preparing or redrawing the curves.
  if (static_cast<double>(m_dwEndTime) < static_cast<double>(now) - dHistory) return TRUE;
  if (CEW_DiagramWnd* pWnd = m_pDiagram->GetDrawingWnd()) m_pDiagram->OnNewValues(pWnd);
  return TRUE;
}

// Appends a copy of the record to the first channel of the last block, or opens a new block with
// one channel for the variable. A new block is also opened when bNew is FALSE but there is none
// yet. m_nMaxArv counts the records in the current block; the callers set it back to 0 when they
// ask for a new one.
void CYAchse::StoreRecord(BOOL bNew, const CKanal& kanal, const CArchivRecord& record, float fInterval) {
  if (kanal.GetVariable() == nullptr) return;
  if (m_pArchivDaten == nullptr) NewArchivDaten();
  // The interval is cut to whole seconds: 2.5 s adds 2, and 0.5 s adds nothing, so the block then
  // ends at the record's own time.
  const DWORD dwEnd = static_cast<DWORD>(static_cast<LONGLONG>(record.GetTime()) + static_cast<LONGLONG>(fInterval));
  const INT_PTR nBlocks = m_pArchivDaten->GetFileCount();
  if (!bNew && nBlocks > 0) {
    CArchDat* pLast = m_pArchivDaten->GetFile(nBlocks - 1);
    pLast->SetEndTime(dwEnd);
    if (pLast->GetChannelCount() > 0) pLast->GetChannel(0)->AddValue(record);
  } else {
    // The block is held here until it is complete and goes to the archive data only at AppendFile.
    auto pBlock = std::make_unique<CArchDat>(m_pArchivDaten->GetProjekt(), 0);
    m_fTimeOffset = fInterval;
    pBlock->SetStartTime(record.GetTime());
    pBlock->SetEndTime(dwEnd);
    CKnlRecord entry(m_pProjekt);
    entry.m_Variable.SetVariable(kanal.GetVariable());
    entry.m_strShortName = kanal.m_ArchKanal.m_strShortName;
    auto* pChannel = new CKnlDat(pBlock.get(), entry);
    pChannel->AddValue(record);
    pBlock->AddChannel(pChannel);
    m_pArchivDaten->AppendFile(pBlock.release());
  }
  ++m_nMaxArv;
}

// Adds the channel's current value while online. It shares m_nMaxArv with OnHistoryValues, so live
// values go on filling the last history block until it holds 300; the 301st opens the next.
BOOL CYAchse::AddValue(const CKanal& kanal, DWORD t, float fInterval, UINT nMilliseconds) {
  CArchivRecord record;
  kanal.GetAktWert(t, record);
  // Milliseconds are kept only for intervals below one second.
  if (fInterval < 1.0f) record.SetMilliseconds(static_cast<WORD>(nMilliseconds));
  const BOOL bNew = m_nMaxArv >= kBlockValues;
  if (bNew) m_nMaxArv = 0;
  StoreRecord(bNew, kanal, record, fInterval);
  return TRUE;
}

// Finds the archive data for the first two characters of the archive name in the diagram's list
// for this filter, or loads it and adds it there for the other axes. Returns 1 when blocks were
// loaded, -3 when the data was already in the list or has no blocks, and -1 without a list, on a
// failed load or when the axis was destroyed meanwhile.
int CYAchse::LoadArchive(const CKanal& kanal, int nFilter) {
  CDeleteBool deleted(&m_deleteWatch, this);
  const CString id = kanal.m_strArvName.Left(2);
  CPtrList* pList = m_pDiagram != nullptr ? m_pDiagram->GetListeArchive(nFilter) : nullptr;
  if (pList == nullptr) return -1;
  for (POSITION pos = pList->GetHeadPosition(); pos != nullptr;) {
    auto* pDaten = static_cast<CArchivDaten*>(pList->GetNext(pos));
    if (pDaten->GetArchivName() != id) continue;
    SetArchivDaten(pDaten, FALSE);
    return -3;
  }
  // Data taken over from the list belongs to another axis. A container of its own is needed first,
  // or DiscardBlocks would empty the blocks that axis still uses.
  if (!m_bIsOwnArv || m_pArchivDaten == nullptr) NewArchivDaten();
  DiscardBlocks();
  CFilter filter;
  filter.m_strTitel = id;
  // On a time axis the window is the visible scale of this filter; otherwise it is worked out from
  // the X axis's time filter as of now.
  if (!m_pDiagram->m_bXAxis && m_pDiagram->GetZeitAchse() != nullptr) {
    const CZeitAchse& axis = *m_pDiagram->GetZeitAchse();
    if (const QV_CZeitFilter* pZeit = axis.GetZeitFilter(nFilter)) filter.m_TimeFilter = *pZeit;
    const CAchsenScala* pScala = axis.GetScala(nFilter);
    filter.m_FromTime = CTime(static_cast<LONGLONG>(ew_trend::ToSeconds(pScala->m_dScaleBotton)));
    filter.m_ToTime = CTime(static_cast<LONGLONG>(ew_trend::ToSeconds(pScala->m_dScaleTop)));
  } else if (const CXAchse* pX = m_pDiagram->GetXAchse()) {
    filter.m_TimeFilter = pX->m_TimeFilter;
    DWORD dwFrom = 0, dwTo = 0;
    z_ZeitFilterCalcTimeNow(&dwFrom, &dwTo, &pX->m_TimeFilter, pX->m_nIsFilterDlg, 0, 0, nullptr);
    filter.m_FromTime = CTime(static_cast<LONGLONG>(dwFrom));
    filter.m_ToTime = CTime(static_cast<LONGLONG>(dwTo));
  }
  filter.m_nIsBackup = m_pDiagram->m_wBackup;
  if (!m_pArchivDaten->Load(filter)) return -1;
  if (deleted) return -1;
  // Entered even when no blocks were found, so the next axis with the same name does not load
  // again.
  pList->AddTail(m_pArchivDaten);
  return m_pArchivDaten->GetFileCount() > 0 ? 1 : -3;
}

// Removes the variable's records older than t from the front of each block, and then the blocks
// left empty. Blocks that have channels but none for this variable stay.
void CYAchse::TrimData(DWORD t, const CKanal& kanal) {
  if (m_pArchivDaten == nullptr) return;
  for (INT_PTR nBlock = 0; nBlock < m_pArchivDaten->GetFileCount();) {
    CArchDat* pBlock = m_pArchivDaten->GetFile(nBlock);
    bool bEmpty = pBlock->GetChannelCount() == 0;
    for (INT_PTR i = 0; i < pBlock->GetChannelCount(); ++i) {
      CKnlDat* pChannel = pBlock->GetChannel(i);
      const CVariableBase* pVariable = pChannel->GetVariable();
      if (pVariable == nullptr || pVariable->GetName() != kanal.m_strVarName) continue;
      while (pChannel->GetValueCount() > 0 && pChannel->GetValue(0)->GetTime() < t) pChannel->RemoveValueAt(0);
      bEmpty = pChannel->GetValueCount() == 0;
      break;
    }
    if (!bEmpty) {
      ++nBlock;
      continue;
    }
    // The index is not advanced here, because the next block moves into the freed place.
    m_pArchivDaten->RemoveFileAt(nBlock);
    if (!m_Segments.IsEmpty()) delete m_Segments.RemoveHead();
  }
}

// Looks only into the first channel of the first block; an index beyond its records gives null.
const CArchivRecord* CYAchse::GetRecord(INT_PTR nIndex) const {
  if (m_pArchivDaten == nullptr || m_pArchivDaten->GetFileCount() == 0 || nIndex < 0) return nullptr;
  const CArchDat* pBlock = m_pArchivDaten->GetFile(0);
  if (pBlock->GetChannelCount() == 0) return nullptr;
  const CKnlDat* pChannel = pBlock->GetChannel(0);
  return nIndex < pChannel->GetValueCount() ? pChannel->GetValue(nIndex) : nullptr;
}

// Searches by the curve's display time: block limits and record times both go through
// GetKurvenZeit before they are compared with t. A record's milliseconds count as a fraction, 100
// s and 250 ms giving 100.25, hence the comparison with a tolerance.
CWertDat* CYAchse::FindRecordAtDisplayTime(double t, const CKurve& kurve) {
  const auto display = [&kurve](DWORD dwSeconds) { return static_cast<double>(kurve.GetKurvenZeit(dwSeconds)); };
  return FindRecord(
      m_pArchivDaten, t, t,
      [&kurve](const CArchDat& block) {
        return ChannelWithRecords(block, [&kurve](const CKnlDat* p) { return kurve.AcceptsKnlDat(p); });
      },
      display, [&display](const CWertDat& r) { return display(r.GetTime()) + r.GetMilliseconds() / 1000.0; },
      [](double a, double b) { return IsDblEqual(a, b); });
}

BOOL CXAchse::IsXChannelRecord(const CKnlDat* pChannel) const {
  return m_pXKanal != nullptr && m_pXKanal->AcceptsKnlDat(pChannel);
}

// Works in whole seconds, which a double holds exactly, so == is enough. Only the block is chosen
// by the cut time: t = 100.5 looks in the block holding 100 and gives the record at 100 if the
// next is at 101.
CWertDat* CXAchse::FindRecordAt(double t) {
  return FindRecord(
      m_pArchivDaten, t, static_cast<double>(ew_trend::ToSeconds(t)),
      [this](const CArchDat& block) {
        return ChannelWithRecords(block, [this](const CKnlDat* p) { return IsXChannelRecord(p); });
      },
      [](DWORD dwSeconds) { return static_cast<double>(dwSeconds); },
      [](const CWertDat& r) { return static_cast<double>(r.GetTime()); }, [](double a, double b) { return a == b; });
}
