// The file operation's worker inside the device root, and the operating-system functions: their
// records, texts, the file-operation function's wait for its worker, the window order and the
// sounds of the media folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "../../MainFrame/tests/DialogTesting.h"
#include "../../Projekt/tests/ProjektTesting.h"
#include "ErrorLogCapture.h"
#include "FktTypeTesting.h"
#include "vynor/MainFrame/ControlTexts.h"
#include "vynor/vynFunctions/FktWindows.h"

namespace {

using namespace fkt_test;

// Builds file operations on the fixture's project. The tests lay out files below the temporary
// device root, run an operation and look at what is left on disk.
class FktWindowsTest : public FunctionTest {
 protected:
  // The tests below use mode 0 to copy, 1 to move and 2 to delete. A delete gets an empty target,
  // which a copy would refuse. Recursion, overwriting and the age limit stay at their defaults
  // unless a test sets them.
  CDateiOperationParameter Operation(WORD wModus, const char16_t* pszSource, const char16_t* pszTarget) {
    CDateiOperationParameter p(plant.get());
    p.SetModus(wModus);
    p.SetSource(pszSource);
    p.SetDestination(pszTarget);
    return p;
  }
};

}  // namespace

TEST_F(FktWindowsTest, CopiesFollowTheSourceFolderBelowTheTargetAndAPatternInTheTargetIsDropped) {
  root.write("Data/x.txt", "x");
  root.write("Data/sub/y.txt", "y");
  root.write("Data/z.bin", "z");
  std::filesystem::create_directories(root.at("Backup"));
  // x.txt arrives under its own name and not as x.bak, because the target's pattern is dropped.
  // Without recursion sub is not entered, and z.bin does not match *.txt.
  EXPECT_TRUE(DateiOperationAusfuehren(Operation(0, u"\\Data\\*.txt", u"\\Backup\\*.bak")));
  EXPECT_EQ(root.read("Backup/x.txt"), "x");
  EXPECT_FALSE(root.exists("Backup/sub"));
  EXPECT_FALSE(root.exists("Backup/z.bin"));

  CDateiOperationParameter recursive = Operation(0, u"\\Data\\*.txt", u"\\Backup\\");
  recursive.SetRecursive(TRUE);
  // x.txt exists already and is not overwritten: that file fails, the others are copied.
  EXPECT_FALSE(DateiOperationAusfuehren(recursive));
  // The file keeps its path relative to the source folder: Data/sub/y.txt lands in Backup/sub. It
  // is there although the operation as a whole reported FALSE, so a failed run can still have
  // copied files.
  EXPECT_EQ(root.read("Backup/sub/y.txt"), "y");
  // The same operation now passes, since the existing x.txt was the one obstacle.
  recursive.SetIsOverwrite(TRUE);
  EXPECT_TRUE(DateiOperationAusfuehren(recursive));

  // One target name for every file: only the first copy succeeds.
  EXPECT_FALSE(DateiOperationAusfuehren(Operation(0, u"\\Data\\*.*", u"\\Backup\\all.txt")));
  EXPECT_TRUE(root.exists("Backup/all.txt"));
  EXPECT_TRUE(DateiOperationAusfuehren(Operation(1, u"\\Data\\z.bin", u"\\Backup\\")));
  EXPECT_FALSE(root.exists("Data/z.bin"));
  EXPECT_TRUE(DateiOperationAusfuehren(Operation(2, u"\\Data\\*.txt", u"")));
  EXPECT_FALSE(root.exists("Data/x.txt"));
  EXPECT_TRUE(root.exists("Data/sub/y.txt"));
  // A pattern that matches no file counts as success. A copy without a source or without a target
  // is refused, as the next two lines show.
  EXPECT_TRUE(DateiOperationAusfuehren(Operation(2, u"\\Data\\*.none", u"")));
  EXPECT_FALSE(DateiOperationAusfuehren(Operation(0, u"", u"\\Backup\\")));
  EXPECT_FALSE(DateiOperationAusfuehren(Operation(0, u"\\Data\\*.txt", u"")));
}

