// Printing to PDF: the printer's setting, its device context over a page raster at the
// printer's resolution, and documents whose pages go into a cairo PDF surface.
#include "platform/ui_print.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "CommonDialog.h"
#include "GdiPrivate.h"
#include "platform/kernel_memory.h"
#include "platform/kernel_paths.h"
#include "platform/kernel_threads.h"
#include "platform/kernel_registry.h"
#include "platform/text.h"
#include "platform/ui_dc.h"
#include "platform/ui_message.h"
#include "platform/ui_window.h"

// Prints by letting the program draw on a page-sized raster and copying that raster, page by page,
// into a PDF. CreatePrinterDC reads the setting and hangs a PrinterDevice on a surface context,
// which the global functions reach through WithPrinter. StartDoc must come first, then StartPage
// and EndPage for each page, then EndDoc or AbortDoc. The PDF grows under a temporary name until
// EndDoc moves it to its place or hands it to the command. g_jobCount goes up in StartDoc and down
// when the document is finished, dropped or, with a command, when that has ended.
extern char** environ;

namespace vyn {
namespace {

namespace fs = std::filesystem;

constexpr int kDefaultDpi = 300;
// The alpha of the page's texts laid over its raster: just above what cairo drops as clear, so
// that the PDF holds them as text without changing how the page looks.
constexpr double kTextLayerAlpha = 0.005;
constexpr double kA4WidthMm = 210.0;
constexpr double kA4HeightMm = 297.0;

thread_local DWORD t_dialogError = 0;

std::atomic<int> g_jobCount{0};

// Called by EnumWindows for each top-level window; TRUE keeps the enumeration going. Posting means
// that no window procedure runs inside the count change.
BOOL PostSpoolerStatus(HWND hWnd, LPARAM lCount) {
  DWORD dwProcess = 0;
  GetWindowThreadProcessId(hWnd, &dwProcess);
  if (dwProcess == GetCurrentProcessId()) PostMessage(hWnd, WM_SPOOLERSTATUS, PR_JOBSTATUS, lCount);
  return TRUE;
}

void ChangeJobCount(int nDelta) {
  // Takes the value this very addition produced, as a waiting thread from HandToCommand may change
  // the counter at the same time.
  const int nCount = g_jobCount += nDelta;
  EnumWindows(&PostSpoolerStatus, nCount);
}

// Where a finished document goes, and the page raster's resolution.
struct PrinterSetting {
  std::string folder;                 // Linux path; the PDF is written into it
  std::vector<std::string> command;   // program and words; the PDF's path is added
  int dpi = kDefaultDpi;
  bool Present() const { return !folder.empty() || !command.empty(); }
};

// Splits at white space and knows no quoting: lp -d "my printer" gives four words, the quotes
// kept.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// The registry is read first and the environment then overrides it. Each of the two destination
// variables clears the other destination, so when both are set the command wins. A resolution
// outside 72 to 1200 is ignored, not clamped, and the earlier value stays.
PrinterSetting ReadSetting() {
  PrinterSetting s;
  HKEY key;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\vyn\\Printer", 0, KEY_READ, &key) == ERROR_SUCCESS) {
    const std::u16string folder = RegistryText(key, u"Folder");
    if (!folder.empty()) s.folder = MapPath(folder);
    s.command = Words(Utf16ToUtf8(RegistryText(key, u"Command")));
    DWORD dpi = 0, type = 0, size = sizeof dpi;
    if (RegQueryValueExW(key, u"Resolution", nullptr, &type, reinterpret_cast<LPBYTE>(&dpi), &size) == ERROR_SUCCESS &&
        type == REG_DWORD && dpi >= 72 && dpi <= 1200)
      s.dpi = static_cast<int>(dpi);
    RegCloseKey(key);
  }
  if (const char* folder = std::getenv("VYN_PRINTER_FOLDER"); folder && *folder) {
    s.folder = folder;
    s.command.clear();
  }
  if (const char* command = std::getenv("VYN_PRINTER_COMMAND"); command && *command) {
    s.command = Words(command);
    s.folder.clear();
  }
  if (const char* dpi = std::getenv("VYN_PRINTER_DPI"); dpi && std::atoi(dpi) >= 72 && std::atoi(dpi) <= 1200)
    s.dpi = std::atoi(dpi);
  return s;
}

// A4 at 300 dpi: 210 * 300 / 25.4 = 2480.3 gives 2480 dots, 297 mm gives 3508.
int Dots(double mm, int dpi) { return static_cast<int>(std::lround(mm * dpi / 25.4)); }

// The page in millimetres: A4, upright or turned.
struct PageSize {
  double widthMm;
  double heightMm;
};

PageSize A4(bool landscape) { return landscape ? PageSize{kA4HeightMm, kA4WidthMm} : PageSize{kA4WidthMm, kA4HeightMm}; }

// A document name as a file name: no folders, no characters file systems refuse.
std::string FileName(const std::u16string& docName) {
  // Works on UTF-8 bytes; those from 0x80 up pass unchanged, so accented names survive.
  // "../report" becomes ".._report" and, without its leading dots, "_report"; ".." leaves nothing
  // and becomes "Document".
  std::string name = Utf16ToUtf8(docName);
  for (char& c : name)
    if (static_cast<unsigned char>(c) < 0x20 || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos) c = '_';
  while (!name.empty() && (name.front() == '.' || name.front() == ' ')) name.erase(0, 1);
  return name.empty() ? "Document" : name;
}

// "<name>.pdf" in the folder, or "<name> (2).pdf" and so on when that is taken.
fs::path FreePath(const fs::path& folder, const std::string& name) {
  fs::path path = folder / (name + ".pdf");
  for (int n = 2; fs::exists(path); ++n) path = folder / (name + " (" + std::to_string(n) + ").pdf");
  return path;
}

// Runs the printer's command on the file, without a shell; the file and its folder go, and
// the job ends, when the command has ended.
bool HandToCommand(const std::vector<std::string>& command, const fs::path& file) {
  std::vector<std::string> words = command;
  words.push_back(file.string());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  pid_t pid;
  // On false nothing was started and no thread will clean up, so the caller removes the folder and
  // lowers the job count.
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  // Detached with copies of pid and path, because the function returns while the command still
  // runs; waiting here also reaps the child.
  std::thread([pid, file] {
    int status;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    std::error_code ec;
    // Removes the whole parent folder, so file must lie in the job's own temporary folder. The
    // error code form keeps an exception from leaving the thread, which would end the program.
    fs::remove_all(file.parent_path(), ec);
    ChangeJobCount(-1);
  }).detach();
  return true;
}

// The device behind a printer context, holding at most one document at a time. m_pdf is set
// exactly while a document is open, and m_pageOpen can be true only then; StartPage, EndPage and
// EndDoc check them to refuse calls out of order.
class PrinterDevice : public gdi::DeviceCaps {
 public:
  PrinterDevice(PrinterSetting setting, PageSize size, SurfacePtr page)
      : m_setting(std::move(setting)), m_size(size), m_page(std::move(page)) {}
  ~PrinterDevice() override {
    Abort();
    ForgetTexts();
  }

