#include "qvtools/QV_SysOpRegistry.h"

#include <algorithm>
#include <string>

#include "platform/kernel_module.h"
#include "platform/kernel_process.h"
#include "platform/oaidl.h"
#include "platform/objbase.h"
#include "qvtools/QV_DirManager.h"
#include "qvtools/QV_FileSystem.h"
#include "qvtools/QV_Registry.h"

IMPLEMENT_SERIAL(CAF_RegCreateKey, CAdminFunctionClient, 0)
IMPLEMENT_SERIAL(CAF_RegWriteValue, CAdminFunctionClient, 0)
IMPLEMENT_SERIAL(CAF_RegDeleteValue, CAdminFunctionClient, 0)
IMPLEMENT_SERIAL(CAF_RegSrv, CAdminFunctionClient, 0)
IMPLEMENT_SERIAL(CAF_MvbRegisterApp, CAdminFunctionClient, 0)
IMPLEMENT_SERIAL(CAF_MvbRegisterTypeLib, CAdminFunctionClient, 0)
IMPLEMENT_SERIAL(CAF_RegisterLokalRemoteServer, CAdminFunctionClient, 0)

namespace {

// A registry root as the 4 bytes of its handle value.
void SerializeRoot(CArchive& ar, HKEY& hRoot) {
  DWORD value = HandleToULong(hRoot);
  vyn::SerializeField(ar, value);
  hRoot = static_cast<HKEY>(ULongToHandle(value));
}

void SerializeGuid(CArchive& ar, GUID& guid) {
  BYTE bytes[16];
  vyn::GuidToBytes(guid, bytes);
  vyn::SerializeRaw(ar, bytes, sizeof bytes);
  guid = vyn::GuidFromBytes(bytes);
}

// Reads a block of the given size in steps, so that a damaged size runs into the end of the
// data instead of allocating what the data cannot hold.
void ReadBlock(CArchive& ar, std::vector<BYTE>& data, DWORD dwSize) {
  constexpr DWORD kStep = 65536;
  data.clear();
  for (DWORD dwDone = 0; dwDone < dwSize;) {
    const DWORD dwCount = std::min(kStep, dwSize - dwDone);
    data.resize(dwDone + dwCount);
    vyn::SerializeRaw(ar, data.data() + dwDone, dwCount);
    dwDone += dwCount;
  }
}

constexpr DWORD kProcessWaitMs = 20000;

}  // namespace

// --- CAF_RegCreateKey

CAF_RegCreateKey& CAF_RegCreateKey::operator=(const CAF_RegCreateKey& other) {
  Assign(&other);
  return *this;
}

void CAF_RegCreateKey::Assign(const CAdminFunctionClient* pSource) {
  const auto* pOther = dynamic_cast<const CAF_RegCreateKey*>(pSource);
  if (!pOther || pOther == this) return;
  m_hRoot = pOther->m_hRoot;
  m_strSubKey = pOther->m_strSubKey;
  m_strClass = pOther->m_strClass;
  m_dwOptions = pOther->m_dwOptions;
  m_dwAccess = pOther->m_dwAccess;
  m_security = pOther->m_security;
  m_dwDisposition = pOther->m_dwDisposition;
  m_bResult = pOther->m_bResult;
}

BOOL CAF_RegCreateKey::CreateKey(HKEY hRoot, const CString& strSubKey, CString& strClass, DWORD dwOptions,
                                 DWORD dwAccess, LPSECURITY_ATTRIBUTES pSecurity, DWORD* pdwDisposition) {
  m_hRoot = hRoot;
  m_strSubKey = strSubKey;
  m_strClass = strClass;
  m_dwOptions = dwOptions;
  m_dwAccess = dwAccess;
  if (pSecurity) m_security = *pSecurity;
  Execute(false);
  strClass = m_strClass;
  if (pdwDisposition) *pdwDisposition = m_dwDisposition;
  return m_bResult;
}

void CAF_RegCreateKey::DoExecute() {
  std::u16string classBuffer(m_strClass.GetString());
  classBuffer.push_back(0);
  m_bResult = c_toolsCreateKey(m_hRoot, m_strSubKey.GetString(), classBuffer.data(), m_dwOptions, m_dwAccess,
                               m_security.nLength != 0 ? &m_security : nullptr, &m_dwDisposition);
  m_strClass = classBuffer.c_str();
}

