/*
 * Answers the driver framework's reads and writes from a simulated memory instead of a device.
 * RegisterCallbacks hands over static functions for each area; they reach the object through
 * Driver() and share Read, Extract and Write. A read copies cells into the request under
 * m_csMemory, and Extract takes one value out of that copy, so it needs no lock. Connect must have
 * built the memory first: until m_bMemoryReady is set, reads and writes fail. UpdateCycle decides
 * when the ramps may move, and Disconnect puts the four ramp parameters back into the settings
 * file before it frees the memory.
 */
#include "SSimulObj.h"

#include <algorithm>
#include <cstring>

#include "DrvKit32/DrvKitApp.h"
#include "DrvKit32/DrvLog.h"
#include "SimulConfig.h"
#include "platform/kernel_fileapi.h"
#include "qvtools/QV_MemFile.h"
#include "qvtools/QV_ObjectFile.h"
#include "qvtools/QV_Profile.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_String.h"

IMPLEMENT_DYNAMIC(CSSimulObj, CTreiberObj)

namespace {

constexpr LPCTSTR kSettings = u"VYNOR6.INI";
constexpr LPCTSTR kSection = u"SIMULATOR";
// The highest cell at which the parameter block may start: it takes the cells P to P + 3, and P +
// 3 must still exist.
constexpr DWORD kMaxParamOffset = SIM_CELLS - 4;
// With cells of 48 bytes, 524 bytes take 10 cells (480) and refuse 11 (528); the 1024 bytes below
// take 21 (1008).
constexpr UINT kAreaBuffer = 524;
constexpr UINT kLargeBuffer = 1024;

struct Param {
  LPCTSTR pszKey;
  int nDefault;
};
// "Station%d" of the net address, written without the format engine: the key functions run for
// every advised value.
struct StationName {
  explicit StationName(DWORD dwNetAdr) {
    // Widened before the sign is turned, because -2147483648 has no positive int. Address
    // 0xFFFFFFFF becomes -1 and gives Station-1.
    const long long llNumber = static_cast<int>(dwNetAdr);
    unsigned long long ullRest = llNumber < 0 ? -llNumber : llNumber;
    char16_t digits[12];
    int nDigits = 0;
    // A do loop, so that address 0 still yields one digit. The digits arrive last one first and
    // are turned round when they are copied.
    do {
      digits[nDigits++] = static_cast<char16_t>(u'0' + ullRest % 10);
      ullRest /= 10;
    } while (ullRest != 0);
    int nPos = 7;
    if (llNumber < 0) text[nPos++] = u'-';
    while (nDigits > 0) text[nPos++] = digits[--nDigits];
    text[nPos] = 0;
  }
  char16_t text[24] = u"Station";
};

// The order is that of the cells from OFFSET on: mode, upper limit, lower limit, step. With these
// defaults a cell climbs by 10 and starts again at 0 when it would reach 1000.
constexpr Param kParams[] = {{u"Rampe", 1}, {u"Obergrenze", 1000}, {u"Untergrenze", 0}, {u"Schrittweite", 10}};

// The catalogue: object type, data type, status, access, view DB, view offset, view bit.
struct CatalogueEntry {
  WORD wObjType;
  BYTE byType;
  WORD wStatus;
  WORD wAccess;
  bool bDb, bOfs, bBit;
};
// Init turns each row into one CDrvPrimObj. Being decoded in Extract is not enough for a type to
// be offered: 23 and 24 are handled there but have no row here.
constexpr CatalogueEntry kCatalogue[] = {
    {8, 8, 5, 2, false, true, true},    {8, 9, 5, 2, false, true, false},   {8, 10, 5, 2, false, true, false},
    {8, 2, 5, 2, false, true, false},   {8, 1, 5, 2, false, true, false},   {8, 4, 16, 2, true, true, true},
    {8, 3, 16, 2, true, true, true},    {15, 8, 5, 2, true, true, true},    {15, 9, 5, 2, true, true, false},
    {15, 10, 5, 2, true, true, false},  {15, 2, 5, 2, true, true, false},   {15, 1, 5, 2, true, true, false},
    {15, 4, 5, 2, true, true, false},   {15, 3, 5, 2, true, true, false},   {15, 5, 5, 2, true, true, false},
    {15, 12, 5, 2, true, true, false},  {10, 8, 5, 0, false, true, true},   {10, 9, 5, 0, false, true, false},
    {10, 10, 5, 0, false, true, false}, {10, 2, 5, 0, false, true, false},  {10, 1, 5, 0, false, true, false},
    {11, 8, 5, 0, false, true, true},   {11, 9, 5, 0, false, true, false},  {11, 10, 5, 0, false, true, false},
    {11, 2, 5, 0, false, true, false},  {11, 1, 5, 0, false, true, false},  {21, 8, 5, 2, false, true, true},
    {21, 2, 5, 2, false, true, false},  {21, 1, 5, 2, false, true, false},  {21, 12, 5, 2, false, true, false},
    {21, 4, 5, 2, false, true, false},  {21, 3, 5, 2, false, true, false},  {8, 5, 5, 2, false, true, false},
    {21, 5, 5, 2, false, true, false},  {21, 9, 5, 2, false, true, false},  {21, 10, 5, 2, false, true, false},
    {21, 17, 5, 2, false, true, false}, {21, 18, 5, 2, false, true, false}, {21, 19, 5, 2, false, true, false},
    {21, 20, 5, 2, false, true, false},
};

LPCTSTR TypeName(WORD wType) {
  switch (wType) {
    case 1: return u"INTEGER";
    case 2: return u"WORD";
    case 3: return u"LONG INTEGER";
    case 4: return u"LONG WORD";
    case 5: return u"FLOAT REAL";
    case 6: return u"FLOAT DOUBLE";
    case 8: return u"BIT";
    case 9: return u"UNSIGNED CHAR";
    case 10: return u"SIGNED CHAR";
    case 12: return u"STRING";
    case 17: return u"DRV_TIME";
    case 18: return u"DRV_DATE";
    case 19: return u"DRV_TOD";
    case 20: return u"DRV_DT";
    case 21: return u"DRV_WSTRING";
    case 22: return u"DRV_BYTE";
    case 23: return u"DRV_WORD";
    case 24: return u"DRV_DWORD";
    default: return u"";
  }
}

// Data blocks get an empty name here, because TraceValue words their address in a branch of its
// own.
LPCTSTR AreaName(WORD wObjType) {
  switch (wObjType) {
    case SIM_MERKER: return u"MERKER";
    case SIM_INPUT: return u"INPUT";
    case SIM_OUTPUT: return u"OUTPUT";
    case SIM_HARDDISK: return u"HARDDISK";
    default: return u"";
  }
}

// The topic as one file-name part: its path separators never lead out of the data folder.
CString FileNamePart(const CString& strTopic) {
  CString part(strTopic);
  for (int i = 0; i < part.GetLength(); ++i)
    if (part[i] == u'\\' || part[i] == u'/' || part[i] == u':') part.SetAt(i, u'_');
  return part;
}

bool FileExists(const CString& strPath) { return GetFileAttributesW(strPath) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

// The threads must end here and not in the base destructor: by then the lock and the memory,
// members of this class, are already destroyed.
CSSimulObj::~CSSimulObj() { EndThreads(); }

// The framework's callbacks are static and carry no object, so they fetch it from the application.
// They use the result without a test and may therefore run only while the application holds its
// driver object.
CSSimulObj* CSSimulObj::Driver() {
  CDrvKitApp* pApp = GetDrvKitApp();
  return pApp ? dynamic_cast<CSSimulObj*>(pApp->GetDriverObject()) : nullptr;
}

// The rows are added after the framework's Init, whatever it returned, and its result is passed on
// unchanged.
BOOL CSSimulObj::Init(CDrvInit* pCmd) {
  const BOOL bInit = CTreiberObj::Init(pCmd);
  for (const CatalogueEntry& e : kCatalogue)
    AddPrimObj(new CDrvPrimObj(e.wObjType, e.byType, e.wStatus, e.wAccess, false, e.bDb, e.bOfs, e.bBit, 1,
                               e.wObjType == SIM_HARDDISK ? u"HD" : u"", u""),
               TRUE);
  return bInit;
}

CDrvCfg* CSSimulObj::CreateConfiguration() { return new CSimulConfig; }

// The four plain areas differ only in their read and write functions. Data blocks have their own
// key function, which adds the block number as a level, and their own extract function.
void CSSimulObj::RegisterCallbacks() {
  const struct {
    WORD wType;
    BlockReadCallback pfnRead;
    WriteCallback pfnWrite;
  } areas[] = {{SIM_MERKER, &ReadFunctionMerker, &WriteFunctionMerker},
               {SIM_HARDDISK, &ReadFunctionHd, &WriteFunctionHd},
               {SIM_INPUT, &ReadFunctionInput, &WriteFunctionInput},
               {SIM_OUTPUT, &ReadFunctionOutput, &WriteFunctionOutput}};
  for (const auto& area : areas) {
    SetResolveCallback(area.wType, &KeyFunction);
    SetBlockReadCallback(area.wType, area.pfnRead);
    SetExtractCallback(area.wType, &SetFunction);
    SetWriteCallback(area.wType, area.pfnWrite);
  }
  SetResolveCallback(SIM_DB, &KeyFunctionDb);
  SetBlockReadCallback(SIM_DB, &ReadFunctionDb);
  SetExtractCallback(SIM_DB, &SetFunctionDb);
  SetWriteCallback(SIM_DB, &WriteFunctionDb);
}

// Rebuilds the memory from the settings file, all under the lock, so that no read sees it half
// made. With lRT zero only the diagnosis level is taken over and the memory counts as not ready.
void CSSimulObj::Connect(CDrvCfg*, LONG lRT) {
  CString strProjectIni;
  GetProjectIniPath(strProjectIni);
  m_nDiagLevel = QV_GetPrivateProfileInt(kSection, u"DIAG_LEVEL", 0, strProjectIni);
  CSingleLock lock(&m_csMemory, TRUE);
  m_bMemoryReady = false;
  if (!lRT) return;
  CSimulMemory::Params params;
  // The conversion to DWORD turns a negative entry into a huge number, which the limit below then
  // catches as well.
  params.dwOffset = static_cast<DWORD>(QV_GetPrivateProfileInt(kSection, u"OFFSET", 0, kSettings));
  params.dwFloatBegin = static_cast<DWORD>(QV_GetPrivateProfileInt(kSection, u"FLOATBEGIN", 9999, kSettings));
  params.dwFloatEnd = static_cast<DWORD>(QV_GetPrivateProfileInt(kSection, u"FLOATEND", 9999, kSettings));
  // The four parameter cells must lie inside the memory.
  params.dwOffset = std::min(params.dwOffset, kMaxParamOffset);
  const int nHdCells = QV_GetPrivateProfileInt(kSection, u"MAXHDVALS", SIM_MIN_HD_CELLS, kSettings);
  m_Memory.Create(params, static_cast<DWORD>(std::max<int>(nHdCells, SIM_MIN_HD_CELLS)));
  // Only after Create, which fills the memory with zeros and would wipe the parameters. Their
  // section is named after the topic, so each topic keeps its own ramp.
  for (int i = 0; i < 4; ++i)
    m_Memory.SetParamWord(i, static_cast<WORD>(QV_GetPrivateProfileInt(m_strTopic, kParams[i].pszKey,
                                                                       kParams[i].nDefault, kSettings)));
  m_bBackup = QV_GetPrivateProfileInt(kSection, u"BACKUP", 1, kSettings);
  CString strFolder(m_strRTDataPath);
  if (!strFolder.IsEmpty() && strFolder.Right(1) != u"\\" && strFolder.Right(1) != u"/") strFolder += u"\\";
  m_strDumpFile = strFolder + m_strAppName + u"_" + FileNamePart(m_strTopic) + u".DAT";
  // After Create too, since the size of the HARDDISK array decides how much is read. SIM_DUMP.DAT
  // serves only as a start while the topic has no file of its own; SaveDump writes to
  // m_strDumpFile alone.
  if (m_bBackup) m_Memory.LoadDump(FileExists(m_strDumpFile) ? m_strDumpFile : strFolder + u"SIM_DUMP.DAT");
  m_bMemoryReady = true;
}

// Stores the words as signed numbers: 0xFFFF is written as -1, and the cast to WORD in Connect
// makes 0xFFFF of it again. The caller holds the lock.
void CSSimulObj::WriteParamsBack() {
  for (int i = 0; i < 4; ++i) {
    CString text;
    text.Format(u"%d", static_cast<int>(static_cast<SHORT>(m_Memory.ParamWord(i))));
    QV_WritePrivateProfileString(m_strTopic, kParams[i].pszKey, text, kSettings);
  }
}

// The parameters are ordinary cells that a write may have changed, so they are saved before Free
// drops them. Without a ready memory the settings stay as they are.
void CSSimulObj::Disconnect() {
  CSingleLock lock(&m_csMemory, TRUE);
  if (m_bMemoryReady && m_Memory.HasMemory()) WriteParamsBack();
  m_Memory.Free();
  m_bMemoryReady = false;
}

void CSSimulObj::UpdateCycle() {
  const DWORD dwNow = GetTickCount();
  // Makes the first cycle due at once.
  if (m_dwNextStep == 0) m_dwNextStep = dwNow;
  // The step time compares by signed difference, so that the tick count's wrap does no harm.
  m_bDue = static_cast<LONG>(dwNow - m_dwNextStep) >= 0;
  CTreiberObj::UpdateCycle();
  // Counts on from the planned tick and not from now, so late cycles catch up: with a step planned
  // for 1000, an update time of 500 and a cycle at 1700, the next is planned for 1500 and is due
  // in the following cycle.
  if (m_bDue) m_dwNextStep += GetUpdateTime();
}

// Takes no lock itself; Write and LoadDriverPart call it with m_csMemory held, so the cells cannot
// change while they are written out.
int CSSimulObj::SaveDump() {
  if (!m_bBackup) return 0;
  m_Memory.SaveDump(m_strDumpFile);
  return 1;
}

// Reads.

int CSSimulObj::Read(CDrvRequest* pRequest, WORD wArea, UINT nBufferBytes) {
  const DWORD dwStart = pRequest->m_dwStart;
  // A value read in parts (a long text) is joined from the parts' bytes in their order: every
  // part but the last answers its own cells only, the last one the cells that the text may
  // still run into as well. Only the first part holds the value's own cell.
  const DWORD dwPart = pRequest->m_dwPart;
  const bool bLastPart = dwPart == 0 || dwPart == CDrvRequest::kLastPart;
  const bool bContinued = dwPart > 1;
  // Last or only part: a length of 24 gives (48 + 47) / 48 + 1 = 2 cells, and a length of 0 still
  // reads one. Other parts are rounded up to whole cells: 100 bytes give 3.
  DWORD dwCells = bLastPart ? (2 * pRequest->m_dwLength + 47) / 48 + 1
                            : (pRequest->m_dwLength + SIM_CELL_SIZE - 1) / SIM_CELL_SIZE;
  std::vector<BYTE> buffer(nBufferBytes, 0);
  {
    CSingleLock lock(&m_csMemory, TRUE);
    // No memory before Connect: the read fails.
    if (!m_bMemoryReady) return DRV_IO_COMM_FAILED;
    const DWORD dwAreaCells = wArea == SIM_HARDDISK ? m_Memory.HdCells() : SIM_CELLS;
    // Must come before the subtraction below, which would wrap to a huge count for a start behind
    // the area's end.
    if (dwStart >= dwAreaCells) return DRV_IO_COMM_FAILED;
    // The last cells of an area are read as far as the area goes.
    dwCells = std::min(dwCells, dwAreaCells - dwStart);
    // Tested after the count was cut at the area's end, so a long read near the end can still fit
    // the buffer.
    if (dwCells * SIM_CELL_SIZE > nBufferBytes) return DRV_IO_COMM_FAILED;
    if (m_Memory.ReadArea(wArea, dwStart, dwCells, buffer.data(), m_bDue, bContinued) < 0) return DRV_IO_COMM_FAILED;
  }
  // Appends to what the request holds already, and outside the lock, so the memory is not blocked
  // while the framework handles the answer.
  pRequest->m_Data.SeekToEnd();
  pRequest->m_Data.Write(buffer.data(), dwCells * SIM_CELL_SIZE);
  // A continued part reports the bytes it really delivered, which may be more than asked for
  // through rounding or fewer at the area's end.
  if (bContinued) pRequest->m_dwLength = dwCells * SIM_CELL_SIZE;
  pRequest->m_dwResult = DRV_IO_DONE;
  OnReadAnswer(pRequest);
  return DRV_IO_DONE;
}

int CSSimulObj::ReadFunctionMerker(CDrvRequest* pRequest) { return Driver()->Read(pRequest, SIM_MERKER, kAreaBuffer); }
int CSSimulObj::ReadFunctionInput(CDrvRequest* pRequest) { return Driver()->Read(pRequest, SIM_INPUT, kAreaBuffer); }
int CSSimulObj::ReadFunctionOutput(CDrvRequest* pRequest) { return Driver()->Read(pRequest, SIM_OUTPUT, kAreaBuffer); }
int CSSimulObj::ReadFunctionDb(CDrvRequest* pRequest) { return Driver()->Read(pRequest, SIM_DB, kLargeBuffer); }
int CSSimulObj::ReadFunctionHd(CDrvRequest* pRequest) { return Driver()->Read(pRequest, SIM_HARDDISK, kLargeBuffer); }

// The nodes come from makers: a value's path mostly leads through nodes the tree holds already.
BOOL CSSimulObj::KeyFunction(CDrvNodePath* pPath, WS* pValue) {
  // Three levels lead to a value: station, area, cell number. Values with the same cell number but
  // different bits or data types therefore share one block node.
  pPath->AppendMaker(pValue->GetNetAdr(), [](DWORD dwKey) -> CDrvNode* {
    return new CDrvStation(StationName(dwKey).text, 5000);
  });
  pPath->AppendMaker(pValue->GetPrimType(), [](DWORD) -> CDrvNode* { return new CDrvArea(48, 1); });
  pPath->AppendMaker(pValue->GetMerkerWort(), [](DWORD) -> CDrvNode* { return new CDrvNode(DRV_NODE_BLOCK); });
  return TRUE;
}

// The block number only separates the nodes. Write passes just the cell number to the memory, so
// offset 5 of two different blocks is the same cell.
BOOL CSSimulObj::KeyFunctionDb(CDrvNodePath* pPath, WS* pValue) {
  pPath->AppendMaker(pValue->GetNetAdr(), [](DWORD dwKey) -> CDrvNode* {
    return new CDrvStation(StationName(dwKey).text, 20000);
  });
  pPath->AppendMaker(pValue->GetPrimType(), [](DWORD) -> CDrvNode* { return new CDrvArea(48, 1); });
  pPath->AppendMaker(pValue->GetBausteinNr(), [](DWORD) -> CDrvNode* { return new CDrvNode(DRV_NODE_SUBAREA); });
  pPath->AppendMaker(pValue->GetMerkerWort(), [](DWORD) -> CDrvNode* { return new CDrvNode(DRV_NODE_BLOCK); });
  return TRUE;
}

// Finds the value's cell by its distance from the request's start: cell 12 in a read from cell 10
// begins at byte 96. A cell that the data does not hold completely leaves the value untouched.
void CSSimulObj::Extract(CDrvRequest* pRequest, WS* pValue, bool bDb) {
  const auto nSize = static_cast<size_t>(pRequest->m_Data.GetLength());
  if (pValue->GetMerkerWort() < pRequest->m_dwStart) return;
  const size_t nPos = static_cast<size_t>(pValue->GetMerkerWort() - pRequest->m_dwStart) * SIM_CELL_SIZE;
  if (nPos + SIM_CELL_SIZE > nSize) return;
  std::vector<BYTE> data(nSize);
  pRequest->m_Data.SeekToBegin();
  pRequest->m_Data.Read(data.data(), static_cast<UINT>(nSize));
  const BYTE* pCell = data.data() + nPos;
  const BYTE* pValueField = pCell + SIM_VALUE;
  const WORD wCell = static_cast<WORD>(pValueField[0] | pValueField[1] << 8);
  const DWORD dwBit = pValue->GetBitNr();
  // Declared outside the switch because pRaw may point into them and must stay valid until
  // SetValueFromRaw.
  BYTE byRaw = 0;
  double dRaw = 0.0;
  CString strText;
  const void* pRaw = nullptr;
  switch (pValue->GetDataType()) {
    case 1: case 2: case 3: case 4: case 5: case 17: case 18: case 19: case 23: case 24:
      pRaw = pValueField;
      break;
    // A cell of 0x0005 gives 1 for bit 2 and 0 for bit 1. Bit numbers from 16 on lie outside the
    // word and read as 0.
    case 8:
      byRaw = dwBit < 16 ? static_cast<BYTE>((wCell >> dwBit) & 1) : 0;
      pRaw = &byRaw;
      break;
    // Two bytes share a cell's word: of 0x1234, bit number 0 selects 0x34 and a different one
    // 0x12.
    case 9: case 10: case 22:
      byRaw = static_cast<BYTE>(dwBit == 0 ? wCell & 0xFF : wCell >> 8);
      pRaw = &byRaw;
      break;
    case 12: case 21: {
      // The text is the bit number's count of bytes from the next cell on, as far as the read
      // data reaches, up to its zero.
      const size_t nFrom = nPos + SIM_CELL_SIZE;
      const size_t nMax = std::min<size_t>(dwBit, nFrom < nSize ? nSize - nFrom : 0);
      std::string narrow(reinterpret_cast<const char*>(data.data() + nFrom), nMax);
      narrow.resize(strlen(narrow.c_str()));
      // One wide character for each byte plus the terminator; the conversion is given no size, so
      // the target must be large enough beforehand.
      std::u16string wide(narrow.size() + 1, u'\0');
      c_funktionA2T(wide.data(), narrow.c_str());
      strText = wide.c_str();
      pRaw = strText.GetString();
      break;
    }
    // The cell holds a float, which is widened to double for the framework.
    case 20:
      if (bDb) return;
      {
        float f;
        memcpy(&f, pValueField, 4);
        dRaw = f;
      }
      pRaw = &dRaw;
      break;
    default:
      return;
  }
  SetValueFromRaw(pRaw, pValue, 0, 0, DRV_BIT_SPONT, TRUE, FALSE, TRUE, &GetCycleTime());
}

void CSSimulObj::SetFunction(CDrvArea*, CDrvStation*, CDrvRequest* pRequest, WS* pValue) {
  Driver()->Extract(pRequest, pValue, false);
}

void CSSimulObj::SetFunctionDb(CDrvArea*, CDrvStation*, CDrvRequest* pRequest, WS* pValue) {
  Driver()->Extract(pRequest, pValue, true);
}

// Writes.

int CSSimulObj::Write(WP* pValue, bool bHd) {
  // The record starts with an image of one cell, in which only the value field is filled for
  // numbers; a text follows behind it as UTF-16, low byte first.
  std::vector<BYTE> record(SIM_CELL_SIZE, 0);
  if (pValue->IsString()) {
    CString text;
    pValue->COleVariantToCString(text);
    // Runs one step past the end to add the terminator at which RecordText stops. The text "A"
    // makes a record of 48 + 4 = 52 bytes.
    for (int i = 0; i <= text.GetLength(); ++i) {
      const char16_t c = i < text.GetLength() ? text[i] : u'\0';
      record.push_back(static_cast<BYTE>(c));
      record.push_back(static_cast<BYTE>(c >> 8));
    }
  } else if (pValue->GetDataType() == QV_TYPE_REAL || pValue->GetDataType() == QV_TYPE_DATE_AND_TIME) {
    const auto f = static_cast<float>(pValue->COleVariantToDouble());
    memcpy(&record[SIM_VALUE], &f, 4);
  } else {
    // The way through LONGLONG keeps both -2, stored as 0xFFFFFFFE, and 3000000000, which a LONG
    // could not hold.
    const auto dw = static_cast<DWORD>(vyn::TruncateToInteger<LONGLONG>(pValue->COleVariantToDouble()));
    for (int i = 0; i < 4; ++i) record[SIM_VALUE + i] = static_cast<BYTE>(dw >> (8 * i));
  }
  int nResult = -1;
  {
    CSingleLock lock(&m_csMemory, TRUE);
    if (m_bMemoryReady) {
      nResult = m_Memory.WriteArea(pValue->GetPrimType(), pValue->GetDataType(), pValue->GetMerkerWort(),
                                   pValue->GetBitNr(), 0, record.data(), record.size());
      // Each successful HARDDISK write saves the whole array at once, still under the lock, so the
      // dump does not wait for Disconnect.
      if (nResult > 0 && bHd) SaveDump();
    }
  }
  if (nResult < 0) return DRV_IO_COMM_FAILED;
  if (IsDiag()) TraceValue(1, *pValue, u"WRITE");
  return DRV_IO_DONE;
}

int CSSimulObj::WriteFunctionMerker(WP* pValue) { return Driver()->Write(pValue, false); }
int CSSimulObj::WriteFunctionInput(WP* pValue) { return Driver()->Write(pValue, false); }
int CSSimulObj::WriteFunctionOutput(WP* pValue) { return Driver()->Write(pValue, false); }
int CSSimulObj::WriteFunctionDb(WP* pValue) { return Driver()->Write(pValue, false); }
int CSSimulObj::WriteFunctionHd(WP* pValue) { return Driver()->Write(pValue, true); }

void CSSimulObj::TraceValue(int nLevel, WP& value, LPCTSTR pszText) {
  // DIAG_LEVEL is a lower bound: the level 1 lines from Write appear with a setting of 1 and are
  // dropped with 2.
  if (nLevel < m_nDiagLevel) return;
  CString address;
  if (value.GetPrimType() == SIM_DB)
    address.Format(u"BAUSTEIN %s DB %d, Offset %d, Bit %d", TypeName(value.GetDataType()),
                   static_cast<int>(value.GetBausteinNr()), static_cast<int>(value.GetMerkerWort()),
                   static_cast<int>(value.GetBitNr()));
  else
    address.Format(u"%s %s Offset %d, Bit %d", AreaName(value.GetPrimType()), TypeName(value.GetDataType()),
                   static_cast<int>(value.GetMerkerWort()), static_cast<int>(value.GetBitNr()));
  CString valueText;
  if (value.IsString())
    value.COleVariantToCString(valueText);
  else
    valueText.Format(u"%f", value.COleVariantToDouble());
  CString line;
  line.Format(u"DIAG: %s %s, Value = %s", pszText, address.GetString(), valueText.GetString());
  LogDriverErrorValues(__LINE__, line, 0, 0);
}

// The driver's share of the driver image, after the framework's part: part 1 the HARDDISK
// array, part 2 the first 256 memory cells, each a memory file with the part number in front.

BOOL CSSimulObj::SaveDriverPart(QV_CMemFile& file) {
  if (!CTreiberObj::SaveDriverPart(file)) return FALSE;
  QV_CSerialize context(nullptr, QV_CSerialize::NilUuid, m_wProjektVersion);
  CSingleLock lock(&m_csMemory, TRUE);
  // The number is written byte by byte, lowest first, as LoadDriverPart puts it together again.
  auto writePart = [&](DWORD dwPart, const BYTE* pBytes, size_t nBytes) {
    QV_CMemFile part(1024);
    BYTE number[4] = {static_cast<BYTE>(dwPart), static_cast<BYTE>(dwPart >> 8), static_cast<BYTE>(dwPart >> 16),
                      static_cast<BYTE>(dwPart >> 24)};
    part.Write(number, 4);
    part.Write(pBytes, static_cast<UINT>(nBytes));
    return c_funktionSerializeObjectInFile(&file, &part, &context) != FALSE;
  };
  // An array that does not exist is left out, so the reader must go by the part number and not by
  // the position.
  if (m_Memory.HasHd() && !writePart(SIM_IMAGE_PART_HD, m_Memory.Hd().data(), m_Memory.Hd().size())) return FALSE;
  if (m_Memory.HasMemory() && !writePart(SIM_IMAGE_PART_MEMORY, m_Memory.Memory().data(), SIM_IMAGE_MEMORY_BYTES))
    return FALSE;
  return TRUE;
}

// Takes the parts in whichever order they come. Cells are first read into a buffer and replace the
// old ones only when complete, so a short part changes nothing. Parts for a memory that is not
// there are skipped.
BOOL CSSimulObj::LoadDriverPart(QV_CMemFile& file) {
  CTreiberObj::LoadDriverPart(file);
  QV_CSerialize context(nullptr, QV_CSerialize::NilUuid, m_wProjektVersion);
  CSingleLock lock(&m_csMemory, TRUE);
  for (int n = 0; n < 2; ++n) {
    // Takes ownership of the object, which is deleted at the end of each round, also when a round
    // ends early.
    std::unique_ptr<CObject> object(c_funktionSerializeFileInObject(&file, &context));
    auto* pPart = dynamic_cast<QV_CMemFile*>(object.get());
    if (pPart == nullptr) break;
    pPart->SeekToBegin();
    BYTE number[4] = {};
    if (pPart->Read(number, 4) < 4) continue;
    const DWORD dwPart = number[0] | number[1] << 8 | number[2] << 16 | static_cast<DWORD>(number[3]) << 24;
    if (dwPart == SIM_IMAGE_PART_HD && m_Memory.HasHd()) {
      std::vector<BYTE> cells(m_Memory.Hd().size());
      if (pPart->Read(cells.data(), static_cast<UINT>(cells.size())) == cells.size()) {
        m_Memory.Hd() = std::move(cells);
        // Brings the dump file in line with the restored cells; otherwise the next Connect would
        // load the older ones.
        SaveDump();
      }
    } else if (dwPart == SIM_IMAGE_PART_MEMORY && m_Memory.HasMemory()) {
      std::vector<BYTE> cells(SIM_IMAGE_MEMORY_BYTES);
      if (pPart->Read(cells.data(), SIM_IMAGE_MEMORY_BYTES) == SIM_IMAGE_MEMORY_BYTES)
        std::copy(cells.begin(), cells.end(), m_Memory.Memory().begin());
    }
  }
  return TRUE;
}
