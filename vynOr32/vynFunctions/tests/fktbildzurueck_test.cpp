// The screen-back function: its record, its frame list as text, and how it walks the screen
// history against a recording main window.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../../Dynele32/tests/DynEleVarTesting.h"
#include "../../../platform/tests/framework_throws.h"
#include "../../Projekt/tests/TestMainWindow.h"
#include "BildFktTesting.h"
#include "MsgBoxTesting.h"
#include "qvtools/QV_Serialize.h"
#include "vynor/Users/UserListe.h"
#include "vynor/Projekt/PictureInfo.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/vynFunctions/FktBild.h"
#include "vynor/vynFunctions/FktBildZurueck.h"
#include "vynor/vynFunctions/FktListe.h"

using bildfkt_test::Layout;

namespace {

// The screens the main window was asked to open by name, and whether the back navigation was on.
struct Opened {
  CString name;
  BOOL bBackNavigation;
};
std::vector<Opened> g_opened;
// The screen shown in the frame: replaced by each opening, whose document then closes.
CProjekt* g_pShownProjekt = nullptr;
CString g_strShown;

void CopyText(char16_t* pszTarget, std::size_t nSize, const CString& text) {
  for (std::size_t i = 0; i + 1 < nSize && i < static_cast<std::size_t>(text.GetLength()); ++i)
    pszTarget[i] = text[static_cast<int>(i)];
}

// The document of a screen in frame "_F" closes, as when its frame shows another screen.
void CloseScreen(CProjekt* pProjekt, const CString& strName) {
  CBildDoc doc(pProjekt, nullptr, nullptr);
  CopyText(doc.m_ScreenRecord.szName, std::size(doc.m_ScreenRecord.szName), strName);
  CopyText(doc.m_ScreenRecord.szFourthName, std::size(doc.m_ScreenRecord.szFourthName), u"_F");
  doc.RecordHistory(0);
}

LRESULT CALLBACK OpeningProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  if (nMsg != WM_USER + 249) return DefWindowProc(hWnd, nMsg, wParam, lParam);
  g_opened.push_back({reinterpret_cast<LPCWSTR>(lParam), IsBildBackNavigation()});
  if (g_pShownProjekt != nullptr) CloseScreen(g_pShownProjekt, g_strShown);
  g_strShown = reinterpret_cast<LPCWSTR>(lParam);
  return 1;
}

const char16_t kNoPath[] = u"Back is not possible as there is no screen path yet.";

class FktBildZurueckTest : public dynele_test::LinkTest {
 protected:
  CWinApp app{u"backtest"};
  std::unique_ptr<CProjektRT, dynele_test::LinkTest::Entered> line = MakeLine();
  CBildHistoryList history;
  CFktListe functions{plant.get()};

  void SetUp() override {
    LinkTest::SetUp();
    g_opened.clear();
    SetBildHistoryList(&history);
    plant->SetFktListe(&functions);
    for (const char16_t* pszScreen : {u"A", u"B", u"C"}) AddScreen(plant.get(), pszScreen, u"_F");
    AddScreen(plant.get(), u"G", u"_G");
  }
  void TearDown() override {
    plant->SetFktListe(nullptr);
    SetBildHistoryList(nullptr);
    LinkTest::TearDown();
  }

  std::unique_ptr<CProjektRT, dynele_test::LinkTest::Entered> MakeLine() {
    root.write(projekt_test::IniPathOf("Line"), projekt_test::ProjectIni(projekt_test::kGuidTextB, 6500));
    std::unique_ptr<CProjektRT, Entered> projekt(new CProjektRT(u"Line", u"\\Line\\", FALSE));
    BOOL out = FALSE;
    EXPECT_TRUE(projekt->CheckVersion(FALSE, out));
    CProjektListe::Get().AddProjekt(projekt.get());
    return projekt;
  }

  static void AddScreen(CProjekt* pProjekt, const char16_t* pszName, const char16_t* pszFrame) {
    auto* pInfo = new CPictureInfo;
    pInfo->SetName(pszName);
    pInfo->SetDisplayName(pszName);
    pInfo->SetThirdName(pszFrame);
    pProjekt->GetPictureInfos()->AddInfo(pInfo);
  }
  void Record(CProjekt* pProjekt, const char16_t* pszScreen, DWORD dwFktNr = 0) {
    history.AddTail(new CBildHistoryEntry(pProjekt, dwFktNr, pszScreen, 0));
  }
  CFktBildZurueck Back(const char16_t* pszFrames) {
    CFktBildZurueck function(plant.get());
    function.SetTemplatesText(pszFrames);
    return function;
  }
  // Executes, answering the message box that says there is no screen path; whether it came.
  bool ExecuteExpectingNoPath(CFktBildZurueck& function) {
    msgbox_test::Operator op(kNoPath, nullptr, msgbox_test::PressKey(VK_RETURN));
    EXPECT_FALSE(function.Execute(nullptr, nullptr));
    return op.found();
  }
  std::vector<CString> Opens() const {
    std::vector<CString> names;
    for (const Opened& o : g_opened) {
      EXPECT_TRUE(o.bBackNavigation);
      names.push_back(o.name);
    }
    return names;
  }
};

}  // namespace

