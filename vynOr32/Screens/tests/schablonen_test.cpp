// Frames: the record, the record in templates.cmp byte by byte (current and legacy position
// codes, the rectangle in stored units, shapes in logical coordinates), naming and copying.
#include <gtest/gtest.h>

#include <cstring>

#include "ScreensTesting.h"
#include "qvtools/QV_Serialize.h"
#include "vynor/Screens/MonitorAdmin.h"
#include "vynor/Screens/TemplateList.h"

using namespace projekt_test;
using namespace screens_test;

namespace {

// Copies the value's memory image, so the expected bytes are the eight bytes of the double in the
// machine's own byte order.
Bytes Double(double value) {
  BYTE bytes[8];
  std::memcpy(bytes, &value, sizeof bytes);
  return Bytes(bytes, bytes + 8);
}

// The form in which an MFC archive introduces a class it meets for the first time: the tag FFFF, a
// schema word, here 0, the length of the name as a word, then its characters without a terminator.
// Only the low byte of the length is filled, so the name may have at most 255 characters.
Bytes ClassTag(const std::string& name) {
  return Bytes{0xFF, 0xFF, 0x00, 0x00, static_cast<BYTE>(name.size()), 0x00} + Bytes(name.begin(), name.end());
}

// A frame's record up to its names: words 1..5, X0 0, X1 100, Y0 0, Y1 50, style, E, F,
// colour, picture style 2, G, H, then the rectangle.
Bytes RecordHead(WORD wVersion, const Bytes& rect) {
  // The rectangle starts 66 bytes in: seven words, four doubles, style, E, F, colour, two single
  // bytes and H. Most values differ from one another so that two exchanged fields show up as a
  // byte difference. The range 0..100 by 0..50 is the logical coordinate system in which the
  // shapes are stored.
  return Word(wVersion) + Word(8) + Word(1) + Word(2) + Word(3) + Word(4) + Word(0x0008) + Double(0) + Double(100) +
         Double(0) + Double(50) + Dword(0x00C00000) + Dword(5) + Word(6) + Dword(0x00112233) + Bytes{0x02, 0x07} +
         Dword(9) + rect;
}

// Five strings in file order. The second, "x", is dropped on reading, and the third is the
// background picture's name.
Bytes Names() { return Wide(u"_Main") + Wide(u"x") + Wide(u"bg.bmp") + Wide(u"third") + Wide(u"fourth"); }

// The (6221,3) position block: PosType 2, close 1, references and distances.
Bytes PositionBlock() {
  // Words and double words alternate in groups, 38 bytes in all. Files of version 6220 have a
  // single word, the legacy position code, in this place.
  return Word(2) + Dword(1) + Word(1) + Word(2) + Word(1) + Word(0) + Dword(4) + Dword(5) + Word(0) + Word(1) +
         Word(0) + Word(1) + Dword(6) + Dword(7);
}

// One shape of rectangle (0, 0, 100, 50) logical with one point (50, 25), corner percentages.
Bytes ShapeRecord() {
  // The four corner pairs are not in index order: the first, (4, 44), belongs to m_corners[3] and
  // the second, (1, 11), to m_corners[0]. The point count and the one point are the last 12 bytes,
  // and the test of refused counts relies on that when it patches the count.
  return Word(6500) + Word(1) + Bytes{1, 2, 3, 4} + Rect(0, 0, 100, 50) + Bytes{0x01} + Dword(20) + Dword(10) +
         Dword(4) + Dword(44) + Dword(1) + Dword(11) + Dword(3) + Dword(33) + Dword(2) + Dword(22) + Word(0x0D0E) +
         Dword(0x0B0B0B0B) + Dword(1) + Dword(50) + Dword(25);
}

// The class tag stands inside the block, ahead of the shape, because the archive creates the shape
// object from it before the shape reads its own record.
Bytes ShapesBlock(const Bytes& classTag) { return Word(1) + Bytes{0x01, 0x01} + classTag + Word(1) + Bytes{0x01} + ShapeRecord(); }

// The whole record of the frame in a file of version 6500 with a stored rectangle.
Bytes FrameRecord(const Bytes& rect) {
  // Only the rectangle varies. The shape stays in logical coordinates, so its size in pixels after
  // loading follows from the rectangle passed here.
  return RecordHead(6500, rect) + Names() + PositionBlock() + Bytes{0x01} + Dword(1) + Word(0) +
         ShapesBlock(ClassTag("CTemplateShape"));
}

// The bytes of a record as written after reading it: its second name empty.
Bytes WithoutSecondName(Bytes bytes) {
  const Bytes names = Names();
  // Searches for the whole run of names, since the bytes of "x" alone could also match elsewhere
  // in the record. The bytes passed in have to contain that run.
  const auto at = std::search(bytes.begin(), bytes.end(), names.begin(), names.end());
  const auto second = at + static_cast<std::ptrdiff_t>(Wide(u"_Main").size());
  bytes.erase(second, second + static_cast<std::ptrdiff_t>(Wide(u"x").size()));
  // An empty string still takes four bytes, the marker FF FE FF and the length 0. Leaving them out
  // would shift every later field.
  bytes.insert(second, {0xFF, 0xFE, 0xFF, 0x00});
  return bytes;
}

// Gives each test a project of its own and a known monitor setting, so that conversions between
// stored units and pixels have fixed results. Store and Load run an object's Serialize in the
// project's context; a test that wants no project calls Stored and Loaded directly.
class Frames : public ::testing::Test {
 protected:
  Frames() : m_projekt(MakeProject(m_root)) {
    // The setting belongs to the shared monitor admin and outlives the test, so the old value is
    // kept here and put back by the destructor.
    m_bFit = GetMonitorAdmin().m_bFitToDevice;
    GetMonitorAdmin().m_bFitToDevice = 1;
  }
  ~Frames() override { GetMonitorAdmin().m_bFitToDevice = m_bFit; }

