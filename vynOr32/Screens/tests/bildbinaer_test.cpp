// The binary screen image: the screen file's three words and the document's stream, written
// once and read back; images that are off, short, damaged or out of date; failed writes.
#include "vynor/Screens/BildBinaer.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "BildTesting.h"
#include "vynor/Screens/MonitorAdmin.h"
#include "vynor/Screens/TemplateList.h"

using namespace projekt_test;
using namespace screens_test;

namespace {

// Writes a screen file into a demo project, saves the loaded document as a binary image beside it
// and checks when that image is used, refused or deleted. The fixture compiles the frames and
// hands them to the project before a test starts, since a run-time load needs them. Tests then go
// through WriteAndLoad, SaveDocBinaer and LoadImage in that order. An image counts as current
// while its first twelve bytes equal those of the screen file.
class ScreenImage : public ::testing::Test {
 protected:
  explicit ScreenImage(std::vector<std::tuple<CString, CString, CString>> settings = {})
      : m_bFit(GetMonitorAdmin().m_bFitToDevice), m_projekt(m_root.Make(RTRoot::Demo(std::move(settings)))) {
    BOOL bOut = FALSE;
    EXPECT_TRUE(m_projekt->CheckVersion(FALSE, bOut));
    GetMonitorAdmin().m_bFitToDevice = 1;
    m_frames.Compile(FALSE);
    m_projekt->SetTemplateList(&m_frames);
  }
  ~ScreenImage() override {
    // The project still points to m_frames, and m_frames is destroyed before m_projekt, so the
    // pointer is cleared first.
    m_projekt->SetTemplateList(nullptr);
    GetMonitorAdmin().m_bFitToDevice = m_bFit;
  }

  // Writes the screen "S1" in the frame "_Main" with one element and loads it as a screen opens.
  std::unique_ptr<CBildDoc> WriteAndLoad() {
    {
      CBildDoc doc(m_projekt.get(), nullptr, nullptr);
      doc.SetFileName(u"S1.ZPP");
      doc.m_ScreenRecord = ScreenRecordBytes{u"S1", u"_Main", CRect(0, 0, 800, 480), 0x00C00000}.Record();
      doc.m_EleList.AddTail(new TestElement(5));
      EXPECT_TRUE(doc.Compile(TRUE));
    }
    auto pDoc = std::make_unique<CBildDoc>(m_projekt.get(), nullptr, nullptr);
    pDoc->SetFileName(u"S1.ZPP");
    EXPECT_TRUE(pDoc->LoadBild(FALSE));
    return pDoc;
  }

  // The caller owns the document returned; the record passed in carries the screen name and no
  // frame.
  CBildDoc* LoadImage() const {
    return CBildBinaer::LoadDocBinaer(m_projekt.get(), ScreenRecordBytes{u"S1", u""}.Record(), nullptr);
  }

  std::string Path(const char* name) const {
    return m_root.at("P1/RT/FILES/vynor/system/pictures/" + std::string(name));
  }

  MainSizeScope m_size;
  SHORT m_bFit;
  RTRoot m_root;
  RTRoot::ProjektRT m_projekt;
  // Declared after m_projekt, because its initializer already uses the project.
  CTemplateList m_frames{m_projekt.get()};
};

class ScreenImageOff : public ScreenImage {
 protected:
  ScreenImageOff() : ScreenImage({{u"DEFAULT", u"SERIALIZE", u"0"}}) {}
};

}  // namespace

