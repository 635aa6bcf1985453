// The drag image: a copy of one image shown in a small topmost window that lets the pointer
// through. The window paints the pixels that lay under it when it was placed, then the image
// transparently over them, so the image seems drawn onto whatever it crosses.
#include <algorithm>
#include <mutex>

#include "Control.h"
#include "GdiPrivate.h"
#include "ImageListPrivate.h"
#include "platform/ui_display.h"

namespace {

// Runs one drag at a time from a single process-wide state behind one lock. ImageList_BeginDrag
// copies the image into it and ImageList_DragEnter first makes it visible. Enter, move, show and
// leave calls change the state and then run refresh, which captures the screen and places the
// window, while dragWindowProc paints from the same state. Until a drag has begun those calls
// return FALSE. ImageList_EndDrag frees what the state owns and resets it.
struct DragState {
  std::shared_ptr<vyn::ImageList> list;
  HIMAGELIST handle = nullptr;
  POINT hotspot{0, 0};
  HWND lock = nullptr;
  POINT position{0, 0};  // the hot spot, in client coordinates of the lock window
  bool entered = false;
  bool shown = false;
  HWND window = nullptr;
  HBITMAP backdrop = nullptr;
};

// Recursive because the holder comes back for it: ImageList_BeginDrag calls ImageList_EndDrag, and
// the UpdateWindow in refresh leads to WM_PAINT, which locks again.
std::recursive_mutex& dragLock() {
  static std::recursive_mutex lock;
  return lock;
}

DragState& drag() {
  static DragState state;
  return state;
}

LRESULT CALLBACK dragWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      // Reports the background as erased, so nothing flashes before the backdrop is copied over
      // the whole window.
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      std::lock_guard<std::recursive_mutex> guard(dragLock());
      DragState& d = drag();
      if (d.list && d.backdrop) {
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(memory, d.backdrop);
        BitBlt(dc, 0, 0, d.list->Width(), d.list->Height(), memory, 0, 0, SRCCOPY);
        // The backdrop must leave the DC here, since refresh and ImageList_EndDrag delete it
        // later.
        SelectObject(memory, old);
        DeleteDC(memory);
        d.list->Draw(0, dc, 0, 0, 0, 0, CLR_NONE, CLR_DEFAULT, ILD_TRANSPARENT);
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

const vyn::SystemClass kDragImageClass(u"VynDragImage", dragWindowProc, 0);

// The screen's pixels under the rectangle, the drag window left out.
HBITMAP captureBackdrop(const RECT& r) {
  HBITMAP bitmap = CreateBitmap(r.right - r.left, r.bottom - r.top, 1, 32, nullptr);
  auto pixels = vyn::gdi::Lookup<vyn::gdi::Bitmap>(bitmap);
  if (!pixels) return bitmap;
  vyn::SurfacePtr frame = vyn::ComposeFrame();
  std::lock_guard<std::recursive_mutex> guard(pixels->lock);
  // Screen positions become bitmap positions by taking off the corner: with r.top 100, screen row
  // 102 fills bitmap row 2.
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      pixels->View().Row(y - r.top)[x - r.left] = vyn::gdi::PixelFromColor(frame->GetPixel(x, y)) & 0x00FFFFFF;
  return bitmap;
}

// Places, shows or hides the drag window after a change of the drag state.
void refresh() {
  DragState& d = drag();
  // Hidden before the capture, or the backdrop would contain the drag image at its old place. It
  // also leaves the window hidden when the next line returns.
  if (d.window) ShowWindow(d.window, SW_HIDE);
  if (!d.list || !d.entered || !d.shown) return;
  POINT origin = d.position;
  if (d.lock) ClientToScreen(d.lock, &origin);
  // With the hot spot at (5, 5), position (50, 40) and a lock window whose client area starts at
  // (100, 200), the corner is (145, 235).
  const RECT r{origin.x - d.hotspot.x, origin.y - d.hotspot.y, origin.x - d.hotspot.x + d.list->Width(),
               origin.y - d.hotspot.y + d.list->Height()};
  if (d.backdrop) DeleteObject(d.backdrop);
  d.backdrop = captureBackdrop(r);
  if (!d.window) {
    d.window = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TRANSPARENT, u"VynDragImage",
                              u"", WS_POPUP, r.left, r.top, r.right - r.left, r.bottom - r.top, nullptr, nullptr,
                              nullptr, nullptr);
    if (!d.window) return;
  }
  SetWindowPos(d.window, HWND_TOPMOST, r.left, r.top, r.right - r.left, r.bottom - r.top,
               SWP_NOACTIVATE | SWP_SHOWWINDOW);
  InvalidateRect(d.window, nullptr, FALSE);
  // Paints now instead of waiting for the queue, so the image keeps up with the pointer.
  UpdateWindow(d.window);
}

}  // namespace

