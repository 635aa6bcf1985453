// The modal menu loop: TrackPopupMenu and the menu bar's tracking.
#include "MenuTrack.h"

#include <algorithm>
#include <mutex>

#include "InputState.h"
#include "MenuDraw.h"
#include "WindowState.h"
#include "platform/ui_dc.h"
#include "platform/ui_dc_draw.h"
#include "platform/ui_display.h"
#include "platform/ui_gdiobj.h"
#include "platform/ui_input.h"
#include "platform/ui_rect.h"

namespace vyn {
namespace {

// The hot item of a pop-up carries MFS_HILITE in its menu while it is hot, so that an owner that
// draws it reads the state through GetMenuItemInfo.
void MarkHilite(HMENU menu, int item, bool on) {
  // -1 stands for no hot item, so callers can pass the old and the new index unchecked.
  if (item < 0) return;
  std::lock_guard<std::recursive_mutex> guard(MenuLock());
  MenuPlace place;
  // The owner may have removed the item or destroyed the menu since the pop-up opened; then there
  // is nothing to mark. The change goes to the menu itself, not to the copy the pop-up is drawn
  // from.
  if (!LocateItem(menu, static_cast<UINT>(item), true, &place)) return;
  if (on)
    place.Item().state |= MFS_HILITE;
  else
    place.Item().state &= ~static_cast<UINT>(MFS_HILITE);
}

constexpr char16_t kPopupClass[] = u"#32768";

LRESULT PopupProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

void RegisterPopupClass() {
  static std::once_flag once;
  // Pop-ups can be opened from several threads, and the class must be registered just once.
  std::call_once(once, [] {
    WNDCLASS wc{};
    wc.style = CS_GLOBALCLASS | CS_SAVEBITS;
    wc.lpfnWndProc = PopupProc;
    wc.hbrBackground = GetSysColorBrush(COLOR_MENU);
    wc.lpszClassName = kPopupClass;
    RegisterClass(&wc);
  });
}

// The non-client messages count too: OnMouse turns them into their client counterparts, so a press
// on a title bar also reaches the menu.
bool IsMouseMessage(UINT m) {
  return (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) || (m >= WM_NCMOUSEMOVE && m <= WM_NCRBUTTONUP);
}
// The range takes in key releases and character messages. OnKey drops those, which keeps them from
// the window with the focus while a menu is open.
bool IsKeyMessage(UINT m) { return m >= WM_KEYFIRST && m <= WM_KEYLAST; }

class Tracker;

// Every open menu of the program, for GetMenuItemRect from any thread; the geometry of the
// open pop-ups is read and changed under this lock.
std::mutex g_lock;
// The pointers are not owned: a Tracker lives on the stack of the function that runs it, enters
// itself in its constructor and leaves in its destructor. t_tracker is non-null exactly while the
// thread has such an object.
std::vector<Tracker*> g_trackers;
thread_local Tracker* t_tracker = nullptr;

// One run of a modal menu. Loop takes messages from the queue and gives mouse and key input to
// OnMouse and OnKey, which move the highlight and open or close entries of m_levels. A choice or a
// cancel only sets m_done; Loop then leaves, End closes the pop-ups, and the result is delivered
// last.
class Tracker {
 public:
  Tracker(HWND owner, UINT flags) : m_owner(owner), m_flags(flags), m_notify(!(flags & TPM_NONOTIFY)) {
    std::lock_guard<std::mutex> guard(g_lock);
    g_trackers.push_back(this);
    t_tracker = this;
  }
  ~Tracker() {
    std::lock_guard<std::mutex> guard(g_lock);
    g_trackers.erase(std::remove(g_trackers.begin(), g_trackers.end(), this), g_trackers.end());
    t_tracker = nullptr;
  }
  Tracker(const Tracker&) = delete;
  Tracker& operator=(const Tracker&) = delete;

