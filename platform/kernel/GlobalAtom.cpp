// Global atoms in a segment shared by the user's programs, under a robust process-shared mutex.
#include "platform/kernel_atom.h"

#include <pthread.h>

#include <cerrno>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "SharedSegment.h"
#include "platform/winerror.h"
#include "platform/wstring.h"

namespace vyn {

namespace {

constexpr ATOM kFirstAtom = 0xC000;
constexpr DWORD kSlots = 2048;
constexpr DWORD kMaxLength = 255;

struct AtomSlot {
  DWORD references;  // 0: free
  char16_t text[kMaxLength + 1];
};

struct AtomTable {
  pthread_mutex_t mutex;
  DWORD used;  // slots from 0 below this have been used
  AtomSlot slots[kSlots];
};

void MakeTable(void* bytes) {
  pthread_mutexattr_t attributes;
  pthread_mutexattr_init(&attributes);
  pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED);
  pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST);
  pthread_mutex_init(&static_cast<AtomTable*>(bytes)->mutex, &attributes);
  pthread_mutexattr_destroy(&attributes);
}

// The table of the current instance, opened on first use and held for the process's life;
// null when it cannot be had.
AtomTable* Table() {
  static std::mutex lock;
  static std::map<std::string, std::shared_ptr<SharedSegment>> tables;  // by system name
  std::lock_guard<std::mutex> guard(lock);
  std::shared_ptr<SharedSegment>& segment = tables[SharedSegmentName("atoms", u"global")];
  if (!segment) {
    bool existed = false;
    segment = SharedSegment::Open("atoms", u"global", sizeof(AtomTable), MakeTable, existed);
    if (segment && segment->Size() < sizeof(AtomTable)) segment.reset();
  }
  return segment ? static_cast<AtomTable*>(segment->Bytes()) : nullptr;
}

// Holds the table's mutex; a holder that died leaves the table as it was at its last step.
class TableLock {
 public:
  explicit TableLock(AtomTable& table) : m_table(table) {
    if (pthread_mutex_lock(&m_table.mutex) == EOWNERDEAD) pthread_mutex_consistent(&m_table.mutex);
  }
  ~TableLock() { pthread_mutex_unlock(&m_table.mutex); }
  TableLock(const TableLock&) = delete;
  TableLock& operator=(const TableLock&) = delete;

 private:
  AtomTable& m_table;
};

bool ValidString(LPCTSTR lpString) {
  if (!lpString || !*lpString || wcslen(lpString) > kMaxLength) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  return true;
}

AtomSlot* FindSlot(AtomTable& table, LPCTSTR lpString) {
  for (DWORD i = 0; i < table.used && i < kSlots; ++i)
    if (table.slots[i].references && _wcsicmp(table.slots[i].text, lpString) == 0) return &table.slots[i];
  return nullptr;
}

ATOM AtomOf(const AtomTable& table, const AtomSlot* slot) {
  return static_cast<ATOM>(kFirstAtom + (slot - table.slots));
}

AtomSlot* SlotOf(AtomTable& table, ATOM atom) {
  if (atom < kFirstAtom || atom - kFirstAtom >= static_cast<int>(kSlots)) return nullptr;
  AtomSlot& slot = table.slots[atom - kFirstAtom];
  return slot.references ? &slot : nullptr;
}

AtomSlot* FreeSlot(AtomTable& table) {
  for (DWORD i = 0; i < table.used && i < kSlots; ++i)
    if (!table.slots[i].references) return &table.slots[i];
  return table.used < kSlots ? &table.slots[table.used++] : nullptr;
}

}  // namespace

}  // namespace vyn

using vyn::AtomSlot;
using vyn::AtomTable;
using vyn::TableLock;

ATOM GlobalAddAtom(LPCTSTR lpString) {
  AtomTable* table = vyn::Table();
  if (!vyn::ValidString(lpString)) return 0;
  if (!table) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  TableLock lock(*table);
  if (AtomSlot* slot = vyn::FindSlot(*table, lpString)) {
    ++slot->references;
    return vyn::AtomOf(*table, slot);
  }
  AtomSlot* slot = vyn::FreeSlot(*table);
  if (!slot) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  wcscpy(slot->text, lpString);
  slot->references = 1;
  return vyn::AtomOf(*table, slot);
}

ATOM GlobalFindAtom(LPCTSTR lpString) {
  AtomTable* table = vyn::Table();
  if (!vyn::ValidString(lpString)) return 0;
  if (table) {
    TableLock lock(*table);
    if (const AtomSlot* slot = vyn::FindSlot(*table, lpString)) return vyn::AtomOf(*table, slot);
  }
  SetLastError(ERROR_FILE_NOT_FOUND);
  return 0;
}

UINT GlobalGetAtomName(ATOM nAtom, LPTSTR lpBuffer, int nSize) {
  AtomTable* table = vyn::Table();
  if (!lpBuffer || nSize <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (table) {
    TableLock lock(*table);
    if (const AtomSlot* slot = vyn::SlotOf(*table, nAtom)) {
      UINT length = 0;
      for (; slot->text[length] && length + 1 < static_cast<UINT>(nSize); ++length) lpBuffer[length] = slot->text[length];
      lpBuffer[length] = 0;
      return length;
    }
  }
  SetLastError(ERROR_INVALID_HANDLE);
  return 0;
}

ATOM GlobalDeleteAtom(ATOM nAtom) {
  AtomTable* table = vyn::Table();
  if (!table) return nAtom;
  TableLock lock(*table);
  AtomSlot* slot = vyn::SlotOf(*table, nAtom);
  if (!slot) return nAtom;
  --slot->references;
  return 0;
}