TEST_F(FktBildZurueckTest, StoresItsFramesFrom6000Point2On) {
  CFktBildZurueck function = Back(u"_F;_G;");
  function.SetFktNr(7);
  function.SetName(u"Ab");
  const Bytes expected = Layout()
                             .Tag(6500, 4).Dword(7).Byte(1).Text(u"Ab").Dword(0).Tag(6500, 1).Dword(0).Word(0)
                             .Tag(6500, 2).Word(2).Text(u"_F").Text(u"_G");
  const Bytes stored = Stored([&](CArchive& ar) {
    QV_CSerialize context(&ar, plant.get(), projekt_test::kGuidA, 6500);
    function.Serialize(ar);
  });
  ASSERT_EQ(stored, expected);

  auto load = [&](const Bytes& bytes, CFktBildZurueck& loaded) {
    Loaded(bytes, [&](CArchive& ar) {
      QV_CSerialize context(&ar, plant.get(), projekt_test::kGuidA, 6500);
      loaded.Serialize(ar);
    });
  };
  CFktBildZurueck loaded(plant.get());
  load(expected, loaded);
  EXPECT_EQ(loaded.GetTemplatesText(), u"_F;_G;");
  // An older record has no frame list: what follows its tag is not read.
  const Bytes base(expected.begin(), expected.end() - 22);
  load(Layout().Append(base).Tag(6000, 1).Word(0x5AA5), loaded);
  EXPECT_EQ(loaded.GetTemplatesText(), u"");
  for (std::size_t n = 0; n < expected.size(); ++n) {
    CFktBildZurueck partial(plant.get());
    EXPECT_TRUE(Throws<CArchiveException>([&] { load(Bytes(expected.begin(), expected.begin() + n), partial); })) << n;
  }
}

TEST_F(FktBildZurueckTest, TheFrameTextSplitsAtEverySemicolon) {
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"A;B", u"A;B;"}, {u"A;;B", u"A;;B;"}, {u"A;", u"A;"}, {u"", u""}, {u";", u";"},
  };
  for (const auto& [pszWritten, pszRead] : cases) {
    CFktBildZurueck function = Back(pszWritten);
    EXPECT_EQ(function.GetTemplatesText(), pszRead) << CStringA(pszWritten).GetString();
  }
  EXPECT_EQ(Back(u"A;;B").GetTemplates().GetCount(), 3);

  CString text;
  EXPECT_TRUE(Back(u"").GetParamText(text));
  EXPECT_EQ(text, u"???");
  CFktBildZurueck framed = Back(u"_F");
  EXPECT_TRUE(framed.GetParamText(text));
  EXPECT_EQ(text, u"[...]");
  CFktBildZurueck copy(framed);
  EXPECT_EQ(copy.GetTemplatesText(), u"_F;");
  std::unique_ptr<CFktBase> pMade(XCFktBase::Create(plant.get(), FKT_TYPE_LAST_PICTURE, FALSE));
  ASSERT_NE(dynamic_cast<CFktBildZurueck*>(pMade.get()), nullptr);
  EXPECT_EQ(pMade->GetExecFlags(), FKT_EXEC_ACTUAL);
  EXPECT_EQ(pMade->GetPriority(), 1);
}

TEST_F(FktBildZurueckTest, WalksBackThroughTheScreensOfItsFrames) {
  projekt_test::TestMainWindow main(u"BackMain", OpeningProc);
  app.m_pMainWnd = &main.wnd();
  Record(plant.get(), u"A");
  Record(plant.get(), u"G");  // another frame: passed over and dropped
  Record(plant.get(), u"B");
  CFktBildZurueck back = Back(u"_F");
  EXPECT_TRUE(back.Execute(nullptr, nullptr));
  EXPECT_EQ(Opens(), std::vector<CString>{u"B"});
  EXPECT_TRUE(back.Execute(nullptr, nullptr));
  EXPECT_EQ(Opens(), (std::vector<CString>{u"B", u"A"}));
  EXPECT_FALSE(IsBildBackNavigation());
  EXPECT_TRUE(history.IsEmpty());
  EXPECT_TRUE(ExecuteExpectingNoPath(back));
  app.m_pMainWnd = nullptr;
}