  // A pop-up at the point, aligned by the TPM_ flags, kept off `exclude`.
  UINT RunPopup(HMENU menu, POINT at, const RECT* exclude) {
    // The owner hears of the menu loop before the first pop-up opens. If opening fails, End still
    // sends the closing messages, so the two stay paired.
    Begin(false);
    if (!OpenLevel(menu, 0, [&](SIZE size) { return PlacePopup(at, size, exclude); })) {
      End();
      return 0;
    }
    return Loop();
  }

  UINT RunBar(const MenuBarView& bar, int index, bool keyboard) {
    m_bar = bar.window;
    m_redrawBar = bar.redraw;
    m_barMenu = bar.menu;
    m_barItems = MenuSnapshot(m_barMenu);
    m_barRects = LayoutBar(m_owner, m_barMenu, m_barItems, bar.screen);
    // Begin sends m_barMenu to the owner, so the bar fields must be set before this call.
    Begin(true);
    SetCapture(m_bar);
    // The inner max keeps the upper bound at 0 for a bar without items, as std::clamp needs low <=
    // high. Index 0 is then out of range, which OpenBarPopup and ActivateBarItem check for.
    SetBarHot(std::clamp(index, 0, std::max(0, static_cast<int>(m_barItems.size()) - 1)));
    // A start by mouse opens the pop-up at once with nothing highlighted in it; a start by
    // keyboard only highlights the bar item.
    if (!keyboard) OpenBarPopup(false);
    return Loop();
  }

  // Sets a flag and closes nothing, so it can be called from a handler that runs inside the loop;
  // the pop-ups go when Loop next tests the flag.
  void Cancel() { m_done = true; }
  int BarHot(HWND hwnd) const { return hwnd == m_bar ? m_barHot : -1; }

  // Under g_lock.
  bool ItemRect(HMENU menu, UINT position, RECT* out) const {
    for (const Level& l : m_levels)
      if (l.menu == menu && position < l.layout.items.size()) {
        *out = l.layout.items[position];
        // Layout rectangles are relative to the pop-up. An item at (2, 22)-(142, 42) in a pop-up
        // at (100, 50) becomes (102, 72)-(242, 92).
        OffsetRect(out, l.origin.x, l.origin.y);
        return true;
      }
    return false;
  }

  // Draws from the copy taken when the pop-up opened, so later changes to the menu do not show.
  // BeginPaint and EndPaint run even if no level has this window; otherwise the area would stay
  // invalid and WM_PAINT would keep coming.
  LRESULT Paint(HWND wnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(wnd, &ps);
    if (!dc) return 0;
    for (const Level& l : m_levels) {
      if (l.wnd != wnd) continue;
      RECT r{0, 0, l.layout.size.cx, l.layout.size.cy};
      DrawEdge(dc, &r, EDGE_RAISED, BF_RECT);
      for (std::size_t i = 0; i < l.items.size(); ++i)
        DrawPopupItem(dc, m_owner, l.menu, l.items[i], l.layout.items[i], static_cast<int>(i) == l.hot);
    }
    EndPaint(wnd, &ps);
    return 0;
  }

 private:
  // An open pop-up. items and layout.items have the same length and order, and hot indexes both,
  // with -1 for none.
  struct Level {
    HMENU menu = nullptr;
    HWND wnd = nullptr;
    std::vector<MenuItem> items;
    PopupLayout layout;
    POINT origin{0, 0};  // the pop-up's client origin on the screen
    int hot = -1;
  };
  // Where the pointer is: a pop-up level and item, a bar item, or nothing of the menu.
  struct Hit {
    // A level with item -1 means the pop-up's border. That still counts as inside, so a press
    // there does not close the menu.
    int level = -1;
    int item = -1;
    int barItem = -1;
    bool Inside() const { return level >= 0 || barItem >= 0; }
  };

