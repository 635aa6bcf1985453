// The frame list: templates.cmp byte by byte, every cut of it, duplicates and foreign objects,
// unique names, copies, the global project's frames and the alarm status line frame.
#include <gtest/gtest.h>

#include "ScreensTesting.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Screens/MonitorAdmin.h"
#include "vynor/Screens/TemplateList.h"

using namespace projekt_test;
using namespace screens_test;

namespace {

// The header fills 64 bytes: four DWORDs make 16, and 48 zero bytes follow. The round-trip test
// skips exactly these 64 bytes when it compares, so a change of length here must be carried over
// there.
Bytes Header() { return Dword(6500) + Dword(0) + Dword(1) + Dword(0) + Bytes(48, 0x00); }

// A frame record of version 6500 sub-version 8 with the name and a stored rectangle; no
// position block change, no groups, no shapes.
Bytes Frame(const std::u16string& name, DWORD dwColor = 0x7F7F7F) {
  // The name is the first of five strings in the record, and the other four are empty. The colour
  // stands before the rectangle, whose corners run from 0 to 8192 and not in pixels.
  Bytes bytes = Word(6500) + Word(8) + Bytes(10, 0x00) + Bytes(32, 0x00) + Dword(0x00C00000) + Dword(0) + Word(0) +
                Dword(dwColor) + Bytes{0x00, 0x00} + Dword(0) + Rect(0, 0, 8192, 8192) + Wide(name) + Wide(u"") +
                Wide(u"") + Wide(u"") + Wide(u"");
  bytes = bytes + Word(0) + Dword(0) + Word(0) + Word(0) + Word(0) + Word(0) + Dword(2) + Dword(2) + Word(0) +
          Word(0) + Word(0) + Word(0) + Dword(2) + Dword(2);
  // The record ends with an MFC class tag for the shape list: 0xFFFF announces a class not yet
  // seen in the archive, then come schema 0, the name length 14 and the name. That makes 20 bytes.
  // The closing zero word is the number of shapes, so no shape object follows.
  return bytes + Bytes{0x00} + Dword(0) + Word(0) + Word(1) + Bytes{0x01, 0x01} + Bytes{0xFF, 0xFF, 0x00, 0x00, 14, 0} +
         Bytes{'C', 'T', 'e', 'm', 'p', 'l', 'a', 't', 'e', 'S', 'h', 'a', 'p', 'e'} + Word(0);
}

// An MFC tag for a new class: 0xFFFF, schema 0, length 19, then the class name without a
// terminator. It stands once in a file, before the first frame; later frames refer back to it.
const Bytes kFrameClass = Bytes{0xFF, 0xFF, 0x00, 0x00, 19, 0} + Bytes{'C', 'S', 'c', 'h', 'a', 'b', 'l', 'o', 'n', 'e',
                                                                       'n', 'P', 'r', 'o', 't', 'o', 't', 'y', 'p'};

// The second frame's class tag and its shape class tag are references: class 1, class 3.
Bytes SecondFrame(const std::u16string& name, DWORD dwColor = 0x7F7F7F) {
  // The record is built as a first frame and then patched, so a change to the layout in Frame
  // reaches both kinds of record. The patch relies on Frame writing the shape class in full.
  Bytes bytes = Frame(name, dwColor);
  const Bytes shapeClass = {0xFF, 0xFF, 0x00, 0x00, 14, 0};
  const auto at = std::search(bytes.begin(), bytes.end(), shapeClass.begin(), shapeClass.end());
  // The 20 bytes are the 6 of the tag prefix and the 14 of the name. They give way to the two-byte
  // reference.
  bytes.erase(at, at + 20);
  bytes.insert(at, {0x03, 0x80});
  // A class reference is the class's number in the archive with the top bit set, low byte first:
  // 0x8001 is class 1 and 0x8003 is class 3. Classes and objects share one count, so the first
  // frame itself takes number 2.
  return Bytes{0x01, 0x80} + bytes;
}

// The order of the members matters. The project is made from the root and the list from the
// project, so they are declared in that order and go down in reverse, the list first.
class FrameList : public ::testing::Test {
 protected:
  FrameList() : m_projekt(MakeProject(m_root)), m_list(m_projekt.get()) {
    // The setting lives in the global monitor admin and would leak into other tests, so the old
    // value is kept here and put back by the destructor.
    m_bFit = GetMonitorAdmin().m_bFitToDevice;
    GetMonitorAdmin().m_bFitToDevice = 1;
  }
  ~FrameList() override { GetMonitorAdmin().m_bFitToDevice = m_bFit; }

