// Accelerator tables from resources, and the translation of keys into commands.
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/handles.h"
#include "platform/ui_accelerator.h"
#include "platform/ui_input.h"
#include "platform/ui_resource.h"
#include "platform/winerror.h"

namespace vyn {
namespace {

// Marks the final record of a table in the resource; ParseTable strips it so that it never reaches
// the entries.
constexpr BYTE kLastEntry = 0x80;
constexpr BYTE kModifiers = FSHIFT | FCONTROL | FALT;

// The entries are fixed at construction and handed out read-only, so walking them needs no lock.
class AcceleratorTable : public KernelObject {
 public:
  explicit AcceleratorTable(std::vector<ACCEL> entries) : m_entries(std::move(entries)) {}
  const std::vector<ACCEL>& entries() const { return m_entries; }

 private:
  std::vector<ACCEL> m_entries;
};

// Remembers which handle was made for which resource, so repeated loads share one table. The map
// is used only while the lock is held.
struct Loaded {
  std::mutex lock;
  std::map<HRSRC, HACCEL> byResource;
};

Loaded& loaded() {
  static Loaded* l = new Loaded;  // never destroyed: tables may be used late
  return *l;
}

// A record is 8 bytes: flags at 0, key at 2 and command at 4, low byte first. The unsigned
// subtraction cannot wrap, because pos advances only after 8 bytes were found to remain; 20 bytes
// give at most two entries and the last 4 are ignored.
std::vector<ACCEL> ParseTable(const BYTE* data, DWORD size) {
  std::vector<ACCEL> entries;
  for (DWORD pos = 0; size - pos >= 8; pos += 8) {
    const BYTE flags = data[pos];
    entries.push_back({static_cast<BYTE>(flags & ~kLastEntry), static_cast<WORD>(data[pos + 2] | (data[pos + 3] << 8)),
                       static_cast<WORD>(data[pos + 4] | (data[pos + 5] << 8))});
    if (flags & kLastEntry) break;
  }
  return entries;
}

bool IsDown(int vk) { return GetKeyState(vk) < 0; }

BYTE ModifierState() {
  return static_cast<BYTE>((IsDown(VK_SHIFT) ? FSHIFT : 0) | (IsDown(VK_CONTROL) ? FCONTROL : 0) |
                           (IsDown(VK_MENU) ? FALT : 0));
}

// A virtual key needs exactly the entry's modifiers: an entry for control and S does not match
// while shift is down too.
bool Matches(const ACCEL& entry, const MSG& msg, BYTE modifiers) {
  const bool keyDown = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
  const bool character = msg.message == WM_CHAR || msg.message == WM_SYSCHAR;
  if (entry.fVirt & FVIRTKEY)
    return keyDown && entry.key == msg.wParam && (entry.fVirt & kModifiers) == modifiers;
  // A character already carries its shift and control states; only alt is told apart.
  return character && entry.key == msg.wParam && ((entry.fVirt & FALT) != 0) == ((modifiers & FALT) != 0);
}

}  // namespace
}  // namespace vyn

HACCEL LoadAcceleratorsW(HINSTANCE hInstance, LPCWSTR lpTableName) {
  HRSRC resource = FindResourceW(hInstance, lpTableName, RT_ACCELERATOR);
  if (!resource) return nullptr;
  vyn::Loaded& l = vyn::loaded();
  // Held from the search to the insertion, so two threads loading the same resource cannot create
  // two tables.
  std::lock_guard<std::mutex> guard(l.lock);
  auto known = l.byResource.find(resource);
  // A remembered handle counts only while it still names a table; otherwise the resource is parsed
  // again and the map entry replaced.
  if (known != l.byResource.end() && vyn::LookupHandleAs<vyn::AcceleratorTable>(known->second)) return known->second;
  const BYTE* data = static_cast<const BYTE*>(LockResource(LoadResource(hInstance, resource)));
  if (!data) return nullptr;
  auto table = std::make_shared<vyn::AcceleratorTable>(vyn::ParseTable(data, SizeofResource(hInstance, resource)));
  HACCEL handle = static_cast<HACCEL>(vyn::AllocHandle(std::move(table)));
  if (!handle) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  l.byResource[resource] = handle;
  return handle;
}

int TranslateAcceleratorW(HWND hWnd, HACCEL hAccTable, LPMSG lpMsg) {
  auto table = vyn::LookupHandleAs<vyn::AcceleratorTable>(hAccTable);
  if (!table || !lpMsg) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  const BYTE modifiers = vyn::ModifierState();
  // The first matching entry wins, so the order in the table matters. The command is sent, not
  // posted: its handler has finished before 1 is returned.
  for (const ACCEL& entry : table->entries()) {
    if (!vyn::Matches(entry, *lpMsg, modifiers)) continue;
    // The 1 in the high word tells the window that the command came from an accelerator and not
    // from a menu.
    SendMessage(hWnd, WM_COMMAND, MAKEWPARAM(entry.cmd, 1), 0);
    return 1;
  }
  return 0;
}

// Since loads share a handle, a single call ends the table for every caller that loaded it.
BOOL DestroyAcceleratorTable(HACCEL hAccel) {
  if (!vyn::LookupHandleAs<vyn::AcceleratorTable>(hAccel)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  vyn::Loaded& l = vyn::loaded();
  std::lock_guard<std::mutex> guard(l.lock);
  // Forgetting the handle before it is freed makes the next load parse the resource anew.
  std::erase_if(l.byResource, [hAccel](const auto& entry) { return entry.second == hAccel; });
  return vyn::FreeHandle(hAccel);
}
