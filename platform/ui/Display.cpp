// Screen size, system metrics and colours, frame composition and the choice of backend.
#include <cairo.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "DisplayBackend.h"
#include "WindowState.h"
#include "platform/ui_dc.h"
#include "platform/ui_display.h"

namespace vyn {

namespace {

// Keeps the program's screen size and its one open backend behind a lock, and builds the picture
// of the screen by painting the visible top-level windows over the desktop colour. OpenDisplay
// settles on a backend name and OpenDisplayBackend replaces the old backend with the new one,
// whose own thread may then ask for frames. A frame starts with a snapshot of the windows taken
// under the tree's lock, and each window's surface is then painted under its own lock. System
// metrics and colours are answered from fixed values and the current screen size.
struct DisplayState {
  std::mutex lock;
  SIZE size{800, 600};
  std::unique_ptr<DisplayBackendImpl> backend;
};

// Allocated once and never deleted, so the lock and the size remain usable while other static
// objects are destroyed at program exit.
DisplayState& State() {
  static DisplayState* state = new DisplayState;
  return *state;
}

// The pixels of a frame, to tell one frame from the last written.
std::vector<unsigned char> FrameBytes(const Surface& frame) {
  // Held until the copy is made, so that no other thread draws into the pixels halfway through.
  std::lock_guard<std::recursive_mutex> guard(frame.Lock());
  cairo_surface_t* surface = frame.Cairo();
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  // The stride is the byte length of a row with its padding, so this covers the whole buffer, not
  // just width times pixel size.
  const size_t size = static_cast<size_t>(cairo_image_surface_get_stride(surface)) * static_cast<size_t>(frame.Height());
  return data ? std::vector<unsigned char>(data, data + size) : std::vector<unsigned char>();
}

// Writes the composed frame as a PNG file every 100 ms when it changed: into a temporary file
// beside the target, then renamed over it, so that a reader never sees half a file.
class ScreenshotWriter {
 public:
  explicit ScreenshotWriter(std::string path) : m_path(std::move(path)), m_thread([this] { Run(); }) {}
  // The flag is set under the lock, so the thread cannot miss it between testing it and going to
  // sleep. The join waits for a write in progress to finish.
  ~ScreenshotWriter() {
    {
      std::lock_guard<std::mutex> guard(m_lock);
      m_bStop = true;
    }
    m_wake.notify_all();
    m_thread.join();
  }
  ScreenshotWriter(const ScreenshotWriter&) = delete;
  ScreenshotWriter& operator=(const ScreenshotWriter&) = delete;

 private:
  void Run() {
    std::unique_lock<std::mutex> lock(m_lock);
    // A timeout returns false and runs another round; a stop returns true and ends the loop at
    // once, without a last write. The first picture therefore appears about 100 ms after the
    // start.
    while (!m_wake.wait_for(lock, std::chrono::milliseconds(100), [this] { return m_bStop; })) {
      // Composing and writing run unlocked, so the destructor can set the stop flag meanwhile.
      lock.unlock();
      WriteIfChanged();
      lock.lock();
    }
  }

  void WriteIfChanged() {
    SurfacePtr frame = ComposeFrame();
    std::vector<unsigned char> bytes = FrameBytes(*frame);
    // m_last is empty at first, so the first frame differs and is written.
    if (bytes == m_last) return;
    const std::string temporary = m_path + ".tmp";
    // m_last is updated after both the save and the rename succeed. After a failure it keeps its
    // old value, so the next round tries again even if the screen did not change.
    if (frame->SavePng(temporary.c_str()) && std::rename(temporary.c_str(), m_path.c_str()) == 0)
      m_last = std::move(bytes);
    else
      std::remove(temporary.c_str());
  }

  std::string m_path;
  std::vector<unsigned char> m_last;
  std::mutex m_lock;
  std::condition_variable m_wake;
  bool m_bStop = false;
  // Declared last because members are initialised in this order: the thread starts in the
  // initialiser list and uses the path, lock, condition and stop flag straight away.
  std::thread m_thread;
};

// The headless backend: the frame is composed when a test or a caller asks for it, and with
// VYN_SCREENSHOT=<file> written to that file whenever it changes.
class HeadlessBackend : public DisplayBackendImpl {
 public:
  HeadlessBackend() {
    const char* path = std::getenv("VYN_SCREENSHOT");
    // An empty value counts as unset; without a path no thread is started.
    if (path && *path) m_pScreenshots = std::make_unique<ScreenshotWriter>(path);
  }
  const char* Name() const override { return "headless"; }

