// Printing: a two-page document through the GDI into a PDF that pdftoppm renders back and whose
// text pdftotext reads.
#include <gtest/gtest.h>

#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui.h"
#include "platform/afx_gdi.h"
#include "platform/kernel_memory.h"
#include "platform/kernel_registry.h"
#include "platform/ui_print.h"

// Prints through the GDI calls and judges the outcome from outside: environment variables choose
// the printer, pages are drawn between StartDoc and EndDoc, and the resulting PDF is examined as a
// file, as rendered pixels or as text. The tests set the variable before they ask for a context
// and read the PDF after the job has ended. TempFolder and EnvSetting undo their work when a test
// leaves its scope, also through a failed ASSERT, so one test's printer does not carry over into
// the next. Other tests cover refused calls, the spooler's job count and the page setup defaults.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// A fresh folder that goes with the test.
struct TempFolder {
  fs::path path;
  TempFolder() {
    std::string tmpl = (fs::temp_directory_path() / "print_test-XXXXXX").string();
    // mkdtemp writes the unique name over the six X's in place, so it needs the string's own
    // writable buffer.
    path = mkdtemp(tmpl.data());
  }
  ~TempFolder() {
    std::error_code ec;
    // The error_code overload reports a failure instead of throwing, which matters because an
    // exception leaving a destructor ends the process.
    fs::remove_all(path, ec);
  }
};

// Sets an environment variable for the scope of a test.
struct EnvSetting {
  std::string name;
  // The final 1 overwrites a value that is already there. The destructor removes the variable and
  // does not bring back an earlier value.
  EnvSetting(const char* n, const std::string& value) : name(n) { setenv(n, value.c_str(), 1); }
  ~EnvSetting() { unsetenv(name.c_str()); }
};