  void Begin(bool bar) {
    if (!m_notify) return;
    SendMessage(m_owner, WM_ENTERMENULOOP, bar ? FALSE : TRUE, 0);
    if (bar) SendMessage(m_owner, WM_INITMENU, reinterpret_cast<WPARAM>(m_barMenu), 0);
  }

  void End() {
    while (!m_levels.empty()) CloseLevel();
    if (m_bar) SetBarHot(-1);
    if (m_notify) {
      // Flags of 0xFFFF with a null menu are the standard sign that the menu has closed.
      SendMessage(m_owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
      SendMessage(m_owner, WM_EXITMENULOOP, m_bar ? FALSE : TRUE, 0);
    }
  }

  UINT Loop() {
    bool idle = false;
    while (!m_done && IsWindow(m_owner)) {
      MSG msg;
      if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (m_notify && !idle) {
          // The owner gets WM_ENTERIDLE once per quiet spell. The queue is then looked at again
          // before waiting, as the handler may have posted something; the next message resets
          // idle.
          idle = true;
          HWND shown = m_levels.empty() ? m_bar : m_levels.back().wnd;
          SendMessage(m_owner, WM_ENTERIDLE, MSGF_MENU, reinterpret_cast<LPARAM>(shown));
          continue;
        }
        WaitMessage();
        continue;
      }
      idle = false;
      if (msg.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(msg.wParam));  // for the loop outside
        break;
      }
      if (msg.message == WM_CANCELMODE) break;
      if (IsMouseMessage(msg.message))
        OnMouse(msg);
      else if (IsKeyMessage(msg.message))
        OnKey(msg);
      else
        DispatchMessage(&msg);
    }
    // The pop-ups take their capture with them; the bar window gives its capture back.
    if (m_bar && GetCapture() == m_bar) ReleaseCapture();
    // The pop-ups are gone and the owner has seen the end of the loop before a command is posted,
    // so its handler can open windows or another menu.
    End();
    // 0 means that nothing was chosen, so an item with id 0 cannot be told from a cancelled menu.
    if (!m_chosen) return 0;
    if (m_flags & TPM_RETURNCMD) return m_chosen;
    // With TPM_NONOTIFY but without TPM_RETURNCMD no command is posted; the caller just gets TRUE.
    if (m_notify) PostMessage(m_owner, WM_COMMAND, MAKEWPARAM(m_chosen, 0), 0);
    return TRUE;
  }

  // Mouse input, in the client coordinates of the window it was sent to (screen coordinates
  // for the non-client messages).
  void OnMouse(const MSG& msg) {
    // The casts to SHORT keep the sign. With the capture set, the pointer can be left of the
    // window: a low word of 65526 has to become -10.
    POINT pt{static_cast<SHORT>(LOWORD(msg.lParam)), static_cast<SHORT>(HIWORD(msg.lParam))};
    UINT message = msg.message;
    // Both message ranges list the buttons in the same order, so one offset maps them:
    // WM_NCLBUTTONDOWN 0xA1 + (0x200 - 0xA0) = 0x201, WM_LBUTTONDOWN. These messages and the wheel
    // already carry screen coordinates and are not converted.
    if (message >= WM_NCMOUSEMOVE && message <= WM_NCRBUTTONUP)
      message += WM_MOUSEMOVE - WM_NCMOUSEMOVE;
    else if (message != WM_MOUSEWHEEL)
      ClientToScreen(msg.hwnd, &pt);
    const bool right = message == WM_RBUTTONDOWN || message == WM_RBUTTONUP;
    // Without TPM_RIGHTBUTTON the right button chooses nothing, but pressing it outside still
    // closes the menu. The bar is tracked with flags 0 and so takes this path.
    if (right && !(m_flags & TPM_RIGHTBUTTON)) {
      if (message == WM_RBUTTONDOWN && !HitAt(pt).Inside()) m_done = true;
      return;
    }
    const Hit hit = HitAt(pt);
    switch (message) {
      case WM_MOUSEMOVE:
        // A pop-up under the pointer follows it at once. A bar item does so only while a pop-up is
        // open, and off the menu the last highlight stays.
        if (hit.level >= 0) HoverItem(hit.level, hit.item);
        else if (hit.barItem >= 0 && hit.barItem != m_barHot && !m_levels.empty()) SwitchBar(hit.barItem, true);
        break;
      case WM_LBUTTONDOWN:
      case WM_RBUTTONDOWN:
        // The press that closes the menu is used up here; it is not passed to the window under the
        // pointer.
        if (!hit.Inside()) {
          m_done = true;
        } else if (hit.barItem >= 0) {
          if (hit.barItem == m_barHot && !m_levels.empty())
            m_done = true;  // a click on the open item closes the menu
          else
            SwitchBar(hit.barItem, true);
        }
        break;
      case WM_LBUTTONUP:
      case WM_RBUTTONUP:
        // Choosing happens on release, so press, drag and release works as well as two clicks. On
        // the bar a release counts only with no pop-up open, for items that are commands
        // themselves.
        if (hit.level >= 0 && hit.item >= 0) Choose(hit.level, hit.item);
        else if (hit.barItem >= 0 && m_levels.empty() && hit.barItem < static_cast<int>(m_barItems.size()) &&
                 m_barItems[hit.barItem].Choosable())
          Finish(m_barItems[hit.barItem].id);
        break;
      default:
        break;
    }
  }

