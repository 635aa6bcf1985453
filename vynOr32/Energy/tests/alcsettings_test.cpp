// The line colouring's settings: the defaults of a project without them, configured tables
// that keep what they say, the keys and defaults asked of the project, and the write-back.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "../../Projekt/tests/ProjektTesting.h"
#include "vynor/Energy/ALCSettings.h"

namespace {

using projekt_test::ProjectIni;
using projekt_test::ProjektRoot;

std::string Utf8(const CString& text) { return vyn::Utf16ToUtf8(text.GetString()); }

std::vector<DWORD> Values(const CDWordArray& array) {
  std::vector<DWORD> values;
  for (INT_PTR i = 0; i < array.GetSize(); ++i) values.push_back(array[i]);
  return values;
}

std::vector<std::string> Names(const CALCSettings& settings) {
  std::vector<std::string> names;
  for (INT_PTR i = 0; i < settings.m_names.GetSize(); ++i) names.push_back(Utf8(settings.m_names[i]));
  return names;
}

constexpr DWORD Entry(WORD wNumber, WORD wMode) { return static_cast<DWORD>(wNumber) << 16 | wMode; }

const std::vector<DWORD> kDefaultInterlockings = {Entry(900, 1), Entry(903, 1), Entry(905, 1), Entry(906, 1),
                                                  Entry(907, 1)};

class ALCSettingsTest : public ::testing::Test {
 protected:
  ProjektRoot root;

  ProjektRoot::Projekt Make(const std::string& settings) {
    return root.Make("P1", "P1", ProjectIni(projekt_test::kGuidTextA, 6500) + settings);
  }
};

}  // namespace