// Runs a program found through PATH, waits for it and returns its exit code. The result is -1 when
// it cannot be started or does not exit normally, for example when a signal ends it. The words are
// taken by value because argv needs writable character pointers, and they stay alive until the
// child has been collected.
int RunProgram(std::vector<std::string> words) {
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A grey page image (binary PGM, as pdftoppm -gray writes it).
struct Gray {
  int width = 0, height = 0;
  std::vector<unsigned char> pixels;
  // Rows lie one after another without padding, so in a 248 pixel wide image At(45, 45) reads
  // index 45 * 248 + 45 = 11205. Nothing checks the range; callers must keep x and y inside the
  // image.
  int At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

Gray ReadPgm(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string magic;
  int max = 0;
  Gray g;
  in >> magic >> g.width >> g.height >> max;
  // Exactly one whitespace byte separates the maximum value from the pixels. Left unread, it would
  // shift the whole image by one pixel.
  in.get();
  g.pixels.resize(static_cast<std::size_t>(g.width) * g.height);
  in.read(reinterpret_cast<char*>(g.pixels.data()), static_cast<std::streamsize>(g.pixels.size()));
  EXPECT_EQ(magic, "P5");
  return g;
}

HDC DefaultPrinter() {
  PRINTDLG pd{};
  pd.cbStruct = 68;  // the device's record size, as the callers give it
  // Asks for the default printer's context without showing a dialog, so the tests run unattended.
  pd.dwFlags = PD_RETURNDEFAULTDC;
  return PrintDlg(&pd) ? pd.hdc : nullptr;
}

// FillRect leaves out the right and bottom edges, so left + size gives exactly size dots: 300 to
// 600 covers dots 300 to 599.
void Square(HDC dc, int left, int top, int size) {
  RECT r{left, top, left + size, top + size};
  FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

}  // namespace

TEST(Print, TwoPagesLandInTheFolderWhereTheyWereDrawn) {
  TempFolder out;
  // The spool folder does not exist yet, so the print job has to create it. Keeping it apart from
  // the rendered pages lets the file count below see only what printing wrote.
  EnvSetting folder("VYN_PRINTER_FOLDER", (out.path / "spool").string());
  HDC dc = DefaultPrinter();
  ASSERT_NE(dc, nullptr);
  // A4 at 300 dots per inch.
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 2480);
  EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 3508);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 300);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 300);
  // The physical size equals the printable size, so the page has no unprintable margin and drawing
  // coordinates count from the paper's corner.
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 2480);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT), 3508);
  EXPECT_EQ(GetDeviceCaps(dc, HORZSIZE), 210);
  EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);

  DOCINFO doc{sizeof(DOCINFO), u"Liste", nullptr, nullptr, 0};
  ASSERT_GT(StartDoc(dc, &doc), 0);
  ASSERT_GT(StartPage(dc), 0);
  Square(dc, 300, 300, 300);  // one inch square, one inch from the top left corner
  ASSERT_GT(EndPage(dc), 0);
  ASSERT_GT(StartPage(dc), 0);
  Square(dc, 1200, 2400, 300);
  // Text in a font scaled to the printer: 0.4 inch high.
  HFONT font = CreateFont(-120, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, u"Arial");
  HGDIOBJ old = SelectObject(dc, font);
  TextOut(dc, 300, 3000, u"Seite 2", 7);
  // The font must be out of the context before it is deleted; an object that is still selected
  // must not be destroyed.
  SelectObject(dc, old);
  DeleteObject(font);
  ASSERT_GT(EndPage(dc), 0);
  ASSERT_GT(EndDoc(dc), 0);
  EXPECT_TRUE(DeleteDC(dc));

  const fs::path pdf = out.path / "spool" / "Liste.pdf";
  ASSERT_TRUE(fs::exists(pdf));
  // Only the finished PDF may be in the folder, with no temporary file beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(out.path / "spool"), fs::directory_iterator()), 1);
  // Rendered at 30 dots per inch: a tenth of the printer's dots.
  ASSERT_EQ(RunProgram({"pdftoppm", "-r", "30", "-gray", pdf.string(), (out.path / "page").string()}), 0);
  const Gray one = ReadPgm(out.path / "page-1.pgm");
  const Gray two = ReadPgm(out.path / "page-2.pgm");
  EXPECT_FALSE(fs::exists(out.path / "page-3.pgm"));
  // 2480 / 10 is 248, and 3508 / 10 = 350.8 is rounded up to 351. These are ASSERTs because the
  // pixel reads below rely on the dimensions.
  ASSERT_EQ(one.width, 248);
  ASSERT_EQ(one.height, 351);
  // The square's dots 300 to 600 become pixels 30 to 60 in both directions, so (45, 45) is its
  // centre, while 25 and 65 lie five pixels outside. The limits 64 and 192 leave room for smoothed
  // edges.
  EXPECT_LT(one.At(45, 45), 64);     // inside the square
  EXPECT_GT(one.At(25, 45), 192);    // left of it
  EXPECT_GT(one.At(45, 65), 192);    // below it
  // Page two's square covers pixels 120 to 150 across and 240 to 270 down, with its centre at
  // (135, 255). Checking each page at the other's centre shows that the drawing stayed on its own
  // page.
  EXPECT_GT(one.At(135, 255), 192);  // where page two has its square
  EXPECT_LT(two.At(135, 255), 64);
  EXPECT_GT(two.At(45, 45), 192);
  int dark = 0;  // the text below the square
  // The text starts at dot (300, 3000), which is pixel (30, 300), and is about 12 pixels high. The
  // window adds a small border around it. Counting dark pixels instead of comparing shapes keeps
  // the check independent of the font that stands in for Arial.
  for (int y = 298; y < 316; ++y)
    for (int x = 28; x < 110; ++x) dark += two.At(x, y) < 128;
  EXPECT_GT(dark, 40);
  EXPECT_GT(two.At(20, 305), 192);  // nothing left of it
  // The document holds the page's text as text.
  const auto pageText = [&](int page) {
    const fs::path text = out.path / ("page-" + std::to_string(page) + ".txt");
    const std::string number = std::to_string(page);
    // The same number as first and last page limits the output to that single page.
    EXPECT_EQ(RunProgram({"pdftotext", "-f", number, "-l", number, pdf.string(), text.string()}), 0);
    std::ifstream in(text);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  EXPECT_EQ(pageText(1).find("Seite"), std::string::npos);
  EXPECT_NE(pageText(2).find("Seite 2"), std::string::npos);
}

