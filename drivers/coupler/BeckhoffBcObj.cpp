/*
 * Sets up the driver object, keeps its station list and opens and closes its ADS connection.
 * Connect takes over the time-out, loads the stations and probes the local address; the port stays
 * open only when the runtime flag is set, and otherwise EnsureOpen opens it on demand until
 * Disconnect closes it. The connected flag records that one port opening is outstanding and is
 * changed under the connection lock. The area table drives the catalogue, the callback
 * registration and the area names in error reports.
 */
#include "BeckhoffBcObj.h"

#include "DrvKit32/DrvKitApp.h"
#include "DrvKit32/DrvLog.h"
#include "qvtools/QV_StdioFile.h"
#include "qvtools/TrbInfo.h"

IMPLEMENT_DYNAMIC(CBeckhoffBcObj, CTreiberObj)

namespace {

// A row's position is the area index that AreaOf hands out and FormatAdsError uses to look up the
// name, so the order must suit both.
constexpr CBeckhoffBcArea kAreas[] = {
    {8, ADSIGRP_MEMORY, ADSIGRP_MEMORY_BIT, u"Merker"},
    {10, ADSIGRP_INPUTS, ADSIGRP_INPUTS_BIT, u"Eingang"},
    {11, ADSIGRP_OUTPUTS, ADSIGRP_OUTPUTS_BIT, u"Ausgang"},
};
constexpr BYTE kMemoryTypes[] = {8, 9, 10, 2, 1, 4, 3, 5, 12};
constexpr BYTE kIoTypes[] = {8, 9, 10, 2, 1, 4, 3};
constexpr WORD kStationFileVersion = 2;
constexpr UINT kArchiveBuffer = 4096;

constexpr DWORD kLastAmsCode = 0x1B;

// The text a report appends for a code; empty for none.
CString CodeText(DWORD dwCode) {
  if (dwCode > 0x749) return u"(Unknown)";
  // Tested ahead of the shared device texts, whose range includes this code, so that this wording
  // is used.
  if (dwCode == 0x745) return u"Timeout elapsed";
  if (dwCode >= 0x700) {
    LPCTSTR pszText = CAdsAddress::GetDeviceErrorText(dwCode);
    // Codes between the two ranges of the shared table, such as 0x71A, have no text and give an
    // empty one.
    return pszText ? CString(pszText) : CString();
  }
  if (dwCode == 0x500) return u"Router: no locked memory";
  if (dwCode == 0x501) return u"Router: mailbox full";
  // The router's and the AMS layer's codes have the texts of every ADS report.
  if (dwCode <= kLastAmsCode) return CAdsAddress::GetAdsErrorText(dwCode);
  return CString();
}

}  // namespace

// The threads must end here, before the members they may use are destroyed.
CBeckhoffBcObj::~CBeckhoffBcObj() { EndThreads(); }

CBeckhoffBcObj* CBeckhoffBcObj::Driver() {
  CDrvKitApp* pApp = GetDrvKitApp();
  // Null also when the driver object is of another class, so callers have to test the result.
  return pApp ? dynamic_cast<CBeckhoffBcObj*>(pApp->GetDriverObject()) : nullptr;
}

const CBeckhoffBcArea* CBeckhoffBcObj::AreaOf(DWORD dwObjType, int* pnArea) {
  for (int i = 0; i < static_cast<int>(std::size(kAreas)); ++i) {
    if (kAreas[i].wObjType != dwObjType) continue;
    if (pnArea) *pnArea = i;
    return &kAreas[i];
  }
  // -1 is the index FormatAdsError takes as "no area" and prints without a name.
  if (pnArea) *pnArea = -1;
  return nullptr;
}

BOOL CBeckhoffBcObj::Init(CDrvInit* pCmd) {
  // The catalogue is filled whatever the framework's result is; that result is only passed on.
  const BOOL bInit = CTreiberObj::Init(pCmd);
  for (const CBeckhoffBcArea& area : kAreas) {
    const bool bMemory = area.wObjType == 8;
    const BYTE* pTypes = bMemory ? kMemoryTypes : kIoTypes;
    const size_t nTypes = bMemory ? std::size(kMemoryTypes) : std::size(kIoTypes);
    for (size_t i = 0; i < nTypes; ++i)
      AddPrimObj(new CDrvPrimObj(area.wObjType, pTypes[i], 1, 65535, 5, 2, true, false, true, pTypes[i] == 8, 1, u"",
                                 u""),
                 TRUE);
  }
  return bInit;
}

