// The step-chain screen filter: its record from hand-laid bytes, its properties, file paths,
// copy and parameter text.
#include <gtest/gtest.h>

#include "../../Projekt/tests/ProjektTesting.h"
#include "../../Variablen/tests/VariablenTesting.h"
#include "platform/com_olevariant.h"
#include "vynor/Graph7/Graph7Filter.h"
#include "vynor/vynFunctions/FktBild.h"

namespace {

using variablen_test::Lay;
using variablen_test::LoadFor;
using variablen_test::StoredFor;

class Graph7Filter : public ::testing::Test {
 protected:
  projekt_test::ProjektRoot root;
  projekt_test::ProjektRoot::Projekt pProjekt = root.Make("G7", projekt_test::kGuidTextA, 6500);
};

TEST_F(Graph7Filter, TheRecordIsTheBaseATagTheLinkTheFileNamesAndTheDisplaySettings) {
  CProjekt* p = pProjekt.get();
  CGraph7Filter filter(p);
  filter.m_strG7File = u"Demo.gr7";
  filter.m_strZuliFile = u"Demo.zul";
  filter.m_nLineWidth = -3;
  filter.m_wDisplayFUP = 2;
  filter.m_colorWait = 0x000000FF;
  filter.m_colorDone = 0x0000FF00;
  filter.m_colorSymbol = 0x00123456;
  filter.m_dwFont = 70000;
  CBildFilter base(p);
  CProjektVariable link(p);
  const Bytes expected = Lay()
                             .bytes(StoredFor(p, base))
                             .w(6500)
                             .w(1)
                             .bytes(StoredFor(p, link))
                             .s(u"Demo.gr7")
                             .s(u"Demo.zul")
                             .dw(static_cast<DWORD>(-3))
                             .w(2)
                             .dw(0xFF)
                             .dw(0xFF00)
                             .dw(0x123456)
                             .dw(70000);
  EXPECT_EQ(StoredFor(p, filter), expected);

  CGraph7Filter read;
  LoadFor(p, read, expected);
  EXPECT_EQ(read.GetProjekt(), p);
  EXPECT_EQ(read.m_strG7File, u"Demo.gr7");
  EXPECT_EQ(read.m_strZuliFile, u"Demo.zul");
  EXPECT_EQ(read.m_nLineWidth, -3);
  EXPECT_EQ(read.m_wDisplayFUP, 2);
  EXPECT_EQ(read.m_colorWait, 0xFFu);
  EXPECT_EQ(read.m_colorDone, 0xFF00u);
  EXPECT_EQ(read.m_colorSymbol, 0x123456u);
  EXPECT_EQ(read.m_dwFont, 70000u);
  EXPECT_EQ(StoredFor(p, read), expected);
  for (std::size_t n = 0; n < expected.size(); ++n)
    ExpectArchiveException([&] {
      CGraph7Filter cut;
      LoadFor(p, cut, Bytes(expected.begin(), expected.begin() + static_cast<long>(n)));
    });

  // "Font" answers the low 16 bits; "DisplayFUP" any non-zero flag as TRUE.
  COleVariant value;
  ASSERT_EQ(PropGetByName(&read, u"Font", &value), PROP_OK);
  EXPECT_EQ(c_funktionVariantToDouble(&value), 4464.0);
  CPropEntryBase* pFont = read.FindPropByName(u"Font");
  ASSERT_NE(pFont, nullptr);
  EXPECT_EQ(pFont->GetTextId(), 25565u);
  pFont->SetText(&read, u"4464");
  EXPECT_EQ(read.m_dwFont, 4464u);
  COleVariant flag;
  ASSERT_EQ(PropGetByName(&read, u"DisplayFUP", &flag), PROP_OK);
  EXPECT_EQ(V_VT(&flag), VT_BOOL);
  EXPECT_NE(V_BOOL(&flag), VARIANT_FALSE);
}

TEST_F(Graph7Filter, ANewFilterHasItsDefaultsAndEachPropertyItsName) {
  CGraph7Filter filter(pProjekt.get());
  EXPECT_EQ(filter.m_colorWait, 255u);
  EXPECT_EQ(filter.m_colorDone, 65280u);
  EXPECT_EQ(filter.m_colorSymbol, 0u);
  EXPECT_EQ(filter.m_nLineWidth, 1);
  EXPECT_EQ(filter.m_wDisplayFUP, 0);
  EXPECT_EQ(filter.m_comBlock.GetProjekt(), pProjekt.get());
  const struct {
    const char16_t* name;
    double value;
  } cases[] = {{u"ColorWait", 255}, {u"ColorDone", 65280}, {u"ColorSymbol", 0}, {u"LineWidth", 1}, {u"Font", 0}};
  for (const auto& c : cases) {
    COleVariant value;
    ASSERT_EQ(PropGetByName(&filter, c.name, &value), PROP_OK) << vyn::Utf16ToUtf8(c.name);
    EXPECT_EQ(c_funktionVariantToDouble(&value), c.value) << vyn::Utf16ToUtf8(c.name);
  }
  ASSERT_EQ(PropSetByName(&filter, u"G7File", COleVariant(u"x.gr7")), PROP_OK);
  EXPECT_EQ(filter.m_strG7File, u"x.gr7");
  ASSERT_EQ(PropSetByName(&filter, u"DisplayFUP", COleVariant(static_cast<LONG>(1))), PROP_OK);
  EXPECT_EQ(filter.m_wDisplayFUP, 1);
  EXPECT_FALSE(filter.IsInputRT());
  EXPECT_TRUE(filter.Input(nullptr, nullptr));
}

TEST_F(Graph7Filter, ABareFileNameLiesInTheStepChainFolderAndAnyOtherStaysAsItIs) {
  CGraph7Filter filter(pProjekt.get());
  CString strFolderFile;
  pProjekt->MakeFilePath(strFolderFile, u"\\vynor\\custom\\additional\\S7-Graph", u"Demo.gr7");
  const struct {
    const char16_t* name;
    BOOL bFull;
    CString path;
  } cases[] = {
      {u"Demo.gr7", TRUE, strFolderFile},
      {u"Demo.gr7", FALSE, u"Demo.gr7"},
      {u"C:\\plc\\Demo.gr7", TRUE, u"C:\\plc\\Demo.gr7"},
      {u"plc/Demo.gr7", TRUE, u"plc/Demo.gr7"},
      {u"", TRUE, u""},
  };
  for (const auto& c : cases) {
    filter.m_strG7File = c.name;
    filter.m_strZuliFile = c.name;
    CString strG7 = u"old";
    CString strZuli = u"old";
    filter.GetG7FilePath(strG7, c.bFull);
    filter.GetZuliFilePath(strZuli, c.bFull);
    EXPECT_EQ(strG7, c.path) << vyn::Utf16ToUtf8(c.name);
    EXPECT_EQ(strZuli, c.path) << vyn::Utf16ToUtf8(c.name);
  }
  EXPECT_NE(strFolderFile.Find(u"S7-Graph\\Demo.gr7"), -1);
  // Each name gives its own path.
  filter.m_strG7File = u"Demo.gr7";
  filter.m_strZuliFile = u"";
  CString strZuli = u"old";
  filter.GetZuliFilePath(strZuli, TRUE);
  EXPECT_EQ(strZuli, u"");
}

TEST_F(Graph7Filter, TheCopyCarriesEveryFieldButNotTheOwnedObjects) {
  CGraph7Filter filter(pProjekt.get());
  filter.m_strG7File = u"Demo.gr7";
  filter.m_strZuliFile = u"Demo.zul";
  filter.m_wDisplayFUP = 1;
  filter.m_dwFont = 3;
  filter.m_nLineWidth = 2;
  filter.m_colorSymbol = 7;
  CGraph7InstanceDB* pImage = filter.GetInstanceDB();
  ASSERT_EQ(filter.GetInstanceDB(), pImage);
  const CGraph7Filter copy(filter);
  EXPECT_EQ(copy.GetProjekt(), pProjekt.get());
  EXPECT_EQ(StoredFor(pProjekt.get(), const_cast<CGraph7Filter&>(copy)), StoredFor(pProjekt.get(), filter));
  EXPECT_NE(const_cast<CGraph7Filter&>(copy).GetInstanceDB(), pImage);
  filter.Assign(&filter);
  EXPECT_EQ(filter.m_strG7File, u"Demo.gr7");
  EXPECT_EQ(filter.GetInstanceDB(), pImage);
}

TEST_F(Graph7Filter, TheParameterTextNamesTheSourceFileOfTheFunctionsFilter) {
  CFktBild fkt(pProjekt.get());
  ASSERT_TRUE(fkt.CreateFilter(pProjekt.get(), RUNTIME_CLASS(CGraph7Filter)));
  static_cast<CGraph7Filter*>(fkt.GetFilter())->m_strG7File = u"Demo.gr7";
  CGraph7Filter filter(pProjekt.get());
  CString strText = u"StepChain";
  EXPECT_TRUE(filter.Parameter(strText, &fkt));
  EXPECT_EQ(strText.Left(20), u"StepChain [Demo.gr7]");
  CString strAlone;
  EXPECT_TRUE(filter.Parameter(strAlone, nullptr));
  EXPECT_EQ(strAlone.Find(u"["), -1);
}

}  // namespace