TEST(Print, SameNameTakesTheNextFreeFileAndAbortLeavesNothing) {
  TempFolder out;
  EnvSetting folder("VYN_PRINTER_FOLDER", out.path.string());
  // The repeated name must not overwrite the first file. The third holds path separators and a
  // colon: each becomes an underscore and the leading dots go, which gives "_a_b_c".
  const char16_t* names[] = {u"Archiv", u"Archiv", u"../a/b:c"};
  for (const char16_t* name : names) {
    HDC dc = DefaultPrinter();
    ASSERT_NE(dc, nullptr);
    DOCINFO doc{sizeof(DOCINFO), name, nullptr, nullptr, 0};
    ASSERT_GT(StartDoc(dc, &doc), 0);
    ASSERT_GT(StartPage(dc), 0);
    ASSERT_GT(EndDoc(dc), 0);  // ends the open page too
    DeleteDC(dc);
  }
  EXPECT_TRUE(fs::exists(out.path / "Archiv.pdf"));
  EXPECT_TRUE(fs::exists(out.path / "Archiv (2).pdf"));
  EXPECT_TRUE(fs::exists(out.path / "_a_b_c.pdf"));  // never outside the folder

  HDC dc = DefaultPrinter();
  DOCINFO doc{sizeof(DOCINFO), u"Weg", nullptr, nullptr, 0};
  ASSERT_GT(StartDoc(dc, &doc), 0);
  ASSERT_GT(StartPage(dc), 0);
  ASSERT_GT(AbortDoc(dc), 0);
  // The abort has already ended the job, so there is no page left to end.
  EXPECT_EQ(EndPage(dc), SP_ERROR);
  DeleteDC(dc);
  // The three files of the loop are still there and the aborted "Weg" has added none.
  EXPECT_EQ(std::distance(fs::directory_iterator(out.path), fs::directory_iterator()), 3);
}

TEST(Print, TheCommandGetsThePdfPathAsItsArgument) {
  TempFolder out;
  EnvSetting command("VYN_PRINTER_COMMAND", "cp -t " + out.path.string());
  // The command line ends in "cp -t <folder>", so the PDF's path, added as a further argument,
  // names the file to copy.
  HDC dc = DefaultPrinter();
  ASSERT_NE(dc, nullptr);
  // The spaces and the semicolon show that the path travels as one argument. Were it split into
  // words or read by a shell, no copy with this full name would appear.
  DOCINFO doc{sizeof(DOCINFO), u"Wert; rm -rf x", nullptr, nullptr, 0};
  ASSERT_GT(StartDoc(dc, &doc), 0);
  ASSERT_GT(StartPage(dc), 0);
  ASSERT_GT(EndPage(dc), 0);
  ASSERT_GT(EndDoc(dc), 0);
  DeleteDC(dc);
  const fs::path copied = out.path / "Wert; rm -rf x.pdf";
  // The command can still be running when EndDoc returns, so the test polls for the copy and gives
  // up after 20 seconds.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!fs::exists(copied) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_TRUE(fs::exists(copied));
}