  // Callers pass only what follows the header, so a cut or faulty content still stands behind a
  // complete header.
  void WriteTemplates(const Bytes& content) { WriteFile(m_root.File(RTRoot::Demo(), "templates.cmp"), Header() + content); }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (INT_PTR i = 0; i < m_list.GetCount(); ++i) names.push_back(Utf8(m_list.GetAt(i)->GetName()));
    return names;
  }

  MainSizeScope m_size;
  RTRoot m_root;
  RTRoot::ProjektRT m_projekt;
  CTemplateList m_list;
  SHORT m_bFit;
};

}  // namespace

TEST_F(FrameList, TemplatesCmpIsReadAndWrittenByteForByte) {
  // The frames are stored as "_B", "_A", against the alphabet, so that reading in file order and
  // writing in map order give different results.
  const Bytes content = Word(6500) + Word(1) + Dword(2) + kFrameClass + Frame(u"_B", 0x00FF00) + SecondFrame(u"_A");
  WriteTemplates(content);
  ASSERT_TRUE(m_list.Compile(FALSE));
  EXPECT_EQ(Names(), (std::vector<std::string>{"_B", "_A"}));
  CSchablonenPrototyp* pFrame = nullptr;
  ASSERT_TRUE(m_list.Lookup(u"_B", pFrame));
  EXPECT_EQ(pFrame->GetBackgroundColor(), 0x00FF00u);
  // The stored corner 8192, 8192 comes back as 800, 480: the full stored range spans the whole
  // screen.
  EXPECT_EQ(pFrame->GetFrameRect(), CRect(0, 0, 800, 480));
  EXPECT_EQ(pFrame->GetProjekt(), m_projekt.get());
  EXPECT_TRUE(pFrame->IsOrdinaryFrame());

  // Written in the name map's order: "_A" first.
  ASSERT_TRUE(m_list.Compile(TRUE));
  const Bytes written = ReadFile(m_root.File(RTRoot::Demo(), "templates.cmp"));
  ASSERT_GT(written.size(), 64u);
  // The class tags follow the position and not the frame: "_A" now carries the full class names
  // and "_B" the references. The colour moves with its frame.
  EXPECT_EQ(Bytes(written.begin() + 64, written.end()),
            Word(6500) + Word(1) + Dword(2) + kFrameClass + Frame(u"_A") + SecondFrame(u"_B", 0x00FF00));
}

TEST_F(FrameList, TheFirstFrameOfANameWinsAndOtherObjectsAreDropped) {
  // A foreign object with its own class, name length 21, and 18 bytes of data. The reader has to
  // consume it completely, or the frame behind it would start at the wrong byte.
  const Bytes groupLink = Bytes{0xFF, 0xFF, 0x00, 0x00, 21, 0} +
                          Bytes{'C', 'S', 'y', 's', 't', 'e', 'm', 'M', 'o', 'd', 'e', 'l', 'G', 'r', 'o', 'u', 'p',
                                'L', 'i', 'n', 'k'} +
                          Word(0) + Bytes(16, 0x00);
  // The frame's class is 1, the frame 2, its shape class 3; the link's class 4, the link 5.
  WriteTemplates(Word(6500) + Word(1) + Dword(3) + kFrameClass + Frame(u"_A") + groupLink +
                 SecondFrame(u"_A", 0x0000FF) + Bytes{});
  ASSERT_TRUE(m_list.Compile(FALSE));
  EXPECT_EQ(Names(), std::vector<std::string>{"_A"});
  // The first "_A" has the default colour and the second 0x0000FF, so the colour shows which of
  // the two was kept.
  EXPECT_EQ(m_list.GetAt(0)->GetBackgroundColor(), 0x7F7F7Fu);
}

TEST_F(FrameList, EveryCutOfTheFileLeavesTheListEmpty) {
  const Bytes content = Word(6500) + Word(1) + Dword(2) + kFrameClass + Frame(u"_B") + SecondFrame(u"_A");
  // The cuts run from no content at all to one byte short. Some of them leave "_B" complete and
  // break only "_A", and even then the complete frame must not stay in the list.
  for (size_t n = 0; n < content.size(); ++n) {
    WriteTemplates(Bytes(content.begin(), content.begin() + static_cast<std::ptrdiff_t>(n)));
    EXPECT_FALSE(m_list.Compile(FALSE)) << n;
    EXPECT_EQ(m_list.GetCount(), 0) << n;
  }
  // Counts far above the one frame present: the read has to fail at the end of the data and drop
  // the frame it did get.
  for (const Bytes& count : {Dword(0xFFFFFFFF), Dword(1000000)}) {
    WriteTemplates(Word(6500) + Word(1) + count + kFrameClass + Frame(u"_B"));
    EXPECT_FALSE(m_list.Compile(FALSE));
    EXPECT_EQ(m_list.GetCount(), 0);
  }
  // A count of zero is a valid file, unlike a cut one: Compile succeeds, and with no frame to fall
  // back on the default is null.
  WriteTemplates(Word(6500) + Word(1) + Dword(0));
  EXPECT_TRUE(m_list.Compile(FALSE));
  EXPECT_EQ(m_list.GetFrameOrDefault(nullptr), nullptr);
}