  void OnKey(const MSG& msg) {
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return;
    const UINT vk = static_cast<UINT>(msg.wParam);
    // A TrackPopupMenu run keeps its first pop-up until the end, so an empty m_levels in here
    // means that the bar is being tracked.
    const bool inBar = m_levels.empty();  // a bar item is highlighted, no pop-up open
    switch (vk) {
      case VK_ESCAPE:
        // Escape goes back one step: a sub-menu closes to its parent and a bar pop-up to its
        // highlighted bar item. With nothing left to step back to, the menu ends.
        if (m_levels.size() > 1 || (m_bar && !inBar)) CloseLevel();
        else m_done = true;
        return;
      case VK_MENU:
      case VK_F10:
        if (m_bar) m_done = true;
        return;
      case VK_UP:
      case VK_DOWN:
        if (inBar) OpenBarPopup(true);
        else MoveHot(vk == VK_DOWN ? 1 : -1);
        return;
      case VK_RIGHT:
        // The inBar test must come first, since OpenHotSub reads m_levels.back(). When no sub-menu
        // opens, the key moves along the bar instead, and the neighbour's pop-up opens if one was
        // open before.
        if (!inBar && OpenHotSub()) {
          MoveHot(1);  // the keyboard opens a sub-menu on its first item
          return;
        }
        if (m_bar) SwitchBar(NextBarItem(1), !inBar, true);
        return;
      case VK_LEFT:
        if (m_levels.size() > 1) CloseLevel();
        else if (m_bar) SwitchBar(NextBarItem(-1), !inBar, true);
        return;
      case VK_RETURN:
        if (inBar) ActivateBarItem(m_barHot);
        else if (m_levels.back().hot >= 0) Choose(static_cast<int>(m_levels.size()) - 1, m_levels.back().hot);
        return;
      default: {
        char16_t ch;
        // Loop does not call TranslateMessage, so no WM_CHAR arrives for these keys; the character
        // is worked out here.
        if (CharFromKey(vk, &ch)) Mnemonic(ch);
        return;
      }
    }
  }