TEST(Print, WithoutAPrinterThereIsNoContext) {
  unsetenv("VYN_PRINTER_FOLDER");
  unsetenv("VYN_PRINTER_COMMAND");
  HKEY key;
  // A printer can also be set in the registry. The test does not alter that setting and skips
  // itself when the key exists, since the calls below would then find a printer.
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\vyn\\Printer", 0, KEY_READ, &key) == ERROR_SUCCESS) {
    RegCloseKey(key);
    GTEST_SKIP() << "this device has a printer set";
  }
  PRINTDLG pd{};
  pd.cbStruct = sizeof(pd);
  pd.dwFlags = PD_RETURNDEFAULTDC;
  EXPECT_FALSE(PrintDlg(&pd));
  EXPECT_EQ(pd.hdc, nullptr);
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(PDERR_NODEFAULTPRN));
  // There is still no printer, yet the error is now about the record's size, so the size is
  // checked before a printer is looked for.
  pd.cbStruct = 12;
  EXPECT_FALSE(PrintDlg(&pd));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_STRUCTSIZE));
  // A screen context is no printer.
  HDC screen = GetDC(nullptr);
  DOCINFO doc{sizeof(DOCINFO), u"x", nullptr, nullptr, 0};
  EXPECT_EQ(StartDoc(screen, &doc), SP_ERROR);
  ReleaseDC(nullptr, screen);
}

TEST(Print, TheFrameworkContextPrintsAndDeletesThePrinterContext) {
  TempFolder out;
  EnvSetting folder("VYN_PRINTER_FOLDER", out.path.string());
  {
    // The inner scope destroys the CDC, and with it the attached printer context, before the file
    // is checked. That is why there is no DeleteDC here.
    CDC dc;
    ASSERT_TRUE(dc.Attach(DefaultPrinter()));
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 300);
    ASSERT_GT(dc.StartDoc(u"Archiv"), 0);
    ASSERT_GT(dc.StartPage(), 0);
    ASSERT_GT(dc.EndPage(), 0);
    ASSERT_GT(dc.EndDoc(), 0);
  }
  EXPECT_TRUE(fs::exists(out.path / "Archiv.pdf"));
}