  // Runs the operation on an archive with the project's context of that version.
  void InContext(CArchive& ar, WORD wVersion, const std::function<void(CArchive&)>& operation) {
    QV_CSerialize context(&ar, m_projekt.get(), m_projekt->GetGuid(), wVersion);
    operation(ar);
    // The context is a local of this function while the archive lives on in the caller, so the
    // document pointer is cleared before returning.
    ar.m_pDocument = nullptr;
  }
  // Stored supplies the archive and collects its bytes; the inner call sets project and version
  // first, because Serialize chooses the record layout by them.
  Bytes Store(WORD wVersion, CObject& object) {
    return Stored([&](CArchive& ar) { InContext(ar, wVersion, [&](CArchive& a) { object.Serialize(a); }); });
  }
  // An archive exception raised while reading passes through to the caller, which the test with
  // cut records depends on.
  void Load(const Bytes& bytes, WORD wVersion, CObject& object) {
    Loaded(bytes, [&](CArchive& ar) { InContext(ar, wVersion, [&](CArchive& a) { object.Serialize(a); }); });
  }

  // The order of these members matters: they are constructed from top to bottom, and m_projekt is
  // made from m_root.
  MainSizeScope m_size;
  RTRoot m_root;
  RTRoot::ProjektRT m_projekt;
  SHORT m_bFit;
};

}  // namespace

TEST(TemplateRecord, TextsEndAtTheirZeroOrTheirField) {
  TemplateRecord record{};
  // Fills the field to its last character, leaving no terminating zero.
  for (char16_t& c : record.szName) c = u'A';
  CSchablonenPrototyp frame(record);
  // Reading stops at the end of the field instead of running on into the next one.
  EXPECT_EQ(frame.GetName().GetLength(), TEMPLATE_NAME_SIZE);
  // Of these 40 characters 36 are kept, and the zero after them stands at index TEMPLATE_NAME_MAX.
  frame.SetNameText(u"0123456789012345678901234567890123456789");
  EXPECT_EQ(Utf8(frame.GetName()), "012345678901234567890123456789012345");
  EXPECT_EQ(frame.GetRecord().szName[TEMPLATE_NAME_MAX], 0);
}