void CAF_RegCreateKey::Serialize(CArchive& ar) {
  vyn::SerializeTag(ar, 1);
  SerializeRoot(ar, m_hRoot);
  vyn::SerializeField(ar, m_strSubKey);
  vyn::SerializeField(ar, m_strClass);
  vyn::SerializeField(ar, m_dwOptions);
  vyn::SerializeField(ar, m_dwDisposition);
  vyn::SerializeField(ar, m_bResult);
  vyn::SerializeField(ar, m_dwAccess);
  DWORD dwDescriptor = 0;
  vyn::SerializeField(ar, m_security.nLength);
  vyn::SerializeField(ar, dwDescriptor);
  vyn::SerializeField(ar, m_security.bInheritHandle);
  if (!ar.IsStoring()) m_security.lpSecurityDescriptor = nullptr;
}

// --- CAF_RegWriteValue

CAF_RegWriteValue& CAF_RegWriteValue::operator=(const CAF_RegWriteValue& other) {
  Assign(&other);
  return *this;
}

void CAF_RegWriteValue::Assign(const CAdminFunctionClient* pSource) {
  const auto* pOther = dynamic_cast<const CAF_RegWriteValue*>(pSource);
  if (!pOther || pOther == this) return;
  m_hRoot = pOther->m_hRoot;
  m_strSubKey = pOther->m_strSubKey;
  m_strValueName = pOther->m_strValueName;
  m_dwType = pOther->m_dwType;
  m_data = pOther->m_data;
  m_bResult = pOther->m_bResult;
}

BOOL CAF_RegWriteValue::WriteRegistry(HKEY hRoot, const CString& strSubKey, const CString& strValueName, DWORD dwType,
                                      const BYTE* pData, DWORD dwSize) {
  m_hRoot = hRoot;
  m_strSubKey = strSubKey;
  m_strValueName = strValueName;
  m_dwType = dwType;
  m_data.assign(pData, pData && dwSize ? pData + dwSize : pData);
  Execute(false);
  return m_bResult;
}

void CAF_RegWriteValue::DoExecute() {
  m_bResult = c_toolsWriteRegistry(m_hRoot, m_strSubKey.GetString(), m_strValueName.GetString(), m_dwType, GetData(),
                                   GetSize());
}

void CAF_RegWriteValue::Serialize(CArchive& ar) {
  vyn::SerializeTag(ar, 1);
  SerializeRoot(ar, m_hRoot);
  vyn::SerializeField(ar, m_strSubKey);
  vyn::SerializeField(ar, m_strValueName);
  vyn::SerializeField(ar, m_dwType);
  DWORD dwSize = GetSize();
  vyn::SerializeField(ar, dwSize);
  if (ar.IsStoring()) {
    if (dwSize) vyn::SerializeRaw(ar, m_data.data(), dwSize);
  } else {
    ReadBlock(ar, m_data, dwSize);
  }
  vyn::SerializeField(ar, m_bResult);
}

// --- CAF_RegDeleteValue

CAF_RegDeleteValue& CAF_RegDeleteValue::operator=(const CAF_RegDeleteValue& other) {
  Assign(&other);
  return *this;
}

void CAF_RegDeleteValue::Assign(const CAdminFunctionClient* pSource) {
  const auto* pOther = dynamic_cast<const CAF_RegDeleteValue*>(pSource);
  if (!pOther || pOther == this) return;
  m_hRoot = pOther->m_hRoot;
  m_strSubKey = pOther->m_strSubKey;
  m_strValueName = pOther->m_strValueName;
  m_bResult = pOther->m_bResult;
}

BOOL CAF_RegDeleteValue::DeleteValue(HKEY hRoot, const CString& strSubKey, const CString& strValueName) {
  m_hRoot = hRoot;
  m_strSubKey = strSubKey;
  m_strValueName = strValueName;
  Execute(false);
  return m_bResult;
}

void CAF_RegDeleteValue::DoExecute() {
  m_bResult = FALSE;
  HKEY hKey = nullptr;
  if (RegOpenKeyExW(m_hRoot, m_strSubKey.GetString(), 0, KEY_SET_VALUE, &hKey) != ERROR_SUCCESS) return;
  m_bResult = RegDeleteValueW(hKey, m_strValueName.GetString()) == ERROR_SUCCESS;
  RegCloseKey(hKey);
}

void CAF_RegDeleteValue::Serialize(CArchive& ar) {
  vyn::SerializeTag(ar, 1);
  SerializeRoot(ar, m_hRoot);
  vyn::SerializeField(ar, m_strSubKey);
  vyn::SerializeField(ar, m_strValueName);
  vyn::SerializeField(ar, m_bResult);
}

// --- CAF_RegSrv

CAF_RegSrv& CAF_RegSrv::operator=(const CAF_RegSrv& other) {
  Assign(&other);
  return *this;
}