  Hit HitAt(POINT pt) const {
    Hit hit;
    // The deepest pop-up is tested first because it lies over its parents where they overlap, and
    // pop-ups are tested before the bar for the same reason.
    for (int l = static_cast<int>(m_levels.size()) - 1; l >= 0; --l) {
      const Level& level = m_levels[l];
      POINT local{pt.x - level.origin.x, pt.y - level.origin.y};
      RECT all{0, 0, level.layout.size.cx, level.layout.size.cy};
      if (!PtInRect(&all, local)) continue;
      hit.level = l;
      for (std::size_t i = 0; i < level.layout.items.size(); ++i)
        if (PtInRect(&level.layout.items[i], local)) hit.item = static_cast<int>(i);
      return hit;
    }
    for (std::size_t i = 0; i < m_barRects.size(); ++i)
      if (PtInRect(&m_barRects[i], pt)) hit.barItem = static_cast<int>(i);
    return hit;
  }

  // Deeper pop-ups close unless the next one is the sub-menu of this very item. With levels 0, 1
  // and 2 open, going back to the item that opened level 1 keeps both; another item closes 2, then
  // 1.
  void HoverItem(int level, int item) {
    if (item >= 0 && m_levels[level].items[item].Separator()) item = -1;
    while (static_cast<int>(m_levels.size()) > level + 1 &&
           !(item >= 0 && m_levels[level + 1].menu == m_levels[level].items[item].sub))
      CloseLevel();
    SetHot(level, item);
    // OpenHotSub works on the deepest level, so it may run only when this level is the deepest;
    // otherwise the sub-menu is already open.
    if (item >= 0 && static_cast<int>(m_levels.size()) == level + 1) OpenHotSub();
  }

  // A greyed item falls through both branches and the menu stays open. A greyed sub-menu is
  // highlighted, but OpenHotSub refuses to open it.
  void Choose(int level, int item) {
    const MenuItem& it = m_levels[level].items[item];
    if (it.sub) {
      SetHot(level, item);
      if (static_cast<int>(m_levels.size()) == level + 1) OpenHotSub();
    } else if (it.Choosable()) {
      Finish(it.id);
    }
  }

  void Finish(UINT id) {
    m_chosen = id;
    m_done = true;
  }

  void Mnemonic(char16_t ch) {
    const bool inBar = m_levels.empty();
    const std::vector<MenuItem>& items = inBar ? m_barItems : m_levels.back().items;
    // ParseMenuLabel gives the letter in upper case, so the typed character is raised to match.
    const char16_t key = towupper(ch);
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (items[i].Separator() || ParseMenuLabel(items[i].text).mnemonic != key) continue;
      // The first match ends the search, even if that item is greyed and nothing comes of it.
      if (inBar) ActivateBarItem(static_cast<int>(i));
      else Choose(static_cast<int>(m_levels.size()) - 1, static_cast<int>(i));
      return;
    }
    if (!m_notify) return;
    // Owner-drawn items carry no text: the owner finds the item.
    const HMENU menu = inBar ? m_barMenu : m_levels.back().menu;
    const LRESULT answer = SendMessage(m_owner, WM_MENUCHAR, MAKEWPARAM(ch, inBar ? 0 : MF_POPUP),
                                       reinterpret_cast<LPARAM>(menu));
    // The owner's answer holds an item position in the low word and an action in the high word.
    // MNC_EXECUTE acts on the item and MNC_SELECT only highlights it; the position is checked
    // against the item count first.
    const int index = LOWORD(answer);
    if (HIWORD(answer) == MNC_CLOSE) {
      m_done = true;
    } else if ((HIWORD(answer) == MNC_EXECUTE || HIWORD(answer) == MNC_SELECT) && index < static_cast<int>(items.size())) {
      if (inBar) {
        if (HIWORD(answer) == MNC_EXECUTE) ActivateBarItem(index);
        else SetBarHot(index);
      } else if (HIWORD(answer) == MNC_EXECUTE) {
        Choose(static_cast<int>(m_levels.size()) - 1, index);
      } else {
        SetHot(static_cast<int>(m_levels.size()) - 1, index);
      }
    }
  }