void CBeckhoffBcObj::RegisterCallbacks() {
  for (const CBeckhoffBcArea& area : kAreas) {
    SetResolveCallback(area.wObjType, &ReadSetupCallback);
    SetExtractCallback(area.wObjType, &DeliverCallback);
    SetBlockReadCallback(area.wObjType, &BlockReadCallback);
    SetWriteCallback(area.wObjType, &WriteCallback);
  }
}

void CBeckhoffBcObj::FillTrbInfo(CTrbInfo* pInfo) {
  CTreiberObj::FillTrbInfo(pInfo);
  pInfo->AddDBFile(GetStationFileName());
  pInfo->SetBrowse(true);
}

void CBeckhoffBcObj::ApplyConfig(CDrvCfg* pCfg) {
  auto* pRecord = dynamic_cast<CBeckhoffBcDrvCfg*>(pCfg);
  if (pRecord == nullptr) return;
  // The default is written back into the caller's record together with the mark, so a later call
  // keeps a time-out set in the meantime.
  if (pRecord->m_lSettingsMark != BECKHOFF_BC_SETTINGS_MARK) {
    pRecord->m_lSettingsMark = BECKHOFF_BC_SETTINGS_MARK;
    pRecord->m_dwTimeout = BECKHOFF_BC_DEFAULT_TIMEOUT;
  }
  m_dwTimeout = pRecord->m_dwTimeout;
}

CString CBeckhoffBcObj::GetStationFileName() const {
  // The extension is added after the cleaning, which would otherwise turn its point into an
  // underscore: topic "Line.1" ends in "Line_1.cfg".
  return CAdsAddress::SanitizeFileName(GetAppName() + u"_" + GetTopic()) + u".cfg";
}

CString CBeckhoffBcObj::GetStationFilePath(const CString& strName) const {
  CString strPath;
  GetDataFilePath(strPath, strName);
  return strPath;
}

int CBeckhoffBcObj::LoadStationList() {
  const CString strPath = GetStationFilePath(GetStationFileName());
  // Cleared before the file is opened, so a missing file gives an empty list and not the previous
  // one.
  m_Stations.RemoveAll();
  CFile file;
  if (!file.Open(strPath, CFile::modeRead | CFile::shareDenyNone)) return 0;
  WORD wMark = 0;
  BYTE head[2] = {};
  // The first word tells the two forms apart: 1 means the binary archive, while a text starting
  // with "Ve" reads as 0x6556. A file shorter than two bytes keeps 0 and is tried as text.
  if (file.Read(head, 2) == 2) wMark = static_cast<WORD>(head[0] | head[1] << 8);
  // The archive reads the version word itself, so the file has to be back at its start.
  file.SeekToBegin();
  if (wMark == 1) {
    try {
      CArchive ar(&file, CArchive::load, kArchiveBuffer);
      WORD wVersion = 0;
      ar >> wVersion;
      m_Stations.Serialize(ar);
    } catch (CException* pError) {
      // A damaged file gives what was read of it.
      pError->Delete();
    }
    file.Close();
    return static_cast<int>(m_Stations.GetCount());
  }
  file.Close();
  QV_CStdioFile text;
  if (text.Open(strPath, CFile::modeRead | CFile::shareDenyNone | CFile::typeText)) {
    ReadTextForm(text);
    text.Close();
  }
  return static_cast<int>(m_Stations.GetCount());
}

void CBeckhoffBcObj::ReadTextForm(CFile& file) {
  // The cast is unchecked: the caller must pass a QV_CStdioFile.
  auto& text = static_cast<QV_CStdioFile&>(file);
  CString strLine;
  // Only the beginning of the first line is tested; the version number behind it is not evaluated.
  if (!text.ReadString(strLine) || strLine.Left(8) != u"Version=") return;
  while (text.ReadString(strLine)) {
    // The first comma separates, so "3,Line,A" gives station 3 the name "Line,A". Lines without a
    // comma are skipped, and of two lines with the same number the later one counts.
    const int nComma = strLine.Find(u',');
    if (nComma < 0) continue;
    const auto dwNumber = static_cast<DWORD>(_wtoi(strLine.Left(nComma).GetString()));
    CString strName = strLine.Mid(nComma + 1);
    m_Stations.SetAt(dwNumber, strName.Trim());
  }
}