  void TextDrawn(PangoLayout* layout, double x, double y, double angle) override {
    // Takes a reference of its own, as the layout must last until EndPage; text drawn outside a
    // page is not kept.
    if (m_pdf && m_pageOpen) m_texts.push_back({PANGO_LAYOUT(g_object_ref(layout)), x, y, angle});
  }

  int Caps(int index) const override {
    switch (index) {
      case DRIVERVERSION: return 0x0400;
      case TECHNOLOGY: return DT_RASPRINTER;
      case HORZSIZE: return static_cast<int>(m_size.widthMm);
      case VERTSIZE: return static_cast<int>(m_size.heightMm);
      // Physical size equals printable size and the offsets are 0: the page has no unprintable
      // margin.
      case HORZRES:
      case PHYSICALWIDTH: return m_page->Width();
      case VERTRES:
      case PHYSICALHEIGHT: return m_page->Height();
      case PHYSICALOFFSETX:
      case PHYSICALOFFSETY: return 0;
      case LOGPIXELSX:
      case LOGPIXELSY: return m_setting.dpi;
      case BITSPIXEL: return 24;
      case PLANES: return 1;
      case NUMBRUSHES:
      case NUMPENS:
      case NUMCOLORS: return -1;
      case RASTERCAPS: return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT;
      default: return 0;
    }
  }

