// Helpers of the compiled module file tests: a module list with a small content, and the bytes
// of a file laid out by hand.
#pragma once

#include <string>

#include "ArchiveBytes.h"
#include "ProjektTesting.h"
#include "vynor/Projekt/DateiCompile.h"

namespace projekt_test {

// A module list whose content is a number and a text.
class TestModule : public CDateiCompile {
 public:
  explicit TestModule(CProjekt* pProjekt, LPCWSTR pszSubDir = DATEI_COMPILE_SYSTEM_DIR)
      : CDateiCompile(pProjekt, u"scripts.cmp"), m_strSubDir(pszSubDir) {}

  BOOL Compile(BOOL bStore) override { return CompileDatei(bStore, m_strSubDir, FALSE); }
  BOOL PreCompile(BOOL) override { return m_bSerializes; }
  BOOL SerializeDatei(CArchive& ar) override {
    if (ar.IsLoading()) {
      ar >> m_dwContent >> m_strContent;
      return TRUE;
    }
    ar << m_dwContent;
    if (m_bFailWhileStoring) AfxThrowFileException(CFileException::diskFull);
    ar << m_strContent;
    return TRUE;
  }
  BOOL PostCompile(BOOL) override {
    ++m_nPostCompiles;
    return TRUE;
  }
  void ClearDatei() override {
    ++m_nClears;
    m_dwContent = 0;
  }

  CString m_strSubDir;
  bool m_bSerializes = true;
  bool m_bFailWhileStoring = false;
  DWORD m_dwContent = 0;
  CString m_strContent;
  int m_nClears = 0;
  int m_nPostCompiles = 0;
};

inline void Put32(Bytes& bytes, DWORD value) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<BYTE>(value >> (8 * i)));
}

// A 64-byte header; the reserved block is 0, or (for a seed) seed + 3 * i at offset 16 + i.
inline Bytes Header(DWORD version, DWORD stamp, DWORD counter, DWORD flag, int reservedSeed = -1) {
  Bytes bytes;
  for (DWORD value : {version, stamp, counter, flag}) Put32(bytes, value);
  for (int i = 0; i < 48; ++i) bytes.push_back(reservedSeed < 0 ? 0 : static_cast<BYTE>(reservedSeed + 3 * i));
  return bytes;
}

// The content of TestModule: the number 0xDEADBEEF (or the given one) and the text "Motor".
inline Bytes Content(DWORD number = 0xDEADBEEF) {
  Bytes bytes;
  Put32(bytes, number);
  for (BYTE b : {0xFF, 0xFE, 0xFF, 0x05}) bytes.push_back(b);
  for (char c : std::string("Motor")) {
    bytes.push_back(static_cast<BYTE>(c));
    bytes.push_back(0);
  }
  return bytes;
}

inline Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

inline Bytes AsBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }
inline std::string AsText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace projekt_test
