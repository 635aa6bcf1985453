// The screen-switch function: its record at each version with its filter, the window commands
// it sends to a recording main window, its parameter text, copies and the factory rows.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "../../Dynele32/tests/DynEleVarTesting.h"
#include "../../../platform/tests/framework_throws.h"
#include "../../Projekt/tests/TestMainWindow.h"
#include "BildFktTesting.h"
#include "qvtools/QV_Serialize.h"
#include "vynor/MainFrame/BildTypMap.h"
#include "vynor/Projekt/PictureInfo.h"
#include "vynor/Prop/PropEntryNode.h"
#include "vynor/Screens/BildFilter.h"
#include "vynor/Screens/MonitorAdmin.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Screens/ScreensTexts.h"
#include "vynor/vynFunctions/FktAlarm.h"
#include "vynor/vynFunctions/FktBild.h"
#include "vynor/vynFunctions/FktBildZurueck.h"
#include "vynor/vynFunctions/FktListe.h"
#include "vynor/vynFunctions/FktQueue.h"

using bildfkt_test::Layout;

// A filter with one field, entered at run time when asked to.
class CTestBildFilter : public CBildFilter {
  // Gives the class the runtime class that CreateFilter takes in these tests and that the screen
  // type registry below hands out, so a filter can be made without naming its C++ type.
  DECLARE_SERIAL(CTestBildFilter)

 public:
  // The base writes its version tag first and the value follows, so a stored filter is 8 bytes: 4
  // for the tag and 4 for the DWORD. The blob lengths in the expected records rest on this.
  void Serialize(CArchive& ar) override {
    CBildFilter::Serialize(ar);
    if (ar.IsStoring())
      ar << m_dwValue;
    else
      ar >> m_dwValue;
  }
  // The cast is unchecked, so pOther must be a CTestBildFilter. The copies below meet this because
  // a copied function gets a filter of the source filter's own class.
  void Assign(const CBildFilter* pOther) override {
    CBildFilter::Assign(pOther);
    m_dwValue = static_cast<const CTestBildFilter*>(pOther)->m_dwValue;
  }
  // TRUE stands for a filter that wants input at run time, which lifts a screen switch from
  // priority 1 to 2.
  BOOL IsInputRT() override { return m_bInputRT; }

  DWORD m_dwValue = 0;
  BOOL m_bInputRT = FALSE;
};
IMPLEMENT_SERIAL(CTestBildFilter, CBildFilter, 0)

namespace {

// What the recording main window saw of one command.
struct Command {
  WPARAM nId;
  LPARAM lArgument;
  bool bHadPoint;
};
// Globals, because a window procedure is a plain function and has no test object to write to.
std::vector<Command> g_commands;
// What the main window answers to a command. Execute turns 0 into FALSE.
LRESULT g_lAnswer = 1;
// Copied while the command runs, since the function behind it may be a temporary copy that must
// not be read later through the recorded address.
SHORT g_lastMonitor = 0;

// Takes the lParam of every WM_COMMAND for a CFktBild or null, so it suits just the screen
// commands. A command with another pointer in lParam would be misread here.
LRESULT CALLBACK RecordingProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  if (nMsg != WM_COMMAND) return DefWindowProc(hWnd, nMsg, wParam, lParam);
  const auto* pFkt = reinterpret_cast<const CFktBild*>(lParam);
  // The popup point has to be looked at now: once Execute returns it is null again, and the stored
  // address alone could not show that it was set.
  g_commands.push_back({wParam, lParam, pFkt != nullptr && pFkt->GetPopupPoint() != nullptr});
  if (pFkt != nullptr) g_lastMonitor = pFkt->GetCallerMonitor();
  return g_lAnswer;
}

// The function base at 6500: number 7, flags 1, name "Ab", no reserve, property block, no links.
Layout BasePart() {
  // A function compared with these bytes must carry number 7 and the name "Ab", or the comparison
  // already differs in the base part.
  return Layout().Tag(6500, 4).Dword(7).Byte(1).Text(u"Ab").Dword(0).Tag(6500, 1).Dword(0).Word(0);
}

// The oldest parameter block: screen "P", monitor 4.
Layout OldestBlock() { return Layout().Word(1).Text(u"").Text(u"P").Word(4).Word(0).Null().Null(); }

// Fixture without a screen type registry. A function therefore finds no filter class by itself
// here, and tests that need a filter make it with CreateFilter.
class FktBildTest : public dynele_test::LinkTest {
 protected:
  // Execute looks for the main window in this application object. Its m_pMainWnd is null until a
  // test sets it.
  CWinApp app{u"fktbildtest"};

  void SetUp() override {
    LinkTest::SetUp();
    // The recording globals outlive a single test, so commands or a 0 answer left by an earlier
    // one would show up in the next.
    g_commands.clear();
    g_lAnswer = 1;
  }

