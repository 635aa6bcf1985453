// CWnd: the tie between window objects and windows, message-map dispatch and the wrappers of
// the window functions.
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/afx_occ.h"
#include "platform/afx_wnd.h"
#include "platform/framework_threads.h"
#include "platform/ui_ctlbase.h"

// Ties window handles to CWnd objects and routes window messages to them. CreateEx sets a hook
// that attaches the object while its window is being created, so AfxWndProc can find it in the
// locked, process-wide map. AfxWndProc calls WindowProc, which has OnWndMsg walk the message maps
// from derived class to base and falls back to DefWindowProc. Owner-draw, colour, command and
// notify messages are offered first to the child control's object. WM_NCDESTROY ends the tie,
// after which the object may delete itself.
IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

namespace {

// Objects attached to windows, for every thread.
struct Permanent {
  std::mutex lock;
  std::map<HWND, CWnd*> map;
};

// Allocated once and never deleted, so window objects destroyed during static destruction can
// still lock and search the map.
Permanent& Attached() {
  static Permanent* permanent = new Permanent;
  return *permanent;
}

// Wrappers for handles with no attached object, owned by the calling thread. Messages are not
// routed to them.
thread_local std::map<HWND, std::unique_ptr<CWnd>> t_temporary;

const TCHAR kFrameworkClass[] = u"AfxWnd";

// The framework's own class, registered on first use.
LPCTSTR FrameworkClass() {
  static std::once_flag once;
  std::call_once(once, [] {
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = AfxWndProc;
    wc.lpszClassName = kFrameworkClass;
    RegisterClass(&wc);
  });
  return kFrameworkClass;
}

bool MatchesEntry(const AFX_MSGMAP_ENTRY& e, UINT message) {
  // A registered number is read through the pointer at match time; while it is still 0 the entry
  // must not match WM_NULL.
  if (e.pRegistered) return *e.pRegistered == message && message != 0;
  // Command and notify entries also need their id and code compared, which OnCmdMsg does.
  return e.nMessage == message && message != WM_COMMAND && message != WM_NOTIFY;
}

}  // namespace

// Ties the window being created to its object before its first message; the window's own
// procedure stays reachable through DefWindowProc.
void AfxAttachCreating(HWND hwnd, void* context) {
  auto* wnd = static_cast<CWnd*>(context);
  wnd->Attach(hwnd);
  wnd->PreSubclassWindow();
  // Read after PreSubclassWindow, so a procedure installed there is chained to. Storing AfxWndProc
  // in m_pfnSuper would make DefWindowProc re-enter it without end.
  auto proc = reinterpret_cast<WNDPROC>(::GetWindowLongPtr(hwnd, GWL_WNDPROC));
  if (proc == AfxWndProc) return;
  wnd->m_pfnSuper = proc;
  ::SetWindowLongPtr(hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc));
}

const AFX_MSGMAP* CWnd::GetThisMessageMap() {
  // The null pfn is the mark at which the walks stop; the null base getter ends the climb.
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr, nullptr}};
  static const AFX_MSGMAP map = {nullptr, entries};
  return &map;
}

const AFX_MSGMAP* CWnd::GetMessageMap() const { return GetThisMessageMap(); }

CWnd::CWnd() = default;

// DestroyWindow sends its messages before it returns. Virtual calls stop at CWnd here, so a
// derived class that must handle those messages has to destroy its window before its own
// destructor ends.
CWnd::~CWnd() {
  if (m_hWnd && FromHandlePermanent(m_hWnd)) {
    HWND hwnd = m_hWnd;
    ::DestroyWindow(hwnd);
    if (m_hWnd) Detach();
  }
  delete m_pCtrlCont;
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd) {
  std::lock_guard<std::mutex> guard(Attached().lock);
  auto it = Attached().map.find(hWnd);
  return it == Attached().map.end() ? nullptr : it->second;
}

// Null gives null and an attached object wins; otherwise the thread's wrapper is made once and
// reused. AfxDeleteTempWindows frees wrappers, so callers must not keep the pointer.
CWnd* CWnd::FromHandle(HWND hWnd) {
  if (!hWnd) return nullptr;
  if (CWnd* p = FromHandlePermanent(hWnd)) return p;
  auto& temp = t_temporary[hWnd];
  if (!temp) {
    temp = std::make_unique<CWnd>();
    temp->m_hWnd = hWnd;
  }
  return temp.get();
}

LPCTSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon) {
  static std::mutex lock;
  static std::map<std::u16string, std::unique_ptr<CString>> names;
  CString name;
  // The name is made of the parameters, so equal requests share one class: style 8 with three null
  // handles gives Afx:8:0:0:0.
  name.Format(u"Afx:%x:%x:%x:%x", nClassStyle, HandleToULong(hCursor), HandleToULong(hbrBackground),
              HandleToULong(hIcon));
  std::lock_guard<std::mutex> guard(lock);
  auto& kept = names[std::u16string(name.GetString())];
  if (!kept) {
    WNDCLASS wc{};
    wc.style = nClassStyle;
    wc.lpfnWndProc = AfxWndProc;
    wc.hCursor = hCursor;
    wc.hbrBackground = hbrBackground;
    wc.hIcon = hIcon;
    wc.lpszClassName = name;
    RegisterClass(&wc);
    kept = std::make_unique<CString>(name);
  }
  return kept->GetString();
}

void AfxDeleteTempWindows() {
  // Cleared first because the destructor destroys the window if its handle is in the permanent
  // map, where an object may have been attached since.
  for (auto& [hwnd, wnd] : t_temporary) wnd->m_hWnd = nullptr;
  t_temporary.clear();
}

BOOL CWnd::Attach(HWND hWndNew) {
  if (!hWndNew || m_hWnd) return FALSE;
  std::lock_guard<std::mutex> guard(Attached().lock);
  // Searches the map directly, as FromHandlePermanent would lock the same non-recursive mutex
  // again.
  if (Attached().map.count(hWndNew)) return FALSE;
  Attached().map[hWndNew] = this;
  m_hWnd = hWndNew;
  return TRUE;
}

HWND CWnd::Detach() {
  HWND hwnd = m_hWnd;
  if (hwnd) {
    std::lock_guard<std::mutex> guard(Attached().lock);
    Attached().map.erase(hwnd);
  }
  m_hWnd = nullptr;
  return hwnd;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs) {
  if (!cs.lpszClass) cs.lpszClass = FrameworkClass();
  return TRUE;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam) {
  // The fields are set by position, and the structure puts height before width and y before x.
  CREATESTRUCT cs{lpParam, nullptr, nIDorHMenu, hWndParent, nHeight, nWidth, y, x, static_cast<LONG>(dwStyle),
                  lpszWindowName, lpszClassName, dwExStyle};
  // No window means no WM_NCDESTROY, so PostNcDestroy runs here to let a self-deleting object go.
  // After FALSE the object may be gone.
  if (!PreCreateWindow(cs)) {
    PostNcDestroy();
    return FALSE;
  }
  vyn::SetCreateHook(&AfxAttachCreating, this);
  HWND hwnd = ::CreateWindowEx(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x, cs.y,
                               cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
  vyn::SetCreateHook(nullptr, nullptr);
  // Uses the local handle, not m_hWnd: a creation that failed midway may have run PostNcDestroy
  // and freed the object.
  return hwnd ? TRUE : FALSE;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID, LPVOID lpParam) {
  // Edges become a position and a size: left 10 and right 110 give a width of 100. For a child
  // window the menu argument carries the id.
  return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                  reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(nID)), lpParam);
}

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID, CCreateContext* pContext) {
  return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID, pContext);
}

BOOL CWnd::DestroyWindow() {
  if (!m_hWnd) return FALSE;
  // A wrapper gives up its handle first. An attached object stays tied, since it has to receive
  // the destroy messages.
  if (!FromHandlePermanent(m_hWnd)) return ::DestroyWindow(Detach());
  return ::DestroyWindow(m_hWnd);
}

BOOL CWnd::PreTranslateMessage(MSG* /*pMsg*/) { return FALSE; }