  void MoveHot(int step) {
    Level& l = m_levels.back();
    const int n = static_cast<int>(l.items.size());
    for (int k = 1, i = l.hot; k <= n; ++k) {
      // Wraps at both ends, and with no hot item starts at the end the step comes from. For n = 4:
      // down from none gives (-1 + 1 + 4) % 4 = 0, up from none (0 - 1 + 4) % 4 = 3, down from 3
      // gives 0. At most n tries are made, so a menu of separators ends the loop.
      i = ((i < 0 ? (step > 0 ? -1 : 0) : i) + step + n) % n;
      if (!l.items[i].Separator()) {
        SetHot(static_cast<int>(m_levels.size()) - 1, i);
        return;
      }
    }
  }

  void SetHot(int level, int item) {
    Level& l = m_levels[level];
    // The pointer sends many moves over one item; without this test each would repaint the pop-up
    // and notify the owner.
    if (l.hot == item) return;
    MarkHilite(l.menu, l.hot, false);
    l.hot = item;
    // The menu is marked before the repaint and before WM_MENUSELECT, so an owner that reads the
    // state in either handler finds the new one.
    MarkHilite(l.menu, item, true);
    InvalidateRect(l.wnd, nullptr, FALSE);
    if (m_notify && item >= 0) {
      const MenuItem& it = l.items[item];
      UINT flags = it.state | (it.type & (MFT_SEPARATOR | MFT_OWNERDRAW | MFT_BITMAP)) | MF_HILITE;
      if (it.sub) flags |= MF_POPUP;
      // An item with a sub-menu is reported by its position, another by its command id.
      SendMessage(m_owner, WM_MENUSELECT, MAKEWPARAM(it.sub ? item : it.id, flags), reinterpret_cast<LPARAM>(l.menu));
    }
  }

  // Returns false if nothing is hot, or if the hot item has no sub-menu or is greyed. parent must
  // not be used after OpenLevel, which may reallocate m_levels.
  bool OpenHotSub() {
    Level& parent = m_levels.back();
    if (parent.hot < 0 || !parent.items[parent.hot].sub || (parent.items[parent.hot].state & MFS_GRAYED)) return false;
    RECT item = parent.layout.items[parent.hot];
    OffsetRect(&item, parent.origin.x, parent.origin.y);
    const int index = parent.hot;
    return OpenLevel(parent.items[index].sub, index, [&](SIZE size) {
      const SIZE screen = DisplayScreenSize();
      // Two pixels up make up for the pop-up's border: with the parent item at 72 the pop-up
      // starts at 70, and its first item lies at 72 again.
      POINT p{item.right, item.top - 2};
      // When there is no room on the right, the pop-up goes to the left of the parent item.
      if (p.x + size.cx > screen.cx) p.x = std::max<LONG>(0, item.left - size.cx);
      p.y = std::clamp<LONG>(p.y, 0, std::max<LONG>(0, screen.cy - size.cy));
      return p;
    });
  }

  // The pop-up of the highlighted bar item; the keyboard also highlights its first item.
  void OpenBarPopup(bool selectFirst) {
    if (m_barHot < 0 || m_barHot >= static_cast<int>(m_barItems.size())) return;
    const MenuItem& item = m_barItems[m_barHot];
    if (!item.sub || (item.state & MFS_GRAYED)) return;
    const RECT r = m_barRects[m_barHot];
    // MoveHot needs an open pop-up, so it runs only after OpenLevel has succeeded.
    if (OpenLevel(item.sub, m_barHot, [&](SIZE size) {
          const SIZE screen = DisplayScreenSize();
          POINT p{std::clamp<LONG>(r.left, 0, std::max<LONG>(0, screen.cx - size.cx)), r.bottom};
          if (p.y + size.cy > screen.cy) p.y = std::max<LONG>(0, r.top - size.cy);
          return p;
        }) &&
        selectFirst)
      MoveHot(1);
  }

