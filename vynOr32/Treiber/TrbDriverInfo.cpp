// The driver object's run-time state beside its record: its variables and type information,
// the driver information with the start and simulation state it asks for, the settings a
// reload takes over, and the times of the plug-in's own files in the driver folder.
#include "qvtools/DrvCmdGeneric.h"
#include "qvtools/QV_FileSystem.h"
#include "vynor/Treiber/Trb.h"

namespace {

// The modification time of an existing file.
bool GetFileTime(const CString& strPath, LONGLONG& llTime) {
  CFileStatus status;
  // On failure llTime keeps the caller's value, so the result must be checked before the time is
  // used.
  if (!QV_FileSystem::GetStatus(strPath, status)) return false;
  llTime = status.m_mtime.GetTime();
  return true;
}

}  // namespace

void CTrb::ClearVariablesAndTypeInfo() {
  RemoveAllVariables();
  m_pTypeInfo.reset();
}

void CTrb::SetTypeInfoMap(QV_CDrvTypeInfo* pTypeInfo) {
  // Takes ownership of the pointer. Passing the object already held must do nothing, since reset
  // would delete it and keep the dangling pointer.
  if (pTypeInfo != m_pTypeInfo.get()) m_pTypeInfo.reset(pTypeInfo);
}

// Copies the information, into the present object if there is one, and then records the file times
// anew, because the list of files may have changed with it.
void CTrb::SetTrbInfo(const CTrbInfo& info) {
  if (m_pTrbInfo == nullptr)
    m_pTrbInfo = std::make_unique<CTrbInfo>(info);
  else if (m_pTrbInfo.get() != &info)
    *m_pTrbInfo = info;
  UpdateDriverFileTimes();
}

BOOL CTrb::SendGenericCommand(WORD wDrvCmd) {
  CDrvCmd cmd(static_cast<CDrvCmd::DRVCMDs>(wDrvCmd), nullptr, 0);
  return SendDriverCommand(*this, cmd);
}

// Sends only what differs from the current information, which stays unchanged here; SetTrbInfo
// stores the new one. Going from started on hardware to started in simulation sends just
// DRVCMD_SIMUL. Without current information both commands go out.
BOOL CTrb::ApplyTrbInfo(const CTrbInfo& info) {
  BOOL bResult = TRUE;
  if (m_pTrbInfo == nullptr || m_pTrbInfo->GetIsStart() != info.GetIsStart())
    bResult = SendGenericCommand(info.GetIsStart() ? CDrvCmd::DRVCMD_START : CDrvCmd::DRVCMD_STOP);
  // The call stands before the && so that the mode is sent even if the start or stop command
  // failed.
  if (m_pTrbInfo == nullptr || m_pTrbInfo->GetIsMode_Simul() != info.GetIsMode_Simul())
    bResult = SendGenericCommand(info.GetIsMode_Simul() ? CDrvCmd::DRVCMD_SIMUL : CDrvCmd::DRVCMD_HW) && bResult;
  return bResult;
}

// Takes the present times as the state that GetChangedDriverFiles compares with. Files that cannot
// be found get no entry.
void CTrb::UpdateDriverFileTimes() {
  m_driverFileTimes.RemoveAll();
  if (m_pTrbInfo == nullptr || GetProjekt() == nullptr) return;
  const CStringArray& files = m_pTrbInfo->GetArrDrvFiles();
  for (INT_PTR i = 0; i < files.GetSize(); ++i) {
    CString strPath;
    GetDriverFilePath(files[i], strPath);
    if (LONGLONG llTime = 0; GetFileTime(strPath, llTime)) m_driverFileTimes.SetAt(files[i], llTime);
  }
}

void CTrb::GetChangedDriverFiles(CStringList& files) const {
  files.RemoveAll();
  if (m_pTrbInfo == nullptr || GetProjekt() == nullptr) return;
  const CStringArray& driverFiles = m_pTrbInfo->GetArrDrvFiles();
  for (INT_PTR i = 0; i < driverFiles.GetSize(); ++i) {
    CString strPath;
    GetDriverFilePath(driverFiles[i], strPath);
    LONGLONG llTime = 0, llRecorded = 0;
    // A file that is missing now is not reported as changed.
    if (!GetFileTime(strPath, llTime)) continue;
    // Any difference counts, an older time as well as a newer one. A file without a recorded time
    // is reported too, such as one that appeared after the last update.
    if (m_driverFileTimes.Lookup(driverFiles[i], llRecorded) && llRecorded == llTime) continue;
    files.AddTail(driverFiles[i]);
  }
}

BOOL CTrb::HasChangedDriverFiles() const {
  CStringList files;
  GetChangedDriverFiles(files);
  return !files.IsEmpty();
}

// Takes over the settings only. File name, kind, driver id, variables and the link to the plug-in
// remain those of this object, so a running driver can adopt them.
void CTrb::CopySettings(const CTrb& other) {
  m_configuration.Assign(&other.m_configuration);
  m_strName = other.m_strName;
  m_wSimulEvPort = other.m_wSimulEvPort;
  m_wSimulPort = other.m_wSimulPort;
  m_strSimulName = other.m_strSimulName;
  SetModCount(other.GetModCount());
}

// Gives no address: the buffer is left untouched and the length is 0, for the compact form below
// as well.
int CTrb::GetAddressText(const CVariableRT*, LPWSTR, int) { return 0; }

int CTrb::GetCompactAddressText(const CVariableRT*, LPWSTR, int, DWORD, WORD) { return 0; }
