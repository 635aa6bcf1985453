// The command features' start: the button class, the element types of the command element and
// the topology line and strand with their classes, names and cursors, the settings' defaults and
// that the values held are the defaults of the reads, nothing registered or read without the
// screen-type registry, and the elements named by their classes in a screen file.
#include "vynor/Energy/Befehlsgabe.h"

#include <gtest/gtest.h>

#include "platform/ui.h"

#include "ArchiveBytes.h"
#include "vynor/Dynele32/EleObj.h"
#include "vynor/Dynele32/EleTypeTable.h"
#include "vynor/Energy/EleBefehl.h"
#include "vynor/Energy/TopEleLeitung.h"
#include "vynor/Energy/Torvbutton.h"
#include "vynor/MainFrame/BildTypMap.h"

namespace {

class BefehlsgabeTest : public ::testing::Test {
 protected:
  void SetUp() override { saved = GetBefehlsgabeSettings(); }
  void TearDown() override {
    GetBefehlsgabeSettings() = saved;
    SetAppBildTypMap(nullptr);
  }
  CBefehlsgabeSettings saved;
  CBildTypMap map;
};

}  // namespace

TEST_F(BefehlsgabeTest, WithoutTheSectionTheSettingsKeepTheirDefaults) {
  SetAppBildTypMap(&map);
  GetBefehlsgabeSettings() = CBefehlsgabeSettings{};
  EXPECT_EQ(BefehlsgabeInit(), 0);
  EXPECT_EQ(GetBefehlsgabeSettings().nFrameNormal, 0);
  EXPECT_EQ(GetBefehlsgabeSettings().nFrameFocus, 255);
  EXPECT_EQ(GetBefehlsgabeSettings().nAutoSelectOff, 1);
  // A second start keeps what the first one read.
  GetBefehlsgabeSettings() = CBefehlsgabeSettings{7, 8, 0};
  EXPECT_EQ(BefehlsgabeInit(), 0);
  EXPECT_EQ(GetBefehlsgabeSettings().nFrameNormal, 7);
  EXPECT_EQ(GetBefehlsgabeSettings().nFrameFocus, 8);
  EXPECT_EQ(GetBefehlsgabeSettings().nAutoSelectOff, 0);
}

TEST_F(BefehlsgabeTest, TheCommandElementIsRegisteredUnderItsTextWithClassAndCursor) {
  SetAppBildTypMap(&map);
  ASSERT_EQ(BefehlsgabeInit(), 0);
  const CEleTypeTable& table = GetEleTypeTable();
  ASSERT_NE(table.GetType(ELE_TYPE_BEFEHL), nullptr);
  EXPECT_EQ(table.GetType(ELE_TYPE_BEFEHL)->m_strName, CString(u"Command element"));
  EXPECT_EQ(table.GetTypeClass(ELE_TYPE_BEFEHL), RUNTIME_CLASS(CEle_Befehl));
  EXPECT_NE(table.GetTypeCursor(ELE_TYPE_BEFEHL), nullptr);
  EXPECT_NE(table.GetTypeModule(ELE_TYPE_BEFEHL), nullptr);
  // The screen files name the element by its class.
  EXPECT_EQ(CRuntimeClass::FromName("CEle_Befehl"), RUNTIME_CLASS(CEle_Befehl));
  // The topology line and strand, which cannot be operated and show no cursor.
  struct Case {
    DWORD dwType;
    const char16_t* pszName;
    const CRuntimeClass* pClass;
  };
  for (const Case& c : {Case{ELE_TYPE_TOP_LEITUNG, u"Topologic line...", RUNTIME_CLASS(CTopEleLeitung)},
                        Case{ELE_TYPE_TOP_STRANG, u"Topological line", RUNTIME_CLASS(CTopEleStrang)}}) {
    ASSERT_NE(table.GetType(c.dwType), nullptr) << c.dwType;
    EXPECT_EQ(table.GetType(c.dwType)->m_strName, CString(c.pszName));
    EXPECT_EQ(table.GetTypeClass(c.dwType), c.pClass);
    EXPECT_EQ(table.GetTypeCursor(c.dwType), nullptr);
  }
}

TEST_F(BefehlsgabeTest, WithoutTheScreenTypeRegistryNothingIsRegisteredOrRead) {
  GetBefehlsgabeSettings() = CBefehlsgabeSettings{1, 2, 3};
  CEleTypeTable& table = GetEleTypeTable();
  table.SetType(ELE_TYPE_BEFEHL, new CEleTypInfo{u"Placeholder"});
  EXPECT_EQ(BefehlsgabeInit(), 0);
  EXPECT_EQ(table.GetType(ELE_TYPE_BEFEHL)->m_strName, CString(u"Placeholder"));
  EXPECT_EQ(GetBefehlsgabeSettings().nFrameNormal, 1);
  EXPECT_EQ(GetBefehlsgabeSettings().nAutoSelectOff, 3);
  // The button class is there all the same.
  WNDCLASS wc{};
  EXPECT_TRUE(GetClassInfo(AfxGetInstanceHandle(), TORVBUTTON_CLASS, &wc));
  EXPECT_NE(GetTorvbuttonRasterMessage(), 0u);
}

TEST_F(BefehlsgabeTest, AScreenFileNamesTheElementsByTheirClassesAndReadsThemBack) {
  CEleList stored;
  auto* pBefehl = new CEle_Befehl;
  pBefehl->m_bAlwaysActive = 1;
  auto* pLine = new CTopEleLeitung;
  pLine->m_points = {{1, 2}, {3, 4}};
  auto* pStrand = new CTopEleStrang;
  pStrand->m_nSymbolPos = 77;
  stored.AddTail(pBefehl);
  stored.AddTail(pLine);
  stored.AddTail(pStrand);
  const Bytes bytes = Stored([&](CArchive& ar) { SerializeElementList(ar, stored); });
  CEleList loaded;
  Loaded(bytes, [&](CArchive& ar) { SerializeElementList(ar, loaded); });
  ASSERT_EQ(loaded.GetCount(), 3);
  POSITION pos = loaded.GetHeadPosition();
  auto* pBefehlRead = dynamic_cast<CEle_Befehl*>(loaded.GetNext(pos));
  auto* pLineRead = dynamic_cast<CTopEleLeitung*>(loaded.GetNext(pos));
  auto* pStrandRead = dynamic_cast<CTopEleStrang*>(loaded.GetNext(pos));
  ASSERT_NE(pBefehlRead, nullptr);
  ASSERT_NE(pLineRead, nullptr);
  ASSERT_NE(pStrandRead, nullptr);
  EXPECT_EQ(pBefehlRead->m_bAlwaysActive, 1);
  EXPECT_EQ(dynamic_cast<CTopEleStrang*>(pLineRead), nullptr);
  EXPECT_EQ(pLineRead->m_points, pLine->m_points);
  EXPECT_EQ(pStrandRead->m_nSymbolPos, 77);
  for (CEleList* pList : {&stored, &loaded})
    for (POSITION at = pList->GetHeadPosition(); at != nullptr;) delete pList->GetNext(at);
}