  void ActivateBarItem(int index) {
    if (index < 0 || index >= static_cast<int>(m_barItems.size())) return;
    SetBarHot(index);
    if (m_barItems[index].sub) OpenBarPopup(true);
    else if (m_barItems[index].Choosable()) Finish(m_barItems[index].id);
  }

  // The old pop-ups close first, so that the new one becomes level 0 and is placed and captured as
  // such.
  void SwitchBar(int index, bool open, bool keyboard = false) {
    while (!m_levels.empty()) CloseLevel();
    SetBarHot(index);
    if (open) OpenBarPopup(keyboard);
  }

  int NextBarItem(int step) const {
    const int n = static_cast<int>(m_barItems.size());
    for (int k = 1, i = m_barHot; k <= n; ++k) {
      // Items that did not fit the bar have empty rectangles and are skipped like separators. From
      // item 0 of 3, a step of -1 gives (0 - 1 + 3) % 3 = 2.
      i = (i + step + n) % n;
      if (!m_barItems[i].Separator() && !IsRectEmpty(&m_barRects[i])) return i;
    }
    return m_barHot;
  }

  void SetBarHot(int index) {
    if (index == m_barHot) return;
    // Stored before the redraw, so that drawing code which asks MenuBarHotItem gets the new item.
    m_barHot = index;
    if (m_redrawBar) m_redrawBar(m_bar);
  }

  POINT PlacePopup(POINT at, SIZE size, const RECT* exclude) const {
    const SIZE screen = DisplayScreenSize();
    POINT p = at;
    if (m_flags & TPM_RIGHTALIGN) p.x -= size.cx;
    else if (m_flags & TPM_CENTERALIGN) p.x -= size.cx / 2;
    if (m_flags & TPM_BOTTOMALIGN) p.y -= size.cy;
    else if (m_flags & TPM_VCENTERALIGN) p.y -= size.cy / 2;
    if (p.x + size.cx > screen.cx) p.x = screen.cx - size.cx;
    if (p.y + size.cy > screen.cy) p.y = screen.cy - size.cy;
    // Applied after the right and bottom limits, so a pop-up larger than the screen keeps its top
    // left corner visible.
    p.x = std::max<LONG>(0, p.x);
    p.y = std::max<LONG>(0, p.y);
    if (exclude) {
      RECT placed{p.x, p.y, p.x + size.cx, p.y + size.cy}, overlap;
      // Only y changes here. On a screen 600 high, with an excluded area from 500 to 520 and a
      // pop-up of 100, below would end at 620, so it goes above, at 400.
      if (IntersectRect(&overlap, &placed, exclude)) {
        // Below the excluded area, else above it.
        p.y = exclude->bottom + size.cy <= screen.cy ? exclude->bottom : std::max<LONG>(0, exclude->top - size.cy);
      }
    }
    return p;
  }