  int StartDoc(const DOCINFO* info) {
    if (m_pdf) return Fail(ERROR_BUSY);
    // Shared by the printer contexts of the process, so two documents of the same name get
    // different .part names in the folder.
    static std::atomic<int> jobs{0};
    const int job = ++jobs;
    m_name = FileName(std::u16string(WideView(info && info->lpszDocName ? info->lpszDocName : u"")));
    m_toCommand = false;
    m_final.clear();
    std::error_code ec;
    if (info && info->lpszOutput) {
      m_final = MapPath(WideView(info->lpszOutput));
    } else if (!m_setting.command.empty()) {
      // mkdtemp replaces the XXXXXX in place, so folder then holds the real path of a new folder
      // for this job alone.
      std::string folder = (fs::temp_directory_path(ec) / "vynprint-XXXXXX").string();
      if (!mkdtemp(folder.data())) return Fail(ERROR_CANNOT_MAKE);
      m_final = fs::path(folder) / (m_name + ".pdf");
      m_toCommand = true;
    } else {
      fs::create_directories(m_setting.folder, ec);
    }
    // Written under a passing name; the folder's free name is chosen when it is complete.
    m_part = m_final.empty() ? fs::path(m_setting.folder) / ("." + m_name + "." + std::to_string(job) + ".part")
                             : fs::path(m_final.string() + ".part");
    // PDF lengths are points of 1/72 inch: 2480 dots at 300 dpi make 595.2 points.
    const double pt = 72.0 / m_setting.dpi;
    // Raised before the surface is made, because Abort on the failure path below lowers it again.
    ChangeJobCount(+1);
    m_pdf = cairo_pdf_surface_create(m_part.c_str(), m_page->Width() * pt, m_page->Height() * pt);
    // cairo answers failure with an error surface, not null, so Abort finds m_pdf set and tidies
    // up.
    if (cairo_surface_status(m_pdf) != CAIRO_STATUS_SUCCESS) {
      Abort();
      return Fail(ERROR_CANNOT_MAKE);
    }
    ClearPage();
    return job;
  }

  int StartPage() {
    if (!m_pdf) return Fail(ERROR_INVALID_PARAMETER);
    // The raster is already white when a page opens: StartDoc and EndPage clear it.
    m_pageOpen = true;
    return 1;
  }

  int EndPage() {
    if (!m_pdf || !m_pageOpen) return Fail(ERROR_INVALID_PARAMETER);
    m_pageOpen = false;
    cairo_t* cr = cairo_create(m_pdf);
    cairo_scale(cr, 72.0 / m_setting.dpi, 72.0 / m_setting.dpi);
    {
      // The context draws on this same surface, so it is locked while copied, and flushed so that
      // pending drawing is in it.
      std::lock_guard<std::recursive_mutex> guard(m_page->Lock());
      cairo_surface_flush(m_page->Cairo());
      cairo_set_source_surface(cr, m_page->Cairo(), 0, 0);
      cairo_paint(cr);
    }
    LayTexts(cr);
    cairo_show_page(cr);
    // A cairo context keeps its first error, so this one check covers the steps above.
    const bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    ClearPage();
    return ok ? 1 : Fail(ERROR_WRITE_FAULT);
  }

  int EndDoc() {
    if (!m_pdf) return Fail(ERROR_INVALID_PARAMETER);
    if (m_pageOpen && EndPage() == SP_ERROR) {
      Abort();
      return SP_ERROR;
    }
    // Finishing writes the rest of the file, so the status is asked after it.
    cairo_surface_finish(m_pdf);
    const bool written = cairo_surface_status(m_pdf) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(m_pdf);
    m_pdf = nullptr;
    std::error_code ec;
    const fs::path final = m_final.empty() ? FreePath(m_setting.folder, m_name) : m_final;
    // The rename is tried only when the PDF was written in full; the comma then makes ec the
    // condition. It replaces a file already at a path the caller named.
    if (!written || (fs::rename(m_part, final, ec), ec)) {
      fs::remove(m_part, ec);
      ChangeJobCount(-1);
      return Fail(ERROR_WRITE_FAULT);
    }
    // Once the command runs, its waiting thread lowers the count; otherwise it is lowered here.
    if (m_toCommand && HandToCommand(m_setting.command, final)) return 1;
    ChangeJobCount(-1);
    if (!m_toCommand) return 1;
    fs::remove_all(final.parent_path(), ec);
    return Fail(ERROR_FILE_NOT_FOUND);
  }

