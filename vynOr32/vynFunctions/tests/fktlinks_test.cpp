// Function links with two loaded projects: resolution, texts, reference texts, the element
// link's record and properties, and the script function.
#include <gtest/gtest.h>

#include "../../Projekt/tests/ProjektTesting.h"
#include "ArchiveBytes.h"
#include "qvtools/QV_Serialize.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/vynFunctions/DynEleFkt.h"
#include "vynor/vynFunctions/FktListe.h"
#include "vynor/vynFunctions/FktScript.h"

using projekt_test::kGuidA;
using projekt_test::kGuidB;

namespace {

class FktLinksTest : public ::testing::Test {
 protected:
  FktLinksTest() {
    plant->SetFktListe(&plantList);
    line->SetFktListe(&lineList);
    pStart = Add(plantList, plant.get(), 3, u"Start");
    pStop = Add(lineList, line.get(), 4, u"Stop");
  }
  ~FktLinksTest() override {
    plant->SetFktListe(nullptr);
    line->SetFktListe(nullptr);
  }
  static CFktBase* Add(CFktListe& list, CProjekt* pProjekt, DWORD dwFktNr, const char16_t* pszName) {
    auto* pFunction = new CFktScript(pProjekt, FKT_TYPE_SCRIPT_EXECUTE, u"S");
    pFunction->SetName(pszName);
    pFunction->SetFktNr(dwFktNr);
    list.AddFkt(dwFktNr, pFunction);
    return pFunction;
  }

  projekt_test::ProjektRoot root;
  projekt_test::ProjektRoot::Projekt plant = root.Make("Plant", projekt_test::kGuidTextA, 6500);
  projekt_test::ProjektRoot::Projekt line = root.Make("Line", projekt_test::kGuidTextB, 6500);
  CFktListe plantList{plant.get()};
  CFktListe lineList{line.get()};
  CFktBase* pStart = nullptr;
  CFktBase* pStop = nullptr;
};

}  // namespace

