// "remas.cmp": the manager's file written and read through its compiled module file, every cut
// of it, and a file that cannot be opened.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../../Projekt/tests/ProjektRTTesting.h"
#include "ReaMaTesting.h"

using namespace reama_test;

namespace {

Bytes ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class RemasFile : public ::testing::Test {
 protected:
  projekt_test::RTRoot m_root;
  projekt_test::RTRoot::ProjektRT m_projekt = MakeChecked();
  std::string m_path = m_root.File(projekt_test::RTRoot::Demo(), "remas.cmp");

  // The demo project with its version taken from its settings.
  projekt_test::RTRoot::ProjektRT MakeChecked() {
    projekt_test::RTRoot::ProjektRT projekt = m_root.Make(projekt_test::RTRoot::Demo());
    BOOL bOut = FALSE;
    EXPECT_TRUE(projekt->CheckVersion(FALSE, bOut));
    return projekt;
  }

  // Two matrices of two kinds, saved.
  void SaveTwo() {
    CReaMap map(m_projekt.get());
    auto* pBit = new CReaMaBin(m_projekt.get());
    pBit->SetName(u"Bits");
    pBit->AddState(MakeState(m_projekt.get(), ZUSTAND_CEL, u"On"));
    auto* pText = new CReaMaString(m_projekt.get());
    pText->SetName(u"Texts");
    ASSERT_TRUE(map.AddWithNewId(pBit));
    ASSERT_TRUE(map.AddWithNewId(pText));
    ASSERT_TRUE(map.LoadFile(1));
  }
};

}  // namespace

TEST_F(RemasFile, TheFileHoldsTheHeaderAndTheManagerRecordWithoutTheNextId) {
  SaveTwo();
  CReaMap map(m_projekt.get());
  ASSERT_TRUE(map.LoadFile(0));
  ASSERT_EQ(map.GetCount(), 2);
  EXPECT_EQ(map.GetById(1)->GetType(), REAMA_TYPE_BIN);
  EXPECT_EQ(map.GetById(2)->GetType(), REAMA_TYPE_STRING);
  EXPECT_EQ(map.GetById(1)->GetStateCount(), 2);
  EXPECT_EQ(map.GetById(1)->GetProjekt(), m_projekt.get());
  EXPECT_EQ(map.GetNextIdCounter(), 2u);
  const Bytes file = ReadAll(m_path);
  ASSERT_GT(file.size(), 64u + 10u);
  // After the header: tag 6500/3, two matrices; the last bytes are the second matrix's id.
  EXPECT_EQ(Bytes(file.begin() + 64, file.begin() + 72), Lay().w(6500).w(3).dw(2).get());
  EXPECT_EQ(Bytes(file.end() - 4, file.end()), Lay().dw(2).get());
  // Written again, the same bytes but for the header's save counter.
  ASSERT_TRUE(map.LoadFile(1));
  const Bytes again = ReadAll(m_path);
  EXPECT_EQ(Bytes(again.begin() + 64, again.end()), Bytes(file.begin() + 64, file.end()));
  EXPECT_FALSE(map.IsFileChanged());
}

TEST_F(RemasFile, ADamagedFileKeepsTheMatricesReadWholeAndLogsOneLineNamingIt) {
  SaveTwo();
  const Bytes file = ReadAll(m_path);
  CReaMap whole(m_projekt.get());
  ASSERT_TRUE(whole.LoadFile(0));
  for (std::size_t n = 64; n < file.size(); ++n) {
    SCOPED_TRACE(n);
    WriteAll(m_path, Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n)));
    projekt_test::ErrorLogCapture log;
    CReaMap map(m_projekt.get());
    EXPECT_FALSE(map.LoadFile(0));
    const std::vector<std::string> lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("remas.cmp"), std::string::npos) << lines[0];
    EXPECT_LE(map.GetCount(), 1);
    if (map.GetCount() == 1) {
      EXPECT_EQ(map.GetAt(0)->GetName(), CString(u"Bits"));
    }
  }
  // A file that cannot be opened leaves the manager as it was.
  std::filesystem::remove(m_path);
  EXPECT_FALSE(whole.LoadFile(0));
  EXPECT_EQ(whole.GetCount(), 2);
}