// A job lasts from StartDoc until its printer's command has ended; the process's top-level
// windows hear of each change.
TEST(Print, TheSpoolerCountsAJobUntilItsCommandHasEnded) {
  TempFolder out;
  const fs::path script = out.path / "wait.sh";
  // The stream is a temporary that closes at the end of this statement. The script must not be
  // open for writing when it is started. It loops until the file "go" exists, so the test decides
  // when the command ends.
  std::ofstream(script) << "#!/bin/sh\nwhile [ ! -e " << (out.path / "go").string() << " ]; do sleep 0.01; done\n";
  fs::permissions(script, fs::perms::owner_all);
  EnvSetting command("VYN_PRINTER_COMMAND", script.string());
  // A popup without a parent is a top-level window, the kind that receives the spooler's messages.
  // It need not be shown for that.
  HWND hWnd = CreateWindowEx(0, u"STATIC", u"spooler", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(hWnd, nullptr);
  // All later counts are relative to this one, as a job of an earlier test may still be counted.
  const int nBefore = GetSpoolerJobCount();
  // Empties the window's queue of status messages and returns the job count from the newest, or -1
  // when none was waiting.
  auto lastPosted = [hWnd] {
    int nCount = -1;
    for (MSG msg; PeekMessage(&msg, hWnd, WM_SPOOLERSTATUS, WM_SPOOLERSTATUS, PM_REMOVE);)
      nCount = static_cast<int>(LOWORD(msg.lParam));
    return nCount;
  };

  HDC dc = DefaultPrinter();
  ASSERT_NE(dc, nullptr);
  DOCINFO doc{sizeof(DOCINFO), u"Job", nullptr, nullptr, 0};
  ASSERT_GT(StartDoc(dc, &doc), 0);
  EXPECT_EQ(GetSpoolerJobCount(), nBefore + 1);
  EXPECT_EQ(lastPosted(), nBefore + 1);
  ASSERT_GT(StartPage(dc), 0);
  ASSERT_GT(EndDoc(dc), 0);
  DeleteDC(dc);
  // The document is finished and its context gone, but the script is still waiting for "go", so
  // the job still counts.
  EXPECT_EQ(GetSpoolerJobCount(), nBefore + 1);

  std::ofstream(out.path / "go") << "1";
  // The spooler's thread changes the count first and then tells the windows.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  int nPosted = -1;
  // Both the count and the message must have returned to the start value. A poll that finds no
  // message yields -1 and must not wipe out the count seen before.
  while ((GetSpoolerJobCount() != nBefore || nPosted != nBefore) && std::chrono::steady_clock::now() < deadline) {
    if (const int nLast = lastPosted(); nLast != -1) nPosted = nLast;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(GetSpoolerJobCount(), nBefore);
  EXPECT_EQ(nPosted, nBefore);
  DestroyWindow(hWnd);
}

namespace {

// The default printer's blocks from the page setup dialog's default answer.
struct DefaultBlocks {
  PAGESETUPDLG psd{};
  DefaultBlocks() {
    psd.lStructSize = 84;  // the device's record size
    psd.Flags = PSD_RETURNDEFAULT;
  }
  ~DefaultBlocks() {
    // Frees whichever blocks are present, those the call handed back as well as one a test put in
    // itself.
    if (psd.hDevMode) GlobalFree(psd.hDevMode);
    if (psd.hDevNames) GlobalFree(psd.hDevNames);
  }
};

}  // namespace

TEST(Print, ThePageSetupDefaultHandsBackThePrintersNamesAndDeviceMode) {
  TempFolder out;
  EnvSetting folder("VYN_PRINTER_FOLDER", out.path.string());
  DefaultBlocks blocks;
  ASSERT_TRUE(PageSetupDlg(&blocks.psd));
  ASSERT_NE(blocks.psd.hDevNames, nullptr);
  ASSERT_NE(blocks.psd.hDevMode, nullptr);
  // Four words, then "PDF", "PDF" and "PDF:" with their terminators, as UTF-16 units.
  const std::vector<WORD> names = {4, 8, 12, DN_DEFAULTPRN, 'P', 'D', 'F', 0, 'P', 'D', 'F', 0, 'P', 'D', 'F', ':', 0};
  // The first three words are offsets in characters from the start of the block: driver at 4,
  // device at 8, port at 12. With the port's five units the block has 17 words, so its size must
  // be exactly 34 bytes.
  ASSERT_EQ(GlobalSize(blocks.psd.hDevNames), names.size() * 2);
  const auto* words = static_cast<const WORD*>(GlobalLock(blocks.psd.hDevNames));
  EXPECT_EQ(std::vector<WORD>(words, words + names.size()), names);
  GlobalUnlock(blocks.psd.hDevNames);
  const auto* mode = static_cast<const DEVMODE*>(GlobalLock(blocks.psd.hDevMode));
  EXPECT_EQ(std::u16string(mode->dmDeviceName), u"PDF");
  EXPECT_EQ(mode->dmSize, sizeof(DEVMODE));
  EXPECT_EQ(mode->dmDriverExtra, 0);
  EXPECT_EQ(mode->dmFields, DM_ORIENTATION);
  EXPECT_EQ(mode->dmOrientation, DMORIENT_PORTRAIT);
  GlobalUnlock(blocks.psd.hDevMode);

  // Blocks given, no default asked for, a short record.
  struct Case {
    const char* what;
    DWORD size;
    DWORD flags;
    bool givesBlock;
    DWORD error;
  };
  const Case cases[] = {
      {"a block given", 84, PSD_RETURNDEFAULT, true, PDERR_RETDEFFAILURE},
      {"a dialog asked for", 84, 0, false, CDERR_DIALOGFAILURE},
      {"a short record", 40, PSD_RETURNDEFAULT, false, CDERR_STRUCTSIZE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DefaultBlocks refused;
    refused.psd.lStructSize = c.size;
    refused.psd.Flags = c.flags;
    // A default may only be asked for with both handles empty, so even this zeroed block makes the
    // call fail.
    if (c.givesBlock) refused.psd.hDevMode = GlobalAlloc(GHND, sizeof(DEVMODE));
    EXPECT_FALSE(PageSetupDlg(&refused.psd));
    EXPECT_EQ(CommDlgExtendedError(), c.error);
    EXPECT_EQ(refused.psd.hDevNames, nullptr);
  }
}

TEST(Print, WithoutAPrinterThePageSetupHasNoDefault) {
  unsetenv("VYN_PRINTER_FOLDER");
  unsetenv("VYN_PRINTER_COMMAND");
  HKEY key;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\vyn\\Printer", 0, KEY_READ, &key) == ERROR_SUCCESS) {
    RegCloseKey(key);
    GTEST_SKIP() << "this device has a printer set";
  }
  DefaultBlocks blocks;
  EXPECT_FALSE(PageSetupDlg(&blocks.psd));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(PDERR_NODEFAULTPRN));
  EXPECT_EQ(blocks.psd.hDevMode, nullptr);
}

// A device mode that names the orientation turns the page; one that does not name it, or is too
// short to hold it, leaves the page upright.
TEST(Print, ALandscapeDeviceModeTurnsThePage) {
  TempFolder out;
  EnvSetting folder("VYN_PRINTER_FOLDER", out.path.string());
  struct Case {
    const char* what;
    DWORD fields;
    short orientation;
    WORD size;
    bool turned;
  };
  const Case cases[] = {
      {"landscape", DM_ORIENTATION, DMORIENT_LANDSCAPE, sizeof(DEVMODE), true},
      {"portrait", DM_ORIENTATION, DMORIENT_PORTRAIT, sizeof(DEVMODE), false},
      {"the orientation not among the fields", 0, DMORIENT_LANDSCAPE, sizeof(DEVMODE), false},
      {"a mode too short for the orientation", DM_ORIENTATION, DMORIENT_LANDSCAPE, 72, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DEVMODE mode{};
    mode.dmSize = c.size;
    mode.dmFields = c.fields;
    mode.dmOrientation = c.orientation;
    // The driver and device names are the ones the page setup default reports. The last part of
    // this test passes null for both and gets the printer as well.
    HDC dc = CreateDC(u"PDF", u"PDF", nullptr, &mode);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), c.turned ? 3508 : 2480);
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), c.turned ? 2480 : 3508);
    EXPECT_EQ(GetDeviceCaps(dc, HORZSIZE), c.turned ? 297 : 210);
    EXPECT_EQ(GetDeviceCaps(dc, VERTSIZE), c.turned ? 210 : 297);
    DeleteDC(dc);
  }
  // The turned page's PDF is wider than high.
  DEVMODE mode{};
  mode.dmSize = sizeof mode;
  mode.dmFields = DM_ORIENTATION;
  mode.dmOrientation = DMORIENT_LANDSCAPE;
  HDC dc = CreateDC(nullptr, nullptr, nullptr, &mode);
  ASSERT_NE(dc, nullptr);
  DOCINFO doc{sizeof(DOCINFO), u"Quer", nullptr, nullptr, 0};
  ASSERT_GT(StartDoc(dc, &doc), 0);
  ASSERT_GT(StartPage(dc), 0);
  // Dots 3000 to 3300 lie beyond the upright page's width of 2480, so the square shows only if the
  // page is really turned. At a tenth of the size its centre is pixel (315, 45).
  Square(dc, 3000, 300, 300);  // near the turned page's right edge
  ASSERT_GT(EndDoc(dc), 0);
  DeleteDC(dc);
  ASSERT_EQ(RunProgram({"pdftoppm", "-r", "30", "-gray", (out.path / "Quer.pdf").string(), (out.path / "page").string()}), 0);
  const Gray page = ReadPgm(out.path / "page-1.pgm");
  EXPECT_EQ(page.width, 351);
  EXPECT_EQ(page.height, 248);
  EXPECT_LT(page.At(315, 45), 64);
}
