// Helpers of the screen tests: bytes laid out by hand, files of a project folder, and the
// main-window size held fixed while a test runs.
#pragma once

#include <fstream>
#include <functional>
#include <string>

#include "ArchiveBytes.h"
#include "ProjektRTTesting.h"
#include "vynor/Projekt/ProjektListe.h"

namespace screens_test {

using projekt_test::RTRoot;

inline Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

inline Bytes Word(int value) { return {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8)}; }

inline Bytes Dword(DWORD value) {
  return {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value >> 16),
          static_cast<BYTE>(value >> 24)};
}

inline Bytes Rect(LONG l, LONG t, LONG r, LONG b) {
  return Dword(static_cast<DWORD>(l)) + Dword(static_cast<DWORD>(t)) + Dword(static_cast<DWORD>(r)) +
         Dword(static_cast<DWORD>(b));
}

// A text in the archive's wide form (shorter than 255 characters).
inline Bytes Wide(const std::u16string& text) {
  Bytes bytes = {0xFF, 0xFE, 0xFF, static_cast<BYTE>(text.size())};
  for (char16_t c : text) bytes.insert(bytes.end(), {static_cast<BYTE>(c), static_cast<BYTE>(c >> 8)});
  return bytes;
}

// The bytes of an 8-bit text in a field of n bytes, zero-filled.
inline Bytes Field(const std::string& text, size_t n) {
  Bytes bytes(text.begin(), text.end());
  bytes.resize(n, 0);
  return bytes;
}

inline void WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Reads every cut of the bytes (a fresh object each time, made by the reading) and expects
// each to raise the archive exception.
inline void ExpectEveryCutRaises(const Bytes& full, const std::function<void(CArchive&)>& read) {
  for (size_t n = 0; n < full.size(); ++n) {
    SCOPED_TRACE(n);
    ExpectArchiveException([&] { Loaded(Bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n)), read); });
  }
}

// The demo project "P1" written and made, its version taken from its settings.
inline RTRoot::ProjektRT MakeProject(RTRoot& root) {
  RTRoot::ProjektRT projekt = root.Make(RTRoot::Demo());
  BOOL bOut = FALSE;
  EXPECT_TRUE(projekt->CheckVersion(FALSE, bOut));
  return projekt;
}

// Holds the main-window size at 800 x 480 and gives the old one back afterwards.
class MainSizeScope {
 public:
  MainSizeScope(int nWidth = 800, int nHeight = 480)
      : m_nWidth(CProjektListe::Get().GetMainWidth()), m_nHeight(CProjektListe::Get().GetMainHeight()) {
    CProjektListe::Get().SetMainSize(nWidth, nHeight);
  }
  ~MainSizeScope() { CProjektListe::Get().SetMainSize(m_nWidth, m_nHeight); }
  MainSizeScope(const MainSizeScope&) = delete;
  MainSizeScope& operator=(const MainSizeScope&) = delete;

 private:
  int m_nWidth;
  int m_nHeight;
};

}  // namespace screens_test
