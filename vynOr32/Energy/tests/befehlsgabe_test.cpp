// The command features' start: the button class, the element type of the command element with its class, name
// and cursor, the settings' defaults and that the values held are the defaults of the reads,
// and nothing registered or read without the screen-type registry.
#include "vynor/Energy/Befehlsgabe.h"

#include <gtest/gtest.h>

#include "platform/ui.h"

#include "vynor/Dynele32/EleTypeTable.h"
#include "vynor/Energy/EleBefehl.h"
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