  int Abort() {
    if (!m_pdf) return SP_ERROR;
    // Destroying the surface finishes the file, so the file is removed after that, not before.
    cairo_surface_destroy(m_pdf);
    m_pdf = nullptr;
    m_pageOpen = false;
    std::error_code ec;
    fs::remove(m_part, ec);
    if (m_toCommand) fs::remove_all(m_final.parent_path(), ec);
    ChangeJobCount(-1);
    return 1;
  }

 private:
  static int Fail(DWORD error) {
    SetLastError(error);
    return SP_ERROR;
  }

  // The page's texts as text over its raster, where the raster shows them, so that the document
  // can be searched and its text copied.
  void LayTexts(cairo_t* cr) {
    for (const PageText& text : m_texts) {
      cairo_save(cr);
      cairo_translate(cr, text.x, text.y);
      // With y running down, cairo turns clockwise for positive angles; the minus turns the text
      // the other way, about the origin just moved to its position.
      cairo_rotate(cr, -text.angle);
      cairo_set_source_rgba(cr, 0, 0, 0, kTextLayerAlpha);
      pango_cairo_show_layout(cr, text.layout);
      cairo_restore(cr);
    }
    ForgetTexts();
  }

  void ForgetTexts() {
    for (const PageText& text : m_texts) g_object_unref(text.layout);
    m_texts.clear();
  }

  void ClearPage() {
    ForgetTexts();
    std::lock_guard<std::recursive_mutex> guard(m_page->Lock());
    cairo_t* cr = cairo_create(m_page->Cairo());
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
  }

  // Position in raster dots; the record holds one reference to its layout, which ForgetTexts gives
  // back.
  struct PageText {
    PangoLayout* layout;
    double x, y, angle;
  };

  PrinterSetting m_setting;
  PageSize m_size;
  SurfacePtr m_page;
  std::vector<PageText> m_texts;
  cairo_surface_t* m_pdf = nullptr;
  bool m_pageOpen = false;
  bool m_toCommand = false;
  std::string m_name;
  fs::path m_final;  // empty for the printer's folder until the document is complete
  fs::path m_part;   // where the PDF is written until it is complete
};

HDC CreatePrinterDC(bool landscape) {
  PrinterSetting setting = ReadSetting();
  if (!setting.Present()) return nullptr;
  const PageSize size = A4(landscape);
  auto page = std::make_shared<Surface>(Dots(size.widthMm, setting.dpi), Dots(size.heightMm, setting.dpi));
  HDC hdc = CreateSurfaceDC(page, POINT{0, 0}, RECT{0, 0, page->Width(), page->Height()});
  if (auto dc = gdi::LookupDc(hdc)) {
    std::lock_guard<std::recursive_mutex> guard(dc->lock);
    dc->device = std::make_shared<PrinterDevice>(std::move(setting), size, page);
  }
  return hdc;
}

// Whether a device mode turns the page: it must be long enough to hold the orientation and
// name it among its fields.
bool TurnsPage(const DEVMODE* mode) {
  return mode && mode->dmSize >= offsetof(DEVMODE, dmOrientation) + sizeof mode->dmOrientation &&
         (mode->dmFields & DM_ORIENTATION) && mode->dmOrientation == DMORIENT_LANDSCAPE;
}

constexpr char16_t kPrinterName[] = u"PDF";
constexpr char16_t kOutputName[] = u"PDF:";

HGLOBAL DefaultDevMode() {
  HGLOBAL block = GlobalAlloc(GHND, sizeof(DEVMODE));
  auto* mode = static_cast<DEVMODE*>(GlobalLock(block));
  if (!mode) return GlobalFree(block);
  std::copy(std::begin(kPrinterName), std::end(kPrinterName), mode->dmDeviceName);
  mode->dmSize = sizeof(DEVMODE);
  mode->dmFields = DM_ORIENTATION;
  mode->dmOrientation = DMORIENT_PORTRAIT;
  GlobalUnlock(block);
  return block;
}

// Four words of offsets and the flag, then the driver, device and output names.
HGLOBAL DefaultDevNames() {
  // Offsets count characters, not bytes: the 8-byte head is 4 characters, "PDF" takes 4 and "PDF:"
  // 5 with their terminators, so the names start at 4, 8 and 12 of 17.
  constexpr std::size_t kHead = sizeof(DEVNAMES) / sizeof(char16_t);
  constexpr std::size_t kName = std::size(kPrinterName), kOutput = std::size(kOutputName);
  HGLOBAL block = GlobalAlloc(GHND, (kHead + 2 * kName + kOutput) * sizeof(char16_t));
  auto* names = static_cast<DEVNAMES*>(GlobalLock(block));
  if (!names) return GlobalFree(block);
  names->wDriverOffset = static_cast<WORD>(kHead);
  names->wDeviceOffset = static_cast<WORD>(kHead + kName);
  names->wOutputOffset = static_cast<WORD>(kHead + 2 * kName);
  names->wDefault = DN_DEFAULTPRN;
  auto* text = reinterpret_cast<char16_t*>(names);
  std::copy(std::begin(kPrinterName), std::end(kPrinterName), text + names->wDriverOffset);
  std::copy(std::begin(kPrinterName), std::end(kPrinterName), text + names->wDeviceOffset);
  std::copy(std::begin(kOutputName), std::end(kOutputName), text + names->wOutputOffset);
  GlobalUnlock(block);
  return block;
}

// Runs f on the printer behind the context; SP_ERROR for any other context.
template <class F>
int WithPrinter(HDC hdc, F f) {
  return gdi::WithDc(hdc, SP_ERROR, [&](gdi::Dc& dc) {
    // The cast gives null for a context without a device or with one of another kind; the copied
    // pointer keeps the printer alive while f runs.
    auto printer = std::dynamic_pointer_cast<PrinterDevice>(dc.device);
    if (!printer) {
      SetLastError(ERROR_INVALID_HANDLE);
      return SP_ERROR;
    }
    return f(*printer);
  });
}

}  // namespace
}  // namespace vyn

