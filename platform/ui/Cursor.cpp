// The current cursor, its show count and the wait cursor: state of the process, shown by the
// sdl display.
#include <mutex>

#include "Icon.h"
#include "platform/ui_cursor.h"

namespace vyn {
namespace {

struct CursorState {
  std::mutex lock;
  bool initial = true;  // the arrow until a cursor is set
  HCURSOR current = nullptr;
  int showCount = 0;
  int waitCount = 0;
  HCURSOR beforeWait = nullptr;
};

CursorState& state() {
  static CursorState* s = new CursorState;  // never destroyed: the display reads it late
  return *s;
}

HCURSOR Arrow() { return StandardIcon(IDC_ARROW, true); }
HCURSOR Wait() { return StandardIcon(IDC_WAIT, true); }

// The current cursor; the caller holds the lock.
HCURSOR Current(CursorState& s) {
  if (s.initial) {
    s.initial = false;
    s.current = Arrow();
  }
  return s.current;
}

}  // namespace

HCURSOR DisplayedCursor() {
  CursorState& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.showCount >= 0 ? Current(s) : nullptr;
}

void BeginWaitCursor() {
  HCURSOR wait = Wait();
  CursorState& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  if (s.waitCount++ == 0) s.beforeWait = Current(s);
  s.current = wait;
}

void EndWaitCursor() {
  CursorState& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  if (s.waitCount == 0) return;
  if (--s.waitCount == 0) s.current = s.beforeWait;
}

void RestoreWaitCursor() {
  HCURSOR wait = Wait();
  CursorState& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  if (s.waitCount > 0) s.current = wait;
}

int WaitCursorCount() {
  CursorState& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.waitCount;
}

}  // namespace vyn

HCURSOR SetCursor(HCURSOR hCursor) {
  vyn::CursorState& s = vyn::state();
  std::lock_guard<std::mutex> guard(s.lock);
  HCURSOR previous = vyn::Current(s);
  s.current = hCursor;
  return previous;
}

HCURSOR GetCursor() {
  vyn::CursorState& s = vyn::state();
  std::lock_guard<std::mutex> guard(s.lock);
  return vyn::Current(s);
}

int ShowCursor(BOOL bShow) {
  vyn::CursorState& s = vyn::state();
  std::lock_guard<std::mutex> guard(s.lock);
  return bShow ? ++s.showCount : --s.showCount;
}