TEST_F(FrameList, AFileThatCannotBeOpenedLeavesTheListAsItWas) {
  WriteTemplates(Word(6500) + Word(1) + Dword(1) + kFrameClass + Frame(u"_B"));
  ASSERT_TRUE(m_list.Compile(FALSE));
  std::filesystem::remove(m_root.File(RTRoot::Demo(), "templates.cmp"));
  // A missing file differs from a damaged one: Compile fails in both cases, but here the frames
  // loaded before stay.
  EXPECT_FALSE(m_list.Compile(FALSE));
  EXPECT_EQ(Names(), std::vector<std::string>{"_B"});
}

TEST_F(FrameList, UniqueNames) {
  CString name;
  m_list.MakeUniqueName(name);
  EXPECT_EQ(Utf8(name), "_Frame 0");
  m_list.AddFrame(u"_Frame 0", new CSchablonenPrototyp(m_projekt.get()), TRUE);
  name.Empty();
  m_list.MakeUniqueName(name);
  EXPECT_EQ(Utf8(name), "_Frame 1");

  // The name has 28 characters. To make it unique the stem is cut to 26, so that with the blank
  // and the digit it is 28 long again.
  const CString long28 = u"_234567890123456789012345678";
  m_list.AddFrame(long28, new CSchablonenPrototyp(m_projekt.get()), TRUE);
  name = long28;
  m_list.MakeUniqueName(name);
  EXPECT_EQ(Utf8(name), "_2345678901234567890123456 1");

  // NewFrame picks a free name and the screen's rectangle but does not enter the frame in the
  // list: the count stays 2, and the test deletes the frame itself.
  CSchablonenPrototyp* pNew = m_list.NewFrame();
  ASSERT_NE(pNew, nullptr);
  EXPECT_EQ(Utf8(pNew->GetName()), "_Frame 1");
  CRect screen;
  m_projekt->GetScreenRect(screen);
  EXPECT_EQ(pNew->GetFrameRect(), screen);
  EXPECT_EQ(m_list.GetCount(), 2);
  delete pNew;
}

TEST_F(FrameList, RenamingMovesAFrameToTheEndAndRefusesNamesThatAreTaken) {
  auto* pA = new CSchablonenPrototyp(m_projekt.get());
  auto* pB = new CSchablonenPrototyp(m_projekt.get());
  // SetName with TRUE enters the name in the list of the frame's project, so the project must know
  // the list first.
  m_projekt->SetTemplateList(&m_list);
  EXPECT_TRUE(pA->SetName(u"_A", TRUE));
  EXPECT_TRUE(pB->SetName(u"_B", TRUE));
  EXPECT_EQ(Names(), (std::vector<std::string>{"_A", "_B"}));
  EXPECT_FALSE(pA->SetName(u"_B", TRUE));
  // A frame's own present name counts as taken too, and a refused rename leaves the order
  // untouched.
  EXPECT_FALSE(pA->SetName(u"_A", TRUE));
  EXPECT_EQ(Names(), (std::vector<std::string>{"_A", "_B"}));
  EXPECT_TRUE(pA->SetName(u"_C", TRUE));
  EXPECT_EQ(Names(), (std::vector<std::string>{"_B", "_C"}));
  CSchablonenPrototyp* pFound = nullptr;
  EXPECT_FALSE(m_list.Lookup(u"_A", pFound));
  // The list is destroyed before the project, so the project must let go of it here.
  m_projekt->SetTemplateList(nullptr);
  CSchablonenPrototyp orphan;
  // Without a project there is no list to enter the name in, so TRUE fails; FALSE sets only the
  // frame's own name and succeeds.
  EXPECT_FALSE(orphan.SetName(u"_X", TRUE));
  EXPECT_TRUE(orphan.SetName(u"_X", FALSE));
}

