#include "diagclient/LogParam.h"

#include <algorithm>
#include <cstring>

#include "qvtools/QV_DirManager.h"
#include "qvtools/QV_Profile.h"

IMPLEMENT_SERIAL(CCliParam, CObject, 0)
IMPLEMENT_SERIAL(CSrvParam, CObject, 0)
IMPLEMENT_SERIAL(CCliInfo, CObject, 0)

namespace {

constexpr WORD kSchema = 1;
constexpr char16_t kSrvSection[] = u"SYS_REMOTE";
constexpr char16_t kMaxBufferedRecsKey[] = u"LOGMaxBufferedRecs";
constexpr char16_t kLogDirectoryKey[] = u"LOGDirectory";
constexpr int kMaxPath = 260;

CString ModulKey(int nModul) {
  CString key;
  key.Format(u"Modul%d", nModul);
  return key;
}

void ReadSchema(CArchive& ar) {
  WORD wSchema;
  ar >> wSchema;
}

// The nine numbers of the service parameters with their keys and the defaults of a read.
struct SrvValue {
  DWORD CSrvParam::*pMember;
  const char16_t* pszKey;
  DWORD dwDefault;
};

constexpr SrvValue kSrvValues[] = {
    {&CSrvParam::m_dwMinFreeDiskSpace, u"LOGMinFreeDiskSpace", 1024},
    {&CSrvParam::m_dwMaxUsedDiskSpace, u"LOGMaxUsedDiskSpace", 1024},
    {&CSrvParam::m_dwMinUsedDiskSpace, u"LOGMinUsedDiskSpace", 5},
    {&CSrvParam::m_dwLogLifeTime, u"LOGLogLifeTime", 1209600},
    {&CSrvParam::m_dwImageCnt, u"LOGImageCnt", 0},
    {&CSrvParam::m_dwLogUpdateTime, u"LOGLogUpdateTime", 2000},
    {&CSrvParam::m_dwMaxBufferedRecs, u"LOGMaxBufferedRecs", 10240},
    {&CSrvParam::m_dwMaxLogFileSize, u"LOGMaxLogFileSize", 5242880},
    {&CSrvParam::m_dwCheckDiskTime, u"LOGCheckDiskTime", 60},
};

}  // namespace

// ---------------------------------------------------------------------------------------
// CCliParam

void CCliParam::Assign(const CCliParam* pSource) {
  if (pSource == this) return;
  std::memcpy(m_byModulLevel, pSource->m_byModulLevel, sizeof m_byModulLevel);
  m_dwMaxBufferedRecs = pSource->m_dwMaxBufferedRecs;
}

void CCliParam::MakeCleanSection(LPCTSTR pszSection, CString& strResult) {
  strResult = pszSection;
  strResult.Replace(u"[", u"~{~");
  strResult.Replace(u"]", u"~}~");
}

bool CCliParam::ReadINI(LPCTSTR pszSection) {
  CString section;
  MakeCleanSection(pszSection, section);
  for (int i = 0; i < kLogModules; ++i)
    m_byModulLevel[i] = static_cast<BYTE>(
        QV_GetPrivateProfileInt(section.GetString(), ModulKey(i).GetString(), m_byModulLevel[i], kLogIniFile));
  m_dwMaxBufferedRecs =
      static_cast<DWORD>(QV_GetPrivateProfileInt(section.GetString(), kMaxBufferedRecsKey, 256, kLogIniFile));
  return true;
}

bool CCliParam::WriteINI(LPCTSTR pszSection) const {
  CString section;
  MakeCleanSection(pszSection, section);
  QV_WritePrivateProfileInt(section.GetString(), kMaxBufferedRecsKey, static_cast<INT>(m_dwMaxBufferedRecs),
                            kLogIniFile);
  for (int i = 0; i < kLogModules; ++i)
    QV_WritePrivateProfileInt(section.GetString(), ModulKey(i).GetString(), m_byModulLevel[i], kLogIniFile);
  return true;
}

bool CCliParam::IsAnyModulActive() const {
  return std::any_of(std::begin(m_byModulLevel), std::end(m_byModulLevel), [](BYTE b) { return b != 0; });
}

void CCliParam::ClearModulLevels() { std::memset(m_byModulLevel, 0, sizeof m_byModulLevel); }

void CCliParam::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << kSchema;
    ar.Write(m_byModulLevel, sizeof m_byModulLevel);
    ar << m_dwMaxBufferedRecs;
    return;
  }
  ReadSchema(ar);
  ar.RequireBytes(sizeof m_byModulLevel);
  ar.Read(m_byModulLevel, sizeof m_byModulLevel);
  ar >> m_dwMaxBufferedRecs;
}

// ---------------------------------------------------------------------------------------
// CSrvParam