  static CFktBild Named(CProjekt* pProjekt, BYTE byType) {
    CFktBild function(pProjekt, byType);
    function.SetFktNr(7);
    function.SetName(u"Ab");
    return function;
  }
  Bytes Store(CFktBild& function) {
    return Stored([&](CArchive& ar) {
      // The context tells the record code the project, the GUID and version 6500. It must be alive
      // on the archive while Serialize runs, hence the local before the call.
      QV_CSerialize context(&ar, plant.get(), projekt_test::kGuidA, 6500);
      function.Serialize(ar);
    });
  }
  // Reads the function, then the WORD that follows it.
  WORD Load(CFktBild& function, const Bytes& bytes) {
    // The trailing WORD shows that Serialize took exactly its own bytes. One byte too many or too
    // few and the marker 0x5AA5 would come out as something else, or the read would run past the
    // end.
    WORD wAfter = 0;
    Loaded(bytes, [&](CArchive& ar) {
      QV_CSerialize context(&ar, plant.get(), projekt_test::kGuidA, 6500);
      function.Serialize(ar);
      ar >> wAfter;
    });
    return wAfter;
  }
};

}  // namespace

// Pins the current layout byte by byte, reads it back, and then cuts the record at every length to
// see that a short one raises.
TEST_F(FktBildTest, StoresItsRecordWithTheFilterInABlobAndReadsItBack) {
  CFktBild function(plant.get(), FKT_TYPE_CLOSE_PICTURE);
  function.SetFktNr(7);
  function.SetName(u"Ab");
  function.GetBildumschaltung().SetPicture(u"P");
  // Negative monitor numbers are choices, not indexes: -2 is the calling monitor in the parameter
  // text. In the record it is the 16-bit pattern 0xFFFE.
  function.GetBildumschaltung().SetMonitor(-2);
  function.SetCallerMonitor(3);
  function.SetText(u"T");
  ASSERT_TRUE(function.CreateFilter(plant.get(), RUNTIME_CLASS(CTestBildFilter)));
  static_cast<CTestBildFilter*>(function.GetFilter())->m_dwValue = 0xA1B2C3D4;
  // The function's own tag 6500/3 is followed by the parameter block with its separate tag 6500/7,
  // then type, caller monitor 3, a byte, the text and the filter. The filter comes last behind its
  // length: 4 bytes of tag plus 4 of value give Dword(8).
  const Bytes expected = BasePart()
                             .Tag(6500, 3)
                             .Tag(6500, 7).Text(u"").Text(u"P").Text(u"").Word(0xFFFE).Word(0).Null().Null()
                             .Dword(0).Null().Null().Null().Dword(1).Byte(0)  // the rest of the block
                             .Byte(FKT_TYPE_CLOSE_PICTURE).Word(3).Byte(1).Text(u"T")
                             .Dword(8).Tag(6500, 1).Dword(0xA1B2C3D4);  // the filter's blob
  ASSERT_EQ(Store(function), expected);

  CFktBild loaded;
  // The record holds no class name for the filter. With no registry to ask, the filter must exist
  // before the load, or its blob would be skipped and the value lost.
  ASSERT_TRUE(loaded.CreateFilter(plant.get(), RUNTIME_CLASS(CTestBildFilter)));
  EXPECT_EQ(Load(loaded, Layout().Append(expected).Word(0x5AA5)), 0x5AA5);
  EXPECT_EQ(loaded.GetFktType(), static_cast<DWORD>(FKT_TYPE_CLOSE_PICTURE));
  EXPECT_EQ(loaded.GetCallerMonitor(), 3);
  EXPECT_EQ(loaded.GetText(), u"T");
  EXPECT_EQ(loaded.GetBildumschaltung().GetMonitor(), -2);
  EXPECT_EQ(static_cast<CTestBildFilter*>(loaded.GetFilter())->m_dwValue, 0xA1B2C3D4u);
  // Storing the loaded function again also covers the fields that the checks above do not name.
  EXPECT_EQ(Store(loaded), expected);

  // Every proper prefix, from 0 bytes to one short of the whole, must end in an archive exception.
  // These functions have no filter, so the last 8 lengths also show that skipping a blob needs its
  // bytes to be there.
  for (std::size_t n = 0; n < expected.size(); ++n) {
    CFktBild partial;
    EXPECT_TRUE(Throws<CArchiveException>([&] { Load(partial, Bytes(expected.begin(), expected.begin() + n)); })) << n;
  }
}