TEST_F(FktWindowsTest, AgeLimitsFilterByTheLastWriteTime) {
  root.write("Data/old.txt", "o");
  root.write("Data/new.txt", "n");
  // Eight days lie beyond the limit of seven set below, with a day to spare so that the running
  // time of the test does not matter.
  const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 8);
  std::filesystem::last_write_time(root.at("Data/old.txt"), old);
  CDateiOperationParameter p = Operation(2, u"\\Data\\*.txt", u"");
  p.SetIsTimeCond(TRUE);
  p.SetIsOlder(TRUE);
  p.SetOlderDays(7);
  EXPECT_TRUE(DateiOperationAusfuehren(p));
  EXPECT_FALSE(root.exists("Data/old.txt"));
  // new.txt matches the pattern just as well, so the age alone has kept it.
  EXPECT_TRUE(root.exists("Data/new.txt"));
}

TEST_F(FktWindowsTest, APathThatLeavesTheDeviceRootIsRefusedAndLogged) {
  // This folder lies outside the device root that is restored below. Its file must survive the
  // delete, and no copy may turn up in it.
  QvTempFolder outside;
  const std::string outsideFile = outside.at("secret.txt");
  // The second temporary folder became the device root; give the first one back.
  vyn::SetDeviceRoot(root.root());
  std::ofstream(outsideFile) << "s";
  root.write("Data/keep.txt", "k");
  // The link's own name lies inside the root while its target does not, so a check of the path
  // text alone would let the delete through. The folder link below does the same for a target
  // folder.
  std::filesystem::create_symlink(outsideFile, root.at("Data/link.txt"));
  std::filesystem::create_directory_symlink(outside.root(), root.at("Out"));
  qvtest::ErrorLogCapture log;
  // Four ways out are tried: a linked file, a linked folder, a path with "..", and an absolute
  // path. In each case the operation must report FALSE.
  EXPECT_FALSE(DateiOperationAusfuehren(Operation(2, u"\\Data\\link.txt", u"")));
  EXPECT_FALSE(DateiOperationAusfuehren(Operation(0, u"\\Data\\keep.txt", u"\\Out\\")));
  EXPECT_FALSE(DateiOperationAusfuehren(Operation(0, u"\\Data\\keep.txt", u"\\..\\x\\")));
  const CString absolute(vyn::Utf8ToUtf16(outside.root() + "/").c_str());
  EXPECT_FALSE(DateiOperationAusfuehren(Operation(0, u"\\Data\\keep.txt", absolute)));
  EXPECT_TRUE(std::filesystem::exists(outsideFile));
  EXPECT_FALSE(std::filesystem::exists(outside.at("keep.txt")));
  // The test asks for at least three log entries for the four refusals, not for an exact number.
  EXPECT_GE(log.Field(49).size(), 3u);
}

TEST_F(FktWindowsTest, TheFileOperationFunctionRunsItsWorkerAndWaitsForIt) {
  root.write("Data/a.txt", "a");
  std::filesystem::create_directories(root.at("Backup"));
  CFktWindowsDateiOperation function(plant.get());
  function.GetParameter().Assign(Operation(0, u"\\Data\\a.txt", u"\\Backup\\"));
  // The parameters are stored under the version 6500 that the expected record carries. The context
  // has to exist while Serialize runs, because the tag written depends on it.
  const Bytes parameter = Stored([&](CArchive& ar) {
    QV_CSerialize context(&ar, plant.get(), projekt_test::kGuidA, 6500);
    function.GetParameter().Serialize(ar);
  });
  auto pLoaded = ExpectRecord(function, BasePart(0, 1, u"").Tag(6500, 1).Append(parameter));
  EXPECT_EQ(pLoaded->GetParameter().GetSource(), u"\\Data\\a.txt");
  EXPECT_EQ(ParamText(*pLoaded), u"Copy: \\Data\\a.txt");
  // Execute returns after the worker has finished, so the copy can be read on the next line
  // without polling.
  EXPECT_TRUE(pLoaded->Execute(nullptr, nullptr));
  EXPECT_EQ(root.read("Backup/a.txt"), "a");
  // The operation failing (the target exists) does not reach the queue.
  EXPECT_TRUE(pLoaded->Execute(nullptr, nullptr));
  // The temporary made by the factory lives to the end of the whole expression, so the raw pointer
  // is still valid for the cast.
  EXPECT_NE(dynamic_cast<CFktWindowsDateiOperation*>(Made(FKT_TYPE_FILE_OPERATION).get()), nullptr);
}

