#include "qvtools/QV_ModuleVersion.h"

#include <cstring>

#include "platform/afx_resource.h"
#include "platform/kernel_module.h"

namespace {

constexpr DWORD kPathLength = 260;

// The path of a file name or of a loaded module (null: the running program); empty when the
// module is not loaded.
CString PathOf(LPCWSTR name, bool isFile) {
  if (isFile) return name ? CString(name).Left(kPathLength) : CString();
  HMODULE module = nullptr;
  if (name && !(module = GetModuleHandleW(name))) return CString();
  WCHAR path[kPathLength + 1] = {};
  const DWORD length = GetModuleFileNameW(module, path, kPathLength + 1);
  return length && length <= kPathLength ? CString(path) : CString();
}

}  // namespace

CModuleVersion::CModuleVersion() : VS_FIXEDFILEINFO{} {}

BOOL CModuleVersion::GetFileVersionInfoW(LPCWSTR name, bool isFile) {
  m_Translation.wCodePage = 1252;
  static_cast<VS_FIXEDFILEINFO&>(*this) = VS_FIXEDFILEINFO{};
  const CString path = PathOf(name, isFile);
  if (path.IsEmpty()) return FALSE;
  const DWORD size = GetFileVersionInfoSizeW(path, nullptr);
  if (!size) return FALSE;
  m_Data.assign(size, 0);
  if (!::GetFileVersionInfoW(path, 0, size, m_Data.data())) return FALSE;
  LPVOID value = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(m_Data.data(), u"\\", &value, &length) || length < sizeof(VS_FIXEDFILEINFO)) return FALSE;
  std::memcpy(static_cast<VS_FIXEDFILEINFO*>(this), value, sizeof(VS_FIXEDFILEINFO));
  if (VerQueryValueW(m_Data.data(), u"\\VarFileInfo\\Translation", &value, &length) && length >= 4) {
    const auto* pair = static_cast<const BYTE*>(value);
    m_Translation.wLanguage = static_cast<WORD>(pair[0] | pair[1] << 8);
    m_Translation.wCodePage = static_cast<WORD>(pair[2] | pair[3] << 8);
  }
  m_bValid = dwSignature == VS_FFI_SIGNATURE;
  return m_bValid;
}

CString CModuleVersion::GetValue(LPCWSTR key) const {
  if (m_Data.empty() || !key) return CString();
  CString query;
  query.Format(u"\\StringFileInfo\\%04x%04x\\%s", m_Translation.wLanguage, m_Translation.wCodePage, key);
  LPVOID value = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(m_Data.data(), query, &value, &length) || !length) return CString();
  return CString(static_cast<LPCWSTR>(value));
}

BOOL CModuleVersion::DllGetVersion(HMODULE hModule, DLLVERSIONINFO& dvi) {
  using DllGetVersionProc = HRESULT (*)(DLLVERSIONINFO*);
  auto proc = reinterpret_cast<DllGetVersionProc>(reinterpret_cast<void (*)()>(GetProcAddress(hModule, "DllGetVersion")));
  if (!proc) return FALSE;
  dvi = DLLVERSIONINFO{};
  dvi.cbSize = sizeof(DLLVERSIONINFO);
  return proc(&dvi) >= 0;
}

BOOL CModuleVersion::DllGetVersion(LPCWSTR modulename, DLLVERSIONINFO& dvi) {
  HMODULE module = AfxLoadLibrary(modulename);
  if (!module) return FALSE;
  const BOOL result = DllGetVersion(module, dvi);
  AfxFreeLibrary(module);
  return result;
}
