// The version resource of a loaded module or of a file: the file and product versions, the
// type, system and debug flags, and the texts of the version block.
#pragma once

#include <vector>

#include "platform/afx_string.h"
#include "platform/types.h"
#include "platform/winver.h"

// What a library reports through its DllGetVersion export.
struct DLLVERSIONINFO {
  DWORD cbSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformID;
};

class CModuleVersion : public VS_FIXEDFILEINFO {
 public:
  CModuleVersion();
  // A copy has a copy of the version data of its own.
  CModuleVersion(const CModuleVersion& other) = default;
  CModuleVersion& operator=(const CModuleVersion& other) = default;
  virtual ~CModuleVersion() = default;

  // Reads the version of the file (isFile) or of the loaded module of that name (null: the
  // running program). TRUE when the fixed record carries its signature.
  BOOL GetFileVersionInfoW(LPCWSTR name, bool isFile);

  // The text of the key in the version block for the translation read; empty when none.
  CString GetValue(LPCWSTR key) const;
  CString GetFileVersion() const { return GetValue(u"FileVersion"); }
  CString GetProductVersion() const { return GetValue(u"ProductVersion"); }
  CString GetOriginalFilename() const { return GetValue(u"OriginalFilename"); }
  CString GetCompanyName() const { return GetValue(u"CompanyName"); }
  CString GetFileDescription() const { return GetValue(u"FileDescription"); }
  CString GetInternalName() const { return GetValue(u"InternalName"); }
  CString GetLegalCopyright() const { return GetValue(u"LegalCopyright"); }
  CString GetProductName() const { return GetValue(u"ProductName"); }
  CString GetComments() const { return GetValue(u"Comments"); }
  CString GetLegalTrademarks() const { return GetValue(u"LegalTrademarks"); }
  CString GetPrivateBuild() const { return GetValue(u"PrivateBuild"); }
  CString GetSpecialBuild() const { return GetValue(u"SpecialBuild"); }

  WORD GetMajorFileVersion() const { return HIWORD(dwFileVersionMS); }
  WORD GetMinorFileVersion() const { return LOWORD(dwFileVersionMS); }
  WORD GetSPFileVersion() const { return HIWORD(dwFileVersionLS); }
  WORD GetBuildFileVersion() const { return LOWORD(dwFileVersionLS); }
  WORD GetHiBuildFileVersion() const { return 0; }
  WORD GetMajorProductVersion() const { return HIWORD(dwProductVersionMS); }
  WORD GetMinorProductVersion() const { return LOWORD(dwProductVersionMS); }
  WORD GetSPProductVersion() const { return HIWORD(dwProductVersionLS); }
  WORD GetBuildProductVersion() const { return LOWORD(dwProductVersionLS); }

  BOOL bIsFileInfoInit() const { return m_bValid; }
  BOOL bIsFileTypeApp() const { return dwFileType & VFT_APP; }
  BOOL bIsFileTypeDLL() const { return dwFileType & VFT_DLL; }
  BOOL bIsFOS_Win32() const { return dwFileOS == VOS__WINDOWS32 || dwFileOS == VOS_NT_WINDOWS32; }
  BOOL bIsFOS_NT() const { return dwFileOS == VOS_NT || dwFileOS == VOS_NT_WINDOWS32; }
  BOOL bIsFFDebug() const { return dwFileFlags & dwFileFlagsMask & VS_FF_DEBUG; }

  // Asks the library for its version through its DllGetVersion export; FALSE when it has
  // none or the call fails.
  static BOOL DllGetVersion(HMODULE hModule, DLLVERSIONINFO& dvi);
  static BOOL DllGetVersion(LPCWSTR modulename, DLLVERSIONINFO& dvi);

 private:
  BOOL m_bValid = FALSE;
  std::vector<BYTE> m_Data;
  struct {
    WORD wLanguage = 0;
    WORD wCodePage = 1252;
  } m_Translation;
};