// The function's tag decides two things: 6500/3 alone carries the text, while 6500/3, 6500/2 and
// 6000/2 put a length before the filter. In the older records the filter's bytes follow directly.
TEST_F(FktBildTest, ReadsTheTextAndTheFilterAsItsVersionTagSays) {
  struct Case {
    WORD wVersion, wSub;
    bool bText, bBlob, bFilterBefore;
    bool bRaises;
    DWORD dwValue;  // the filter's value afterwards; 0: no filter
  };
  // The filter's value is 0x11 in each row. Rows without a filter class expect 0: at 6000/2 the
  // length 8 lets the reader step over the filter, at 5900/3 there is no length, so it has to
  // raise.
  const Case cases[] = {
      {6500, 3, true, true, true, false, 0x11},
      {6500, 2, false, true, true, false, 0x11},
      {6000, 2, false, true, false, false, 0},  // no filter class: the blob is passed over
      {6000, 1, false, false, true, false, 0x11},  // the filter's record without a length
      {5900, 3, false, false, true, false, 0x11},
      {5900, 3, false, false, false, true, 0},  // without the class its bytes cannot be passed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.wVersion << "." << c.wSub << (c.bFilterBefore ? " with filter" : ""));
    // The type byte is 3 and the caller monitor 2. That 2 differs from the monitor 4 inside the
    // parameter block, so a mix-up of the two would show.
    Layout l = BasePart().Tag(c.wVersion, c.wSub).Append(OldestBlock()).Byte(3).Word(2).Byte(1);
    if (c.bText) l.Text(u"T");
    const Bytes filter = Layout().Tag(6500, 1).Dword(0x11);
    if (c.bBlob) l.Dword(static_cast<DWORD>(filter.size()));
    l.Append(filter).Word(0x5AA5);
    CFktBild loaded(plant.get());
    if (c.bFilterBefore) loaded.CreateFilter(plant.get(), RUNTIME_CLASS(CTestBildFilter));
    if (c.bRaises) {
      EXPECT_TRUE(Throws<CArchiveException>([&] { Load(loaded, l); }));
      // After an exception the function may be half read, so nothing more is checked on it.
      continue;
    }
    EXPECT_EQ(Load(loaded, l), 0x5AA5);
    EXPECT_EQ(loaded.GetText(), c.bText ? u"T" : u"");
    EXPECT_EQ(loaded.GetBildumschaltung().GetPicture(), u"P");
    EXPECT_EQ(loaded.GetCallerMonitor(), 2);
    const auto* pFilter = static_cast<const CTestBildFilter*>(loaded.GetFilter());
    // A missing filter counts as 0, which keeps it apart from the 0x11 that a filter that was read
    // must hold.
    EXPECT_EQ(pFilter != nullptr ? pFilter->m_dwValue : 0u, c.dwValue);
  }
}

// Runs each type once against the recording window and checks the command number, whether the
// function itself goes along, and what Execute takes over from the queue entry.
TEST_F(FktBildTest, ExecuteSendsTheTypesCommandToTheMainWindow) {
  projekt_test::TestMainWindow main(u"FktBildMain", RecordingProc);
  app.m_pMainWnd = &main.wnd();
  struct Case {
    BYTE byType;
    UINT nCommand;
    bool bWithFunction;
  };
  // Focus on and focus off share command 4021. The main window can tell them apart by lParam: the
  // function's address for on, 0 for off.
  const Case cases[] = {
      {FKT_TYPE_PICTURE, 4017, true},           {FKT_TYPE_CLOSE_PICTURE, 4018, true},
      {FKT_TYPE_CLOSE_TEMPLATE, 4019, true},    {FKT_TYPE_TEMPLATE_FOCUS_ON, 4021, true},
      {FKT_TYPE_TEMPLATE_FOCUS_OFF, 4021, false}, {FKT_TYPE_ACTIVATE_INPUT, 4023, false},
  };
  // Monitor 5 and the text "x" must arrive in the function for all six types, also for the two
  // that send no function. HasPosition makes the entry's position available as the popup point.
  FKT_QUEUE_ENTRY entry;
  entry.Monitor = 5;
  entry.HasPosition = 1;
  entry.Text[0] = u'x';
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.byType));
    g_commands.clear();
    CFktBild function(plant.get(), c.byType);
    function.GetBildumschaltung().SetPicture(u"Frame");
    // The screen switch is the one type here that needs a filter to run. Without this line Execute
    // would return FALSE and send nothing, as the last part of the test shows.
    if (c.byType == FKT_TYPE_PICTURE) function.CreateFilter(plant.get(), RUNTIME_CLASS(CTestBildFilter));
    EXPECT_TRUE(function.Execute(nullptr, &entry));
    ASSERT_EQ(g_commands.size(), 1u);
    EXPECT_EQ(g_commands[0].nId, c.nCommand);
    // Execute passes the address of the very function it was called on, not of a copy.
    EXPECT_EQ(g_commands[0].lArgument, c.bWithFunction ? reinterpret_cast<LPARAM>(&function) : 0);
    EXPECT_EQ(g_commands[0].bHadPoint, c.bWithFunction);  // the position while the command runs
    EXPECT_EQ(function.GetPopupPoint(), nullptr);
    EXPECT_EQ(function.GetCallerMonitor(), 5);
    EXPECT_EQ(function.GetText(), u"x");
  }

  // Unhandled, or no main window: FALSE.
  CFktBild function(plant.get(), FKT_TYPE_CLOSE_PICTURE);
  // The command is still sent here. It is the window's 0 that makes Execute fail, and a null queue
  // entry is accepted.
  g_lAnswer = 0;
  EXPECT_FALSE(function.Execute(nullptr, nullptr));
  app.m_pMainWnd = nullptr;
  g_lAnswer = 1;
  EXPECT_FALSE(function.Execute(nullptr, nullptr));
  app.m_pMainWnd = &main.wnd();

  // A screen switch without a filter class sends nothing.
  g_commands.clear();
  CFktBild noFilter(plant.get(), FKT_TYPE_PICTURE);
  EXPECT_FALSE(noFilter.Execute(nullptr, nullptr));
  EXPECT_TRUE(g_commands.empty());
  // The window is a local and goes before the fixture's application object, so the pointer is
  // taken back first.
  app.m_pMainWnd = nullptr;
}

