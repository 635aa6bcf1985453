/*
 * Tests the property entries for colours, times, fonts, byte files, lists and nodes through one
 * holder class that has a property of each kind. A test sets a member or sends text through the
 * entry, then checks the other side. Names come from the fake services in TestServices, and local
 * times need the Berlin zone that the PropEntryTime fixture sets and later undoes.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>

#include "platform/afx_gdi.h"
#include "platform/kernel_time.h"
#include "platform/ui.h"
#include "../../../platform/tests/framework_throws.h"
#include "prop_test_support.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Prop/PropEntryColor.h"
#include "vynor/Prop/PropEntryFont.h"
#include "vynor/Prop/PropEntryLookup.h"
#include "vynor/Prop/PropEntryMemFile.h"
#include "vynor/Prop/PropEntryNode.h"
#include "vynor/Prop/PropEntryPlain.h"
#include "vynor/Prop/PropEntryTime.h"

using namespace proptest;

namespace {

enum : DWORD {
  ID_COLOR = 3001,
  ID_DATETIME,
  ID_DATUM,
  ID_ZEIT,
  ID_DATETIME64,
  ID_LOGSCHRIFT,
  ID_SCHRIFT,
  ID_MEMFILE,
  ID_REMA,
  ID_VARIANT,
  ID_MDIFUNKTION,
  ID_VBAMAKRO,
  ID_MELDETEXT,
  ID_PREVIEW,
  ID_IMAGELIST,
  // The high half, 2, matches the child that the last test adds under 0x20000; the low half is the
  // node's own id.
  ID_KNOTEN = 0x00023005,
};

// One property of each special kind.
class CSpecialHolder : public CTestHolder {
 public:
  // Shared by all holders of this class, so an entry has to take its value from the holder passed
  // to it.
  static CPropStatic m_cStatic;
  CPropStatic* GetPropStatic() override { return &m_cStatic; }

  // m_plain stands behind five entries at once: a write through one of them shows in the other
  // four.
  DWORD m_color = 0, m_datetime = 0, m_datum = 0, m_zeit = 0, m_rema = 0, m_plain = 0;
  WORD m_fontNumber = 0;
  COleDateTime m_dt64;
  LOGFONT m_font{};
  QV_CMemFile m_file;
  QV_CVariant m_var;
  int m_nodeCalls = 0;

  void GetFile(QV_CMemFile& file, CPropParam*, int&) { file.Assign(&m_file); }
  tagPropError SetFile(QV_CMemFile& file, int) {
    // The bytes are stored before the refusal is returned, so tests with m_refuse check the
    // passing on of the result, not an unchanged file.
    m_file.Assign(&file);
    return m_refuse;
  }
  // A negative index asks for the number of sub-objects, answered with 7. No sub-object is ever
  // handed out, and the counter shows whether the getter ran.
  void GetNode(LONG nIndex, DWORD& dwCount, CPropBase*& pSub, CPropParam*) {
    ++m_nodeCalls;
    dwCount = nIndex < 0 ? 7 : 0;
    pSub = nullptr;
  }

  void InitPropEntries(CPropStatic* pInfo, int) override {
    typedef CSpecialHolder S;
    pInfo->AddEntry(new CPropEntryZT_COLOR(&S::GetOf<S, DWORD, &S::m_color>, &S::SetOf<S, DWORD, &S::m_color>,
                                           u"Color", ID_COLOR, PROP_NO_GROUP, 6));
    pInfo->AddEntry(new CPropEntryZT_DATETIME(&S::GetOf<S, DWORD, &S::m_datetime>,
                                              &S::SetOf<S, DWORD, &S::m_datetime>, u"DateTime", ID_DATETIME,
                                              PROP_NO_GROUP, 6));
    pInfo->AddEntry(new CPropEntryZT_DATUM(&S::GetOf<S, DWORD, &S::m_datum>, &S::SetOf<S, DWORD, &S::m_datum>,
                                           u"Date", ID_DATUM, PROP_NO_GROUP, 6));
    pInfo->AddEntry(new CPropEntryZT_ZEIT(&S::GetOf<S, DWORD, &S::m_zeit>, &S::SetOf<S, DWORD, &S::m_zeit>,
                                          u"Duration", ID_ZEIT, PROP_NO_GROUP, 6));
    pInfo->AddEntry(new CPropEntryZT_DATETIME64(&S::GetOf<S, COleDateTime, &S::m_dt64>,
                                                &S::SetOf<S, COleDateTime, &S::m_dt64>, u"DateTime64",
                                                ID_DATETIME64, PROP_NO_GROUP, 6));
    pInfo->AddEntry(new CPropEntryZT_LOGSCHRIFT(&S::GetOf<S, LOGFONT, &S::m_font>, &S::SetOf<S, LOGFONT, &S::m_font>,
                                                u"LogFont", ID_LOGSCHRIFT, PROP_NO_GROUP, 6));
    pInfo->AddEntry(new CPropEntryZT_SCHRIFT(&S::GetOf<S, WORD, &S::m_fontNumber>,
                                             &S::SetOf<S, WORD, &S::m_fontNumber>, u"Font", ID_SCHRIFT,
                                             PROP_NO_GROUP, 6));
    pInfo->AddEntry(new CPropEntryZT_MEMFILE(&S::GetFile, &S::SetFile, u"Data", ID_MEMFILE, PROP_NO_GROUP, 6));
    pInfo->AddEntry(new CPropEntryZT_REMA(&S::GetOf<S, DWORD, &S::m_rema>, &S::SetOf<S, DWORD, &S::m_rema>,
                                          u"Matrix", ID_REMA, PROP_NO_GROUP, 6));
    pInfo->AddEntry(new CPropEntryVT_VARIANT(&S::GetOf<S, QV_CVariant, &S::m_var>,
                                             &S::SetOf<S, QV_CVariant, &S::m_var>, u"Variant", ID_VARIANT,
                                             PROP_NO_GROUP, 6));
    pInfo->AddEntry(new CPropEntryZT_MDIFUNKTION(&S::GetOf<S, DWORD, &S::m_plain>, &S::SetOf<S, DWORD, &S::m_plain>,
                                                 u"Frame", ID_MDIFUNKTION, PROP_NO_GROUP, 6));
    pInfo->AddEntry(new CPropEntryZT_VBAMAKRO(&S::GetOf<S, DWORD, &S::m_plain>, &S::SetOf<S, DWORD, &S::m_plain>,
                                              u"Macro", ID_VBAMAKRO, PROP_NO_GROUP, 6));
    pInfo->AddEntry(new CPropEntryZT_MELDETEXT(&S::GetOf<S, DWORD, &S::m_plain>, &S::SetOf<S, DWORD, &S::m_plain>,
                                               u"Message", ID_MELDETEXT, PROP_NO_GROUP, 6));
    pInfo->AddEntry(new CPropEntryZT_PREVIEW(&S::GetOf<S, DWORD, &S::m_plain>, &S::SetOf<S, DWORD, &S::m_plain>,
                                             u"Preview", ID_PREVIEW, PROP_NO_GROUP, 6));
    pInfo->AddEntry(new CPropEntryZT_IMAGELIST(&S::GetOf<S, DWORD, &S::m_plain>, &S::SetOf<S, DWORD, &S::m_plain>,
                                               u"Image", ID_IMAGELIST, PROP_NO_GROUP, 6));
    // The node has no setter.
    pInfo->AddEntry(new CPropEntryZT_KNOTEN(&S::GetNode, nullptr, u"Node", ID_KNOTEN, PROP_NO_GROUP, 1));
    // Called once the last entry has been added.
    pInfo->CompleteEntries();
  }
};
CPropStatic CSpecialHolder::m_cStatic(u"CSpecialHolder");

void SetText(CSpecialHolder& holder, DWORD dwId, const char16_t* pszText) {
  Entry(holder, dwId)->SetText(&holder, pszText);
}

// Runs a test in the time zone of Berlin and puts the process's zone back.
class PropEntryTime : public ::testing::Test {
 protected:
  void SetUp() override {
    // Copied into a string at once, because the pointer from getenv may not survive the setenv in
    // UseZone. The optional tells an unset variable from an empty one.
    if (const char* tz = std::getenv("TZ")) m_saved = tz;
    UseZone("Europe/Berlin");
  }
  void TearDown() override {
    if (m_saved)
      UseZone(m_saved->c_str());
    else {
      // The variable was not set before the test, so it is removed; an empty TZ would be a
      // different state.
      unsetenv("TZ");
      tzset();
      vyn::ReloadTimeZone();
    }
  }
  static void UseZone(const char* tz) {
    setenv("TZ", tz, 1);
    // Changing the variable is not enough: tzset makes the C library read it again, and
    // ReloadTimeZone does so for the platform layer.
    tzset();
    vyn::ReloadTimeZone();
  }

 private:
  std::optional<std::string> m_saved;
};

}  // namespace

TEST(PropEntryColor, TextsSwapRedAndBlueOfRgbColoursOnly) {
  ScopedTexts texts;
  TestServices services;
  // The only palette entry, so index 3 has a name and index 9 below has none.
  services.m_palette[3] = {u"Alarm red", RGB(200, 0, 0)};
  CProjekt projekt(u"Plant", nullptr, FALSE);
  CSpecialHolder holder;
  holder.m_pProjekt = &projekt;
  struct Case {
    DWORD dwColor;
    const char16_t* pszText;
    const char16_t* pszDisplay;
  };
  // Only the plain RGB colour has red and blue exchanged. Palette words keep their digits in the
  // edit text and show a name, or the text for a missing name, on display.
  const Case cases[] = {
      {0x000000FF, u"FF0000", u"#FF0000"},
      {0x80000003, u"80000003", u"Alarm red"},
      {0x80000009, u"80000009", u"<no name>"},
      {0x08000000, u"8000000", u"Automatical"},
  };
  for (const Case& c : cases) {
    holder.m_color = c.dwColor;
    EXPECT_EQ(Text(holder, ID_COLOR), CString(c.pszText));
    EXPECT_EQ(DisplayText(holder, ID_COLOR), CString(c.pszDisplay));
  }
  // Green is the middle byte and reads the same either way; the red text after it is what proves
  // the swap on input.
  SetText(holder, ID_COLOR, u"00FF00");
  EXPECT_EQ(holder.m_color, 0x0000FF00u);
  SetText(holder, ID_COLOR, u"FF0000");
  EXPECT_EQ(holder.m_color, 0x000000FFu);
  SetText(holder, ID_COLOR, u"80000003");
  EXPECT_EQ(holder.m_color, 0x80000003u);
  // A palette word resolves through the project, while an RGB word comes back unchanged even
  // without one.
  EXPECT_EQ(GetRGBValue(&projekt, 0x80000003), RGB(200, 0, 0));
  EXPECT_EQ(GetRGBValue(nullptr, 0x00123456), 0x00123456u);
  // With the palette gone, the same word changes from its name to the text for a project without
  // palettes.
  services.m_palette.clear();
  holder.m_color = 0x80000003;
  EXPECT_EQ(DisplayText(holder, ID_COLOR), CString(u"<no palette>"));
}

TEST(PropEntryColor, DrawsFrameSwatchAndTextIntoTheCell) {
  ScopedTexts texts;
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  // Drawing goes to a bitmap in memory so that single pixels can be read back.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 160, 24);
  HGDIOBJ old = SelectObject(mem, bitmap);
  CDC* pDC = CDC::FromHandle(mem);
  const RECT cell{0, 0, 160, 24};
  CSpecialHolder holder;
  holder.m_color = RGB(0, 0, 255);

  for (bool bDisabled : {false, true}) {
    // Each pass starts from a white cell and black text, so the disabled pass cannot pass on
    // pixels left by the enabled one.
    pDC->FillSolidRect(&cell, RGB(255, 255, 255));
    pDC->SetTextColor(RGB(0, 0, 0));
    holder.m_bDisabled = bDisabled;
    auto* pEntry = Entry<CPropEntryZT_COLOR>(holder, ID_COLOR);
    ASSERT_TRUE(pEntry->DrawValue(&holder, pDC, cell));
    // DrawValue has to leave the holder's state and the text colour of the device context as it
    // found them.
    EXPECT_EQ(holder.GetPropState(), 0u);
    EXPECT_EQ(pDC->GetTextColor(), RGB(0, 0, 0));
    // Column 1 is still background, column 2 and row 2 are the black frame, and the point inside
    // has the holder's blue.
    EXPECT_EQ(GetPixel(mem, 1, 12), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(mem, 2, 12), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(mem, 10, 2), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(mem, 10, 12), RGB(0, 0, 255));
    const COLORREF textColor = bDisabled ? GetSysColor(COLOR_GRAYTEXT) : RGB(0, 0, 0);
    int nFirstInk = -1;
    bool bTextColorSeen = false;
    // Columns are the outer loop, so the first pixel that is not white gives the left edge of the
    // text. The scan starts at 19 and the edge must be at least 24, which demands a white gap
    // between swatch and text. With no text at all the edge stays -1 and the check fails.
    for (int x = 19; x < 160; ++x)
      for (int y = 0; y < 24; ++y) {
        const COLORREF pixel = GetPixel(mem, x, y);
        if (pixel == RGB(255, 255, 255)) continue;
        if (nFirstInk < 0) nFirstInk = x;
        // One pixel of the exact colour is enough, since smoothed glyph edges can have other
        // shades.
        bTextColorSeen = bTextColorSeen || pixel == textColor;
      }
    EXPECT_GE(nFirstInk, 24) << bDisabled;
    EXPECT_TRUE(bTextColorSeen) << bDisabled;
  }
  // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
  // back first.
  SelectObject(mem, old);
  DeleteObject(bitmap);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
}

TEST_F(PropEntryTime, DateTimeTextsAreLocalTime) {
  CSpecialHolder holder;
  // Berlin is one hour ahead of UTC in February, so this is 03:05:06 UTC. The July time below is
  // two hours ahead, noon being 10:00 UTC, which covers daylight saving.
  SetText(holder, ID_DATETIME, u"1.2.2003 4:05:06");
  EXPECT_EQ(holder.m_datetime, 1044068706u);
  SetText(holder, ID_DATETIME, u"1.7.2003 12:0:0");
  EXPECT_EQ(holder.m_datetime, 1057053600u);
  EXPECT_EQ(Text(holder, ID_DATETIME), CString(u"1.7.2003 12:0:0"));
  // 06:04:09 UTC on 5 March 2009, shown one hour later and without leading zeros.
  holder.m_datetime = 1236233049;
  EXPECT_EQ(Text(holder, ID_DATETIME), CString(u"5.3.2009 7:4:9"));
  // The text has no space or colon, so it is ignored and the value from above stays.
  SetText(holder, ID_DATETIME, u"1.2.2003");
  EXPECT_EQ(holder.m_datetime, 1236233049u);
  // Month 13 has all separators but no calendar date; the exception comes before the write.
  EXPECT_TRUE(Throws<COleException>([&] { SetText(holder, ID_DATETIME, u"1.13.2003 0:0:0"); }));
  EXPECT_EQ(holder.m_datetime, 1236233049u);
  VARIANT var;
  ASSERT_TRUE(Entry(holder, ID_DATETIME)->GetVariant(&holder, &var));
  EXPECT_EQ(var.vt, VT_DATE);
  EXPECT_DOUBLE_EQ(var.date, 25569.0 + 1236233049 / 86400.0);
  // The entry hands out a date variant but does not take one back.
  EXPECT_EQ(Entry(holder, ID_DATETIME)->SetVariant(&holder, var), PROP_NOTAVAILABLE);

  {
    // The raw state lasts for this block only; the date texts after it are read in the normal way
    // again.
    CPropStateGuard raw(&holder, CPropStateGuard::RAW);
    SetText(holder, ID_DATETIME, u"1234567890");
    EXPECT_EQ(holder.m_datetime, 1234567890u);
    EXPECT_EQ(Text(holder, ID_DATETIME), CString(u"1234567890"));
  }

  SetText(holder, ID_DATUM, u"5.3.2009");
  // Local midnight in Berlin, which is 23:00 UTC on 4 March.
  EXPECT_EQ(holder.m_datum, 1236207600u);
  EXPECT_EQ(Text(holder, ID_DATUM), CString(u"5.3.2009"));
  // Without a dot the text is ignored. With just one, as in the last check, the month is read as 0
  // and the conversion throws.
  SetText(holder, ID_DATUM, u"532009");
  EXPECT_EQ(holder.m_datum, 1236207600u);
  EXPECT_TRUE(Throws<COleException>([&] { SetText(holder, ID_DATUM, u"5.2009"); }));
}

TEST_F(PropEntryTime, DurationsAndOleDateTimes) {
  ScopedTexts texts;
  CSpecialHolder holder;
  struct Case {
    DWORD dwSeconds;
    const char16_t* pszText;
  };
  for (const Case& c : {Case{90061, u"1 01:01:01"}, Case{3661, u"01:01:01"}, Case{0, u"00:00:00"}}) {
    holder.m_zeit = c.dwSeconds;
    EXPECT_EQ(Text(holder, ID_ZEIT), CString(c.pszText));
  }
  // 183845 is 2 * 86400 + 3 * 3600 + 4 * 60 + 5. In "1:30" the part after the only colon counts as
  // seconds.
  for (const Case& c : {Case{183845, u"2 03:04:05"}, Case{3630, u"1:30"}, Case{3661, u"1:1:1"}}) {
    SetText(holder, ID_ZEIT, c.pszText);
    EXPECT_EQ(holder.m_zeit, c.dwSeconds) << CStringA(c.pszText).GetString();
  }
  // No colon, so the 3661 written by the last case above remains.
  SetText(holder, ID_ZEIT, u"100");
  EXPECT_EQ(holder.m_zeit, 3661u);

  // A valid date, but before 1971, so no text is produced.
  holder.m_dt64 = COleDateTime(1970, 6, 1, 0, 0, 0);
  EXPECT_TRUE(Text(holder, ID_DATETIME64).IsEmpty());
  holder.m_dt64 = COleDateTime(2009, 12, 24, 18, 0, 0);
  EXPECT_EQ(Text(holder, ID_DATETIME64), CString(u"24.12.2009 18:00:00"));
  SetText(holder, ID_DATETIME64, u"1.2.2003 4:05:06");
  EXPECT_EQ(holder.m_dt64, COleDateTime(2003, 2, 1, 4, 5, 6));
  // The bad month is not ignored here: the earlier date is replaced by an invalid value.
  SetText(holder, ID_DATETIME64, u"1.13.2003 4:05:06");
  EXPECT_NE(holder.m_dt64.GetStatus(), COleDateTime::valid);

  CSpecialHolder later;
  later.m_dt64 = COleDateTime(2010, 1, 1, 0, 0, 0);
  CPropEntryBase* pEntry = Entry(holder, ID_DATETIME64);
  // The holder is still invalid from the step above, so these two results come from the status and
  // not from comparing dates.
  EXPECT_EQ(pEntry->Compare(&later, &holder), 1);
  EXPECT_EQ(pEntry->Compare(&holder, &later), -1);
  // The copy gives the holder a valid date again, which the equality check confirms.
  EXPECT_EQ(pEntry->CopyValue(&later, &holder), PROP_OK);
  EXPECT_TRUE(pEntry->IsEqual(&later, &holder));
  EXPECT_EQ(pEntry->Reapply(&holder, 1), PROP_OUTOFLIMITS);
}

TEST(PropEntryFont, TextRoundTripsAndFaceNamesStayInsideTheFont) {
  CSpecialHolder holder;
  holder.m_font.lfHeight = -13;
  holder.m_font.lfWeight = 700;
  holder.m_font.lfItalic = 1;
  // sizeof covers the terminating zero, so the name in the fixed array ends properly.
  std::memcpy(holder.m_font.lfFaceName, u"DejaVu Sans Mono", sizeof(u"DejaVu Sans Mono"));
  const CString text = Text(holder, ID_LOGSCHRIFT);
  // Thirteen numbers in the order of the LOGFONT fields, then the face name, which may contain
  // spaces.
  EXPECT_EQ(text, CString(u"-13 0 0 0 700 1 0 0 0 0 0 0 0 DejaVu Sans Mono"));
  CSpecialHolder copy;
  SetText(copy, ID_LOGSCHRIFT, text);
  EXPECT_TRUE(Entry(holder, ID_LOGSCHRIFT)->IsEqual(&holder, &copy));

  const CString longFace(u'x', 40);
  // The face name is too long for its array of 32 characters, so 31 remain and the last place is
  // the zero. 300 does not fit a byte and is stored as 44.
  SetText(copy, ID_LOGSCHRIFT, u"1 2 3 4 5 6 7 8 9 10 11 12 300 " + longFace);
  EXPECT_EQ(copy.m_font.lfPitchAndFamily, 300 & 0xFF);
  EXPECT_EQ(CString(copy.m_font.lfFaceName), CString(u'x', 31));
  EXPECT_EQ(copy.m_font.lfFaceName[31], 0);

  // Numbers missing from the text become 0 and the face name is emptied; nothing is left over from
  // the longer text before.
  SetText(copy, ID_LOGSCHRIFT, u"12 4");
  EXPECT_EQ(copy.m_font.lfHeight, 12);
  EXPECT_EQ(copy.m_font.lfWidth, 4);
  EXPECT_EQ(copy.m_font.lfWeight, 0);
  EXPECT_EQ(copy.m_font.lfFaceName[0], 0);

  // What the setter refuses must come back to the caller of SetVariant.
  copy.m_refuse = PROP_OUTOFLIMITS;
  EXPECT_EQ(Entry(copy, ID_LOGSCHRIFT)->SetVariant(&copy, COleVariant(text)), PROP_OUTOFLIMITS);
}

TEST(PropEntryFont, NumbersAndZeroHeightFontsAreNamedByTheFontList) {
  TestServices services;
  services.m_fonts = {{1, u"Bold"}, {2, u"alpha"}};
  CProjekt projekt(u"Plant", nullptr, FALSE);
  CSpecialHolder a, b;
  a.m_pProjekt = b.m_pProjekt = &projekt;
  a.m_fontNumber = 1;
  EXPECT_EQ(Text(a, ID_SCHRIFT), CString(u"Bold"));
  SetText(a, ID_SCHRIFT, u"alpha");
  EXPECT_EQ(a.m_fontNumber, 2);
  // Names are matched with their case. An unknown name is stored as number 0.
  SetText(a, ID_SCHRIFT, u"ALPHA");
  EXPECT_EQ(a.m_fontNumber, 0);
  a.m_fontNumber = 1;
  b.m_fontNumber = 2;
  // Sorted by name without regard to case: "Bold" comes after "alpha". Comparing the numbers 1 and
  // 2, or the names with case, would give the opposite sign.
  EXPECT_GT(Entry(a, ID_SCHRIFT)->Compare(&a, &b), 0);
  // The height is still 0 in both fonts. In that case the width is taken as a number in the font
  // list, so the order is again that of "Bold" and "alpha".
  a.m_font.lfWidth = 1;
  b.m_font.lfWidth = 2;
  EXPECT_GT(Entry(a, ID_LOGSCHRIFT)->Compare(&a, &b), 0);
}

TEST(PropEntryMemFile, HexadecimalTextOfTheBytes) {
  CSpecialHolder holder;
  const BYTE bytes[] = {0x01, 0xAB};
  holder.m_file.Write(bytes, 2);
  // Two lower-case digits for each byte; the display text stays empty.
  EXPECT_EQ(Text(holder, ID_MEMFILE), CString(u"01ab"));
  EXPECT_TRUE(DisplayText(holder, ID_MEMFILE).IsEmpty());
  struct Case {
    const char16_t* pszText;
    std::vector<BYTE> stored;
  };
  // A single digit left at the end is dropped, empty text empties the file, and a pair that is not
  // hexadecimal is stored as 0.
  for (const Case& c : {Case{u"01ABC", {0x01, 0xAB}}, Case{u"", {}}, Case{u"zz10", {0x00, 0x10}}}) {
    SetText(holder, ID_MEMFILE, c.pszText);
    std::vector<BYTE> stored(static_cast<size_t>(holder.m_file.GetLength()));
    // The file position is wherever the write left it, so it goes back to the start before
    // reading.
    holder.m_file.SeekToBegin();
    if (!stored.empty()) holder.m_file.Read(stored.data(), static_cast<UINT>(stored.size()));
    EXPECT_EQ(stored, c.stored) << CStringA(c.pszText).GetString();
  }
  holder.m_refuse = PROP_OUTOFLIMITS;
  EXPECT_EQ(Entry(holder, ID_MEMFILE)->SetVariant(&holder, COleVariant(u"01")), PROP_OUTOFLIMITS);
  EXPECT_EQ(Entry(holder, ID_MEMFILE)->Reapply(&holder, 1), PROP_OUTOFLIMITS);
}

TEST(PropEntryNodes, MembersWithoutValuesOrTexts) {
  ScopedTexts texts;
  TestServices services;
  services.m_reactionMatrices = {{4, u"Pumps"}, {6, u"boilers"}};
  CProjekt projekt(u"Plant", nullptr, FALSE);
  CSpecialHolder holder, other;
  holder.m_pProjekt = other.m_pProjekt = &projekt;

  VARIANT var;
  ASSERT_TRUE(Entry(holder, ID_KNOTEN)->GetVariant(&holder, &var));
  // A node has no value of its own and hands out -1 instead.
  EXPECT_EQ(var.vt, VT_I4);
  EXPECT_EQ(var.lVal, -1);
  EXPECT_EQ(Entry(holder, ID_KNOTEN)->Compare(&holder, &other), 0);
  // Even the same holder on both sides gives -1, so this result says nothing about order.
  EXPECT_EQ(Entry(holder, ID_MDIFUNKTION)->Compare(&holder, &holder), -1);
  EXPECT_EQ(Entry(holder, ID_VBAMAKRO)->Compare(&holder, &other), 0);
  EXPECT_TRUE(Entry(holder, ID_VBAMAKRO)->IsReference());
  EXPECT_FALSE(Entry(holder, ID_VBAMAKRO)->GetVariant(&holder, &var));
  // The message entry gives no text for its value, while the variant still carries the number.
  holder.m_plain = 9;
  EXPECT_TRUE(Text(holder, ID_MELDETEXT).IsEmpty());
  ASSERT_TRUE(Entry(holder, ID_MELDETEXT)->GetVariant(&holder, &var));
  EXPECT_EQ(var.ulVal, 9u);
  // Reading stops at the dot, so the fraction is dropped and not rounded.
  SetText(holder, ID_IMAGELIST, u"7.9");
  EXPECT_EQ(holder.m_plain, 7u);

  auto* pPreview = Entry<CPropEntryZT_PREVIEW>(holder, ID_PREVIEW);
  EXPECT_EQ(pPreview->DrawPreview(&holder, nullptr, RECT{}), 0);
  DWORD dwHeight = 0;
  EXPECT_TRUE(pPreview->GetPreviewHeight(dwHeight));
  EXPECT_EQ(dwHeight, 55u);

  holder.m_rema = 4;
  EXPECT_EQ(Text(holder, ID_REMA), CString(u"Pumps"));
  // Names of matrices are matched with their case: "boilers" finds 6, while "Boilers" finds
  // nothing and stores 0.
  SetText(holder, ID_REMA, u"boilers");
  EXPECT_EQ(holder.m_rema, 6u);
  SetText(holder, ID_REMA, u"Boilers");
  EXPECT_EQ(holder.m_rema, 0u);
  holder.m_rema = 4;
  other.m_rema = 6;
  // "Pumps" sorts after "boilers" when case is ignored. The numbers 4 and 6 would give the
  // opposite sign.
  EXPECT_GT(Entry(holder, ID_REMA)->Compare(&holder, &other), 0);

  holder.m_var = QV_CVariant(42);
  other.m_var = QV_CVariant(42);
  EXPECT_TRUE(Entry(holder, ID_VARIANT)->IsEqual(&holder, &other));
  EXPECT_EQ(CStringA(Text(holder, ID_VARIANT)), CStringA("42"));
  // var still holds the 9 read from the message entry above, and the variant entry does not accept
  // it.
  EXPECT_EQ(Entry(holder, ID_VARIANT)->SetVariant(&holder, var), PROP_NOTAVAILABLE);
}

TEST(PropEntryNodes, NodeEntriesReachTheirSubObjectsThroughTheGetter) {
  CSpecialHolder holder, child;
  CPropBase* pSub = &child;
  holder.AddPropChild(pSub, 0x20000);
  // Reset after the child has been added, so that only calls from here on are counted.
  holder.m_nodeCalls = 0;
  auto* pNode = Entry<CPropEntryZT_KNOTEN>(holder, ID_KNOTEN);
  // The child's class has no node 0x3005, so the id does not resolve there.
  CPropParam state;
  pNode->GetParam(&holder, &state);
  EXPECT_EQ(holder.m_nodeCalls + child.m_nodeCalls, 0);
  // By name the node's count is read on the child the id's high half names.
  VARIANT count;
  // The high half of 0x00023005 is 2, the place under which the child was added.
  ASSERT_EQ(holder.GetPropChild(ID_KNOTEN), &child);
  EXPECT_EQ(PropGetByName(&holder, u"Node", &count), PROP_OK);
  // 7 is what GetNode answers for a negative index, so the count came from the getter. The call
  // counter shows that it ran once, on the child.
  EXPECT_EQ(count.lVal, 7);
  EXPECT_EQ(child.m_nodeCalls, 1);
  // Reading by name must not leave a state behind on the child.
  EXPECT_EQ(child.GetPropState(), 0u);
}