 private:
  std::unique_ptr<ScreenshotWriter> m_pScreenshots;
};

}  // namespace

SIZE DisplayScreenSize() {
  std::lock_guard<std::mutex> guard(State().lock);
  return State().size;
}

void SetDisplayScreenSize(int cx, int cy) {
  {
    std::lock_guard<std::mutex> guard(State().lock);
    // A size of 0 or less becomes 1, so (0, -5) gives a 1 by 1 screen and ComposeFrame never asks
    // for an empty surface.
    State().size = SIZE{std::max(1, cx), std::max(1, cy)};
  }
  SetScreenSize(std::max(1, cx), std::max(1, cy));  // what the device contexts report
}

bool OpenDisplayBackend(const std::string& backend, int cx, int cy, std::string* error) {
  // The old backend goes first, so when opening fails no backend is left open, though the new
  // screen size stays in force.
  CloseDisplay();
  // Set before the backend exists, because a backend's thread reads this size as soon as it
  // composes a frame.
  SetDisplayScreenSize(cx, cy);
  std::unique_ptr<DisplayBackendImpl> impl;
  std::string why;
  if (backend == "headless") {
    impl = std::make_unique<HeadlessBackend>();
  } else if (backend == "sdl") {
    impl = OpenSdlBackend(cx, cy, &why);
  } else {
    why = "unknown display backend '" + backend + "'";
  }
  if (!impl) {
    if (error) *error = why;
    return false;
  }
  std::lock_guard<std::mutex> guard(State().lock);
  State().backend = std::move(impl);
  return true;
}

bool OpenDisplay(int cx, int cy, std::string* error) {
  const char* chosen = std::getenv("VYN_DISPLAY");
  // A non-empty VYN_DISPLAY wins, so "headless" can be forced on a desktop. Otherwise the mere
  // presence of DISPLAY or WAYLAND_DISPLAY, even if empty, chooses sdl.
  std::string backend = chosen && *chosen ? chosen
                        : (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) ? "sdl"
                                                                                      : "headless";
  return OpenDisplayBackend(backend, cx, cy, error);
}

void CloseDisplay() {
  // Declared outside the locked block so that the backend is destroyed after the lock is released.
  // Its destructor joins a thread that may be in ComposeFrame waiting for this same lock;
  // destroying it under the lock would deadlock.
  std::unique_ptr<DisplayBackendImpl> old;
  {
    std::lock_guard<std::mutex> guard(State().lock);
    old = std::move(State().backend);
  }
}

std::string DisplayBackend() {
  std::lock_guard<std::mutex> guard(State().lock);
  // Empty when no backend is open.
  return State().backend ? State().backend->Name() : "";
}

namespace {

// One window's part of a frame. The shared pointers keep surface and region alive if the window is
// destroyed while the frame is still being painted.
struct Layer {
  SurfacePtr surface;
  POINT at;
  std::shared_ptr<const gdi::RegionData> region;  // window coordinates; null: all of it
};

// The visible top-level windows, bottom first.
std::vector<Layer> Layers() {
  std::vector<Layer> layers;
  WindowTree& t = Tree();
  std::lock_guard<std::recursive_mutex> guard(t.lock);
  // The list holds the topmost window first, so it is walked backwards for later layers to cover
  // earlier ones.
  for (auto it = t.topLevels.rbegin(); it != t.topLevels.rend(); ++it) {
    WindowPtr w = FindWindowRec(*it);
    if ((w->style & WS_VISIBLE) && !(w->style & WS_MINIMIZE) && w->surface)
      layers.push_back(Layer{w->surface, POINT{w->rect.left, w->rect.top}, w->region});
  }
  return layers;
}

}  // namespace

void ComposeInto(Surface& frame) {
  // Taken before the surface locks: the tree's lock is already released when painting begins, so
  // the two are not held together here.
  std::vector<Layer> layers = Layers();
  std::lock_guard<std::recursive_mutex> frameGuard(frame.Lock());
  cairo_t* cr = cairo_create(frame.Cairo());
  const COLORREF desk = GetSysColor(COLOR_BACKGROUND);
  cairo_set_source_rgb(cr, GetRValue(desk) / 255.0, GetGValue(desk) / 255.0, GetBValue(desk) / 255.0);
  cairo_paint(cr);
  for (const Layer& layer : layers) {
    std::lock_guard<std::recursive_mutex> guard(layer.surface->Lock());
    cairo_surface_flush(layer.surface->Cairo());
    // Places the surface's pixel (0, 0) at the window's screen position.
    cairo_set_source_surface(cr, layer.surface->Cairo(), layer.at.x, layer.at.y);
    // The rectangles are moved from window to screen coordinates: with the window at x = 100, a
    // left edge of 10 clips at 110. A region without rectangles gives an empty clip, and nothing
    // of the window is drawn.
    if (layer.region) {
      for (const RECT& r : layer.region->Rects())
        cairo_rectangle(cr, layer.at.x + r.left, layer.at.y + r.top, r.right - r.left, r.bottom - r.top);
      cairo_clip(cr);
    }
    cairo_paint(cr);
    // Without this the next window would be confined to this one's region.
    cairo_reset_clip(cr);
  }
  cairo_destroy(cr);
  // Finishes pending drawing before code reads the image bytes directly, as FrameBytes does.
  cairo_surface_flush(frame.Cairo());
}

SurfacePtr ComposeFrame() {
  SIZE size = DisplayScreenSize();
  auto frame = std::make_shared<Surface>(size.cx, size.cy);
  ComposeInto(*frame);
  return frame;
}

// Composes a whole new frame for a single pixel; to test many pixels, call ComposeFrame once and
// read from its result.
COLORREF FramePixel(int x, int y) { return ComposeFrame()->GetPixel(x, y); }

bool SaveFramePng(const char* path) { return ComposeFrame()->SavePng(path); }

}  // namespace vyn

