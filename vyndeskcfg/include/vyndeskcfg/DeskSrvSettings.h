// The remote-desktop server's settings in HKEY_LOCAL_MACHINE\Software\NORVA-TEK\vyndesksrv:
// four switches as REG_DWORD values and two passwords as 8-byte REG_BINARY values.
//
// The passwords are stored DES-enciphered under the fixed key of the VNC family of servers,
// the form the server reads. That key is public, so the stored form hides a password from a
// casual look only; anyone who can read the registry can recover it.
#pragma once

#include "platform/framework.h"

class CDeskSrvSettings {
 public:
  // A password field holding this text was not changed and is not written.
  static constexpr char kPlaceholder[] = "~~~~~~~~";
  static constexpr int kPasswordBytes = 8;

  CDeskSrvSettings();
  ~CDeskSrvSettings();
  CDeskSrvSettings(const CDeskSrvSettings&) = delete;
  CDeskSrvSettings& operator=(const CDeskSrvSettings&) = delete;

  // Reads "EnableHTTPDaemon", "EnableFileTransfers", "InputsEnabled", "DebugMode" and
  // "DebugLevel"; a value that is missing or not 4 bytes long keeps its default.
  void Load();
  // Writes "Password" and "PasswordViewOnly" (each only when changed), then
  // "EnableHTTPDaemon", "InputsEnabled", "DebugMode", "DebugLevel", and flushes the key.
  void Save();
  // Takes a password from an edit's text: the placeholder keeps the field unchanged; any other
  // text gives its first 8 bytes (Windows-1252, zero-filled), enciphered. The first 8
  // characters are removed from the text.
  void SetPrimaryPassword(CString& strText);
  void SetViewOnlyPassword(CString& strText);

  BOOL IsPrimaryChanged() const;
  BOOL IsViewOnlyChanged() const;
  const BYTE* GetPrimaryPassword() const { return m_szPassword; }
  const BYTE* GetViewOnlyPassword() const { return m_szPasswordViewOnly; }

  BYTE m_szPassword[kPasswordBytes + 1];
  BYTE m_szPasswordViewOnly[kPasswordBytes + 1];
  int m_nEnableHTTPDaemon = 1;
  int m_nEnableFileTransfers = 0;
  int m_nInputsEnabled = 1;
  int m_nDebugMode = 2;
  int m_nDebugLevel = 2;

 private:
  static void SetPassword(BYTE (&field)[kPasswordBytes + 1], CString& strText);
};

// The server's key below HKEY_LOCAL_MACHINE.
inline constexpr char16_t kDeskSrvKey[] = u"Software\\NORVA-TEK\\vyndesksrv";
