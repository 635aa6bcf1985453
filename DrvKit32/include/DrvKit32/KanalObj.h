// The channel object: one value record (WS) per channel number, shared by every client that
// advised it, with per-client bookkeeping of who advised what; value writes, requests, the
// switching of channels off and on, and the road of changed values to the runtime: the update
// pass collects them per client into value lists, the send queue holds the serialised lists
// and the send thread delivers them in blocks with code 0x5010. The built-in simulation
// (counting or static) runs on its own thread.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "DrvKit32/DrvFlatMap.h"
#include "DrvKit32/DrvKitSync.h"
#include "DrvKit32/DrvValueListWriter.h"
#include "DrvKit32/SrvObj.h"
#include "qvtools/DrvImage.h"
#include "qvtools/QV_MemFile.h"
#include "qvtools/QV_Thread.h"
#include "qvtools/SL.h"
#include "qvtools/WP_WS.h"

// Status bits of a process value.
enum DRV_STATUS_BITs : int {
  DRV_BIT_NET_SEL = 8,
  DRV_BIT_GI = 16,
  DRV_BIT_SPONT = 17,
  DRV_BIT_INVALID = 18,
  DRV_BIT_OFF = 20,
  DRV_BIT_T_EXTERN = 21,
  DRV_BIT_T_INTERN = 22,
  DRV_BIT_ALT_VAL = 27,
  DRV_BIT_T_STD = 30,
  DRV_BIT_WR_ACK = 40,
  DRV_BIT_WR_SUC = 41,
};
constexpr ULONGLONG DrvBit(int nBit) { return 1ull << nBit; }

// Value-write commands (WP::GetSetCommand).
enum DRV_POKE_COMMANDs : DWORD {
  DRV_POKE_VALUE = 0x01,
  DRV_POKE_STATUS = 0x02,
  DRV_POKE_ALT_VALUE = 0x10,
  DRV_POKE_SUBSTITUTE = 0x20,
  DRV_POKE_SWITCH_OFF = 0x40,
  DRV_POKE_STATUS64 = 0x80,
};

inline constexpr WORD DRV_OBJTYPE_STATUS = 35;
inline constexpr UINT DRV_SEND_BLOCK_BYTES = 32768;
inline constexpr DWORD DRV_ALIVE_PERIOD = 5000;
inline constexpr int DRV_SEND_TRIES = 10;
inline constexpr DWORD DRV_READ_WAIT = 10000;

// The channels changed since the last update pass, each once, in the order of their first
// change. A pass changes many channels: the set keeps its memory from pass to pass. A channel's
// place in the table follows its number, so that a run of numbers (as channels mostly come)
// spreads over the table without a collision and a probe takes no turn the processor cannot
// foresee; the slot holds the channel itself, so two channels of one number are two entries. A
// channel keeps its number while it is in the set.
class CChangedChannels {
 public:
  // False when the channel is in already. Inline, as every changed value comes here.
  bool Add(WS* pValue) {
    if (2 * (m_Order.size() + 1) > m_Slots.size()) Grow();
    const size_t nSlot = Find(pValue);
    if (m_Slots[nSlot] != nullptr) return false;
    m_Slots[nSlot] = pValue;
    m_Order.push_back(pValue);
    m_OrderSlots.push_back(nSlot);
    return true;
  }
  bool Contains(const WS* pValue) const;
  const std::vector<WS*>& InOrder() const { return m_Order; }
  bool IsEmpty() const { return m_Order.empty(); }
  void Clear();

 private:
  // The slot holding the channel, or the free slot where it belongs; the table has slots.
  size_t Find(const WS* pValue) const {
    const size_t nMask = m_Slots.size() - 1;
    size_t i = static_cast<size_t>(pValue->GetKanalNummer() * 0x9E3779B97F4A7C15ull >> m_nShift);
    while (m_Slots[i] != nullptr && m_Slots[i] != pValue) i = (i + 1) & nMask;
    return i;
  }
  void Grow();

  std::vector<WS*> m_Order;
  std::vector<size_t> m_OrderSlots;  // the slot of each channel of m_Order
  std::vector<WS*> m_Slots;          // open addressing, null when free; a power of two, at most half full
  unsigned m_nShift = 63;            // 64 less the bits of a slot's index
};