TEST_F(Frames, TheRecordIsReadWithTheRectangleInPixelsAndWrittenBackInStoredUnits) {
  CSchablonenPrototyp frame;
  const Bytes file = FrameRecord(Rect(0, 4096, 4096, 8192));
  Load(file, 6500, frame);
  EXPECT_EQ(frame.GetProjekt(), m_projekt.get());
  EXPECT_EQ(Utf8(frame.GetName()), "_Main");
  // The second name is read, to keep the position in the file, but not kept.
  EXPECT_EQ(frame.GetRecord().szSecondName[0], 0);
  EXPECT_EQ(Utf8(frame.GetBackgroundPicture()), "bg.bmp");
  EXPECT_EQ(Utf8(RecordText(frame.GetRecord().szPictureName)), "bg.bmp");
  EXPECT_EQ(Utf8(RecordText(frame.GetRecord().szFourthName)), "fourth");
  // 4096 stored units are 400 pixels across and 240 down, so 8192 units span 800 by 480. The
  // stored top of 4096 becomes 240 and the bottom of 8192 becomes 480.
  EXPECT_EQ(frame.GetFrameRect(), CRect(0, 240, 400, 480));
  CRect design;
  frame.GetDesignRect(design);
  EXPECT_EQ(design, CRect(0, 4096, 4096, 8192));
  EXPECT_TRUE(frame.GetShowForeground());
  EXPECT_EQ(frame.GetRecord().cBackgroundPictureStyle, 2);
  EXPECT_EQ(frame.m_nPosType, 2);
  EXPECT_TRUE(frame.m_bCloseOnClickOutside);
  EXPECT_TRUE(frame.m_bIgnoreCloseOnClick);
  EXPECT_EQ(frame.m_nAltPixelHorz, 7);
  EXPECT_TRUE(frame.GetUseFreeForming());
  // The shape's coordinates are the frame's pixels: logical x 0..100 over 400 pixels, y 0..50
  // over 240.
  ASSERT_EQ(frame.GetStoredShapes().GetCount(), 1);
  const CTemplateShape& shape = *frame.GetStoredShapes().GetHead();
  EXPECT_EQ(shape.m_rect, CRect(0, 0, 400, 240));
  ASSERT_EQ(shape.m_points.size(), 1u);
  // Traced: 50 * 400 / 100 = 200 and 25 * 240 / 50 = 120.
  EXPECT_EQ(shape.m_points[0], CPoint(200, 120));
  // Corner values are percentages, so they are not scaled with the rectangle.
  EXPECT_EQ(shape.m_corners[3], CPoint(4, 44));
  EXPECT_EQ(shape.m_corners[0], CPoint(1, 11));

  // Written back: the second name stays empty, everything else as it was read.
  EXPECT_EQ(Store(6500, frame), WithoutSecondName(file));
}

TEST_F(Frames, WithoutAProjectTheRectangleIsNotConverted) {
  CSchablonenPrototyp frame;
  const Bytes file = FrameRecord(Rect(0, 4096, 4096, 8192));
  // Serializes without InContext, so the archive offers no project and the frame has no screen
  // size to convert with.
  Loaded(file, [&](CArchive& ar) { frame.Serialize(ar); });
  EXPECT_EQ(frame.GetProjekt(), nullptr);
  EXPECT_EQ(frame.GetFrameRect(), CRect(0, 4096, 4096, 8192));
  CRect design;
  frame.GetDesignRect(design);
  // The design rectangle is computed through the project, so without one it comes back empty
  // rather than unconverted.
  EXPECT_TRUE(design.IsRectNull());
  EXPECT_EQ(frame.GetStoredShapes().GetHead()->m_rect, CRect(0, 0, 100, 50));
  // Neither direction converts here, so the numbers go back into the file just as they came.
  EXPECT_EQ(Stored([&](CArchive& ar) { frame.Serialize(ar); }), WithoutSecondName(file));
}