TEST_F(FktWindowsTest, TheFileAndWindowRecordsAndTheirTexts) {
  CFktWindowsDatei sound(plant.get(), FKT_TYPE_PLAY_SOUND);
  sound.SetFileName(u"a.wav");
  sound.SetFilePar(u"p");
  sound.SetDialogRT(TRUE);
  // Behind the tag come the type 14, the flag for asking at run time as 1, then the file name and
  // its parameter.
  auto pSound = ExpectRecord(sound, BasePart(0, 1, u"").Tag(6500, 1).Byte(14).Byte(1).Text(u"a.wav").Text(u"p"));
  EXPECT_EQ(pSound->GetFktType(), 14u);
  EXPECT_EQ(ParamText(*pSound), u"a.wav");
  // Type 73 has a fixed text and 74 an empty one, as it has no parameters. Types 14 and 15 show
  // the missing file as question marks.
  const std::pair<SHORT, const char16_t*> texts[] = {{73, u"BEEP"}, {74, u""}, {14, u"???"}, {15, u"???"}};
  for (const auto& [nType, pszText] : texts) EXPECT_EQ(ParamText(*Made(nType)), pszText) << nType;
  EXPECT_EQ(Made(73)->GetPriority(), 1);
  EXPECT_EQ(Made(15)->GetPriority(), 2);
  EXPECT_FALSE(Made(74)->HasParameters());

  CFktWindowsMove move(plant.get(), FKT_TYPE_WINDOW_TO_BACK);
  auto pMove = ExpectRecord(move, BasePart(0, 1, u"").Tag(6500, 1).Byte(85));
  EXPECT_EQ(pMove->GetFktType(), 85u);
  EXPECT_EQ(Made(86)->GetExecFlags(), FKT_EXEC_ACTUAL);
  // The function acts on the main window. This test has none, so it fails.
  EXPECT_FALSE(pMove->Execute(nullptr, nullptr));
}

TEST_F(FktWindowsTest, SoundsComeFromTheMediaFolderAndTheBeepFinishStopsWithoutAFile) {
  // SDL's dummy driver plays without a sound device. The variable has to be set before the first
  // sound opens the audio output.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  // A WAV file of 8 silent 8-bit mono samples at 8000 Hz.
  std::string wav = "RIFF";
  // WAV numbers are little-endian: the lowest byte goes first, so 44 becomes 44, 0, 0, 0.
  auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) wav += static_cast<char>(v >> (8 * i)); };
  auto put16 = [&](uint16_t v) { wav += static_cast<char>(v), wav += static_cast<char>(v >> 8); };
  // The RIFF size leaves out the first 8 bytes of the file: 36 for the rest of the header plus 8
  // samples makes 44.
  put32(36 + 8);
  wav += "WAVEfmt ";
  // Format block of 16 bytes: PCM, one channel, 8000 samples and 8000 bytes per second, 1 byte per
  // sample frame, 8 bits per sample. The byte rate must equal rate times frame size.
  put32(16), put16(1), put16(1), put32(8000), put32(8000), put16(1), put16(8);
  wav += "data";
  put32(8);
  // Eight-bit WAV samples are unsigned, so silence is the middle value 0x80 and not 0.
  wav += std::string(8, '\x80');
  // The function gets the bare name bell.wav below, so finding this file proves that it looks in
  // the media folder.
  root.write("Plant/RT/FILES/vynor/custom/media/bell.wav", wav);
  CFktWindowsDatei beep(plant.get(), FKT_TYPE_BEEP_START);
  beep.SetFileName(u"bell.wav");
  EXPECT_TRUE(beep.Execute(nullptr, nullptr));
  EXPECT_TRUE(Made(FKT_TYPE_BEEP_FINISH)->Execute(nullptr, nullptr));
  beep.SetFileName(u"none.wav");
  EXPECT_FALSE(beep.Execute(nullptr, nullptr));
}