// One client's advised channels whose first value is still to be sent, by channel number. The
// update pass walks them all each time, so they lie in one array in channel order: advises in
// rising order append, others are sorted in before the next lookup or walk; a removed channel
// leaves a gap that the next walk closes.
class CPendingAdvises {
 public:
  // The channel's value, in place of one set before.
  void Set(DWORD dwChannel, WS* pValue);
  void Remove(DWORD dwChannel);
  bool Contains(DWORD dwChannel);
  bool IsEmpty();
  // Room for nMore further channels; a list's first advises get exactly their room.
  void Reserve(size_t nMore);
  // Every channel's value in channel order; those for which leaves(value) answers true are
  // taken out.
  template <class LEAVES>
  void TakeOut(LEAVES leaves) {
    Normalize();
    // The values lie apart in memory: those some steps ahead are fetched meanwhile.
    constexpr size_t kAhead = 16;
    size_t nKept = 0;
    for (size_t n = 0; n < m_Values.size(); ++n) {
      if (n + kAhead < m_Values.size()) Prefetch(m_Values[n + kAhead]);
      WS* pValue = m_Values[n];
      if (pValue == nullptr || leaves(pValue)) continue;
      m_Channels[nKept] = m_Channels[n];
      m_Values[nKept++] = pValue;
    }
    m_Channels.resize(nKept);
    m_Values.resize(nKept);
    m_nGaps = 0;
  }

 private:
  static constexpr size_t kNone = ~size_t{0};
  static void Prefetch(const WS* pValue) {
    if (pValue == nullptr) return;
    __builtin_prefetch(pValue);
    __builtin_prefetch(reinterpret_cast<const char*>(pValue) + sizeof(WS) - 1);
  }
  // Sorts what was appended out of order; of a channel set more than once the last value holds.
  void Normalize();
  template <class INDEX>
  void SortInPlace();
  // The index of the channel's entry, a gap too; kNone when it has none.
  size_t Slot(DWORD dwChannel);
  // The same unless the entry is a gap.
  size_t Find(DWORD dwChannel);

  // The entries side by side, 12 bytes each: channel numbers and their values, a removed
  // channel's value null.
  std::vector<DWORD> m_Channels;
  std::vector<WS*> m_Values;
  bool m_bSorted = true;
  size_t m_nGaps = 0;
};

// One client's advise count per channel. Each advised value is counted here and every sent
// value looked up: the counts of the channel numbers below the size of a dense array, which grows
// when it would be a quarter full at least, lie in it indexed by the number, the others in one
// flat table (linear probing, a power of two at most half full), instead of a heap node per
// channel.
class CAdviseCounts {
 public:
  // The channel's count after one more advise.
  int Add(DWORD dwChannel);
  // One advise of the channel fewer; true when that was its last and the channel left.
  bool Release(DWORD dwChannel);
  bool Contains(DWORD dwChannel) const;
  size_t GetCount() const { return m_nCount; }
  bool IsEmpty() const { return m_nCount == 0; }
  // Room for nCount channels without growing (taken by the dense array when the first channel
  // number below nCount comes).
  void Reserve(size_t nCount);

 private:
  struct Slot {
    DWORD dwChannel;
    int nCount;  // 0: the slot is free
  };
  // The channel's count in the dense array, or null when its number lies beyond.
  int* DenseCount(DWORD dwChannel);
  // Makes the dense array reach the channel's number when it pays, and moves the table's counts
  // that it then covers.
  void GrowDense(DWORD dwChannel);
  // The slot holding the channel, or the free slot where it belongs.
  size_t Find(DWORD dwChannel) const;
  size_t Home(DWORD dwChannel) const;
  void Rehash(size_t nSlots);

  std::vector<int> m_Dense;  // the count of each channel number below its size
  std::vector<Slot> m_Slots;
  size_t m_nHashed = 0;      // channels in m_Slots
  size_t m_nCount = 0;
  size_t m_nRoom = 0;
  size_t m_nNextDenseTry = 0;  // the count from which the dense array may grow again
};