TEST_F(Frames, OlderFilesHoldTheLegacyPositionCode) {
  CSchablonenPrototyp frame;
  // In this version the record ends after the names with one word, the position code.
  const Bytes file = RecordHead(6220, Rect(0, 0, 8192, 8192)) + Names() + Word(4);
  Load(file, 6220, frame);
  // Code 4 unfolds into position type 1 with horizontal reference 2 and vertical reference 1.
  EXPECT_EQ(frame.m_nPosType, 1);
  EXPECT_EQ(frame.m_nRefHorz, 2);
  EXPECT_EQ(frame.m_nRefVert, 1);
  const Bytes written = Store(6220, frame);
  EXPECT_EQ(Bytes(written.end() - 2, written.end()), Word(4));
  frame.m_nPosType = 2;
  const Bytes type2 = Store(6220, frame);
  // Position type 2 has no legacy code, so 0 is written and an older file loses that position.
  EXPECT_EQ(Bytes(type2.end() - 2, type2.end()), Word(0));

  struct Case {
    SHORT nCode, nPosType, nRefHorz, nRefVert;
  };
  // Codes 1 to 9 cover the nine pairs of references 0..2 by 0..2, but in no arithmetic order, so
  // the mapping has to be a table. Code 4 is missing here because the file above has already
  // covered it.
  for (const Case& c : {Case{0, 0, 0, 0}, Case{1, 1, 0, 2}, Case{2, 1, 1, 2}, Case{3, 1, 2, 0}, Case{5, 1, 2, 2},
                        Case{6, 1, 0, 0}, Case{7, 1, 0, 1}, Case{8, 1, 1, 0}, Case{9, 1, 1, 1}}) {
    CTemplateBase base;
    base.SetLegacyPositionCode(c.nCode);
    EXPECT_EQ(base.m_nPosType, c.nPosType) << c.nCode;
    EXPECT_EQ(base.m_nRefHorz, c.nRefHorz) << c.nCode;
    EXPECT_EQ(base.m_nRefVert, c.nRefVert) << c.nCode;
    EXPECT_EQ(base.GetLegacyPositionCode(), c.nCode);
  }
  CTemplateBase base;
  base.SetLegacyPositionCode(7);
  // Codes outside 0..9 are ignored and leave the fields as they were, so 7 is still the answer.
  base.SetLegacyPositionCode(10);
  base.SetLegacyPositionCode(-1);
  EXPECT_EQ(base.GetLegacyPositionCode(), 7);
}

TEST_F(Frames, EveryCutOfTheRecordRaisesTheArchiveException) {
  const Bytes file = FrameRecord(Rect(0, 0, 8192, 8192));
  // Tries each proper prefix, from no bytes at all to one byte short, so that a read in any field
  // meets the end of the data once.
  for (size_t n = 0; n < file.size(); ++n) {
    CSchablonenPrototyp frame;
    bool bThrown = false;
    try {
      Load(Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n)), 6500, frame);
    } catch (CArchiveException* e) {
      bThrown = true;
      // MFC throws its exceptions by pointer, and the handler has to release them.
      e->Delete();
    }
    EXPECT_TRUE(bThrown) << n;
  }
}

TEST_F(Frames, ShapePointCountsTheRecordCannotHoldAreRefused) {
  // As a signed number the first count is -1, the second is the largest positive one, and 2 is
  // just one more than the single point the record holds.
  for (DWORD dwCount : {0xFFFFFFFFu, 0x7FFFFFFFu, 2u}) {
    Bytes shape = ShapeRecord();
    const Bytes count = Dword(dwCount);
    // The count is the first of the last three double words, 12 bytes from the end.
    std::copy(count.begin(), count.end(), shape.end() - 12);
    CTemplateShape read;
    bool bThrown = false;
    try {
      Loaded(shape, [&](CArchive& ar) { read.Serialize(ar); });
    } catch (CArchiveException* e) {
      bThrown = true;
      e->Delete();
    }
    EXPECT_TRUE(bThrown) << dwCount;
    // With a count of 2 the first point could be read in full, yet no partial list may remain.
    EXPECT_TRUE(read.m_points.empty());
  }
}