void CAF_RegSrv::Assign(const CAdminFunctionClient* pSource) {
  const auto* pOther = dynamic_cast<const CAF_RegSrv*>(pSource);
  if (!pOther || pOther == this) return;
  m_strLibrary = pOther->m_strLibrary;
  m_bResult = pOther->m_bResult;
}

BOOL CAF_RegSrv::RegSrv32(const CString& strLibrary) {
  m_strLibrary = strLibrary;
  Execute(false);
  return m_bResult;
}

void CAF_RegSrv::DoExecute() {
  m_bResult = FALSE;
  HMODULE hLibrary = LoadLibraryW(m_strLibrary.GetString());
  if (!hLibrary) return;
  typedef HRESULT (*RegisterProc)();
  if (auto pRegister = reinterpret_cast<RegisterProc>(reinterpret_cast<void (*)()>(GetProcAddress(hLibrary, "DllRegisterServer")))) {
    pRegister();
    m_bResult = TRUE;
  }
  FreeLibrary(hLibrary);
}

void CAF_RegSrv::Serialize(CArchive& ar) {
  vyn::SerializeTag(ar, 1);
  vyn::SerializeField(ar, m_strLibrary);
  vyn::SerializeField(ar, m_bResult);
}

// --- CAF_MvbRegisterApp

namespace {

constexpr REGSAM kFullAccess = 0xF003F;

// The keys opened while writing a registration; all are closed at the end.
class RegistrationWriter {
 public:
  ~RegistrationWriter() {
    for (HKEY hKey : m_keys) RegCloseKey(hKey);
  }
  // Creates or opens the key, with its own name as its class; null when that failed.
  HKEY Key(HKEY hParent, const std::u16string& name) {
    if (!hParent) return nullptr;
    std::u16string className = name;
    HKEY hKey = nullptr;
    DWORD dwDisposition = 0;
    if (RegCreateKeyExW(hParent, name.c_str(), 0, className.data(), 0, kFullAccess, nullptr, &hKey, &dwDisposition) !=
        ERROR_SUCCESS)
      return nullptr;
    m_keys.push_back(hKey);
    return dwDisposition == REG_CREATED_NEW_KEY || dwDisposition == REG_OPENED_EXISTING_KEY ? hKey : nullptr;
  }
  // The key's default value as a text; with the terminator counted when asked.
  static bool Default(HKEY hKey, const std::u16string& text, bool bWithTerminator = false) {
    if (!hKey) return false;
    const DWORD dwSize = static_cast<DWORD>((text.size() + (bWithTerminator ? 1 : 0)) * sizeof(char16_t));
    return RegSetValueExW(hKey, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), dwSize) ==
           ERROR_SUCCESS;
  }

 private:
  std::vector<HKEY> m_keys;
};

}  // namespace

CAF_MvbRegisterApp& CAF_MvbRegisterApp::operator=(const CAF_MvbRegisterApp& other) {
  Assign(&other);
  return *this;
}

void CAF_MvbRegisterApp::Assign(const CAdminFunctionClient* pSource) {
  const auto* pOther = dynamic_cast<const CAF_MvbRegisterApp*>(pSource);
  if (!pOther || pOther == this) return;
  m_clsid = pOther->m_clsid;
  m_strProgID = pOther->m_strProgID;
  m_strServerPath = pOther->m_strServerPath;
  m_hResult = pOther->m_hResult;
}

HRESULT CAF_MvbRegisterApp::MvbRegisterApp(GUID clsid, LPCWSTR pszProgID, const CString& strServerPath) {
  if (!pszProgID) return E_FAIL;
  m_clsid = clsid;
  m_strProgID = pszProgID;
  m_strServerPath = strServerPath;
  Execute(false);
  return m_hResult;
}

unsigned CAF_MvbRegisterApp::NumDigits(int nNumber) {
  unsigned nDigits = 0;
  do {
    ++nDigits;
    nNumber /= 10;
  } while (nNumber != 0);
  return nDigits;
}

void CAF_MvbRegisterApp::DoExecute() {
  char16_t clsidText[39];
  StringFromGUID2(m_clsid, clsidText, 39);
  const std::u16string clsid(clsidText), progId(m_strProgID.GetString());
  RegistrationWriter writer;
  HKEY hClass = writer.Key(writer.Key(HKEY_CLASSES_ROOT, u"CLSID"), clsid);
  HKEY hProgId = nullptr;
  const bool bDone = RegistrationWriter::Default(hClass, progId) &&
                     RegistrationWriter::Default(writer.Key(hClass, u"LocalServer32"), m_strServerPath.GetString()) &&
                     RegistrationWriter::Default(writer.Key(hClass, u"InprocHandler32"), u"ole32.dll") &&
                     RegistrationWriter::Default(writer.Key(hClass, u"ProgID"), progId) &&
                     RegistrationWriter::Default(hProgId = writer.Key(HKEY_CLASSES_ROOT, progId), progId) &&
                     RegistrationWriter::Default(writer.Key(hProgId, u"CLSID"), clsid, true);
  m_hResult = bDone ? S_OK : E_FAIL;
}

