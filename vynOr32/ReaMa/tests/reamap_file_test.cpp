// "remas.cmp": the manager's file written and read through its compiled module file, every cut
// of it, and a file that cannot be opened.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../../Projekt/tests/ProjektRTTesting.h"
#include "ReaMaTesting.h"
#include "vynor/ReaMa/VarMatrixState.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/BaseType.h"
#include "vynor/Variablen/VariableRT.h"

using namespace reama_test;

// A bit matrix that notes in one log when it is read whole and when it is deleted.
class CLoggingReaMa : public CReaMaBin {
  DECLARE_SERIAL(CLoggingReaMa)

 public:
  using CReaMaBin::CReaMaBin;
  CLoggingReaMa() = default;
  ~CLoggingReaMa() override { Log().push_back("deleted " + projekt_test::Utf8(GetName())); }
  void Serialize(CArchive& ar) override {
    CReaMaBin::Serialize(ar);
    if (ar.IsLoading()) Log().push_back("read " + projekt_test::Utf8(GetName()));
  }
  static std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
  }
};

IMPLEMENT_SERIAL(CLoggingReaMa, CReaMaBin, VERSIONABLE_SCHEMA | 7)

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

// A second matrix of a name already read is refused and deleted, but only once the whole file is
// read: deleted in the middle, its address could come back for an object read later, which the
// archive would take for one read twice. The matrices after it load.
TEST_F(RemasFile, ASecondMatrixOfANameIsDeletedAfterTheReadAndTheRestLoads) {
  {
    CReaMap map(m_projekt.get());
    for (const char16_t* name : {u"Bits", u"Twin", u"Last"}) {
      auto* pMatrix = new CLoggingReaMa(m_projekt.get());
      pMatrix->SetName(name);
      pMatrix->AddState(MakeState(m_projekt.get(), ZUSTAND_CEL, u"On"));
      ASSERT_TRUE(map.AddWithNewId(pMatrix));
    }
    ASSERT_TRUE(map.GetById(2)->RenameTo(u"Bits", FALSE));
    ASSERT_TRUE(map.LoadFile(1));
  }
  CLoggingReaMa::Log().clear();
  CReaMap map(m_projekt.get());
  ASSERT_TRUE(map.LoadFile(0));
  EXPECT_EQ(CLoggingReaMa::Log(), (std::vector<std::string>{"read Bits", "read Bits", "read Last", "deleted Bits"}));
  ASSERT_EQ(map.GetCount(), 2);
  EXPECT_EQ(map.GetById(2), nullptr);
  EXPECT_EQ(map.GetByName(u"Bits"), map.GetById(1));
  ASSERT_NE(map.GetById(3), nullptr);
  EXPECT_EQ(map.GetById(3)->GetName(), CString(u"Last"));
  EXPECT_EQ(map.GetById(3)->GetStateCount(), 2);
}

TEST_F(RemasFile, AReloadSwapsInTheChangedMatricesAndTheVariablesKeepTheirStates) {
  SaveTwo();
  CVarVerw verw(m_projekt.get());
  m_projekt->SetVarVerw(&verw);
  verw.LoadFile(0);
  ASSERT_EQ(verw.GetReaMap().GetCount(), 2);
  auto* pType = new CSimpleType(m_projekt.get(), 1, u"BIT", 8, TRUE);
  verw.AddType(pType);
  auto* pVariable = new CVariableRT(m_projekt.get(), 10, pType, 0, 0);
  pVariable->SetName(u"Bit");
  pVariable->SetRema(1);
  pVariable->SetFlag(VARPAR_IS_REMA_ACTIV, TRUE);
  verw.AddVariable(pVariable);
  CVarMatrixState& holder = *pVariable->GetMatrixState();
  holder.AttachMatrix(pVariable);
  CMatrix* pOld = holder.GetMatrix();
  ASSERT_EQ(pOld, verw.FindReactionMatrix(1));
  holder.SetCurrentState(1);
  EXPECT_FALSE(verw.IsChanged());

  // The file gets a third state in the bit matrix.
  {
    CReaMap map(m_projekt.get());
    ASSERT_TRUE(map.LoadFile(0));
    map.GetById(1)->AddState(MakeState(m_projekt.get(), 0, u"Third"));
    ASSERT_TRUE(map.LoadFile(1));
  }
  EXPECT_TRUE(verw.IsChanged());
  BOOL bChanged = FALSE;
  EXPECT_TRUE(verw.Reload(bChanged));
  EXPECT_FALSE(verw.IsChanged());
  CMatrix* pNew = verw.FindReactionMatrix(1);
  ASSERT_NE(pNew, nullptr);
  EXPECT_EQ(pNew->GetStateCount(), 3);
  EXPECT_EQ(holder.GetMatrix(), pNew);
  EXPECT_TRUE(holder.IsShared());
  EXPECT_EQ(holder.GetCurrentState(), 1);
  m_projekt->SetVarVerw(nullptr);
}