TEST_F(FrameList, ACopyHoldsCopiesOfEveryFrame) {
  auto* pA = new CSchablonenPrototyp(m_projekt.get());
  pA->SetName(u"_A", FALSE);
  pA->m_nPixelHorz = 9;
  pA->GetStoredShapes().AddTail(new CTemplateShape);
  m_list.AddFrame(u"_A", pA, TRUE);
  // A frame in the name map only is copied too.
  auto* pB = new CSchablonenPrototyp(m_projekt.get());
  pB->SetName(u"_B", FALSE);
  // FALSE as the last argument leaves the frame out of the order that GetCount and GetAt go by.
  m_list.AddFrame(u"_B", pB, FALSE);
  CTemplateList copy(m_projekt.get());
  copy.Assign(m_list);
  ASSERT_EQ(copy.GetCount(), 2);
  EXPECT_NE(copy.GetAt(0), pA);
  EXPECT_EQ(Utf8(copy.GetAt(0)->GetName()), "_A");
  EXPECT_EQ(copy.GetAt(0)->m_nPixelHorz, 9);
  // The settings are copied but the stored shapes are not: the source holds one shape, the copy
  // none.
  EXPECT_EQ(copy.GetAt(0)->GetStoredShapes().GetCount(), 0);
  EXPECT_EQ(Utf8(copy.GetAt(1)->GetName()), "_B");
  EXPECT_TRUE(m_list.DeleteFrame(u"_A"));
  EXPECT_FALSE(m_list.DeleteFrame(u"_A"));
  EXPECT_FALSE(m_list.RemoveFrame(u"_B"));  // not in the order
}

TEST_F(FrameList, LookupsFallBackToTheGlobalProjectsFrames) {
  CTemplateList global(m_projekt.get());
  auto* pG = new CSchablonenPrototyp(m_projekt.get());
  pG->SetName(u"_G", FALSE);
  global.AddFrame(u"_G", pG, TRUE);
  auto globalProjekt = m_root.Make(RTRoot::Demo(), false);
  globalProjekt->SetTemplateList(&global);
  // The project list outlives the test, so the pointer to this local project is taken back at the
  // end.
  CProjektListe::Get().SetGlobalProjekt(globalProjekt.get());

  BOOL bGlobal = FALSE;
  EXPECT_EQ(m_list.FindFrame(u"_G", bGlobal), pG);
  EXPECT_TRUE(bGlobal);
  EXPECT_EQ(m_list.GetFrameOrDefault(nullptr), pG);
  // The default stands in only for a missing name; a name that is given but unknown yields null.
  EXPECT_EQ(m_list.GetFrameOrDefault(u"_X"), nullptr);
  auto* pOwn = new CSchablonenPrototyp(m_projekt.get());
  pOwn->SetName(u"_G", FALSE);
  m_list.AddFrame(u"_G", pOwn, TRUE);
  bGlobal = FALSE;
  // A frame of the list's own hides the global one of the same name, and the flag tells the caller
  // which of the two it got.
  EXPECT_EQ(m_list.FindFrame(u"_G", bGlobal), pOwn);
  EXPECT_FALSE(bGlobal);
  EXPECT_EQ(m_list.GetFrameOrDefault(nullptr), pOwn);

  CProjektListe::Get().SetGlobalProjekt(nullptr);
  globalProjekt->SetTemplateList(nullptr);
}

TEST_F(FrameList, TheAlarmStatusLineFrame) {
  m_projekt->SetScreenRect(CRect(0, 0, 640, 400));
  // The list is made after the screen rectangle is set; the fixture's list already existed before
  // that. The alarm frame takes the 640 by 400 as its own size.
  CTemplateList list(m_projekt.get());
  CAlarmTemplate& alarm = list.GetAlarmTemplate();
  EXPECT_EQ(Utf8(alarm.GetName()), "ALARM STATUS LINE");
  EXPECT_EQ(alarm.GetBackgroundColor(), 0x0000FFu);
  EXPECT_TRUE(alarm.GetShowForeground());
  EXPECT_TRUE(alarm.IsStandardPosition());
  EXPECT_FALSE(alarm.IsOrdinaryFrame());
  EXPECT_EQ(alarm.GetFrameRect(), CRect(0, 0, 640, 400));
  // The alarm frame is kept apart from the ordinary frames, so asking for it does not change the
  // count.
  EXPECT_EQ(list.GetCount(), 0);
  alarm.SetStandardPosition(FALSE);
  EXPECT_FALSE(alarm.IsStandardPosition());
  EXPECT_TRUE(alarm.IsKindOf(RUNTIME_CLASS(CSchablonenPrototyp)));
  CString text;
  alarm.GetTypeName(text, TRUE);
  EXPECT_EQ(Utf8(text), "Frames");
  alarm.GetTypeName(text, FALSE);
  EXPECT_EQ(Utf8(text), "Frame");
}
