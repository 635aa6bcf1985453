// The program's clipboard.
#include "platform/ui_clipboard.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/kernel_threads.h"
#include "platform/text.h"
#include "platform/ui_gdiobj.h"
#include "platform/ui_message.h"
#include "platform/ui_window.h"

namespace vyn {
namespace {

// Keeps one clipboard for the whole process: a list of entries under one mutex, opened by one
// thread at a time. A writer opens it, empties it (which makes its window the owner), sets data
// and closes; a reader opens, gets and closes. An entry may be only announced, and then the first
// read sends WM_RENDERFORMAT to the owner, whose thread may set the data without opening. The two
// text formats are converted into each other on demand. Messages are sent with the mutex released,
// because their handlers call back into these functions and the mutex is not recursive.
struct Entry {
  UINT format = 0;
  HANDLE data = nullptr;  // null: announced, to be rendered by the owner
};

struct Clipboard {
  std::mutex lock;
  // The thread that has the clipboard open, 0 when it is closed. Access is checked by thread, so
  // opening with a null window works too.
  DWORD openThread = 0;
  HWND openWindow = nullptr;
  HWND owner = nullptr;
  std::vector<Entry> entries;  // in the order they were set
  DWORD renderingThread = 0;   // the owner's thread while it renders a format
};

// Never deleted, so it remains usable during static destruction.
Clipboard& Board() {
  static Clipboard* board = new Clipboard;
  return *board;
}

bool OpenedByCaller(const Clipboard& c) {
  if (c.openThread == GetCurrentThreadId()) return true;
  SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
  return false;
}

// The pointer leads into the vector: use it under the lock and not after an entry is added or
// removed.
Entry* Find(Clipboard& c, UINT format) {
  auto it = std::find_if(c.entries.begin(), c.entries.end(), [&](const Entry& e) { return e.format == format; });
  return it == c.entries.end() ? nullptr : &*it;
}

// The format decides how a handle is freed, so it must be the one the data was stored under.
void Release(UINT format, HANDLE data) {
  if (!data) return;
  if (format == CF_BITMAP || format == CF_PALETTE)
    DeleteObject(data);
  else
    GlobalFree(data);
}

// The text format that CF_TEXT or CF_UNICODETEXT can be made from.
UINT TextSource(UINT format) {
  return format == CF_UNICODETEXT ? CF_TEXT : format == CF_TEXT ? CF_UNICODETEXT : 0;
}

// The formats on the clipboard, then those that can be made from them. Lock held.
std::vector<UINT> Formats(const Clipboard& c) {
  std::vector<UINT> formats;
  for (const Entry& e : c.entries) formats.push_back(e.format);
  // A second pass keeps the convertible formats behind all the stored ones. CF_TEXT alone gives
  // CF_TEXT, CF_UNICODETEXT; when both are stored nothing is added.
  for (const Entry& e : c.entries)
    if (UINT made = TextSource(e.format); made && std::find(formats.begin(), formats.end(), made) == formats.end())
      formats.push_back(made);
  return formats;
}

// Asks the owner to render an announced format. Not under the lock.
void Render(HWND owner, UINT format) {
  Clipboard& c = Board();
  const DWORD thread = GetWindowThreadProcessId(owner, nullptr);
  {
    std::lock_guard<std::mutex> guard(c.lock);
    c.renderingThread = thread;
  }
  // SendMessage returns once the owner has handled the message, so renderingThread is set for just
  // that time and lets the owner's SetClipboardData through.
  SendMessage(owner, WM_RENDERFORMAT, format, 0);
  std::lock_guard<std::mutex> guard(c.lock);
  c.renderingThread = 0;
}

// A block holding the text converted from the other text format's block.
HGLOBAL ConvertText(UINT to, HANDLE from) {
  // The block's size bounds the search for the terminator, so unterminated text is not read past
  // its end.
  const SIZE_T size = GlobalSize(from);
  const void* bytes = GlobalLock(from);
  if (!bytes) return nullptr;
  std::vector<BYTE> out;
  if (to == CF_UNICODETEXT) {
    const char* text = static_cast<const char*>(bytes);
    const std::u16string wide = AnsiToUtf16(std::string_view(text, strnlen(text, size)));
    // One more unit for the terminator: "Hi" takes (2 + 1) * 2 = 6 bytes.
    out.resize((wide.size() + 1) * sizeof(char16_t), 0);
    std::memcpy(out.data(), wide.data(), wide.size() * sizeof(char16_t));
  } else {
    const char16_t* text = static_cast<const char16_t*>(bytes);
    std::size_t n = 0;
    while (n < size / 2 && text[n]) ++n;
    const std::string narrow = Utf16ToAnsi(std::u16string_view(text, n));
    out.assign(narrow.begin(), narrow.end());
    out.push_back(0);
  }
  GlobalUnlock(from);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, out.size());
  if (void* p = GlobalLock(block)) {
    std::memcpy(p, out.data(), out.size());
    GlobalUnlock(block);
  }
  return block;
}

}  // namespace

void ClipboardWindowDestroyed(HWND hwnd) {
  Clipboard& c = Board();
  bool announced;
  {
    std::lock_guard<std::mutex> guard(c.lock);
    // Only the window is forgotten; the thread still has the clipboard open.
    if (c.openWindow == hwnd) c.openWindow = nullptr;
    if (c.owner != hwnd) return;
    announced = std::any_of(c.entries.begin(), c.entries.end(), [](const Entry& e) { return !e.data; });
  }
  if (announced) {
    std::lock_guard<std::mutex> guard(c.lock);
    c.renderingThread = GetCurrentThreadId();
  }
  // The window must still be able to handle messages here, and this must run on its own thread,
  // because renderingThread was set to the current one.
  if (announced) SendMessage(hwnd, WM_RENDERALLFORMATS, 0, 0);
  std::lock_guard<std::mutex> guard(c.lock);
  c.renderingThread = 0;
  // What is still unrendered can no longer be supplied, so it goes. Rendered data stays, without
  // an owner.
  c.entries.erase(std::remove_if(c.entries.begin(), c.entries.end(), [](const Entry& e) { return !e.data; }),
                  c.entries.end());
  c.owner = nullptr;
}

}  // namespace vyn