TEST_F(FktBildTest, PriorityAndParametersFollowTheType) {
  CFktBild function(plant.get(), FKT_TYPE_PICTURE);
  // Without a filter and without the run-time flag nothing is to be asked, which gives priority 1.
  EXPECT_EQ(function.GetPriority(), 1);
  function.CreateFilter(plant.get(), RUNTIME_CLASS(CTestBildFilter));
  static_cast<CTestBildFilter*>(function.GetFilter())->m_bInputRT = TRUE;
  EXPECT_EQ(function.GetPriority(), 2);
  CFktBild chosen(plant.get(), FKT_TYPE_CLOSE_PICTURE);
  chosen.GetBildumschaltung().SetFlags(QV_CBildumschaltung::FLAG_FILTER_RT);
  EXPECT_EQ(chosen.GetPriority(), 1);  // only a screen switch asks first

  // These two types have nothing to set: run-time input succeeds without a dialog or parent
  // window, and the parameter text call reports success but leaves the caller's string as it was.
  for (BYTE byType : {FKT_TYPE_TEMPLATE_FOCUS_OFF, FKT_TYPE_ACTIVATE_INPUT}) {
    CFktBild none(plant.get(), byType);
    EXPECT_FALSE(none.HasParameters());
    EXPECT_TRUE(none.RuntimeInput(nullptr, 0));
    CString text = u"kept";
    EXPECT_TRUE(none.GetParamText(text));
    EXPECT_EQ(text, u"kept");
  }
}

// The project list and the monitor administration are shared by the whole program, so the test
// changes both and puts them back at the end.
TEST_F(FktBildTest, TheParameterTextNamesProjectScreenMonitorAndRules) {
  auto* pInfo = new CPictureInfo;
  pInfo->SetName(u"B1");
  // Name and display name differ on purpose: the screen types show "Overview", the frame types
  // show "B1" unchanged.
  pInfo->SetDisplayName(u"Overview");
  pInfo->SetThirdName(u"_F");
  plant->GetPictureInfos()->AddInfo(pInfo);
  CProjektListe::Get().SetCurrentProjekt(plant.get());
  CMonitorAdmin& monitors = GetMonitorAdmin();
  // A full copy by value, assigned back at the end, so that the monitor counts set in the loop do
  // not reach other tests.
  const CMonitorAdmin saved = monitors;
  struct Case {
    BYTE byType;
    const char16_t *pszProject, *pszPicture;
    SHORT nMonitor;
    int nMonitors;
    bool bRules;
    const char16_t* pszText;
  };
  const Case cases[] = {
      {FKT_TYPE_PICTURE, u"", u"", 0, 1, false, u"???"},
      {FKT_TYPE_PICTURE, u"", u"B1", 0, 1, false, u"Overview"},
      {FKT_TYPE_CLOSE_PICTURE, u"", u"Missing", 0, 1, false, u""},
      {FKT_TYPE_CLOSE_TEMPLATE, u"", u"B1", -1, 2, false, u"B1"},
      {FKT_TYPE_TEMPLATE_FOCUS_ON, u"Line", u"B1", 0, 1, false, u"[Line] -- B1"},
      {FKT_TYPE_PICTURE, u"Line", u"B1", 1, 2, false, u"[Line] -- Overview(M_01)"},
      {FKT_TYPE_PICTURE, u"", u"B1", 2, 2, false, u"Overview(?]"},
      {FKT_TYPE_CLOSE_PICTURE, u"", u"B1", -2, 2, false, u"Overview(calling monitor)"},
      {FKT_TYPE_CLOSE_PICTURE, u"", u"B1", -1, 2, false, u"Overview(all monitors)"},
      {FKT_TYPE_PICTURE, u"", u"B1", 0, 1, true, u"Overview--SUBSTI--INDEX"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CStringA(c.pszText).GetString());
    monitors.SetMonitorCount(static_cast<SHORT>(c.nMonitors));
    CFktBild function(plant.get(), c.byType);
    QV_CBildumschaltung& params = function.GetBildumschaltung();
    params.SetProjectName(c.pszProject);
    params.SetPicture(c.pszPicture);
    params.SetMonitor(c.nMonitor);
    // One variable pair and one index rule are enough: the text says that such rules exist, not
    // how many or which.
    if (c.bRules) {
      params.AddSubstiVar(1, 2);
      params.AddIndexSubstitution(u"A", u"B");
      function.CreateFilter(plant.get(), RUNTIME_CLASS(CTestBildFilter));
    }
    CString text;
    EXPECT_TRUE(function.GetParamText(text));
    // EXPECT rather than ASSERT, so a failing row does not leave the test before the shared state
    // is restored.
    EXPECT_EQ(text, c.pszText);
  }
  monitors = saved;
  CProjektListe::Get().SetCurrentProjekt(nullptr);
}