TEST_F(FktLinksTest, LinksResolveInTheirProjectAndSayWhatTheyLinkTo) {
  struct Case {
    CProjektFunktion link;
    CFktBase* pExpected;
    const char16_t* pszText;
    BOOL bResult;
  };
  const GUID unknown = {0x11111111, 0x2222, 0x3333, {4, 4, 4, 4, 4, 4, 4, 4}};
  const Case cases[] = {
      {CProjektFunktion(plant.get(), 3, nullptr), pStart, u"Start", 0},
      {CProjektFunktion(plant.get(), 3, &kGuidA), pStart, u"Start", 0},
      {CProjektFunktion(plant.get(), 4, &kGuidB), pStop, u"Line#Stop", 0},
      {CProjektFunktion(plant.get(), 4, nullptr), nullptr, u"<Function has been deleted>", 1},
      {CProjektFunktion(plant.get(), 4, &unknown), nullptr, u"<Project does not exist>", 1},
      {CProjektFunktion(plant.get(), pStop), pStop, u"Line#Stop", 0},
      {CProjektFunktion(plant.get(), u"Start"), pStart, u"Start", 0},
      {CProjektFunktion(plant.get(), u"Stop"), nullptr, u"<  no function linked  >", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(vyn::Utf16ToUtf8(c.pszText));
    EXPECT_EQ(c.link.GetFunction(), c.pExpected);
    CString text;
    EXPECT_EQ(c.link.GetLinkText(text), c.bResult);
    EXPECT_EQ(text, CString(c.pszText));
  }
  CString display;
  EXPECT_EQ(CProjektFunktion(plant.get(), 3, nullptr).GetDisplayText(display), 0);
  EXPECT_EQ(display, CString(u"Start: Script : execute - S"));
}

TEST_F(FktLinksTest, SetFunctionStoresAGuidOnlyForAnotherProject) {
  CProjektFunktion link(plant.get());
  EXPECT_TRUE(link.SetFunction(pStart));
  EXPECT_EQ(link.GetStoredGuid(), nullptr);
  EXPECT_TRUE(link.IsEqual(&static_cast<const CProjektFunktion&>(CProjektFunktion(plant.get(), 3, &kGuidA))));
  EXPECT_TRUE(link.SetFunction(pStop));
  ASSERT_NE(link.GetStoredGuid(), nullptr);
  EXPECT_EQ(link.GetFktNr(), 4u);
  CProjektFunktion ownerless;
  EXPECT_FALSE(ownerless.SetFunction(pStart));
  EXPECT_EQ(ownerless.GetFktNr(), 0u);
}

TEST_F(FktLinksTest, AReferenceWithAHashResolvesInTheRunningProject) {
  CProjekt* pBefore = CProjektListe::Get().GetCurrentProjekt();
  CProjektListe::Get().SetCurrentProjekt(line.get());
  const CProjektFunktion link(plant.get(), u"Anything#Stop");
  CProjektListe::Get().SetCurrentProjekt(pBefore);
  EXPECT_EQ(link.GetFunction(), pStop);
}

TEST_F(FktLinksTest, TheElementLinkStoresItsTagLinkAndName) {
  CDynEleFkt link(plant.get(), pStop);
  EXPECT_EQ(link.GetFunction(), pStop);
  EXPECT_EQ(link.GetName(), CString());  // made from a function: resolved, not named
  EXPECT_TRUE(link.SetFunction(pStop));
  EXPECT_EQ(link.GetName(), CString(u"Line#Stop"));
  const Bytes linkBytes = Stored([&](CArchive& ar) { link.CProjektFunktion::Serialize(ar); });
  Bytes expected = {0x64, 0x19, 0x01, 0x00};
  expected.insert(expected.end(), linkBytes.begin(), linkBytes.end());
  for (BYTE b : Bytes{0xFF, 0xFE, 0xFF, 9}) expected.push_back(b);
  for (char c : std::string("Line#Stop")) expected.insert(expected.end(), {BYTE(c), 0});
  EXPECT_EQ(Stored([&](CArchive& ar) { link.Serialize(ar); }), expected);

  CDynEleFkt loaded;
  Loaded(expected, [&](CArchive& ar) {
    QV_CSerialize context(&ar, plant.get(), kGuidA, 6500);
    loaded.Serialize(ar);
  });
  EXPECT_EQ(loaded.GetName(), CString(u"Line#Stop"));
  EXPECT_EQ(loaded.GetFunction(), pStop);
  EXPECT_TRUE(loaded.IsEqual(link));

  // The link property changes the link, not the name.
  VARIANT var;
  var.vt = VT_I4;
  var.lVal = 3;
  ASSERT_NE(loaded.FindPropByName(u"ProjectFunction"), nullptr);
  loaded.FindPropByName(u"ProjectFunction")->SetVariant(&loaded, var);
  EXPECT_EQ(loaded.GetFktNr(), 3u);
  EXPECT_EQ(loaded.GetName(), CString(u"Line#Stop"));
}

TEST_F(FktLinksTest, AScriptFunctionMadeByItsClassExecutesScriptsAndStoresItsName) {
  CFktScript byClass;
  EXPECT_EQ(byClass.GetFktType(), 20u);
  EXPECT_EQ(byClass.GetPriority(), 1);
  CString text;
  byClass.GetParamText(text);
  EXPECT_EQ(text, CString(u"???"));
  EXPECT_FALSE(byClass.Execute(nullptr, nullptr));  // no script list
  CFktScript select(plant.get(), FKT_TYPE_SCRIPT_SELECT, u"Ab");
  EXPECT_EQ(select.GetPriority(), 2);
  const Bytes stored = Stored([&](CArchive& ar) { select.Serialize(ar); });
  const Bytes tail = {0x64, 0x19, 0x01, 0x00, 19, 0xFF, 0xFE, 0xFF, 0x02, 'A', 0, 'b', 0};
  ASSERT_GT(stored.size(), tail.size());
  EXPECT_EQ(Bytes(stored.end() - static_cast<std::ptrdiff_t>(tail.size()), stored.end()), tail);
  std::unique_ptr<CFktBase> pCreated(XCFktBase::Create(plant.get(), 19, FALSE));
  ASSERT_NE(dynamic_cast<CFktScript*>(pCreated.get()), nullptr);
  EXPECT_EQ(pCreated->GetFktType(), 19u);
}
