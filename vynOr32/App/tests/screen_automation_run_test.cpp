// The screen and element automation objects in the running application on the demo project,
// reached through IDispatch only as a script reaches them: application, project, its screens
// collection, the open start screen, its elements and their linked variables; moving an
// element repaints the area it left and the one it takes.
#include <gtest/gtest.h>

#include "../../Projekt/tests/ProjektRTTesting.h"
#include "../../Treiber/tests/DispTesting.h"
#include "AppTesting.h"
#include "RunTesting.h"
#include "demo/DemoProject.h"
#include "platform/kernel_paths.h"
#include "platform/ui_display.h"
#include "vynor/App/VynorApp.h"
#include "vynor/RiDira32/VBApplication.h"

namespace {

using treiber_test::CallByName;
using treiber_test::DispResult;

QV_CVariant Answer(IDispatch* pDispatch, const char16_t* pszName, const std::vector<QV_CVariant>& args = {}) {
  DispResult result;
  CallByName(pDispatch, pszName, DISPATCH_METHOD | DISPATCH_PROPERTYGET, args, result);
  EXPECT_EQ(result.hr, S_OK) << vyn::Utf16ToUtf8(pszName);
  return QV_CVariant(result.value);
}

// The object a member answers; the caller's variant keeps it alive.
IDispatch* Member(IDispatch* pDispatch, const char16_t* pszName, const std::vector<QV_CVariant>& args = {}) {
  const QV_CVariant value = Answer(pDispatch, pszName, args);
  return value.vt == VT_DISPATCH ? value.pdispVal : nullptr;
}

// The demo's blue rectangle, the first element of the start screen.
constexpr COLORREF kBlue = RGB(0, 120, 215);

class ScreenAutomationRun : public ::testing::Test {
 protected:
  void SetUp() override {
    CDemoProject demo = MakeDemoProject(m_folder);
    demo.screens.front().dwOpenFunction = 0;
    ASSERT_TRUE(WriteProjectFolder(demo));
    ASSERT_TRUE(WriteDemoSettings(vyn::ProgramFolder() + "/VYNOR6.INI", m_folder));
    ASSERT_TRUE(m_app.InitInstance());
    ASSERT_TRUE(app_test::PumpUntil([] { return app_test::FindScreenView(u"Start") != nullptr; }));
  }
  void TearDown() override { app_test::CloseApp(m_app); }

  IDispatch* Project() const {
    IDispatch* pProjects = Member(m_app.GetApplicationObject()->GetIDispatch(FALSE), u"Projects");
    return pProjects != nullptr ? Member(pProjects, u"Item", {QV_CVariant(0)}) : nullptr;
  }
  // The display's pixel at a point of the start screen's window.
  static COLORREF ScreenPixel(CPoint point) {
    CBildView* pView = app_test::FindScreenView(u"Start");
    pView->ZoomPoint(point);
    pView->ClientToScreen(&point);
    return vyn::FramePixel(point.x, point.y);
  }

  projekt_test::Display m_display;
  projekt_test::RTRoot m_root;
  const CString m_folder = u"\\DEMO\\";
  app_test::ProgramSettings m_settings{"[TERMINAL]\r\nCLIENT=1\r\n"};
  CVynorApp m_app;
};

}  // namespace

TEST_F(ScreenAutomationRun, AScriptReachesTheOpenStartScreenItsElementsAndTheirVariables) {
  IDispatch* pProject = Project();
  ASSERT_NE(pProject, nullptr);
  IDispatch* pPictures = Member(pProject, u"DynPictures");
  ASSERT_NE(pPictures, nullptr);
  IDispatch* pStart = Member(pPictures, u"Item", {QV_CVariant(u"Start")});
  ASSERT_NE(pStart, nullptr);
  EXPECT_EQ(Member(pStart, u"Parent"), pPictures);
  EXPECT_NE(Answer(pStart, u"Online").boolVal, VARIANT_FALSE);
  EXPECT_EQ(Answer(pStart, u"Hide").boolVal, VARIANT_FALSE);
  EXPECT_EQ(std::u16string(Answer(pStart, u"Template").bstrVal), u"_Main");

  IDispatch* pElements = Member(pStart, u"Elements");
  ASSERT_NE(pElements, nullptr);
  const LONG nCount = Answer(pElements, u"Count").lVal;
  ASSERT_GT(nCount, 1);
  // The first process-linked element answers its variables by position and by name.
  IDispatch* pVariable = nullptr;
  for (LONG i = 0; i < nCount && pVariable == nullptr; ++i) {
    IDispatch* pElement = Member(pElements, u"Item", {QV_CVariant(i)});
    ASSERT_NE(pElement, nullptr) << i;
    EXPECT_EQ(Member(pElement, u"Parent"), pElements);
    if (Answer(pElement, u"CountVariable").lVal == 0) continue;
    pVariable = Member(pElement, u"ItemVariable", {QV_CVariant(0)});
    ASSERT_NE(pVariable, nullptr);
    const QV_CVariant name = Answer(pVariable, u"DynProperties", {QV_CVariant(u"Name")});
    ASSERT_EQ(name.vt, VT_BSTR);
    EXPECT_EQ(Member(pElement, u"ItemVariable", {QV_CVariant(name.bstrVal)}), pVariable);
  }
  EXPECT_NE(pVariable, nullptr) << "the start screen shows process values";
}

TEST_F(ScreenAutomationRun, MovingAnElementRepaintsTheAreaItLeftAndTheOneItTakes) {
  IDispatch* pStart = Member(Member(Project(), u"DynPictures"), u"Item", {QV_CVariant(u"Start")});
  ASSERT_NE(pStart, nullptr);
  IDispatch* pShape = Member(Member(pStart, u"Elements"), u"Item", {QV_CVariant(0)});
  ASSERT_NE(pShape, nullptr);
  const CRect was(Answer(pShape, u"Left").lVal, Answer(pShape, u"Top").lVal, Answer(pShape, u"Right").lVal,
                  Answer(pShape, u"Bottom").lVal);
  ASSERT_TRUE(app_test::PumpUntil([&] { return ScreenPixel(was.CenterPoint()) == kBlue; }));
  // Down to a strip along its bottom left, where nothing lies above it: its centre shows the
  // screen behind it again.
  const CRect now(was.left, was.bottom - was.Height() / 4, was.left + was.Width() / 2, was.bottom);
  Answer(pShape, u"Move", {QV_CVariant(now.left), QV_CVariant(now.top), QV_CVariant(now.right), QV_CVariant(now.bottom)});
  EXPECT_EQ(Answer(pShape, u"Right").lVal, now.right);
  EXPECT_TRUE(app_test::PumpUntil(
      [&] { return ScreenPixel(was.CenterPoint()) != kBlue && ScreenPixel(now.CenterPoint()) == kBlue; }));
}