// Writes the text form whatever form was loaded, so a binary list becomes text with its first
// save. False means that the new file could not be opened.
bool CBeckhoffBcObj::SaveStationList() {
  const CString strPath = GetStationFilePath(GetStationFileName());
  DeleteFile(strPath);
  QV_CStdioFile file;
  if (!file.Open(strPath, CFile::modeCreate | CFile::modeWrite | CFile::typeText, QV_CStdioFile::translateAnsi,
                 nullptr))
    return false;
  CString strLine;
  strLine.Format(u"Version=%d\n", static_cast<int>(kStationFileVersion));
  file.WriteString(strLine);
  // The lines follow the map's own order, which does not matter to ReadTextForm.
  POSITION pos = m_Stations.GetStartPosition();
  while (pos != nullptr) {
    DWORD dwNumber = 0;
    CString strName;
    m_Stations.GetNextAssoc(pos, dwNumber, strName);
    strLine.Format(u"%d,%s\n", static_cast<int>(dwNumber), strName.GetString());
    file.WriteString(strLine);
  }
  file.Close();
  return true;
}

// Counts the numbers from 0 up to the first gap: stations 0, 1 and 3 give 2, although the map
// holds three entries.
int CBeckhoffBcObj::CountStations() const {
  int nCount = 0;
  CString strName;
  while (m_Stations.Lookup(static_cast<DWORD>(nCount), strName)) ++nCount;
  return nCount;
}

CString CBeckhoffBcObj::StationName(DWORD dwNumber) const {
  CString strName;
  m_Stations.Lookup(dwNumber, strName);
  // An unknown number gives an empty name.
  return strName;
}

AmsAddr CBeckhoffBcObj::MakeStationAddress(const CString& strName) {
  // The station's name is itself its Net ID text; the port is the same for every station.
  return AmsAddr{CAdsAddress::ParseNetId(strName), BECKHOFF_BC_AMS_PORT};
}

void CBeckhoffBcObj::Connect(CDrvCfg* pCfg, LONG lRT) {
  CSingleLock lock(&m_csConnection, TRUE);
  // Has to precede OpenAds, which passes the time-out on to ADS.
  ApplyConfig(pCfg);
  LoadStationList();
  m_bConnected = FALSE;
  // This first opening only probes whether a local address can be had; the lasting one is made by
  // OpenAds.
  AdsPortOpen();
  const LONG lResult = AdsGetLocalAddress(&m_LocalAddr);
  // The port is closed on both ways, so that the opens stay counted right.
  AdsPortClose();
  if (lResult != 0) return;
  if (lRT) m_bConnected = OpenAds();
}

// Expects the caller to hold the connection lock. On success one opening stays outstanding for
// Disconnect to close; on failure it is closed again here.
bool CBeckhoffBcObj::OpenAds() {
  AdsPortOpen();
  if (AdsGetLocalAddress(&m_LocalAddr) != 0) {
    AdsPortClose();
    return false;
  }
  // Set after the query, which fills in the whole address including its port.
  m_LocalAddr.port = BECKHOFF_BC_AMS_PORT;
  AdsSyncSetTimeout(static_cast<LONG>(m_dwTimeout));
  return true;
}

bool CBeckhoffBcObj::EnsureOpen() {
  CSingleLock lock(&m_csConnection, TRUE);
  // Repeated calls do not open again, so a single close remains enough.
  if (!m_bConnected) m_bConnected = OpenAds();
  return m_bConnected;
}

void CBeckhoffBcObj::Disconnect() {
  CSingleLock lock(&m_csConnection, TRUE);
  // The flag keeps a second call from closing a port that was not opened.
  if (m_bConnected) AdsPortClose();
  m_bConnected = FALSE;
}

CString CBeckhoffBcObj::FormatAdsError(LPCTSTR pszTag, LONG lCode, const CString& strStation, DWORD dwNumber,
                                       int nArea) {
  CString text;
  // The area index must be negative or a valid row of the table. Tag "READ", area 0, station
  // "5.1.2.3.1.1", number 7 and code 0x745 give "READ  ERROR: Merker 5.1.2.3.1.1 / 7: 1861 Timeout
  // elapsed".
  text.Format(u"%-5s ERROR: %s %s / %d: %d ", pszTag, nArea >= 0 ? kAreas[nArea].pszText : u"",
              strStation.GetString(), static_cast<int>(dwNumber), static_cast<int>(lCode));
  text += CodeText(static_cast<DWORD>(lCode));
  return text;
}

void CBeckhoffBcObj::ReportAdsError(LPCTSTR pszTag, LONG lCode, const CString& strStation, DWORD dwNumber,
                                    int nArea) {
  // The line number logged is the same for every report, so the tag has to tell which operation
  // failed.
  LogDriverErrorValues(__LINE__, FormatAdsError(pszTag, lCode, strStation, dwNumber, nArea), 0, 0);
}