TEST_F(ScreenImage, HoldsTheScreenFilesThreeWordsAndTheStreamAndIsReadBack) {
  std::unique_ptr<CBildDoc> pDoc = WriteAndLoad();
  CBildBinaer::SaveDocBinaer(m_projekt.get(), *pDoc);
  const Bytes image = ReadFile(Path("S1.BLD"));
  const Bytes screen = ReadFile(Path("S1.ZPP"));
  ASSERT_GT(image.size(), 12u);
  // The screen file has 64 bytes ahead of its stream, the image just 12, so the streams are
  // compared from different offsets.
  EXPECT_EQ(Bytes(image.begin(), image.begin() + 12), Bytes(screen.begin(), screen.begin() + 12));
  // The stream as the screen file holds it (word C too: the screen window clears it later).
  EXPECT_EQ(Bytes(image.begin() + 12, image.end()), Bytes(screen.begin() + 64, screen.end()));
  EXPECT_FALSE(std::filesystem::exists(Path("S1.BLD.tmp")));

  std::unique_ptr<CBildDoc> pImage(LoadImage());
  ASSERT_NE(pImage, nullptr);
  EXPECT_EQ(Utf8(pImage->GetFileName()), "S1.ZPP");
  EXPECT_EQ(pImage->GetSaveCounter(), pDoc->GetSaveCounter());
  ASSERT_NE(pImage->FindElementById(5), nullptr);
  EXPECT_EQ(CRect(pImage->m_ScreenRecord.rcFrame), CRect(0, 0, 800, 480));

  // An existing image is never rewritten.
  pDoc->m_strTitle = u"changed";
  // The new title would change the stored bytes, so equal bytes below show that the first image
  // was kept.
  CBildBinaer::SaveDocBinaer(m_projekt.get(), *pDoc);
  EXPECT_EQ(ReadFile(Path("S1.BLD")), image);
}

TEST_F(ScreenImage, ShortDamagedOrOutdatedImagesAreDeletedAndTheScreenFileServes) {
  std::unique_ptr<CBildDoc> pDoc = WriteAndLoad();
  CBildBinaer::SaveDocBinaer(m_projekt.get(), *pDoc);
  const Bytes image = ReadFile(Path("S1.BLD"));
  // Eleven bytes end inside the third word; the other cut loses the last byte of the stream.
  for (const Bytes& damaged : {Bytes(image.begin(), image.begin() + 11), Bytes(image.begin(), image.end() - 1)}) {
    WriteFile(Path("S1.BLD"), damaged);
    EXPECT_EQ(LoadImage(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(Path("S1.BLD")));
  }
  // The screen file rewritten while the image stays: its words differ now.
  WriteFile(Path("S1.BLD"), image);
  ASSERT_TRUE(pDoc->Compile(TRUE));
  EXPECT_EQ(LoadImage(), nullptr);
  EXPECT_FALSE(std::filesystem::exists(Path("S1.BLD")));
  // The one living element belongs to pDoc, so the refused loads kept none of theirs.
  EXPECT_EQ(TestElement::Living(), 1);
}

TEST_F(ScreenImage, AFailedWriteLeavesNoImage) {
  std::unique_ptr<CBildDoc> pDoc = WriteAndLoad();
  // The cast holds because WriteAndLoad puts a single TestElement into the screen.
  static_cast<TestElement*>(pDoc->m_EleList.GetHead())->m_bFailStoring = TRUE;
  CBildBinaer::SaveDocBinaer(m_projekt.get(), *pDoc);
  EXPECT_FALSE(std::filesystem::exists(Path("S1.BLD")));
  EXPECT_FALSE(std::filesystem::exists(Path("S1.BLD.tmp")));
}

TEST_F(ScreenImageOff, NoImageIsWrittenOrRead) {
  std::unique_ptr<CBildDoc> pDoc = WriteAndLoad();
  CBildBinaer::SaveDocBinaer(m_projekt.get(), *pDoc);
  EXPECT_FALSE(std::filesystem::exists(Path("S1.BLD")));
  WriteFile(Path("S1.BLD"), Bytes(12, 0x00));
  EXPECT_EQ(LoadImage(), nullptr);
  // Unlike a damaged image, this one stays on disk: with the setting off the loader returns before
  // the step that deletes.
  EXPECT_TRUE(std::filesystem::exists(Path("S1.BLD")));
}