using namespace vyn;

BOOL PrintDlg(LPPRINTDLG lppd) {
  if (!lppd || (lppd->cbStruct != 68 && lppd->cbStruct != sizeof(PRINTDLG))) {
    t_dialogError = CDERR_STRUCTSIZE;
    return FALSE;
  }
  // No dialog appears: the default printer is answered at once, with an upright page.
  lppd->hdc = CreatePrinterDC(false);
  t_dialogError = lppd->hdc ? 0 : PDERR_NODEFAULTPRN;
  return lppd->hdc ? TRUE : FALSE;
}

DWORD CommDlgExtendedError() { return t_dialogError; }

void vyn::SetCommonDialogError(DWORD dwCode) { t_dialogError = dwCode; }

BOOL PageSetupDlg(LPPAGESETUPDLG lppsd) {
  if (!lppsd || (lppsd->lStructSize != 84 && lppsd->lStructSize != sizeof(PAGESETUPDLG))) {
    t_dialogError = CDERR_STRUCTSIZE;
    return FALSE;
  }
  // Answers just requests for the defaults, and both handles must be null on entry, since new
  // blocks are put there for the caller to free.
  if (!(lppsd->Flags & PSD_RETURNDEFAULT)) {
    t_dialogError = CDERR_DIALOGFAILURE;
    return FALSE;
  }
  if (lppsd->hDevMode || lppsd->hDevNames) {
    t_dialogError = PDERR_RETDEFFAILURE;
    return FALSE;
  }
  if (!ReadSetting().Present()) {
    t_dialogError = PDERR_NODEFAULTPRN;
    return FALSE;
  }
  lppsd->hDevMode = DefaultDevMode();
  lppsd->hDevNames = DefaultDevNames();
  t_dialogError = 0;
  return TRUE;
}

// The driver, device and output names are ignored; of the device mode just the orientation counts,
// and null gives an upright page.
HDC CreateDC(LPCTSTR, LPCTSTR, LPCTSTR, const void* lpInitData) {
  return CreatePrinterDC(TurnsPage(static_cast<const DEVMODE*>(lpInitData)));
}

int StartDoc(HDC hdc, const DOCINFO* lpdi) {
  return WithPrinter(hdc, [&](PrinterDevice& p) { return p.StartDoc(lpdi); });
}
int StartPage(HDC hdc) { return WithPrinter(hdc, [](PrinterDevice& p) { return p.StartPage(); }); }
int EndPage(HDC hdc) { return WithPrinter(hdc, [](PrinterDevice& p) { return p.EndPage(); }); }
int EndDoc(HDC hdc) { return WithPrinter(hdc, [](PrinterDevice& p) { return p.EndDoc(); }); }
int AbortDoc(HDC hdc) { return WithPrinter(hdc, [](PrinterDevice& p) { return p.Abort(); }); }

int GetSpoolerJobCount() { return g_jobCount; }