// A copy must own its filter and substitution tables. If it shared them, a change in one function
// would reach the other.
TEST_F(FktBildTest, AssignCopiesParametersAndFilterDeep) {
  CFktBild source(plant.get(), FKT_TYPE_CLOSE_PICTURE);
  source.GetBildumschaltung().SetPicture(u"B1");
  source.GetBildumschaltung().AddSubstiFkt(3, 4);
  source.SetCallerMonitor(6);
  source.SetText(u"T");
  source.CreateFilter(plant.get(), RUNTIME_CLASS(CTestBildFilter));
  static_cast<CTestBildFilter*>(source.GetFilter())->m_dwValue = 9;

  const CFktBild copy(source);
  EXPECT_EQ(copy.GetFktType(), static_cast<DWORD>(FKT_TYPE_CLOSE_PICTURE));
  EXPECT_EQ(copy.GetBildumschaltung().GetPicture(), u"B1");
  // Different table addresses but the same answer, 3 to 4, on the next line: the contents were
  // copied, not the pointer.
  EXPECT_NE(copy.GetBildumschaltung().GetSubstiFkt(), source.GetBildumschaltung().GetSubstiFkt());
  EXPECT_EQ(copy.GetBildumschaltung().SubstituteFunction(3), 4u);
  EXPECT_EQ(copy.GetCallerMonitor(), 6);
  EXPECT_EQ(copy.GetText(), u"T");
  ASSERT_NE(copy.GetFilter(), nullptr);
  EXPECT_NE(copy.GetFilter(), source.GetFilter());
  // The copy gets its filter in the source filter's class. A plain CBildFilter would have no place
  // for the value 9.
  EXPECT_EQ(copy.GetFilter()->GetRuntimeClass(), RUNTIME_CLASS(CTestBildFilter));
  EXPECT_EQ(static_cast<const CTestBildFilter*>(copy.GetFilter())->m_dwValue, 9u);
  EXPECT_EQ(copy.GetFilter()->GetProjekt(), plant.get());

  // The target already has a filter of its own, so Assign has to deal with the old one as well as
  // bring in the new one.
  CFktBild target(plant.get(), FKT_TYPE_PICTURE);
  target.CreateFilter(plant.get(), RUNTIME_CLASS(CTestBildFilter));
  target.Assign(&copy);
  source.Assign(&target);  // and back, without a leak or a shared filter
  CFktBild plain(plant.get(), FKT_TYPE_PICTURE);
  // Assigning from a function without a filter also removes the target's, so no stale filter stays
  // behind.
  target.Assign(&plain);
  EXPECT_EQ(target.GetFilter(), nullptr);
}

TEST_F(FktBildTest, TheFactoryMakesScreenFunctionsAndTheOldTypeBecomesAScreenSwitch) {
  // First the type asked for, then the type of the function made. They are equal but for the first
  // row, where 2 becomes 3, the screen switch.
  const std::pair<SHORT, DWORD> cases[] = {{2, 3}, {3, 3}, {17, 17}, {26, 26}, {87, 87}, {88, 88}, {91, 91}};
  for (const auto& [nType, dwMade] : cases) {
    // The caller owns what the factory makes. Should it return null or another class, the cast
    // below gives null and the ASSERT stops the test before the pointer is used.
    std::unique_ptr<CFktBase> pFunction(XCFktBase::Create(plant.get(), nType, FALSE));
    ASSERT_NE(dynamic_cast<CFktBild*>(pFunction.get()), nullptr) << nType;
    EXPECT_EQ(pFunction->GetFktType(), dwMade);
    EXPECT_EQ(pFunction->GetProjekt(), plant.get());
  }
}

TEST_F(FktBildTest, TheFilterBaseStoresItsTagAndTakesTheProjectOnce) {
  CBildFilter filter;
  EXPECT_EQ(Stored([&](CArchive& ar) { filter.Serialize(ar); }), Bytes(Layout().Tag(6500, 1)));
  // The filter was built without a project. Loading takes it from the context on the archive,
  // since the record is just the tag.
  Loaded(Layout().Tag(6500, 1), [&](CArchive& ar) {
    QV_CSerialize context(&ar, plant.get(), projekt_test::kGuidA, 6500);
    filter.Serialize(ar);
  });
  EXPECT_EQ(filter.GetProjekt(), plant.get());
  filter.SetModCount(4);
  // Assigning a filter to itself must leave its project in place.
  filter.Assign(&filter);
  EXPECT_EQ(filter.GetProjekt(), plant.get());
  CBildFilter foreign(other.get());
  // Assign replaces the project the filter was built with by the source's, and brings the change
  // count 4 along.
  foreign.Assign(&filter);
  EXPECT_EQ(foreign.GetProjekt(), plant.get());
  EXPECT_EQ(foreign.GetModCount(), 4u);
}