class CKanalObj : public CSrvObj {
  DECLARE_DYNAMIC(CKanalObj)

 public:
  CKanalObj();
  ~CKanalObj() override;

  BOOL Init(CDrvInit* pCmd) override;
  void Unadvise(DWORD dwCookie, CDrvCmdUnAdviseVar* pCmd) override;
  void Poke(CDrvCmdPokeValue* pCmd) override;
  void Request(CDrvCmdReq* pCmd) override;
  void Shutdown() override;
  void Stop(BOOL bChannelThread) override;
  DWORD FirstClientCookie() override;
  // Ends the send, simulation and channel threads (the driver object is about to go).
  void EndThreads();

  // The road to the runtime.
  virtual void QueueValueList(SL& values, DWORD dwCookie);
  // The same for a list of channels, which stay the driver's, with m_csChannels held: written
  // straight when every channel has the plain form (CPlainValueListWriter), else through a
  // value list.
  void QueueValues(const std::vector<WS*>& values, DWORD dwCookie);
  // Queues one list of the values for every client that advised the channel.
  void SendValueListToAdvisers(DWORD dwChannel, SL& values);
  // The answer path towards the runtime: the channel takes the record's status bits under the
  // record's mask (a selection's "Select in the network"), and a change goes to the clients
  // with the channel's next values; the record, which it takes, goes as a list of its own to
  // the clients that advised its channel.
  virtual void SendAnswer(WP* pRecord);
  // One pass of the send thread: alive message, then the queued blocks.
  void SendCycle(const QV_CThread* pThread);

  // Storing values into channels.
  // Returns 1 when the value or its counting status changed and the value is not an array.
  int SetValueFromRaw(const void* pRaw, WS* pValue, DWORD dwSec, WORD wMilli, int nStatusCmd, BOOL bStatusFlag,
                      BOOL bMark, BOOL bConvert, const _timeb* pTime = nullptr);
  static DWORD ValueSize(WORD wType, DWORD dwBitOrLength);
  // Stores one raw element of the value's data type at its array index; true when it changed.
  static bool StoreRawValue(WS& value, const void* pRaw, bool bConvert = false);
  // The acknowledgement of a value block: written to the controller at once.
  void QueueKdaAcknowledge(WP* pValue);
  DWORD ValueSize(const WS& value) const { return ValueSize(value.GetDataType(), value.GetBitNr()); }
  void MarkChanged(WS* pValue);
  BOOL IsChanged(WS* pValue);
  // The channel of a number (the channel lock guards its use), or null.
  WS* FindChannel(DWORD dwChannel);
  // A copy of the channel's value; false when there is no channel.
  BOOL CopyChannel(DWORD dwChannel, WS& copy);
  CCriticalSection& ChannelSection() { return m_csChannels; }
  CObListSync& PokeList() { return m_PokeList; }

  // Simulation.
  void SimulationStep();
  void CountingSimulation();
  void ChannelSwitchPass();

  // The update request flag: a channel was created or a read waits.
  void RequestUpdate() { m_bUpdateRequest = TRUE; }
  BOOL IsUpdateRequested() const { return m_bUpdateRequest; }
  // The earliest update start that SetValueFromRaw recorded for a priority class.
  double m_dBeginUpdate[4] = {};
  // Statistics of reads, writes and cycles (ms and counts).
  struct IoCounters {
    DWORD& dwMin;
    DWORD& dwMax;
    DWORD& dwCount;
    DWORD& dwErrors;
  };
  struct Statistics {
    DWORD dwReadMin = 0, dwReadMax = 0, dwReads = 0, dwReadErrors = 0;
    DWORD dwWriteMin = 0, dwWriteMax = 0, dwWrites = 0, dwWriteErrors = 0;
    DWORD dwCycleMin = 0, dwCycleMax = 0;
    IoCounters Reads() { return {dwReadMin, dwReadMax, dwReads, dwReadErrors}; }
    IoCounters Writes() { return {dwWriteMin, dwWriteMax, dwWrites, dwWriteErrors}; }
  } m_Stat;

  BOOL WasStartReported() const { return m_bStartedReported; }