TEST(FrameFields, BorderStyleAndTheStyleBits) {
  CTemplateBase frame;
  frame.SetStyle(TEMPLATE_STYLE_BORDER | TEMPLATE_STYLE_TITLE | TEMPLATE_STYLE_SIZING);
  // Style 1 is a border with sizing, 2 a border without sizing, and 0 has neither bit. The title
  // bit plays no part in it.
  EXPECT_EQ(frame.GetBorderStyle(), 1);
  frame.SetBorderStyle(2);
  EXPECT_EQ(frame.GetStyle(), TEMPLATE_STYLE_BORDER | TEMPLATE_STYLE_TITLE);
  EXPECT_EQ(frame.GetBorderStyle(), 2);
  // Values above 2 are ignored and the former style stays.
  frame.SetBorderStyle(3);
  EXPECT_EQ(frame.GetBorderStyle(), 2);
  frame.SetBorderStyle(0);
  EXPECT_EQ(frame.GetStyle(), TEMPLATE_STYLE_TITLE);
  EXPECT_EQ(frame.GetBorderStyle(), 0);
  frame.SetBorderStyle(1);
  EXPECT_EQ(frame.GetStyle(), TEMPLATE_STYLE_TITLE | TEMPLATE_STYLE_BORDER | TEMPLATE_STYLE_SIZING);
  frame.SetShowSysMenu(TRUE);
  frame.SetShowMinimize(TRUE);
  frame.SetShowTitle(FALSE);
  EXPECT_EQ(frame.GetStyle(), TEMPLATE_STYLE_BORDER | TEMPLATE_STYLE_SIZING | TEMPLATE_STYLE_SYSMENU |
                                  TEMPLATE_STYLE_MINIMIZE);
}

TEST(FrameFields, CornerRadii) {
  CTemplateShape shape;
  shape.m_defaultCorner = CPoint(20, 10);
  // A value of -1 makes the corner take the default on that axis alone, here 20 percent
  // horizontally.
  shape.m_corners[1] = CPoint(-1, 30);
  const SIZE size{200, 100};
  shape.m_bIndependent = 1;
  // Corners are numbered from 1, so 2 reads m_corners[1]. The axes are independent: 20 percent of
  // 200 is 40 and 30 percent of 100 is 30.
  EXPECT_EQ(shape.GetCornerRadius(2, &size), CPoint(40, 30));
  // Without a size the percentages themselves are returned.
  EXPECT_EQ(shape.GetCornerRadius(2), CPoint(20, 30));
  shape.m_bIndependent = 0;
  // With coupled axes the horizontal percentage applies to both, measured on the shorter side: 20
  // percent of 100 is 20. The 30 is not used.
  EXPECT_EQ(shape.GetCornerRadius(2, &size), CPoint(20, 20));
  EXPECT_TRUE(shape.HasRoundCorners());
  EXPECT_FALSE(CTemplateShape().HasRoundCorners());
}

TEST(FrameFields, NamesHaveAStoredAndAShownForm) {
  struct Case {
    const char16_t* pszName;
    const char* pszInternal;
    const char* pszShown;
  };
  // The stored form puts an underscore before a bare name, replaces a leading "g_" by it and
  // leaves a name that already starts with one alone. The shown form removes a single leading
  // underscore, so "g_Main" stays whole and "__x" becomes "_x".
  for (const Case& c : {Case{u"Main", "_Main", "Main"}, Case{u"_Main", "_Main", "Main"},
                        Case{u"g_Main", "_Main", "g_Main"}, Case{u"", "_", ""}, Case{u"__x", "__x", "_x"}}) {
    EXPECT_EQ(Utf8(CSchablonenPrototyp::MakeInternalName(c.pszName)), c.pszInternal) << Utf8(c.pszName);
    EXPECT_EQ(Utf8(CSchablonenPrototyp::StripNamePrefix(c.pszName)), c.pszShown) << Utf8(c.pszName);
  }
}
