// A test protocol on the driver framework: one area (object type 8, WORD values) whose block
// reads, extractions and writes the test scripts, and a driver object that runs the hardware
// cycle and the send cycle only when the test calls them.
#pragma once

#include <functional>
#include <vector>

#include "DrvKit32/DriverServer.h"
#include "DrvKit32/DrvKitApp.h"
#include "DrvKit32/TreiberObj.h"

namespace drvtest {

inline constexpr WORD kArea = 8;

class TestApp : public CDrvKitApp {
 public:
  CTreiberObj* CreateDriverObject() override { return nullptr; }
};

struct ReadCall {
  DWORD dwStart;
  DWORD dwLength;
  DWORD dwPart;
  bool operator==(const ReadCall&) const = default;
};

class TestDriver : public CTreiberObj {
 public:
  // The area's alignment and block size; the station's reconnect time, retry limit and window.
  TestDriver(DWORD dwAlign, DWORD dwBlockSize, DWORD dwReconnect = 20000, WORD wRetries = 0, DWORD dwWindow = 0)
      : m_dwAlign(dwAlign), m_dwBlockSize(dwBlockSize), m_dwReconnect(dwReconnect), m_wRetries(wRetries),
        m_dwWindow(dwWindow) {
    s_pDriver = this;
    m_pCfg = new CDrvCfg;
    ApplyConfiguration();
    m_bSimulation = FALSE;
    m_bStopped = FALSE;
    m_bFirstStartDone = TRUE;
    AddPrimObj(new CDrvPrimObj(kArea, QV_TYPE_UINT, 0xFFFFFFFF, 0xFFFFFFFF, 5, 2, false, true, true, false, 1, u"W",
                               u""),
               TRUE);
    RegisterCallbacks();
    CheckPrimObjects();
  }
  ~TestDriver() override {
    EndThreads();
    s_pDriver = nullptr;
  }

  // Advises WORD values of the area at the offsets (channel numbers from dwFirstChannel) of
  // the station.
  void AdviseWords(DWORD dwCookie, const std::vector<DWORD>& offsets, DWORD dwFirstChannel = 1, DWORD dwArrSize = 1,
                   bool bKda = false, DWORD dwStation = 4) {
    CDrvCmdAdviseVar cmd;
    DWORD dwChannel = dwFirstChannel;
    for (DWORD dwOffset : offsets) {
      auto* pVar = new CDrvVariable;
      pVar->SetPvID(dwChannel++);
      pVar->SetKanalTyp(kArea);
      pVar->SetDatenart(QV_TYPE_UINT);
      pVar->SetArrSize(dwArrSize);
      pVar->SetKdaAktiv(bKda);
      pVar->SetAddressInfo(new CAddressInfo(dwStation, 0, dwOffset, 0, nullptr));
      cmd.Add(pVar);
    }
    Advise(dwCookie, &cmd);
  }

  // What the protocol answers: the block read's result (answered reads get bytes of the
  // value offset), the write's result.
  int m_nReadResult = DRV_IO_DONE;
  // The area's bytes when given (beyond them 0); else each byte holds its unit's index.
  std::vector<BYTE> m_Memory;
  int m_nWriteResult = DRV_IO_DONE;
  std::vector<ReadCall> m_Reads;
  std::vector<DWORD> m_WriteOffsets;
  std::vector<ULONGLONG> m_WriteStatus;
  using CTreiberObj::m_StatusMap;
  // With makers the resolve gives the makers of its nodes instead of the nodes; m_nMade counts
  // the nodes they made.
  bool m_bMakers = false;
  int m_nMade = 0;

 protected:
  void StartHardware() override {}
  void StartSendThread() override {}
  void RegisterCallbacks() override {
    SetResolveCallback(kArea, &Resolve);
    SetBlockReadCallback(kArea, &Read);
    SetExtractCallback(kArea, &Extract);
    SetWriteCallback(kArea, &Write);
  }

 private:
  static BOOL Resolve(CDrvNodePath* pPath, WS* pValue) {
    TestDriver& d = *s_pDriver;
    if (d.m_bMakers) {
      pPath->AppendMaker(pValue->GetNetAdr(), [](DWORD) -> CDrvNode* { return s_pDriver->Made(s_pDriver->NewStation()); });
      pPath->AppendMaker(pValue->GetPrimType(), [](DWORD) -> CDrvNode* {
        return s_pDriver->Made(new CDrvArea(s_pDriver->m_dwAlign, s_pDriver->m_dwBlockSize));
      });
      pPath->AppendMaker(pValue->GetMerkerWort(), [](DWORD) -> CDrvNode* {
        return s_pDriver->Made(new CDrvNode(DRV_NODE_BLOCK));
      });
      return TRUE;
    }
    pPath->Append(pValue->GetNetAdr(), d.NewStation());
    pPath->Append(pValue->GetPrimType(), new CDrvArea(d.m_dwAlign, d.m_dwBlockSize));
    pPath->Append(pValue->GetMerkerWort(), new CDrvNode(DRV_NODE_BLOCK));
    return TRUE;
  }
  CDrvStation* NewStation() const { return new CDrvStation(u"S", m_dwReconnect, m_wRetries, m_dwWindow); }
  CDrvNode* Made(CDrvNode* pNode) {
    ++m_nMade;
    return pNode;
  }
  // Byte i of the area holds the low byte of its word's address unit index.
  static int Read(CDrvRequest* pRequest) {
    TestDriver& d = *s_pDriver;
    d.m_Reads.push_back({pRequest->m_dwStart, pRequest->m_dwLength, pRequest->m_dwPart});
    if (d.m_nReadResult != DRV_IO_DONE) return d.m_nReadResult;
    for (DWORD i = 0; i < pRequest->m_dwLength; ++i) {
      const DWORD dwByte = pRequest->m_dwStart * d.m_dwAlign + i;
      BYTE b = static_cast<BYTE>(dwByte / d.m_dwAlign);
      if (!d.m_Memory.empty()) b = dwByte < d.m_Memory.size() ? d.m_Memory[dwByte] : 0;
      pRequest->m_Data.Write(&b, 1);
    }
    pRequest->m_dwResult = DRV_IO_DONE;
    d.OnReadAnswer(pRequest);
    return DRV_IO_DONE;
  }
  static void Extract(CDrvArea* pArea, CDrvStation*, CDrvRequest* pRequest, WS* pValue) {
    const DWORD dwPos = (pValue->GetMerkerWort() - pRequest->m_dwStart) * pArea->GetAlignment();
    if (dwPos + 2 > pRequest->m_Data.GetLength()) return;
    BYTE bytes[2] = {};
    pRequest->m_Data.Seek(dwPos, CFile::begin);
    pRequest->m_Data.Read(bytes, 2);
    const WORD w = static_cast<WORD>(bytes[0] | bytes[1] << 8);
    s_pDriver->SetValueFromRaw(&w, pValue, 0, 0, DRV_BIT_SPONT, TRUE, FALSE, FALSE);
  }
  static int Write(WP* pValue) {
    TestDriver& d = *s_pDriver;
    d.m_WriteOffsets.push_back(pValue->GetMerkerWort());
    return d.m_nWriteResult;
  }

  static inline TestDriver* s_pDriver = nullptr;
  DWORD m_dwAlign;
  DWORD m_dwBlockSize;
  DWORD m_dwReconnect;
  WORD m_wRetries;
  DWORD m_dwWindow;
};

}  // namespace drvtest