using namespace vyn;

BOOL OpenClipboard(HWND hWndNewOwner) {
  Clipboard& c = Board();
  std::lock_guard<std::mutex> guard(c.lock);
  const DWORD me = GetCurrentThreadId();
  // The same thread may open again, which replaces the window. Opens are not counted: one close
  // ends them all.
  if (c.openThread && c.openThread != me) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  c.openThread = me;
  c.openWindow = hWndNewOwner;
  return TRUE;
}

BOOL CloseClipboard() {
  Clipboard& c = Board();
  std::lock_guard<std::mutex> guard(c.lock);
  if (!OpenedByCaller(c)) return FALSE;
  c.openThread = 0;
  c.openWindow = nullptr;
  return TRUE;
}

BOOL EmptyClipboard() {
  Clipboard& c = Board();
  HWND previous;
  std::vector<Entry> gone;
  {
    std::lock_guard<std::mutex> guard(c.lock);
    if (!OpenedByCaller(c)) return FALSE;
    previous = c.owner;
    // Swapped out under the lock, so the message and the freeing can happen outside it.
    gone.swap(c.entries);
    // Opening with a null window leaves no owner, and then formats cannot be announced.
    c.owner = c.openWindow;
  }
  if (previous && IsWindow(previous)) SendMessage(previous, WM_DESTROYCLIPBOARD, 0, 0);
  for (const Entry& e : gone) Release(e.format, e.data);
  return TRUE;
}

// On success the clipboard owns hMem and frees it when it is replaced or emptied.
HANDLE SetClipboardData(UINT uFormat, HANDLE hMem) {
  Clipboard& c = Board();
  HANDLE replaced = nullptr;
  {
    std::lock_guard<std::mutex> guard(c.lock);
    const bool rendering = c.renderingThread && c.renderingThread == GetCurrentThreadId();
    if (!rendering && !OpenedByCaller(c)) return nullptr;
    if (!uFormat || (!hMem && !c.owner)) {  // a late rendering needs an owner to ask
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    if (Entry* e = Find(c, uFormat)) {
      // Setting the same handle again must not free it.
      replaced = e->data != hMem ? e->data : nullptr;
      e->data = hMem;
    } else {
      c.entries.push_back(Entry{uFormat, hMem});
    }
  }
  Release(uFormat, replaced);
  // A null return is also the success result for an announced format; the cleared error code tells
  // it from a failure.
  if (!hMem) SetLastError(NO_ERROR);
  return hMem;
}

HANDLE GetClipboardData(UINT uFormat) {
  Clipboard& c = Board();
  HWND owner;
  UINT source = 0;
  {
    std::lock_guard<std::mutex> guard(c.lock);
    if (!OpenedByCaller(c)) return nullptr;
    const Entry* e = Find(c, uFormat);
    // The handle stays the clipboard's; the caller must not free it.
    if (e && e->data) return e->data;
    if (!e) {
      source = TextSource(uFormat);
      if (!source || !Find(c, source)) return nullptr;
    }
    owner = c.owner;
  }
  // The nested call may have the owner render the source first. The result is stored, so later
  // reads return the same handle.
  if (source) {
    // Made from the other text format, and kept like any other format.
    HANDLE from = GetClipboardData(source);
    HGLOBAL made = from ? ConvertText(uFormat, from) : nullptr;
    if (!made) return nullptr;
    std::lock_guard<std::mutex> guard(c.lock);
    c.entries.push_back(Entry{uFormat, made});
    return made;
  }
  if (owner && IsWindow(owner)) Render(owner, uFormat);
  std::lock_guard<std::mutex> guard(c.lock);
  // Looked up again, because the entries may have changed while the owner was rendering.
  const Entry* e = Find(c, uFormat);
  return e ? e->data : nullptr;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  Clipboard& c = Board();
  std::lock_guard<std::mutex> guard(c.lock);
  const std::vector<UINT> formats = Formats(c);
  // Needs no open clipboard and renders nothing: announced and convertible formats count as
  // available.
  return std::find(formats.begin(), formats.end(), format) != formats.end() ? TRUE : FALSE;
}

UINT EnumClipboardFormats(UINT format) {
  Clipboard& c = Board();
  std::lock_guard<std::mutex> guard(c.lock);
  if (!OpenedByCaller(c)) return 0;
  const std::vector<UINT> formats = Formats(c);
  if (!format) return formats.empty() ? 0 : formats.front();
  auto it = std::find(formats.begin(), formats.end(), format);
  // Marks a 0 as the end of the list, as opposed to the 0 for a clipboard that is not open.
  SetLastError(NO_ERROR);
  return it == formats.end() || it + 1 == formats.end() ? 0 : *(it + 1);
}

int CountClipboardFormats() {
  Clipboard& c = Board();
  std::lock_guard<std::mutex> guard(c.lock);
  return static_cast<int>(Formats(c).size());
}

UINT RegisterClipboardFormat(LPCTSTR lpszFormat) { return RegisterWindowMessage(lpszFormat); }

HWND GetClipboardOwner() {
  Clipboard& c = Board();
  std::lock_guard<std::mutex> guard(c.lock);
  return c.owner;
}

HWND GetOpenClipboardWindow() {
  Clipboard& c = Board();
  std::lock_guard<std::mutex> guard(c.lock);
  return c.openWindow;
}