void CAF_MvbRegisterApp::Serialize(CArchive& ar) {
  const QV_CVersion version = vyn::SerializeTag(ar, 2);
  SerializeGuid(ar, m_clsid);
  vyn::SerializeField(ar, m_strProgID);
  vyn::SerializeField(ar, m_hResult);
  if (version.IstVersion(6220, 2)) vyn::SerializeField(ar, m_strServerPath);
}

// --- CAF_MvbRegisterTypeLib

CAF_MvbRegisterTypeLib& CAF_MvbRegisterTypeLib::operator=(const CAF_MvbRegisterTypeLib& other) {
  Assign(&other);
  return *this;
}

void CAF_MvbRegisterTypeLib::Assign(const CAdminFunctionClient* pSource) {
  const auto* pOther = dynamic_cast<const CAF_MvbRegisterTypeLib*>(pSource);
  if (!pOther || pOther == this) return;
  m_strPath = pOther->m_strPath;
  m_hResult = pOther->m_hResult;
}

HRESULT CAF_MvbRegisterTypeLib::RegisterTypeLib(const CString& strPath) {
  m_strPath = strPath;
  Execute(false);
  return m_hResult;
}

void CAF_MvbRegisterTypeLib::DoExecute() {
  BSTR bstrPath = SysAllocString(m_strPath.GetString());
  ITypeLib* pTypeLib = nullptr;
  m_hResult = LoadTypeLib(bstrPath, &pTypeLib);
  if (SUCCEEDED(m_hResult)) m_hResult = ::RegisterTypeLib(pTypeLib, bstrPath, nullptr);
  SysFreeString(bstrPath);
  if (pTypeLib) pTypeLib->Release();
}

void CAF_MvbRegisterTypeLib::Serialize(CArchive& ar) {
  vyn::SerializeTag(ar, 1);
  vyn::SerializeField(ar, m_strPath);
  vyn::SerializeField(ar, m_hResult);
}

// --- CAF_RegisterLokalRemoteServer

CAF_RegisterLokalRemoteServer& CAF_RegisterLokalRemoteServer::operator=(const CAF_RegisterLokalRemoteServer& other) {
  Assign(&other);
  return *this;
}

void CAF_RegisterLokalRemoteServer::Assign(const CAdminFunctionClient* pSource) {
  const auto* pOther = dynamic_cast<const CAF_RegisterLokalRemoteServer*>(pSource);
  if (!pOther || pOther == this) return;
  m_clsid = pOther->m_clsid;
  m_strServerPath = pOther->m_strServerPath;
  m_strArguments = pOther->m_strArguments;
  m_bWait = pOther->m_bWait;
  m_bResult = pOther->m_bResult;
}

BOOL CAF_RegisterLokalRemoteServer::RegisterLokalRemoteServer(const CString& strServerFile,
                                                              const CString& strArguments, GUID& clsid, bool bWait) {
  m_strServerPath = QV_FileSystem::GetAbsolutPath(QV_DirManager::GetManager()->GetExePath().GetString(),
                                                  strServerFile.GetString());
  m_strArguments = CString(u" ") + strArguments;
  m_bWait = bWait;
  Execute(false);
  clsid = m_clsid;
  return m_bResult;
}

void CAF_RegisterLokalRemoteServer::DoExecute() {
  std::u16string line = std::u16string(m_strServerPath.GetString()) + m_strArguments.GetString();
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
    m_bResult = FALSE;
    return;
  }
  if (m_bWait) {
    WaitForSingleObject(info.hProcess, kProcessWaitMs);
    const CString strProgID = QV_FileSystem::GetBaseFileName(m_strServerPath) + u".DriverServer";
    m_bResult = CLSIDFromProgID(strProgID.GetString(), &m_clsid) == S_OK;
  }
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
}

void CAF_RegisterLokalRemoteServer::Serialize(CArchive& ar) {
  vyn::SerializeTag(ar, 1);
  SerializeGuid(ar, m_clsid);
  vyn::SerializeField(ar, m_strServerPath);
  vyn::SerializeField(ar, m_strArguments);
  vyn::SerializeField(ar, m_bWait);
  vyn::SerializeField(ar, m_bResult);
}