BOOL ImageList_BeginDrag(HIMAGELIST himlTrack, int iTrack, int dxHotspot, int dyHotspot) {
  auto source = vyn::LookupImageList(himlTrack);
  // Checked before the old drag is ended, so a bad handle or index leaves a running drag alone.
  if (!source || iTrack < 0 || iTrack >= source->Count()) return FALSE;
  std::lock_guard<std::recursive_mutex> guard(dragLock());
  ImageList_EndDrag();
  auto copy = std::make_shared<vyn::ImageList>(source->Width(), source->Height(), ILC_MASK | ILC_COLOR32, 1);
  if (!copy->SetCount(1)) return FALSE;
  // CopyImage writes only opaque pixels, so the rest must be made transparent beforehand.
  copy->Fill(0, 0, true);
  copy->CopyImage(0, *source, iTrack, 0, 0);
  DragState& d = drag();
  d.list = copy;
  d.handle = vyn::RegisterImageList(copy);
  d.hotspot = {dxHotspot, dyHotspot};
  return TRUE;
}

BOOL ImageList_DragEnter(HWND hwndLock, int x, int y) {
  std::lock_guard<std::recursive_mutex> guard(dragLock());
  DragState& d = drag();
  if (!d.list || (hwndLock && hwndLock != GetDesktopWindow() && !IsWindow(hwndLock))) return FALSE;
  // Null stands for the desktop, and refresh then takes the position as screen coordinates.
  d.lock = hwndLock == GetDesktopWindow() ? nullptr : hwndLock;
  d.position = {x, y};
  d.entered = true;
  d.shown = true;
  refresh();
  return TRUE;
}

BOOL ImageList_DragMove(int x, int y) {
  std::lock_guard<std::recursive_mutex> guard(dragLock());
  DragState& d = drag();
  if (!d.list) return FALSE;
  // Kept even before ImageList_DragEnter or after ImageList_DragLeave; refresh just shows nothing
  // then.
  d.position = {x, y};
  refresh();
  return TRUE;
}

BOOL ImageList_DragShowNolock(BOOL fShow) {
  std::lock_guard<std::recursive_mutex> guard(dragLock());
  DragState& d = drag();
  if (!d.list) return FALSE;
  d.shown = fShow != FALSE;
  refresh();
  return TRUE;
}

BOOL ImageList_DragLeave(HWND) {
  std::lock_guard<std::recursive_mutex> guard(dragLock());
  DragState& d = drag();
  if (!d.list) return FALSE;
  d.entered = false;
  refresh();
  return TRUE;
}

void ImageList_EndDrag() {
  std::lock_guard<std::recursive_mutex> guard(dragLock());
  DragState& d = drag();
  if (d.window) DestroyWindow(d.window);
  if (d.backdrop) DeleteObject(d.backdrop);
  if (d.handle) vyn::FreeHandle(d.handle);
  d = DragState{};
}

HIMAGELIST ImageList_GetDragImage(POINT* ppt, POINT* pptHotspot) {
  std::lock_guard<std::recursive_mutex> guard(dragLock());
  DragState& d = drag();
  if (!d.list) return nullptr;
  if (ppt) *ppt = d.position;
  if (pptHotspot) *pptHotspot = d.hotspot;
  // The handle stays the drag's own: ImageList_EndDrag frees it, so a caller must not keep it
  // beyond that.
  return d.handle;
}