namespace {

// A registry of screen types standing for the application's.
class CTestTypes {
 public:
  // Installs the map for the whole program. The destructor's body takes it out again before the
  // member m_map is destroyed, so the global pointer does not outlive the map.
  CTestTypes() { SetAppBildTypMap(&m_map); }
  ~CTestTypes() { SetAppBildTypMap(nullptr); }
  // A copy would share the one global registration, and the first of the two to be destroyed would
  // remove it for the other.
  CTestTypes(const CTestTypes&) = delete;
  CTestTypes& operator=(const CTestTypes&) = delete;
  // Screen type wType with the filter class (none: no filter), enabled or not.
  void Register(WORD wType, CRuntimeClass* pFilterClass, DWORD dwEnabled = 1) {
    auto* pInfo = new CBildTypInfo;
    pInfo->m_strName = u"Test";
    // No view is ever needed: the main window in these tests records the command and opens
    // nothing.
    pInfo->m_pfnCreate = [](CWnd*, const TemplateRecord&, CProjekt*, CFktBase*) -> CBildView* { return nullptr; };
    pInfo->m_pFilterClass = pFilterClass;
    pInfo->m_dwEnabled = dwEnabled;
    m_map.Register(wType, pInfo);
  }

 private:
  CBildTypMap m_map;
};

// Fixture with three screen types: 0 with the plain filter, 8 with the test filter, and 9 disabled
// and without a filter class. Type 0 is also what a new function has, so it works without
// SetWndType.
class FktBildTypesTest : public dynele_test::LinkTest {
 protected:
  CWinApp app{u"fktbildtypes"};
  CTestTypes types;

  void SetUp() override {
    LinkTest::SetUp();
    types.Register(0, RUNTIME_CLASS(CBildFilter));
    types.Register(8, RUNTIME_CLASS(CTestBildFilter));
    types.Register(9, nullptr, 0);
  }
};

}  // namespace

// Follows the screen type through the ways a filter comes about: run-time input, an automation
// write, access to the filter node, and loading a record.
TEST_F(FktBildTypesTest, TheScreenTypeGivesTheFilterAndDecidesWhetherTheSwitchRuns) {
  CFktBild function(plant.get(), FKT_TYPE_PICTURE);
  EXPECT_TRUE(function.IsAvailable());
  EXPECT_EQ(function.GetFilterClass(), RUNTIME_CLASS(CBildFilter));
  // Without the run-time flag no dialog opens. The call just makes the missing filter from the
  // screen type, and TRUE means the function can run.
  EXPECT_TRUE(function.RuntimeInput(nullptr, 0));
  ASSERT_NE(function.GetFilter(), nullptr);
  EXPECT_EQ(function.GetFilter()->GetRuntimeClass(), RUNTIME_CLASS(CBildFilter));

  // The filter made is of the screen type's class.
  CFktBild trend(plant.get(), FKT_TYPE_PICTURE);
  trend.GetBildumschaltung().SetWndType(8);
  EXPECT_TRUE(trend.RuntimeInput(nullptr, 0));
  EXPECT_EQ(trend.GetFilter()->GetRuntimeClass(), RUNTIME_CLASS(CTestBildFilter));
  EXPECT_EQ(trend.GetFilter()->GetProjekt(), plant.get());

  // A disabled type is no target; a type without filter class cannot run.
  CFktBild disabled(plant.get(), FKT_TYPE_PICTURE);
  disabled.GetBildumschaltung().SetWndType(9);
  EXPECT_FALSE(disabled.IsAvailable());
  EXPECT_FALSE(disabled.RuntimeInput(nullptr, 0));
  // The value -1 is not registered at all and is refused like the disabled type 9.
  disabled.GetBildumschaltung().SetWndType(static_cast<DWORD>(-1));
  EXPECT_FALSE(disabled.IsAvailable());
  CFktBild closing(plant.get(), FKT_TYPE_CLOSE_PICTURE);
  // Closing a screen does not depend on its type being enabled, so the same type 9 is accepted
  // here.
  closing.GetBildumschaltung().SetWndType(9);
  EXPECT_TRUE(closing.IsAvailable());

  // An automation write of the type creates its filter, a plain one does not.
  for (DWORD dwState : {CPropStateGuard::AUTOMATION, CPropStateGuard::PLAIN}) {
    CFktBild function(plant.get(), FKT_TYPE_PICTURE);
    // The guard sets how property writes are treated while it lives, so it must exist before
    // SetText is called.
    CPropStateGuard state(&function, dwState);
    function.FindPropByName(u"WndType")->SetText(&function, u"8");
    EXPECT_EQ(function.GetBildumschaltung().GetWndType(), 8u);
    EXPECT_EQ(function.GetFilter() != nullptr, dwState == CPropStateGuard::AUTOMATION);
  }
  CFktBild byNode(plant.get(), FKT_TYPE_PICTURE);
  byNode.GetBildumschaltung().SetWndType(8);
  CPropBase* pFilter = nullptr;
  DWORD dwCount = 0;
  auto* pNode = dynamic_cast<CPropEntryZT_KNOTEN*>(byNode.FindPropByName(u"PictFilter"));
  ASSERT_NE(pNode, nullptr);
  // Reaching for the filter node makes the filter if there is none. No CreateFilter or
  // RuntimeInput came before, yet the node returns the function's own filter in the class of type
  // 8.
  EXPECT_EQ(pNode->CallNodeSetter(&byNode, 0, dwCount, pFilter), PROP_OK);
  EXPECT_EQ(pFilter, byNode.GetFilter());
  EXPECT_EQ(byNode.GetFilter()->GetRuntimeClass(), RUNTIME_CLASS(CTestBildFilter));

  // A record with a filter creates it from the screen type before reading it.
  const Bytes filter = Layout().Tag(6500, 1).Dword(0x22);
  // The screen type 8 stands in the parameter block, ahead of the filter, so the class is known
  // when the 8-byte blob is reached. With type 0 a plain filter would be made, which does not read
  // the value 0x22.
  const Bytes record = BasePart()
                           .Tag(6500, 3)
                           .Tag(6500, 7).Text(u"").Text(u"P").Text(u"").Word(0).Word(0).Null().Null()
                           .Dword(8).Null().Null().Null().Dword(1).Byte(0)
                           .Byte(FKT_TYPE_PICTURE).Word(0).Byte(1).Text(u"")
                           .Dword(static_cast<DWORD>(filter.size())).Append(filter);
  CFktBild loaded;
  Loaded(record, [&](CArchive& ar) {
    QV_CSerialize context(&ar, plant.get(), projekt_test::kGuidA, 6500);
    loaded.Serialize(ar);
  });
  ASSERT_NE(loaded.GetFilter(), nullptr);
  EXPECT_EQ(static_cast<CTestBildFilter*>(loaded.GetFilter())->m_dwValue, 0x22u);
}

