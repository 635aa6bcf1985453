// Driver images: the plug-in's retained state, read from it and written into it, and kept in
// one file per driver in the project's data folder between runs.
#include "platform/kernel.h"
#include "qvtools/DrvCmdCtl.h"
#include "qvtools/QV_ErrorLog.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Treiber/Trb.h"

namespace {

constexpr LPCWSTR kImageSource = u"CSDDE";

// The causes a client passes on to its plug-in.
constexpr DWORD kClientReadCauses[] = {5, 6};
constexpr DWORD kClientWriteCause = 6;

void LogException(CException* pException, int nLine) {
  qv_ErrorLog(kImageSource, nLine, vyn::CmdDrvExceptionText(pException));
  pException->Delete();
}

}  // namespace

BOOL CTrb::IsNetClient() const {
  auto* pProjekt = dynamic_cast<CProjektRT*>(GetProjekt());
  if (pProjekt == nullptr) return FALSE;
  const BOOL bAutonomous = !pProjekt->HasNetwork() || pProjekt->IsServer() || pProjekt->IsNetFlagSet();
  return !bAutonomous && !pProjekt->IsStandbyServer();
}

void CTrb::GetImageFileName(CString& strName) const {
  CString strFolder;
  CProjektRT::GetDataPath(dynamic_cast<CProjektRT*>(GetProjekt()), FALSE, strFolder, FALSE);
  strName.Format(u"%sDRV%08X.BIN", static_cast<LPCWSTR>(strFolder), m_dwDriverId);
}

BOOL CTrb::ReadImage(QV_CMemFile& image, DWORD dwCause) {
  const bool bClientCause = dwCause == kClientReadCauses[0] || dwCause == kClientReadCauses[1];
  if (CProjektListe::Get().GetApplicationKind() == APPLICATION_KIND_RUNTIME && IsNetClient() && !bClientCause)
    return FALSE;
  CArray<DWORD, DWORD> ids;
  ids.SetSize(0, m_variables.GetCount());
  ForEachAssoc(m_variables, [&](DWORD dwId, CVariableRT*) { ids.Add(dwId); });
  CDrvCmdRemImg cmd(ids, static_cast<CDrvCmdRemImg::CAUSEs>(dwCause));
  if (!ExecCmd(cmd)) return FALSE;
  // The command's buffer moves into the caller's file.
  QV_CMemFile& answered = cmd.GetImages();
  const UINT nLength = static_cast<UINT>(answered.GetLength());
  BYTE* pBuffer = answered.Detach();
  image.Attach(pBuffer, nLength, 0);
  image.SetAutoDelete(TRUE);
  return TRUE;
}

BOOL CTrb::WriteImage(const QV_CMemFile& image, DWORD dwCause) {
  if (CProjektListe::Get().GetApplicationKind() == APPLICATION_KIND_RUNTIME && IsNetClient() &&
      dwCause != kClientWriteCause)
    return FALSE;
  CDrvCmdRemImg cmd(image, static_cast<CDrvCmdRemImg::CAUSEs>(dwCause));
  return ExecCmd(cmd);
}

// The new image goes into "<file>_tmp", is flushed and then renamed over the image file, so
// that the file always holds a complete image: the old one until the new one is written, and
// the old one also when the plug-in gives none.
BOOL CTrb::SaveImage() {
  if (!IsExternalKind()) return FALSE;
  QV_CMemFile image(1024);
  if (!ReadImage(image, 0)) return FALSE;
  CString strFile;
  GetImageFileName(strFile);
  const CString strTemp = strFile + u"_tmp";
  try {
    CFile file;
    if (!file.Open(strTemp, CFile::modeCreate | CFile::modeWrite)) return FALSE;
    {
      CArchive ar(&file, CArchive::store, 4096);
      image.Serialize(ar);
      ar.Close();
    }
    file.Flush();
    file.Close();
  } catch (CException* pException) {
    LogException(pException, __LINE__);
    DeleteFile(strTemp);
    return FALSE;
  }
  return MoveFileEx(strTemp, strFile, MOVEFILE_REPLACE_EXISTING);
}

BOOL CTrb::LoadImage() {
  if (!IsExternalKind()) return FALSE;
  CString strFile;
  GetImageFileName(strFile);
  CFile file;
  if (!file.Open(strFile, CFile::modeRead)) return FALSE;
  QV_CMemFile image(1024);
  try {
    CArchive ar(&file, CArchive::load, 4096);
    image.Serialize(ar);
    ar.Close();
    file.Close();
  } catch (CException* pException) {
    LogException(pException, __LINE__);
    return FALSE;
  }
  return WriteImage(image, 0);
}
