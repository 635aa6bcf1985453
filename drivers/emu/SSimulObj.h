// The simulation driver: a driver without hardware whose variables read and write cells of a
// simulated controller memory (MERKER, INPUT, OUTPUT and data blocks are views of one memory;
// HARDDISK cells survive in a dump file). Read values move as the value engine's ramps.
#pragma once

#include "DrvKit32/TreiberObj.h"
#include "SimulMemory.h"

// {DA93FE0B-098D-11D2-9797-080009ABB492}
constexpr CLSID CLSID_EmuDriverServer = {0xDA93FE0B, 0x098D, 0x11D2, {0x97, 0x97, 0x08, 0x00, 0x09, 0xAB, 0xB4, 0x92}};

inline constexpr UINT SIM_IMAGE_MEMORY_BYTES = 12288;  // cells 0 to 255
inline constexpr DWORD SIM_IMAGE_PART_HD = 1;
inline constexpr DWORD SIM_IMAGE_PART_MEMORY = 2;

class CSSimulObj : public CTreiberObj {
  DECLARE_DYNAMIC(CSSimulObj)

 public:
  CSSimulObj() = default;
  ~CSSimulObj() override;

  BOOL Init(CDrvInit* pCmd) override;
  CDrvCfg* CreateConfiguration() override;
  void UpdateCycle() override;

  BOOL IsDiag() const { return m_nDiagLevel > 0; }
  void TraceValue(int nLevel, WP& value, LPCTSTR pszText);
  // Writes the dump file when BACKUP is set; 1 when written.
  int SaveDump();
  const CString& GetDumpFile() const { return m_strDumpFile; }
  // The memory, under its lock for the caller's use.
  CSimulMemory& Memory() { return m_Memory; }
  CCriticalSection& MemoryLock() { return m_csMemory; }

  // The callbacks of the areas.
  static BOOL KeyFunction(CDrvNodePath* pPath, WS* pValue);
  static BOOL KeyFunctionDb(CDrvNodePath* pPath, WS* pValue);
  static int ReadFunctionMerker(CDrvRequest* pRequest);
  static int ReadFunctionInput(CDrvRequest* pRequest);
  static int ReadFunctionOutput(CDrvRequest* pRequest);
  static int ReadFunctionDb(CDrvRequest* pRequest);
  static int ReadFunctionHd(CDrvRequest* pRequest);
  static void SetFunction(CDrvArea* pArea, CDrvStation* pStation, CDrvRequest* pRequest, WS* pValue);
  static void SetFunctionDb(CDrvArea* pArea, CDrvStation* pStation, CDrvRequest* pRequest, WS* pValue);
  static int WriteFunctionMerker(WP* pValue);
  static int WriteFunctionInput(WP* pValue);
  static int WriteFunctionOutput(WP* pValue);
  static int WriteFunctionDb(WP* pValue);
  static int WriteFunctionHd(WP* pValue);

 protected:
  void RegisterCallbacks() override;
  BOOL SaveDriverPart(QV_CMemFile& file) override;
  BOOL LoadDriverPart(QV_CMemFile& file) override;
  void Connect(CDrvCfg* pCfg, LONG lRT) override;
  void Disconnect() override;

 private:
  static CSSimulObj* Driver();
  int Read(CDrvRequest* pRequest, WORD wArea, UINT nBufferBytes);
  int Write(WP* pValue, bool bHd);
  void Extract(CDrvRequest* pRequest, WS* pValue, bool bDb);
  void WriteParamsBack();

  CCriticalSection m_csMemory;  // one lock over memory, HARDDISK array and dump file
  CSimulMemory m_Memory;
  int m_nDiagLevel = 0;
  bool m_bMemoryReady = false;
  BOOL m_bBackup = TRUE;
  CString m_strDumpFile;
  DWORD m_dwNextStep = 0;  // tick of the engine's next step; 0 not yet set
  std::atomic<bool> m_bDue{false};
};
