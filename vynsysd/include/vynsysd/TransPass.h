// The transport password, key KEY of section TRANSPASS in VYNOR6.INI of the program folder.
// Partners send it in clear text and the file keeps it so, as the tools that set it expect;
// the service never logs or shows it and compares it in constant time.
#pragma once

#include "platform/framework.h"

class CTransPass {
 public:
  static constexpr int kMaxChars = 49;

  // Reads the stored password from the settings file (a full path).
  explicit CTransPass(const CString& strIniFile);

  // Reads the stored password again (empty when missing; a longer text that was stored by
  // other means reads as its first 49 characters).
  void Read();
  // Whether a password would read back as it is: at most 49 characters, each one the settings
  // file keeps (ASCII; an umlaut would read back as another character after a restart).
  static BOOL IsStorable(const CString& strPassword);
  // Stores the new password in KEY; the section's other values stay. FALSE, storing nothing,
  // for a password that is not storable or one the settings file refuses.
  BOOL Write(const CString& strNewPassword);

  BOOL IsEmpty() const { return m_strPassword.IsEmpty(); }
  // Whether the text equals the stored password (case-sensitive). The time taken does not
  // depend on where the texts differ.
  BOOL Matches(const CString& strCandidate) const;

 private:
  CString m_strIniFile;
  CString m_strPassword;
};