  // Driver images (commands 19 and 20): the channels' values in a CMapKnlToDrvImage, for
  // image types 1, 4 and 5 followed by the driver's own part.
  BOOL SaveImage(const CArray<DWORD, DWORD>* pIds, QV_CMemFile& file, DWORD dwType) override;
  BOOL LoadImage(QV_CMemFile& file, DWORD dwType) override;
  static bool HasDriverPart(DWORD dwType) { return dwType == 1 || dwType == 4 || dwType == 5; }

 protected:
  int AdviseChannels(DWORD dwCookie, std::vector<CDrvVariableRef*>& variables) override;
  void UnadviseChannels(DWORD dwCookie, const CArray<DWORD, DWORD>& channels) override;
  void SendQueuedValues() override;
  void SendChangedValues() override;
  void SendNewAdvises() override;
  void StartSimulation() override;
  void StopSimulation() override;
  void StartSendThread() override;
  void StartChannelThread() override;

  // Hooks of the driver class.
  virtual BOOL ActivateChannel(WS*) { return FALSE; }
  virtual void ReleaseChannel(WS*) {}
  virtual BOOL DeactivateChannel(WS*) { return FALSE; }
  virtual BOOL AdviseStatusVariable(WS*, BOOL) { return FALSE; }
  virtual void UpdateStatusVariables() {}
  virtual void OnChannelOn(WS*) {}
  virtual void QueuePoke(WP* pValue, BOOL bOwned);
  virtual void ProcessPokes() {}
  virtual void AckPoke(WP* pValue, BOOL bSuccess);
  virtual CObject* ReceiveRequest(DWORD dwReqCmd, QV_CMemFile& data);
  virtual void WaitForValueImage(QV_CThread* pThread);
  virtual void IdleWork() {}
  virtual void ReportStarted();

  virtual WS* CreateChannel(const CDrvVariable& variable);
  // The driver's own part of an image; the base writes an empty memory file and reads one.
  virtual BOOL SaveDriverPart(QV_CMemFile& file);
  virtual BOOL LoadDriverPart(QV_CMemFile& file);
  BOOL ImageWanted(WS& value, DWORD dwType) const;
  BOOL ApplyImageEntry(WS& value, const CDrvImage& image, DWORD dwType) const;
  // Applies the stored image of a new channel; true when the value then has a value and a time.
  BOOL RestoreChannelImage(WS& value);
  WS* EnsureChannel(CDrvVariableRef& variable, int& nValuesReady, BOOL bAdvise);
  // The same with m_csChannels already held.
  WS* EnsureChannelHeld(CDrvVariableRef& variable, int& nValuesReady, BOOL bAdvise);
  // Returns -1 no channel, 0 for the protocol part, 1 handled here.
  int PokeInternal(WP* pValue);
  // The channel's status takes the record's bits under the mask; TRUE when that changed it.
  static BOOL TakeMaskedStatus(WS& channel, const W& record, ULONGLONG mask);
  // What an answer record says of its channel's status; a change is marked for sending.
  void TakeAnswerStatus(const WP& record);
  void AnswerRequest(CDrvCmdReq* pCmd);
  // The diagnosis texts of requests and their answers: the request code's name, a TA answer's
  // status ("status:%s") and a selection's channel and command; the last two false, with
  // an empty text, for another object.
  static CString RequestTypeName(DWORD dwReqCmd);
  virtual BOOL AnswerStatusText(const CObject* pAnswer, CString& strText);
  virtual BOOL ChannelCmdText(const CObject* pRecord, CString& strText);
  // A synchronous read of values (request 1): each answered with the channel's current value
  // once it has one, within 10000 ms; a value that does not come gets INVALID.
  void ReadValues(CDrvCmdReq* pCmd);
  BOOL CopyCurrentValue(WP& value);
  // The records of a read's requested values (channel, name, address), with their value and
  // status once answered.
  void LogReadValues(QV_CWPArray& values, bool bAnswers);
  void LogUnadvise(DWORD dwCookie, DWORD dwChannel, const CString& strVerb);
  static CString ClassName(const CObject* pObject);
  // Whether a value cannot be sent yet (no time or no status); fills an empty one.
  static BOOL NotSendable(WS& value);
  // Sends a status word (and extra bytes) to every sink.
  BOOL SendStatus(DWORD dwStatus, LONG lCookie = 0, const DWORD* pExtra = nullptr);