using namespace vyn;

int GetSystemMetrics(int nIndex) {
  SIZE screen = DisplayScreenSize();
  switch (nIndex) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
    case SM_CXMAXIMIZED: return screen.cx;
    case SM_CYSCREEN:
    case SM_CYMAXIMIZED: return screen.cy;
    // The screen height less the 26 pixels of SM_CYCAPTION: 600 gives 574.
    case SM_CYFULLSCREEN: return screen.cy - 26;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB: return 13;
    case SM_CYCAPTION: return 26;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
    case SM_CXFRAME:
    case SM_CYFRAME: return 3;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CYMENU: return 26;
    case SM_CXSIZE:
    case SM_CYSIZE: return 25;
    case SM_CXMIN: return 112;
    case SM_CYMIN: return 27;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    case SM_MOUSEPRESENT: return 1;
    case SM_CMOUSEBUTTONS: return 1;
    default: return 0;
  }
}

// The index is the position in the table, so entries must not be moved or left out:
// COLOR_BACKGROUND is 1, the teal that ComposeInto paints as the desktop.
DWORD GetSysColor(int nIndex) {
  static const COLORREF kScheme[] = {
      RGB(0xC0, 0xC0, 0xC0),  // scroll bar
      RGB(0x00, 0x80, 0x80),  // background
      RGB(0x00, 0x00, 0x80),  // active caption
      RGB(0x80, 0x80, 0x80),  // inactive caption
      RGB(0xC0, 0xC0, 0xC0),  // menu
      RGB(0xFF, 0xFF, 0xFF),  // window
      RGB(0x00, 0x00, 0x00),  // window frame
      RGB(0x00, 0x00, 0x00),  // menu text
      RGB(0x00, 0x00, 0x00),  // window text
      RGB(0xFF, 0xFF, 0xFF),  // caption text
      RGB(0xC0, 0xC0, 0xC0),  // active border
      RGB(0xC0, 0xC0, 0xC0),  // inactive border
      RGB(0x80, 0x80, 0x80),  // application workspace
      RGB(0x00, 0x00, 0x80),  // highlight
      RGB(0xFF, 0xFF, 0xFF),  // highlight text
      RGB(0xC0, 0xC0, 0xC0),  // button face
      RGB(0x80, 0x80, 0x80),  // button shadow
      RGB(0x80, 0x80, 0x80),  // grey text
      RGB(0x00, 0x00, 0x00),  // button text
      RGB(0xC0, 0xC0, 0xC0),  // inactive caption text
      RGB(0xFF, 0xFF, 0xFF),  // button highlight
      RGB(0x00, 0x00, 0x00),  // 3-D dark shadow
      RGB(0xC0, 0xC0, 0xC0),  // 3-D light
      RGB(0x00, 0x00, 0x00),  // tooltip text
      RGB(0xFF, 0xFF, 0xE1),  // tooltip background
      RGB(0xC0, 0xC0, 0xC0),  // static
      RGB(0x00, 0x00, 0x00),  // static text
      RGB(0x00, 0x00, 0x80),  // gradient active caption
      RGB(0x80, 0x80, 0x80),  // gradient inactive caption
  };
  // An unknown index gives 0, which a caller cannot tell from black.
  if (nIndex < 0 || nIndex >= static_cast<int>(sizeof kScheme / sizeof kScheme[0])) return 0;
  return kScheme[nIndex];
}