TEST_F(FktWindowsTest, StartProgramRunsTheProjectsProgramWithItsCommandLine) {
  root.write("Plant/write.sh", "#!/bin/sh\necho started > \"$1\"\n");
  // Without the owner's execute permission the system would refuse to start the script.
  std::filesystem::permissions(root.at("Plant/write.sh"), std::filesystem::perms::owner_all);
  CFktWindowsDatei function(plant.get(), FKT_TYPE_EXECUTE);
  function.SetFileName(u"write.sh");
  const std::string out = root.at("started.txt");
  // The command line repeats the program's name as its first word, so the output path becomes the
  // script's $1.
  function.SetFilePar(CString(u"write.sh ") + vyn::Utf8ToUtf16(out).c_str());
  ASSERT_TRUE(function.Execute(nullptr, nullptr));
  // Execute does not wait for the program it starts. The loop looks up to 400 times at intervals
  // of 50 ms, about 20 seconds, and compares the whole text because the file may exist before it
  // is filled.
  for (int n = 0; n < 400 && root.read("started.txt") != "started\n"; ++n) Sleep(50);
  EXPECT_EQ(root.read("started.txt"), "started\n");
  function.SetFileName(u"missing.sh");
  EXPECT_FALSE(function.Execute(nullptr, nullptr));
}

TEST_F(FktWindowsTest, TheProgramDialogTakesTheChosenProgramWithAProgramExtension) {
  projekt_test::Display display;
  struct Case {
    const char16_t* pszTyped;
    int nButton;
    const char16_t* pszExpected;
  };
  // A name without an extension gets .EXE, while one ending in .sh stays as typed. Cancel keeps
  // the old name although another was typed.
  const Case cases[] = {
      {u"\\Tools\\run", IDOK, u"\\Tools\\run.EXE"},
      {u"\\Tools\\go.bat.sh", IDOK, u"\\Tools\\go.bat.sh"},
      {u"\\Tools\\other", IDCANCEL, u"old.exe"},
  };
  for (const Case& c : cases) {
    CFktWindowsDatei function(plant.get(), FKT_TYPE_EXECUTE);
    function.SetFileName(u"old.exe");
    function.SetFilePar(u"-x");
    mainframe_test::Script script({[&] {
      HWND hDlg = ::GetActiveWindow();
      ::SetDlgItemText(hDlg, IDC_PROGRAM_NAME, c.pszTyped);
      ::PostMessage(hDlg, WM_COMMAND, static_cast<WPARAM>(c.nButton), 0);
    }});
    EXPECT_EQ(function.RuntimeInput(nullptr, 0), c.nButton == IDOK ? TRUE : FALSE);
    EXPECT_EQ(function.GetFileName(), c.pszExpected);
    EXPECT_EQ(function.GetFilePar(), u"-x");
  }
  // Asked at run time and cancelled: nothing starts.
  CFktWindowsDatei function(plant.get(), FKT_TYPE_EXECUTE);
  // With this flag Execute opens the dialog first, and its Cancel makes Execute return FALSE.
  function.SetDialogRT(TRUE);
  mainframe_test::Script script({[] { ::PostMessage(::GetActiveWindow(), WM_COMMAND, IDCANCEL, 0); }});
  EXPECT_FALSE(function.Execute(nullptr, nullptr));
}

TEST_F(FktWindowsTest, TheWindowFunctionsPutTheMainWindowAtTheBottomOrTopmost) {
  CWinApp app{u"windoworder"};
  RecordingMainWindow main(app, [](UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
  // A second window is needed, or the main window would be first and last at the same time and the
  // order checks would prove nothing.
  projekt_test::TestMainWindow other{u"FktOtherWindow", DefWindowProc};
  const HWND hMain = main.wnd().GetSafeHwnd();
  const HWND hOther = other.wnd().GetSafeHwnd();
  ::ShowWindow(hOther, SW_SHOW);
  ::ShowWindow(hMain, SW_SHOW);
  CFktWindowsMove back(plant.get(), FKT_TYPE_WINDOW_TO_BACK);
  back.Execute(nullptr, nullptr);
  EXPECT_EQ(::GetWindow(hMain, GW_HWNDLAST), hMain);
  // Being last is not enough: a topmost window stays above the normal ones, so the style must be
  // absent here and present after the move to the front.
  EXPECT_EQ(::GetWindowLong(hMain, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  CFktWindowsMove front(plant.get(), FKT_TYPE_WINDOW_TO_FRONT);
  front.Execute(nullptr, nullptr);
  EXPECT_EQ(::GetWindow(hMain, GW_HWNDFIRST), hMain);
  EXPECT_NE(::GetWindowLong(hMain, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  EXPECT_EQ(::GetWindow(hOther, GW_HWNDPREV), hMain);
}
