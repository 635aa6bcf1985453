// Shared by the entry tests: bytes laid out by hand and a sample alarm with its archive form.
#pragma once

#include <string>
#include <vector>

#include <memory>

#include "ArchiveBytes.h"
#include "QvTempFolder.h"
#include "vynor/Alarme/Eintrag.h"
#include "vynor/Projekt/ProjektBase.h"

namespace eintrag_test {

// The project "P1" of the version 6.<nMinor> with further settings of its project.ini.
template <class P>
std::unique_ptr<P> MacheProjekt(QvTempFolder& temp, int nMinor, const std::string& strSettings = "") {
  temp.write("P1/RT/FILES/vynor/system/project.ini",
             "[VERSION]\r\nGUID=11223344-5566-7788-99aa-bbccddeef001\r\nVERSION1=6\r\nVERSION2=" +
                 std::to_string(nMinor) + "\r\nSP=0\r\n" + strSettings);
  auto pProjekt = std::make_unique<P>(u"P1", u"\\P1\\", FALSE);
  BOOL bOut = FALSE;
  EXPECT_TRUE(pProjekt->CheckVersion(FALSE, bOut));
  return pProjekt;
}

// The path below the temporary root of a file in a device folder (ending with a backslash).
inline std::string Unter(const CString& strOrdner, const char* pszName) {
  std::string pfad = vyn::Utf16ToUtf8(strOrdner.View()) + pszName;
  for (char& c : pfad) {
    if (c == '\\') c = '/';
  }
  return pfad.substr(pfad.find_first_not_of('/'));
}


class Laid {
 public:
  Laid& Le(ULONGLONG value, int nBytes) {
    for (int i = 0; i < nBytes; ++i) m_bytes.push_back(static_cast<BYTE>(value >> (8 * i)));
    return *this;
  }
  Laid& Wide(const std::u16string& text, size_t nUnits) {
    for (size_t i = 0; i < nUnits; ++i) Le(i < text.size() ? text[i] : 0, 2);
    return *this;
  }
  Laid& Ansi(const std::string& text, size_t nBytes) {
    for (size_t i = 0; i < nBytes; ++i) m_bytes.push_back(i < text.size() ? static_cast<BYTE>(text[i]) : 0);
    return *this;
  }
  const Bytes& bytes() const { return m_bytes; }

 private:
  Bytes m_bytes;
};

// Sets the entries' archive version for one test.
class Version {
 public:
  explicit Version(WORD w) { g_wEintragVersion = w; }
  ~Version() { g_wEintragVersion = 0; }
};

inline void Fill(CAlarm& alarm) {
  alarm.SetDateiNameText(u"A091220.AML");
  alarm.SetOffset(256 + 409);
  alarm.m_dwFlags = 0x101;
  alarm.m_dwGrenzwert = 1;
  alarm.m_dwReserve = 2;
  alarm.m_wGruppe = 3;
  alarm.m_wKlasse = 4;
  alarm.m_dWert = 12.5;
  alarm.m_Wert = W(QV_TYPE_DINT, 1234.0);
  alarm.m_Wert.SetTimeSek(0x5F000000);
  alarm.m_Wert.SetTimeMilliSek(250);
  alarm.m_Wert.SetStatus(0x100000005ull);
  alarm.m_Wert.SetTelegrNr(7);
  std::u16string(u"Pump").copy(alarm.m_szText, 4);
  std::u16string(u"Max").copy(alarm.m_szUser, 3);
  std::u16string(u"PC").copy(alarm.m_szComputer, 2);
  alarm.m_tGeht = 10;
  alarm.m_tQuit = 11;
  alarm.m_tReaktiviert = 12;
  alarm.m_qwStatusReaktiviert = 0x200000009ull;
  alarm.m_dwGrenzwertWort = 13;
  alarm.m_dwReserve2 = 1;
  alarm.m_dwListenBits = 2;
  alarm.m_wMsGeht = 500;
  alarm.m_wMsReaktiviert = 600;
  alarm.m_wAnzReaktiviert = 3;
  alarm.m_bBlink = 1;
}

// The common part of Fill's alarm up to the texts.
inline Laid Head(bool bWide, bool b64) {
  Laid laid;
  laid.Le(256 + 409, 4);
  if (bWide) {
    laid.Wide(u"A091220.AML", 13);
  } else {
    laid.Ansi("A091220.AML", 13);
  }
  laid.Le(0x101, 4).Le(1, 4).Le(2, 4).Le(3, 2).Le(4, 2).Le(0x4029000000000000ull, 8);
  laid.Le(QV_TYPE_DINT, 4).Le(1234, 8).Le(0x5F000000, 4).Le(250, 2);
  if (b64) {
    laid.Le(0x100000005ull, 8);
  } else {
    laid.Le(5, 4);
  }
  return laid.Le(7, 2);
}

inline void AlarmTail(Laid& laid, bool b64) {
  laid.Le(0, 4);  // variable id
  laid.Le(10, 4).Le(11, 4).Le(12, 4);
  if (b64) {
    laid.Le(0x200000009ull, 8);
  } else {
    laid.Le(9, 4);
  }
  laid.Le(13, 4).Le(1, 4).Le(2, 4).Le(500, 2).Le(600, 2).Le(3, 2).Le(1, 1);
}

inline Bytes Expected(WORD v) {
  const bool bWide = v >= 6000;
  Laid laid = Head(bWide, bWide);
  if (bWide) {
    laid.Wide(u"Pump", 80).Wide(u"Max", v >= 6500 ? 21 : 14).Le(0, 4).Wide(u"PC", 48);
  } else if (v >= 5503) {
    laid.Ansi("Pump", 80).Ansi("Max", 14).Le(0, 4).Ansi("PC", 48);
  } else {
    laid.Ansi("Pump", 46).Ansi("Max", 6).Ansi("PC", 48);
  }
  AlarmTail(laid, bWide);
  return laid.bytes();
}

}  // namespace eintrag_test