  template <class Place>
  bool OpenLevel(HMENU menu, int index, Place place) {
    // Sent before the copy is taken, so the owner can still fill or change the menu. The handler
    // may also destroy it, hence the IsMenu test that follows.
    if (m_notify) SendMessage(m_owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(index, FALSE));
    if (!IsMenu(menu)) return false;
    Level level;
    level.menu = menu;
    level.items = MenuSnapshot(menu);
    level.layout = LayoutPopup(m_owner, menu, level.items);
    level.origin = place(level.layout.size);
    RegisterPopupClass();
    level.wnd = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kPopupClass, nullptr, WS_POPUP,
                               level.origin.x, level.origin.y, level.layout.size.cx, level.layout.size.cy, m_owner,
                               nullptr, nullptr, nullptr);
    if (!level.wnd) return false;
    // The first pop-up of TrackPopupMenu takes the pointer before it is shown; the bar window
    // holds it while the menu bar is tracked.
    if (m_levels.empty() && !m_bar) SetCapture(level.wnd);
    {
      std::lock_guard<std::mutex> guard(g_lock);
      // The level must be in m_levels before the window is shown, because Paint finds its content
      // there and UpdateWindow paints at once.
      m_levels.push_back(std::move(level));
    }
    ShowWindow(m_levels.back().wnd, SW_SHOWNA);
    UpdateWindow(m_levels.back().wnd);
    return true;
  }

  // Needs at least one open level. The lock is dropped before the window is destroyed: that sends
  // messages, and a handler asking for an item rectangle would block on g_lock. The menu itself is
  // left alone.
  void CloseLevel() {
    HWND wnd;
    HMENU menu;
    int hot;
    {
      std::lock_guard<std::mutex> guard(g_lock);
      wnd = m_levels.back().wnd;
      menu = m_levels.back().menu;
      hot = m_levels.back().hot;
      m_levels.pop_back();
    }
    MarkHilite(menu, hot, false);
    DestroyWindow(wnd);
  }

  HWND m_owner;
  UINT m_flags;
  bool m_notify;
  // Outermost pop-up first. Just the tracking thread changes it, under g_lock, so that thread may
  // read it without the lock.
  std::vector<Level> m_levels;
  bool m_done = false;
  UINT m_chosen = 0;
  HWND m_bar = nullptr;  // the window that shows the tracked menu bar
  void (*m_redrawBar)(HWND) = nullptr;
  HMENU m_barMenu = nullptr;
  std::vector<MenuItem> m_barItems;
  std::vector<RECT> m_barRects;  // screen coordinates
  int m_barHot = -1;
};

LRESULT PopupProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      // A window's messages arrive on the thread that created it, so the thread's own tracker is
      // the one that opened this pop-up.
      if (t_tracker) return t_tracker->Paint(hwnd);
      break;
    case WM_MOUSEACTIVATE:
      return 3;  // MA_NOACTIVATE: a click on a menu leaves the activation alone
    default:
      break;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

void TrackMenuBar(const MenuBarView& bar, int index, bool keyboard) {
  // Does nothing while this thread already tracks a menu, for example when called from a handler
  // inside the loop.
  if (t_tracker || !bar.menu || !IsWindow(bar.window)) return;
  Tracker tracker(bar.owner, 0);
  tracker.RunBar(bar, index, keyboard);
}

int MenuBarHotItem(HWND hwnd) {
  std::lock_guard<std::mutex> guard(g_lock);
  for (const Tracker* t : g_trackers)
    if (int hot = t->BarHot(hwnd); hot >= 0) return hot;
  return -1;
}

// Can be called from any thread. When the menu is not open or the position is out of range, it
// returns false and leaves *out unchanged.
bool ShownPopupItemRect(HMENU menu, UINT position, RECT* out) {
  std::lock_guard<std::mutex> guard(g_lock);
  for (const Tracker* t : g_trackers)
    if (t->ItemRect(menu, position, out)) return true;
  return false;
}

}  // namespace vyn

using namespace vyn;

BOOL TrackPopupMenuEx(HMENU hMenu, UINT uFlags, int x, int y, HWND hwnd, LPTPMPARAMS lptpm) {
  if (!IsMenu(hMenu)) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (t_tracker) return FALSE;  // one menu at a time per thread
  Tracker tracker(hwnd, uFlags);
  // Returns when the menu has closed. The value is the chosen id with TPM_RETURNCMD, otherwise
  // TRUE for a choice and 0 for none.
  return static_cast<BOOL>(tracker.RunPopup(hMenu, POINT{x, y}, lptpm ? &lptpm->rcExclude : nullptr));
}

BOOL TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int /*nReserved*/, HWND hWnd, const RECT* /*prcRect*/) {
  return TrackPopupMenuEx(hMenu, uFlags, x, y, hWnd, nullptr);
}

// Reaches only a menu tracked by the calling thread.
BOOL EndMenu() {
  if (!t_tracker) return FALSE;
  t_tracker->Cancel();
  return TRUE;
}