LRESULT AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  CWnd* wnd = CWnd::FromHandlePermanent(hWnd);
  if (!wnd) return ::DefWindowProc(hWnd, nMsg, wParam, lParam);
  // Messages nest: a handler may send this window another one. Restoring m_msgLast afterwards lets
  // Default in the outer handler still pass on the outer message.
  MSG saved = wnd->m_msgLast;
  wnd->m_msgLast = MSG{hWnd, nMsg, wParam, lParam, 0, {}};
  LRESULT result = 0;
  try {
    result = wnd->WindowProc(nMsg, wParam, lParam);
  } catch (CException* e) {
    // The thread decides the answer; the exception ends here.
    const MSG current{hWnd, nMsg, wParam, lParam, 0, {}};
    CWinThread* thread = AfxGetThread();
    result = thread ? thread->ProcessWndProcException(e, &current) : 0;
    e->Delete();
  }
  // A window destroyed by its own message (a frame that closes) may have deleted its object.
  if (nMsg != WM_NCDESTROY && CWnd::FromHandlePermanent(hWnd) != wnd) return result;
  wnd->m_msgLast = saved;
  if (nMsg == WM_NCDESTROY) {
    // The window is gone: the thread's main window ends the thread's loop.
    CWinThread* thread = AfxGetThread();
    if (thread && thread->m_pMainWnd == wnd) {
      // Cleared before PostNcDestroy can free the object, or the thread's PreTranslateMessage
      // would follow a dangling pointer.
      std::atomic_ref(thread->m_pMainWnd).store(nullptr, std::memory_order_release);
      PostQuitMessage(0);
    }
    // Detach comes first: if PostNcDestroy deletes the object, its destructor finds m_hWnd null
    // and does not destroy the window again.
    wnd->Detach();
    wnd->PostNcDestroy();
  }
  return result;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  return result;
}

namespace {

// Relies on the colour messages being numbered consecutively. The offset from the first is the
// control kind: WM_CTLCOLORBTN gives 3, CTLCOLOR_BTN.
bool IsCtlColor(UINT message) { return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC; }

// The control an owner-draw or colour request is about; null for menus and other messages.
HWND RequestingControl(HWND parent, UINT message, LPARAM lParam) {
  if (!lParam) return nullptr;
  switch (message) {
    case WM_DRAWITEM: {
      auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      return d->CtlType == ODT_MENU ? nullptr : d->hwndItem;
    }
    case WM_MEASUREITEM: {
      auto* m = reinterpret_cast<const MEASUREITEMSTRUCT*>(lParam);
      return m->CtlType == ODT_MENU ? nullptr : ::GetDlgItem(parent, static_cast<int>(m->CtlID));
    }
    case WM_COMPAREITEM:
      return reinterpret_cast<const COMPAREITEMSTRUCT*>(lParam)->hwndItem;
    case WM_DELETEITEM:
      return reinterpret_cast<const DELETEITEMSTRUCT*>(lParam)->hwndItem;
    default:
      return IsCtlColor(message) ? reinterpret_cast<HWND>(lParam) : nullptr;
  }
}

// Hands a message back to the framework object of the control it is about.
bool ReflectToChild(CWnd* parent, HWND child, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  CWnd* w = child ? CWnd::FromHandlePermanent(child) : nullptr;
  // WM_CTLCOLORDLG names the dialog itself, so the parent check keeps a window from reflecting to
  // itself.
  return w && w != parent && w->SendChildNotifyLastMsg(message, wParam, lParam, pResult);
}

}  // namespace

BOOL CWnd::SendChildNotifyLastMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  return OnChildNotify(message, wParam, lParam, pResult);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  return ReflectChildNotify(message, wParam, lParam, pResult);
}

// Entries are matched on the message number plus WM_REFLECT_BASE. Colour messages share one
// reflected number and differ in kind: WM_CTLCOLOREDIT gives 1.
BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  UINT reflected = WM_REFLECT_BASE + message, code = 0, kind = 0;
  if (message == WM_COMMAND) code = HIWORD(wParam);
  if (message == WM_NOTIFY) code = reinterpret_cast<const NMHDR*>(lParam)->code;
  if (IsCtlColor(message)) {
    reflected = WM_REFLECT_BASE + WM_CTLCOLOR;
    kind = message - WM_CTLCOLORMSGBOX;
  }
  for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e) {
      if (e->pRegistered || e->nMessage != reflected || e->nCode != code) continue;
      // A notify handler gets pResult in the place of wParam and writes its answer there.
      const LRESULT r = e->pfn(this, kind, message == WM_NOTIFY ? reinterpret_cast<WPARAM>(pResult) : wParam, lParam);
      // Here the return value means handled. Zero leaves the message to the parent, without
      // searching the base maps.
      if (message == WM_COMMAND || message == WM_NOTIFY) return r != 0;
      if (IsCtlColor(message) && !r) return FALSE;  // no brush: the parent chooses
      if (pResult) *pResult = r;
      return TRUE;
    }
  }
  return FALSE;
}

HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) { return reinterpret_cast<HBRUSH>(Default()); }

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (HWND child = RequestingControl(m_hWnd, message, lParam)) {
    if (ReflectToChild(this, child, message, wParam, lParam, pResult)) return TRUE;
  }
  // One WM_CTLCOLOR entry serves all the kinds. Without one, the last walk can still match the
  // exact message.
  if (IsCtlColor(message)) {
    for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr)
      for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e)
        if (!e->pRegistered && e->nMessage == WM_CTLCOLOR) {
          *pResult = e->pfn(this, message - WM_CTLCOLORMSGBOX, wParam, lParam);
          return TRUE;
        }
  }
  if (message == WM_COMMAND) {
    if (!OnCommand(wParam, lParam)) return FALSE;
    *pResult = 1;
    return TRUE;
  }
  if (message == WM_NOTIFY) {
    LRESULT result = 0;
    if (!OnNotify(wParam, lParam, &result)) return FALSE;
    *pResult = result;
    return TRUE;
  }
  for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e) {
      if (!MatchesEntry(*e, message)) continue;
      *pResult = e->pfn(this, 0, wParam, lParam);
      return TRUE;
    }
  }
  return FALSE;
}

// A null pExtra means a command, otherwise it is an AFX_NOTIFY. Id ranges are inclusive: 100 to
// 109 takes 109 but not 110. A match counts as handled whatever the handler returns.
BOOL CWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* /*pHandlerInfo*/) {
  auto* notify = static_cast<AFX_NOTIFY*>(pExtra);
  const UINT message = notify ? WM_NOTIFY : WM_COMMAND;
  for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e) {
      if (e->pRegistered || e->nMessage != message || e->nCode != static_cast<UINT>(nCode) || nID < e->nID ||
          nID > e->nLastID)
        continue;
      if (notify)
        e->pfn(this, nID, reinterpret_cast<WPARAM>(notify->pResult), reinterpret_cast<LPARAM>(notify->pNMHDR));
      else
        e->pfn(this, nID, 0, 0);
      return TRUE;
    }
  }
  return FALSE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  // A control's notification goes to the control's own map first.
  if (lParam && ReflectToChild(this, reinterpret_cast<HWND>(lParam), WM_COMMAND, wParam, lParam, nullptr)) return TRUE;
  return OnCmdMsg(LOWORD(wParam), HIWORD(wParam), nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  if (!header) return FALSE;
  if (ReflectToChild(this, header->hwndFrom, WM_NOTIFY, wParam, lParam, pResult)) return TRUE;
  AFX_NOTIFY extra{pResult, header};
  // The code goes through int and back to UINT in OnCmdMsg unchanged, so negative codes such as
  // NM_CLICK, -2, still match.
  return OnCmdMsg(static_cast<UINT>(header->idFrom), static_cast<int>(header->code), &extra, nullptr);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::CallWindowProc(m_pfnSuper, m_hWnd, message, wParam, lParam);
}

// Passes on the message as it arrived, whatever a handler did to its own parameters. Valid only
// while AfxWndProc is delivering a message.
LRESULT CWnd::Default() { return DefWindowProc(m_msgLast.message, m_msgLast.wParam, m_msgLast.lParam); }

// The last call AfxWndProc makes on the object, so an override may delete it.
void CWnd::PostNcDestroy() {}

// The handlers from here down ignore their parameters and replay the current message through
// Default.
int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnNcDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnPaint() { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnMouseMove(UINT, POINT) { Default(); }
void CWnd::OnLButtonDown(UINT, POINT) { Default(); }
void CWnd::OnLButtonUp(UINT, POINT) { Default(); }
void CWnd::OnLButtonDblClk(UINT, POINT) { Default(); }
void CWnd::OnRButtonDown(UINT, POINT) { Default(); }
void CWnd::OnRButtonUp(UINT, POINT) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