TEST_F(FktBildZurueckTest, WithALimitOfTwoItStepsBackTwiceWithoutRecordingTheScreensItLeaves) {
  // The limit is read once, by the first recording of this program.
  root.write(projekt_test::IniPathOf("Plant"),
             projekt_test::ProjectIni(projekt_test::kGuidTextA, 6500) + "[FUNKTIONEN]\r\nZURUECK_ANZAHL=2\r\n");
  projekt_test::TestMainWindow main(u"BackMain3", OpeningProc);
  app.m_pMainWnd = &main.wnd();
  for (const char16_t* pszScreen : {u"A", u"B", u"C"}) CloseScreen(plant.get(), pszScreen);
  EXPECT_EQ(history.GetCount(), 2);
  g_pShownProjekt = plant.get();
  g_strShown = u"D";
  CFktBildZurueck back = Back(u"_F");
  EXPECT_TRUE(back.Execute(nullptr, nullptr));
  EXPECT_TRUE(back.Execute(nullptr, nullptr));
  EXPECT_EQ(Opens(), (std::vector<CString>{u"C", u"B"}));
  EXPECT_TRUE(ExecuteExpectingNoPath(back));
  g_pShownProjekt = nullptr;
  app.m_pMainWnd = nullptr;
}

TEST_F(FktBildZurueckTest, DiscardsWhatDoesNotMatchAndSaysSo) {
  projekt_test::TestMainWindow main(u"BackMain2", OpeningProc);
  app.m_pMainWnd = &main.wnd();
  struct Case {
    const char* name;
    const char16_t* pszFrames;
    bool bProjectOnly;
  };
  const Case cases[] = {
      {"empty frame list", u"", false},
      {"entries of another project with PROJECTONLY", u"_F", true},
  };
  AddScreen(line.get(), u"A", u"_F");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    root.write(projekt_test::IniPathOf("Plant"), projekt_test::ProjectIni(projekt_test::kGuidTextA, 6500) +
                                                    (c.bProjectOnly ? "[FUNKTIONEN]\r\nPROJECTONLY=1\r\n" : ""));
    Record(plant.get(), c.bProjectOnly ? u"Missing" : u"A");  // a screen that no longer exists
    Record(line.get(), u"A");
    CFktBildZurueck back = Back(c.pszFrames);
    EXPECT_TRUE(ExecuteExpectingNoPath(back));
    EXPECT_TRUE(history.IsEmpty());
    EXPECT_TRUE(g_opened.empty());
  }
  app.m_pMainWnd = nullptr;
}

TEST_F(FktBildZurueckTest, AnEntryByFunctionMatchesThroughItsScreenSwitchFunction) {
  auto* pSwitch = new CFktBild(plant.get(), FKT_TYPE_PICTURE);
  pSwitch->SetFktNr(5);
  pSwitch->GetBildumschaltung().SetPicture(u"B");
  ASSERT_TRUE(functions.AddFkt(5, pSwitch));
  auto* pClose = new CFktBild(plant.get(), FKT_TYPE_CLOSE_PICTURE);
  pClose->GetBildumschaltung().SetPicture(u"B");
  ASSERT_TRUE(functions.AddFkt(6, pClose));
  CFktBildZurueck back = Back(u"_F");
  // No longer a screen switch, or gone: discarded; the screen switch matches (how it runs
  // again is shown with the screen types registered, beside the screen-switch tests).
  Record(plant.get(), u"", 5);
  Record(plant.get(), u"", 6);
  Record(plant.get(), u"", 9);
  EXPECT_TRUE(back.Execute(nullptr, nullptr));
  EXPECT_TRUE(history.IsEmpty());
}

TEST_F(FktBildZurueckTest, WithoutAHistoryItFails) {
  SetBildHistoryList(nullptr);
  CFktBildZurueck back = Back(u"_F");
  EXPECT_FALSE(back.Execute(nullptr, nullptr));
}

TEST_F(FktBildZurueckTest, AUserWithoutTheActionsLevelIsRefusedAndNothingIsTaken) {
  CUserListe users(plant.get());
  users.SetActionLevel(USER_ACTION_SCREEN_BACK, 2);
  users.SetActionLevel(USER_ACTION_SCREEN_SELECT, 2);
  plant->WriteProfileString(u"SYSTEMTREIBER", u"WISCHER_BOXEN", u"0", FALSE);
  plant->SetUserListe(&users);
  Record(plant.get(), u"A");
  CFktBildZurueck back = Back(u"_F");
  EXPECT_FALSE(back.Execute(nullptr, nullptr));
  EXPECT_EQ(history.GetCount(), 1);
  CFktBild chosen(plant.get(), FKT_TYPE_CLOSE_PICTURE);
  chosen.GetBildumschaltung().SetFlags(QV_CBildumschaltung::FLAG_FILTER_RT);
  EXPECT_FALSE(chosen.Execute(nullptr, nullptr));
  plant->SetUserListe(nullptr);
}
