// The daily file of the lists: its header byte for byte, opening past it, and the order of
// daily file names by their day.
#include <gtest/gtest.h>

#include "ArchiveBytes.h"
#include "QvTempFolder.h"
#include "TimeZoneScope.h"
#include "vynor/Alarme/EintragDatei.h"

// Checks the daily file's 256-byte header from both sides: CreateWithHeader writes it, the file's
// raw bytes are compared, and OpenWithHeader restores the version and the two lengths and leaves
// the position just past it. Both report a missing folder by their return value. The second test
// needs no file and compares names only.
TEST(AmlCelDayFile, ACreatedFileIsItsHeaderAndOpeningReadsItBack) {
  QvTempFolder folder;
  const CString strPfad = u"\\A261220.AML";
  {
    CAmlCelDayFile datei;
    ASSERT_TRUE(datei.CreateWithHeader(strPfad, 0x10000u + 6500u, 300, 21));  // the version keeps its low 16 bits
    EXPECT_EQ(datei.GetSatzVersion(), 6500);
    EXPECT_EQ(datei.GetPosition(), 256u);
  }
  CFile file(strPfad, CFile::modeRead);
  Bytes expected(256, 0);
  const BYTE kopf[16] = {0x00, 0x01, 0, 0, 0x64, 0x19, 0, 0, 0x2C, 0x01, 0, 0, 21, 0, 0, 0};
  std::copy(std::begin(kopf), std::end(kopf), expected.begin());
  EXPECT_EQ(FileBytes(file), expected);
  file.Close();

  CAmlCelDayFile gelesen;
  ASSERT_TRUE(gelesen.OpenWithHeader(strPfad, CFile::modeRead));
  EXPECT_EQ(gelesen.GetSatzVersion(), 6500);
  EXPECT_EQ(gelesen.GetSatzLaenge(), 300u);
  EXPECT_EQ(gelesen.GetUserLaenge(), 21u);
  EXPECT_EQ(gelesen.GetPosition(), 256u);
  gelesen.Close();

  CAmlCelDayFile neu;
  // modeCreate empties the file, so there is no header to read: opening still succeeds and the
  // values are 0.
  ASSERT_TRUE(neu.OpenWithHeader(strPfad, CFile::modeCreate | CFile::modeWrite));
  EXPECT_EQ(neu.GetSatzVersion(), 0);
  EXPECT_EQ(neu.GetSatzLaenge(), 0u);
  neu.Close();
  CAmlCelDayFile fehlt;
  EXPECT_FALSE(fehlt.OpenWithHeader(CString(u"\\none\\A261220.AML"), CFile::modeRead));
  EXPECT_FALSE(fehlt.CreateWithHeader(CString(u"\\none\\A261220.AML"), 6500, 300, 21));
}

TEST(AmlCelDayFile, NamesOrderByTheirDayAcrossTheCentury) {
  TimeZoneScope zone("Europe/Berlin");
  // The six digits decide: A991231 is the last day of 1999 and comes before A000101, the first of
  // 2000. The letter, the extension and characters after the digits do not matter, and old.TXT,
  // which has no day, sorts before a dated name.
  struct Fall {
    const char16_t* a;
    const char16_t* b;
    int nResult;
  } faelle[] = {{u"A991231.AML", u"A000101.AML", -1}, {u"C000101", u"C991231", 1},
                {u"A051231.AML", u"A991231.AML", 1},  {u"A051231.AML", u"C051231.CEL", 0},
                {u"A261220X", u"A261220.AML", 0},     {u"old.TXT", u"A000101.AML", -1},
                {u"A261221.AML", u"A261220.AML", 1}};
  for (const Fall& fall : faelle) {
    EXPECT_EQ(CompareDayFileNames(fall.a, fall.b), fall.nResult)
        << CStringA(fall.a).GetString() << " " << CStringA(fall.b).GetString();
  }
}