TEST_F(FktBildTypesTest, AScreenBackEntryByFunctionRunsTheScreenSwitchAgainWithTheEntrysMonitor) {
  // This fixture's SetUp does not clear the recording, so the test does it before counting
  // commands.
  g_commands.clear();
  projekt_test::TestMainWindow main(u"TypesMain", RecordingProc);
  app.m_pMainWnd = &main.wnd();
  CFktListe functions(plant.get());
  CFktQueue queue(plant.get());
  // The project gets plain addresses of two locals. They are taken back at the end, before the
  // locals go.
  plant->SetFktListe(&functions);
  plant->SetFktQueue(&queue);
  auto* pInfo = new CPictureInfo;
  pInfo->SetName(u"B");
  pInfo->SetThirdName(u"_F");
  plant->GetPictureInfos()->AddInfo(pInfo);
  auto* pSwitch = new CFktBild(plant.get(), FKT_TYPE_PICTURE);
  pSwitch->SetFktNr(5);
  pSwitch->GetBildumschaltung().SetPicture(u"B");
  ASSERT_TRUE(functions.AddFkt(5, pSwitch));
  CBildHistoryList history;
  SetBildHistoryList(&history);
  // The entry names the function by its number 5, leaves the screen text empty and carries monitor
  // 3. Number 5 must be in the function list for the way back to find it.
  history.AddTail(new CBildHistoryEntry(plant.get(), 5, u"", 3));

  CFktBildZurueck back(plant.get());
  // The same text as the screen info's third name, which ties the entry's screen to the frame to
  // go back in.
  back.SetTemplatesText(u"_F");
  EXPECT_TRUE(back.Execute(nullptr, nullptr));
  ASSERT_EQ(g_commands.size(), 1u);
  EXPECT_EQ(g_commands[0].nId, 4017u);
  // The command went to a copy of the stored function, which took the entry's monitor.
  EXPECT_NE(g_commands[0].lArgument, reinterpret_cast<LPARAM>(pSwitch));
  // The stored function was never given a monitor, so the 3 can only come from the history entry.
  // It was noted during the command because the copy is not reachable from here.
  EXPECT_EQ(g_lastMonitor, 3);
  // Going back uses up the entry.
  EXPECT_TRUE(history.IsEmpty());

  // The history list is a global pointer to a local, so it is reset along with the project's
  // pointers and the main window.
  SetBildHistoryList(nullptr);
  plant->SetFktQueue(nullptr);
  plant->SetFktListe(nullptr);
  app.m_pMainWnd = nullptr;
}