void CSrvParam::InitParameter() {
  m_dwMinFreeDiskSpace = 1024;
  m_dwMaxUsedDiskSpace = 1024;
  m_dwMinUsedDiskSpace = 5;
  m_dwLogLifeTime = 1209600;
  m_dwImageCnt = 0;
  m_dwLogUpdateTime = 2000;
  m_dwMaxBufferedRecs = 10240;
  m_dwMaxLogFileSize = 0x500000;
  m_dwCheckDiskTime = 60;
  std::fill(std::begin(m_byModulLevel), std::end(m_byModulLevel), BYTE{1});
  SetLogDir(CString());
}

void CSrvParam::Assign(const CSrvParam* pSource) {
  if (pSource == this) return;
  for (const SrvValue& value : kSrvValues) this->*value.pMember = pSource->*value.pMember;
  std::memcpy(m_byModulLevel, pSource->m_byModulLevel, sizeof m_byModulLevel);
  CString dir;
  pSource->GetLogDir(dir);
  CSingleLock lock(&m_csDir, TRUE);
  m_strLogDir = dir;
}

bool CSrvParam::ReadINI() {
  for (const SrvValue& value : kSrvValues)
    this->*value.pMember =
        static_cast<DWORD>(QV_GetPrivateProfileInt(kSrvSection, value.pszKey, static_cast<INT>(value.dwDefault), kLogIniFile));
  char16_t buffer[kMaxPath + 1] = {};
  QV_GetPrivateProfileString(kSrvSection, kLogDirectoryKey, u"", buffer, kMaxPath + 1, kLogIniFile);
  CString dir(buffer);
  if (dir.IsEmpty()) dir = QV_DirManager::GetManager()->GetExePath() + CString(u"LOG");
  SetLogDir(dir);
  ReadModulLevels(kSrvSection);
  return true;
}

bool CSrvParam::WriteINI() const {
  for (const SrvValue& value : kSrvValues)
    QV_WritePrivateProfileInt(kSrvSection, value.pszKey, static_cast<INT>(this->*value.pMember), kLogIniFile);
  CString dir;
  GetLogDir(dir);
  QV_WritePrivateProfileString(kSrvSection, kLogDirectoryKey, dir.IsEmpty() ? nullptr : dir.GetString(), kLogIniFile);
  WriteModulLevels(kSrvSection);
  return true;
}

void CSrvParam::ReadModulLevels(LPCTSTR pszSection) {
  for (int i = 0; i < kLogModules; ++i)
    m_byModulLevel[i] = static_cast<BYTE>(QV_GetPrivateProfileInt(pszSection, ModulKey(i).GetString(), 0, kLogIniFile));
}

void CSrvParam::WriteModulLevels(LPCTSTR pszSection) const {
  for (int i = 0; i < kLogModules; ++i)
    QV_WritePrivateProfileInt(pszSection, ModulKey(i).GetString(), m_byModulLevel[i], kLogIniFile);
}

void CSrvParam::GetLogDir(CString& strDir) const {
  CSingleLock lock(&m_csDir, TRUE);
  strDir = m_strLogDir;
}

int CSrvParam::GetLogDir(LPTSTR pszDir, int nSize) const {
  CSingleLock lock(&m_csDir, TRUE);
  if (pszDir != nullptr && nSize > 0) {
    const int n = std::min(m_strLogDir.GetLength(), nSize - 1);
    std::copy_n(m_strLogDir.GetString(), n, pszDir);
    pszDir[n] = 0;
  }
  return m_strLogDir.GetLength();
}

void CSrvParam::SetLogDir(const CString& strDir) {
  CSingleLock lock(&m_csDir, TRUE);
  m_strLogDir = strDir;
  if (!m_strLogDir.IsEmpty() && m_strLogDir[m_strLogDir.GetLength() - 1] == u'\\')
    m_strLogDir = m_strLogDir.Left(m_strLogDir.GetLength() - 1);
}

void CSrvParam::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    CString dir;
    GetLogDir(dir);
    ar << kSchema << dir;
    for (const SrvValue& value : kSrvValues) ar << this->*value.pMember;
    ar.Write(m_byModulLevel, sizeof m_byModulLevel);
    return;
  }
  ReadSchema(ar);
  CString dir;
  ar >> dir;
  {
    CSingleLock lock(&m_csDir, TRUE);
    m_strLogDir = dir;
  }
  for (const SrvValue& value : kSrvValues) ar >> this->*value.pMember;
  ar.RequireBytes(sizeof m_byModulLevel);
  ar.Read(m_byModulLevel, sizeof m_byModulLevel);
}

// ---------------------------------------------------------------------------------------
// CCliInfo

void CCliInfo::Assign(const CCliInfo* pSource) {
  if (pSource == this) return;
  m_strClientName = pSource->m_strClientName;
  m_strNetName = pSource->m_strNetName;
  m_dwProcID = pSource->m_dwProcID;
  m_dwLogSinkID = pSource->m_dwLogSinkID;
}

void CCliInfo::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << kSchema << m_strClientName << m_strNetName << m_dwLogSinkID << m_dwProcID;
    return;
  }
  ReadSchema(ar);
  ar >> m_strClientName >> m_strNetName >> m_dwLogSinkID >> m_dwProcID;
}