TEST_F(ALCSettingsTest, WithoutAnyEntryTheTablesHoldTheTenFixedSourcesAndTheFiveInterlockings) {
  auto projekt = Make("");
  CALCSettings settings(projekt.get());
  settings.LoadSave(TRUE);
  EXPECT_EQ(Names(settings), (std::vector<std::string>{"UNDEFINED", "GROUND FAULT", "SHORT FAULT", "GROUNDED",
                                                       "SYSSOURCE4", "SYSSOURCE5", "SYSSOURCE6", "SYSSOURCE7",
                                                       "SYSSOURCE8", "SYSSOURCE9"}));
  const std::vector<DWORD> colours = {0, 0xFF00, 0xFF, 0xFFFF, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(Values(settings.m_colours), colours);
  EXPECT_EQ(Values(settings.m_backgrounds), colours);
  EXPECT_EQ(Values(settings.m_priorities), (std::vector<DWORD>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(Values(settings.m_interlockings), kDefaultInterlockings);
  EXPECT_EQ(settings.GetGroundFaultMode(), tpALCGroundFaultModePart);
  for (WORD wNumber : {900, 903, 905, 906, 907}) EXPECT_TRUE(settings.IsInterlockingActive(wNumber)) << wNumber;
  EXPECT_FALSE(settings.IsInterlockingActive(908));
}

TEST_F(ALCSettingsTest, AConfiguredSourceTableGetsNoDefaultsAndAConfiguredModeStays) {
  auto projekt = Make(
      "[ALC]\r\nSOURCE_CNT=12\r\nSOURCE_NAME11=Feed\r\nSOURCE_COLOUR11=255\r\nSOURCE_BACKGROUND11=16711680\r\n"
      "SOURCE_PRIORITY0=40\r\nSOURCE_PRIORITY11=-2\r\nGROUNDFAULTMODE=1\r\n"
      "[ALC_TOP]\r\nINTER_CNT=2\r\nINTER_NO0=903\r\nINTER_MODE0=0\r\nINTER_NO1=66442\r\nINTER_MODE1=65538\r\n");
  CALCSettings settings(projekt.get());
  settings.LoadSave(TRUE);
  std::vector<std::string> names(12);
  names[11] = "Feed";
  EXPECT_EQ(Names(settings), names);
  std::vector<DWORD> colours(12, 0), backgrounds(12, 0);
  colours[11] = 0xFF;
  backgrounds[11] = 0xFF0000;
  EXPECT_EQ(Values(settings.m_colours), colours);
  EXPECT_EQ(Values(settings.m_backgrounds), backgrounds);
  EXPECT_EQ(Values(settings.m_priorities), (std::vector<DWORD>{40, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0xFFFFFFFE}));
  // 66442 and 65538 keep their low 16 bits: 906 with mode 2; 903 is not appended again.
  EXPECT_EQ(Values(settings.m_interlockings),
            (std::vector<DWORD>{Entry(903, 0), Entry(906, 2), Entry(900, 1), Entry(905, 1), Entry(907, 1)}));
  EXPECT_FALSE(settings.IsInterlockingActive(903));
  WORD wMode = 0;
  ASSERT_TRUE(settings.GetInterlockingMode(906, wMode));
  EXPECT_EQ(wMode, ALC_INTERLOCK_MODE_LOCKED);
  EXPECT_EQ(settings.GetGroundFaultMode(), tpALCGroundFaultModeFull);
}

TEST_F(ALCSettingsTest, AShortTableIsCompletedUpToTheFixedEntriesAndLoadingAgainStartsAfresh) {
  auto projekt = Make("[ALC]\r\nSOURCE_CNT=2\r\nSOURCE_NAME0=Mine\r\nSOURCE_COLOUR0=7\r\n");
  CALCSettings settings(projekt.get());
  settings.LoadSave(TRUE);
  settings.LoadSave(TRUE);
  ASSERT_EQ(settings.m_names.GetSize(), 10);
  EXPECT_EQ(Utf8(settings.m_names[0]), "Mine");
  EXPECT_EQ(Utf8(settings.m_names[1]), "");
  EXPECT_EQ(Utf8(settings.m_names[2]), "SHORT FAULT");
  EXPECT_EQ(settings.m_colours[0], 7u);
  EXPECT_EQ(settings.m_colours[3], 0xFFFFu);
  EXPECT_EQ(Values(settings.m_interlockings), kDefaultInterlockings);
}

namespace {

// A project whose settings are a table of (section, key) texts; it records what is asked.
class AskedProjekt : public CProjekt {
 public:
  AskedProjekt() : CProjekt(u"Asked", u"\\Asked\\", FALSE) {}
  void GetProfileString(CString& result, LPCWSTR pszSection, LPCWSTR pszKey, LPCWSTR pszDefault,
                        BOOL bGlobal) const override {
    asked.emplace_back(Utf8(pszSection), Utf8(pszKey), Utf8(pszDefault), bGlobal);
    const auto found = texts.find({Utf8(pszSection), Utf8(pszKey)});
    result = found != texts.end() ? CString(vyn::Utf8ToUtf16(found->second).c_str()) : CString(pszDefault);
  }

  std::map<std::pair<std::string, std::string>, std::string> texts;
  mutable std::vector<std::tuple<std::string, std::string, std::string, BOOL>> asked;
};

}  // namespace

TEST(ALCSettingsKeys, EveryKeyIsAskedInOrderWithItsDefaultFromBothSettingsFiles) {
  AskedProjekt projekt;
  projekt.texts = {{{"ALC", "SOURCE_CNT"}, "2"}, {{"ALC_TOP", "INTER_CNT"}, "1"}};
  CALCSettings settings(&projekt);
  settings.LoadSave(TRUE);
  using Asked = std::tuple<std::string, std::string, std::string, BOOL>;
  const std::vector<Asked> expected = {
      {"ALC", "SOURCE_CNT", "0", FALSE},        {"ALC", "SOURCE_NAME0", "", FALSE},
      {"ALC", "SOURCE_COLOUR0", "0", FALSE},    {"ALC", "SOURCE_BACKGROUND0", "0", FALSE},
      {"ALC", "SOURCE_PRIORITY0", "0", FALSE},  {"ALC", "SOURCE_NAME1", "", FALSE},
      {"ALC", "SOURCE_COLOUR1", "0", FALSE},    {"ALC", "SOURCE_BACKGROUND1", "0", FALSE},
      {"ALC", "SOURCE_PRIORITY1", "1", FALSE},  {"ALC_TOP", "INTER_CNT", "0", FALSE},
      {"ALC_TOP", "INTER_NO0", "0", FALSE},     {"ALC_TOP", "INTER_MODE0", "0", FALSE},
      {"ALC", "GROUNDFAULTMODE", "0", FALSE},
  };
  EXPECT_EQ(projekt.asked, expected);
}

TEST_F(ALCSettingsTest, SavingWritesTheTablesBackAsDecimalKeys) {
  auto projekt = Make("");
  CALCSettings settings(projekt.get());
  settings.LoadSave(TRUE);
  settings.m_names.Add(u"Feed");
  settings.m_colours.Add(0xFF);
  settings.m_backgrounds.Add(0x80);
  settings.m_priorities.Add(10);
  ASSERT_TRUE(settings.SetSourceColours(3, 0x10, 0x20));
  EXPECT_FALSE(settings.SetSourceColours(11, 1, 2));
  EXPECT_FALSE(settings.SetSourceColours(-1, 1, 2));
  settings.LoadSave(FALSE);
  const std::string ini = root.read(projekt_test::IniPathOf("P1"));
  for (const char* pszLine : {"SOURCE_CNT=11", "SOURCE_NAME10=Feed", "SOURCE_COLOUR10=255", "SOURCE_BACKGROUND10=128",
                              "SOURCE_PRIORITY10=10", "SOURCE_COLOUR3=16", "SOURCE_BACKGROUND3=32", "INTER_CNT=5",
                              "INTER_NO4=907", "INTER_MODE4=1", "GROUNDFAULTMODE=0"})
    EXPECT_NE(ini.find(pszLine), std::string::npos) << pszLine;

  CALCSettings again(projekt.get());
  again.LoadSave(TRUE);
  EXPECT_EQ(Names(again), Names(settings));
  EXPECT_EQ(Values(again.m_colours), Values(settings.m_colours));
  EXPECT_EQ(Values(again.m_backgrounds), Values(settings.m_backgrounds));
  EXPECT_EQ(Values(again.m_priorities), Values(settings.m_priorities));
  EXPECT_EQ(Values(again.m_interlockings), kDefaultInterlockings);
}
