#include "vynsysd/TransPass.h"

#include <algorithm>

#include "qvtools/QV_Profile.h"

CTransPass::CTransPass(const CString& strIniFile) : m_strIniFile(strIniFile) { Read(); }

void CTransPass::Read() {
  char16_t szKey[kMaxChars + 1] = {};
  QV_GetPrivateProfileString(u"TRANSPASS", u"KEY", u"", szKey, kMaxChars + 1, m_strIniFile);
  m_strPassword = szKey;
  std::fill(std::begin(szKey), std::end(szKey), u'\0');
}

BOOL CTransPass::IsStorable(const CString& strPassword) {
  // A longer one would read back cut, and no partner could log in with it.
  return strPassword.GetLength() <= kMaxChars && QV_ProfileReadsBackSame(strPassword);
}

BOOL CTransPass::Write(const CString& strNewPassword) {
  if (!IsStorable(strNewPassword)) return FALSE;
  if (!QV_WritePrivateProfileString(u"TRANSPASS", u"KEY", strNewPassword, m_strIniFile)) return FALSE;
  Read();
  return TRUE;
}

BOOL CTransPass::Matches(const CString& strCandidate) const {
  const int nStored = m_strPassword.GetLength();
  const int nCandidate = strCandidate.GetLength();
  const int nLength = std::max(nStored, nCandidate);
  unsigned int uDiff = static_cast<unsigned int>(nStored ^ nCandidate);
  for (int i = 0; i < nLength; ++i) {
    const char16_t a = i < nStored ? m_strPassword[i] : u'\0';
    const char16_t b = i < nCandidate ? strCandidate[i] : u'\0';
    uDiff |= static_cast<unsigned int>(a ^ b);
  }
  return uDiff == 0 ? TRUE : FALSE;
}