  QV_CThread m_SendThread;
  QV_CThread m_SimulThread;
  std::atomic<BOOL> m_bUpdateRequest{FALSE};
  std::atomic<DWORD> m_dwValueImageDeadline{0};  // tick, 0 when no value image is awaited

 private:
  struct SendEntry {
    DWORD dwCookie;
    std::vector<BYTE> bytes;  // the list's stored form
    // A list of WS records only stores each record by itself, so such lists join by their
    // records' bytes, which begin at nRecords: dwValues of them. 0 for a list holding another
    // record, which joins by being read and stored again.
    DWORD dwValues = 0;
    size_t nRecords = 0;
  };
  // The trace records of a queued list.
  void LogQueuedValues(SL& values, DWORD dwCookie);
  // The writer of the project version (m_csChannels held).
  const CPlainValueListWriter& ListWriter();
  // The list stored into the entry's buffer, which then goes to the send queue.
  void QueueStored(SL& values, SendEntry&& entry);
  // Into the send queue, or its buffer kept when the queue is full (with the full/accepts notices).
  void Enqueue(SendEntry&& entry);
  // Joins queued lists of one client up to the block size; false when nothing was built.
  BOOL BuildSendBlock(DWORD& dwCookie, std::vector<BYTE>& block);
  // The stored form of one list holding the entries' values, from the entries' bytes.
  static void JoinByBytes(std::vector<SendEntry>& entries, std::vector<BYTE>& block);
  BOOL JoinByReading(const std::vector<SendEntry>& entries, std::vector<BYTE>& block);
  // A buffer of a sent list, or an empty one; a used buffer back (under the send queue's lock).
  std::vector<BYTE> TakeSpareBuffer();
  void KeepSpareBuffer(std::vector<BYTE>&& bytes);
  // Where the records of the list begin when it holds WS records only.
  static void FindRecords(SendEntry& entry, SL& values);
  BOOL SendAlive();
  // The send queue's full/accepts notices, in the order they arose.
  void SendQueueNotices();
  static UINT ThreadSendDatenAnClient(LPVOID pThread);
  static UINT UpdateSimul(LPVOID pThread);
  static UINT ThreadAbEinKanal(LPVOID pParam);
  // The serialised form of a value list (with class record); false, empty, on a failure.
  BOOL SerializeValues(SL& values, std::vector<BYTE>& bytes);
  void SwitchChannel(WS& value, BOOL bOff);

  // Guarded by m_csChannels.
  CDrvFlatMap<WS*> m_Channels;
  CChangedChannels m_Changed;
  std::map<DWORD, CAdviseCounts> m_Advises;  // client → channel → advises
  std::map<DWORD, CPendingAdvises> m_NewAdvises;  // client → channels to send first
  std::vector<WS*> m_ValueQueue;
  std::vector<WS*> m_SendValues;  // the update pass's list of one client
  std::unique_ptr<CPlainValueListWriter> m_pListWriter;

  CCriticalSection m_csImages;
  std::map<DWORD, std::unique_ptr<CDrvImage>> m_StoredImages;  // images of channels not yet made
  std::atomic<bool> m_bImagesStored{false};                      // m_StoredImages holds one; set under m_csImages
  DWORD m_dwImageMode = 0;

  CObListSync m_PokeList;
  CCriticalSection m_csSendQueue;
  std::deque<SendEntry> m_SendQueue;
  std::vector<std::vector<BYTE>> m_SpareBuffers;  // guarded by m_csSendQueue
  std::vector<BYTE> m_SendBlock;                  // the send cycle's block
  int m_nDriverQue = 0;
  BOOL m_bOverflow = FALSE;
  std::vector<DWORD> m_QueueNotices;  // guarded by m_csSendQueue, sent by the send thread
  BOOL m_bRefusing = FALSE;  // the client refused the last block
  ULONGLONG m_ullAliveDeadline;
  BOOL m_bStartedReported = FALSE;
  std::atomic<int> m_nChannelThreads{0};
};