namespace {

// The operator of the screen selection dialog: picks the line with the text (none: no line)
// and confirms, or cancels.
class SelectionOperator : public msgbox_test::Operator {
 public:
  // The line is captured by value, but the caption is written through the caller's pointer, so
  // that string must live until the dialog has closed.
  SelectionOperator(std::u16string line, bool bConfirm, std::u16string* pCaption = nullptr)
      : Operator(
            u"Scroll to monitor",
            [line, pCaption](HWND hDlg) {
              if (pCaption != nullptr) *pCaption = msgbox_test::Text(hDlg);
              // The start index -1 searches the list from its top. A text that is not found gives
              // -1 too, and setting the selection to -1 clears it, so an empty line and an unknown
              // one both confirm with nothing chosen.
              const LRESULT nLine =
                  line.empty() ? -1
                               : ::SendDlgItemMessage(hDlg, IDC_BA_LIST, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                      reinterpret_cast<LPARAM>(line.c_str()));
              ::SendDlgItemMessage(hDlg, IDC_BA_LIST, LB_SETCURSEL, static_cast<WPARAM>(nLine), 0);
            },
            [bConfirm](HWND hDlg) { ::SendMessage(hDlg, WM_COMMAND, bConfirm ? IDOK : IDCANCEL, 0); }) {}
};

}  // namespace

TEST_F(FktBildTypesTest, AChoiceAtRunTimeTakesTheScreenAndItsTypeFromTheSelectionDialog) {
  projekt_test::Display display;
  // The dialog's list shows display names, while the function stores the name: choosing "Trend"
  // must give "B8". The number set on each info is its screen type.
  for (const auto& [pszName, pszDisplay, dwType] : {std::tuple{u"B1", u"Overview", 0u}, std::tuple{u"B8", u"Trend", 8u}}) {
    auto* pInfo = new CPictureInfo;
    pInfo->SetName(pszName);
    pInfo->SetDisplayName(pszDisplay);
    pInfo->SetThirdName(u"_F");
    pInfo->SetNumber(dwType);
    plant->GetPictureInfos()->AddInfo(pInfo);
  }
  CFktBild function(plant.get(), FKT_TYPE_PICTURE);
  QV_CBildumschaltung& params = function.GetBildumschaltung();
  // This flag makes RuntimeInput open the selection dialog.
  params.SetFlags(QV_CBildumschaltung::FLAG_FILTER_RT);
  params.SetPicture(u"B1");

  // Confirmed: the screen, its type and the type's filter.
  {
    // The operator has to exist before RuntimeInput, which does not return until the dialog is
    // closed. The block ends its life before the next dialog opens.
    SelectionOperator chooser(u"Trend", true);
    EXPECT_TRUE(function.RuntimeInput(nullptr, 0));
    EXPECT_TRUE(chooser.found());
  }
  EXPECT_EQ(params.GetPicture(), u"B8");
  EXPECT_EQ(params.GetWndType(), 8u);
  ASSERT_NE(function.GetFilter(), nullptr);
  EXPECT_EQ(function.GetFilter()->GetRuntimeClass(), RUNTIME_CLASS(CTestBildFilter));

  // Cancelled: FALSE, nothing changes.
  {
    SelectionOperator chooser(u"Overview", false);
    EXPECT_FALSE(function.RuntimeInput(nullptr, 0));
    EXPECT_TRUE(chooser.found());
  }
  EXPECT_EQ(params.GetPicture(), u"B8");

  // A screen the infos do not hold is of type -1, which has no filter: the switch cannot run,
  // and the old type's filter is gone.
  params.SetPicture(u"B1");
  {
    SelectionOperator chooser(u"", true);
    EXPECT_FALSE(function.RuntimeInput(nullptr, 0));
    EXPECT_TRUE(chooser.found());
  }
  EXPECT_EQ(params.GetPicture(), u"");
  EXPECT_EQ(params.GetWndType(), static_cast<DWORD>(-1));
  EXPECT_EQ(function.GetFilter(), nullptr);

  // The frame types choose frames and keep the screen type.
  CFktBild focus(plant.get(), FKT_TYPE_TEMPLATE_FOCUS_ON);
  focus.GetBildumschaltung().SetFlags(QV_CBildumschaltung::FLAG_FILTER_RT);
  // Type 5 is not registered, yet the frame choice succeeds and leaves it alone: a frame function
  // needs no filter from the screen type.
  focus.GetBildumschaltung().SetWndType(5);
  std::u16string caption;
  {
    SelectionOperator chooser(u"", true, &caption);
    EXPECT_TRUE(focus.RuntimeInput(nullptr, 0));
    EXPECT_TRUE(chooser.found());
  }
  EXPECT_EQ(caption, u"Select frame");
  EXPECT_EQ(focus.GetBildumschaltung().GetWndType(), 5u);

  // The blink acknowledgement chooses in the frame choice too.
  CFktAlarmBlinkQuitieren blink(plant.get());
  for (bool bConfirm : {true, false}) {
    SelectionOperator chooser(u"", bConfirm, &caption);
    // Even with no line selected, the result follows the button: confirming gives TRUE, cancelling
    // FALSE.
    EXPECT_EQ(blink.RuntimeInput(nullptr, 0), bConfirm ? TRUE : FALSE);
    EXPECT_TRUE(chooser.found());
    EXPECT_EQ(caption, u"Select frame");
  }
}
