#include "vynor/XtWinLib/HTypes.h"

#include <cstring>
#include <initializer_list>
#include <utility>

#include "platform/wstring.h"
#include "vynor/XtWinLib/HStrings.h"

namespace {

template <typename T>
T At(const void* p, std::size_t offset = 0) {
  T value;
  std::memcpy(&value, static_cast<const BYTE*>(p) + offset, sizeof value);
  return value;
}

template <typename T>
int Order(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// Compares fields of type T at the given offsets, in order.
template <typename T, std::size_t... Offsets>
int Fields(const void* a, const void* b, HLLNode* = nullptr) {
  int result = 0;
  ((result = result ? result : Order(At<T>(a, Offsets), At<T>(b, Offsets))), ...);
  return result;
}

template <typename T>
int Single(const void* a, const void* b, HLLNode* = nullptr) {
  return Order(At<T>(a), At<T>(b));
}

int FirstByteSigned(const void* a, const void* b, HLLNode*) { return Single<std::int8_t>(a, b); }

int DateRecord(const void* a, const void* b, HLLNode*) {
  if (int r = Single<std::int16_t>(a, b)) return r;
  if (int r = Fields<BYTE, 2, 3, 4, 5, 6>(a, b)) return r;
  return Order(At<WORD>(a, 8), At<WORD>(b, 8));
}

int BrokenDownTime(const void* a, const void* b, HLLNode*) { return Fields<std::int32_t, 20, 16, 12, 8, 4, 0>(a, b); }

int SystemTime(const void* a, const void* b, HLLNode*) {
  if (int r = Single<std::int16_t>(a, b)) return r;
  if (int r = Fields<WORD, 2, 4, 6, 8, 10>(a, b)) return r;
  return Order(At<DWORD>(a, 12), At<DWORD>(b, 12));
}

// Orders 16-bit words by bit fields, each (shift, width), in order.
int PackedWord(const void* a, const void* b, std::initializer_list<std::pair<int, int>> fields) {
  const WORD x = At<WORD>(a), y = At<WORD>(b);
  for (auto [shift, width] : fields) {
    const int mask = (1 << width) - 1;
    if (int r = Order((x >> shift) & mask, (y >> shift) & mask)) return r;
  }
  return 0;
}

int DosDate(const void* a, const void* b, HLLNode*) { return PackedWord(a, b, {{0, 7}, {7, 4}, {11, 5}}); }
int DosTime(const void* a, const void* b, HLLNode*) { return PackedWord(a, b, {{0, 5}, {5, 6}, {11, 5}}); }

int DayMonthYear(const void* a, const void* b, HLLNode*) {
  if (int r = Order(At<WORD>(a, 2), At<WORD>(b, 2))) return r;
  return Fields<BYTE, 1, 0>(a, b, nullptr);
}

int YearMonthDay(const void* a, const void* b, HLLNode*) {
  if (int r = Single<std::int16_t>(a, b)) return r;
  return Fields<WORD, 2, 4>(a, b, nullptr);
}

int Strings(const void* a, const void* b, HLLNode*) {
  const int r = _wcsicmp(static_cast<const char16_t*>(a), static_cast<const char16_t*>(b));
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

struct TypeRow {
  const char* classes;
  char sub;
  int size;
  HTypeCompare compare;
};

const TypeRow kTypes[] = {
    {"a", 'D', 10, DateRecord},
    {"a", 'Q', 8, Fields<std::int32_t, 0, 4>},
    {"ak", 'T', 8, Single<std::int32_t>},
    {"a", 'm', 36, BrokenDownTime},
    {"a", 'q', 4, Fields<WORD, 0, 2>},
    {"a", 's', 16, SystemTime},
    {"a", 'u', 8, Single<double>},
    {"d", 'A', 2, DosDate},
    {"d", 'a', 6, DayMonthYear},
    {"d", 'd', 6, YearMonthDay},
    {"d", 'l', 4, Single<std::int32_t>},
    {"t", 'I', 2, DosTime},
    {"t", 'i', 4, Fields<BYTE, 0, 1, 2, 3>},
    {"t", 't', 6, Fields<WORD, 0, 2, 4>},
    {"bcn", 'W', 4, Single<DWORD>},
    {"bcn", 'b', 1, Single<BYTE>},
    {"bcn", 'h', 2, FirstByteSigned},
    {"bcn", 'i', 4, Single<std::int32_t>},
    {"bcn", 'l', 4, Single<std::int32_t>},
    {"bcn", 's', 2, Single<std::int16_t>},
    {"bcn", 'u', 4, Single<DWORD>},
    {"bcn", 'w', 2, Single<WORD>},
    {"cn", 'd', 8, Single<double>},
    {"cn", 'f', 4, Single<float>},
    {"cn", 'M', 8, Fields<DWORD, 0, 4>},
    {"z", 'd', 8, nullptr},
    {"z", 'f', 4, nullptr},
    {"h", 'h', 2, FirstByteSigned},
    {"ms", 's', kHTypeString, Strings},
};

const TypeRow* FindType(WCHAR cls, WCHAR sub) {
  if (cls == 0 || cls > 0x7F || sub == 0 || sub > 0x7F) return nullptr;
  for (const TypeRow& row : kTypes)
    if (row.sub == sub && std::strchr(row.classes, static_cast<char>(cls))) return &row;
  return nullptr;
}

}  // namespace

BOOL HTypeIsClass(WCHAR cls) { return cls && cls < 0x80 && std::strchr("abcdhkmnstz", static_cast<char>(cls)); }

BOOL HTypeIsValid(WCHAR cls, WCHAR sub) { return FindType(cls, sub) != nullptr; }

int HTypeSize(WCHAR cls, WCHAR sub) {
  const TypeRow* row = FindType(cls, sub);
  return row ? row->size : 0;
}

HTypeCompare HTypeCompareFn(WCHAR cls, WCHAR sub) {
  const TypeRow* row = FindType(cls, sub);
  return row ? row->compare : nullptr;
}

int HCmpLong(const void* a, const void* b, HLLNode*) { return Single<std::int32_t>(a, b); }

int HTypeCopy(void* destination, const void* source, WCHAR cls, WCHAR sub, int destinationSize) {
  if (!destination || !source) return 0;
  const int size = HTypeSize(cls, sub);
  if (size == kHTypeString)
    return hstrncpy(static_cast<LPWSTR>(destination), static_cast<LPCWSTR>(source),
                    destinationSize < 0 ? -1 : destinationSize / 2);
  if (size > 0) std::memcpy(destination, source, static_cast<std::size_t>(size));
  return size;
}

int HTypeDiffers(const void* a, const void* b, WCHAR cls, WCHAR sub) {
  if (!a || !b) return 0;
  const int size = HTypeSize(cls, sub);
  if (size == kHTypeString) return wcscmp(static_cast<const char16_t*>(a), static_cast<const char16_t*>(b)) != 0;
  return size > 0 && std::memcmp(a, b, static_cast<std::size_t>(size)) != 0;
}

LPCWSTR HTypeParsePrefix(LPCWSTR text, WCHAR* cls1, WCHAR* sub1, WCHAR* cls2, WCHAR* sub2) {
  if (cls1) *cls1 = u's';
  if (sub1) *sub1 = u's';
  if (cls2) *cls2 = 0;
  if (sub2) *sub2 = 0;
  if (!text || text[0] != u'%' || !text[1] || !text[2] || !HTypeIsValid(text[1], text[2])) return text;
  if (cls1) *cls1 = text[1];
  if (sub1) *sub1 = text[2];
  if (text[3] == u'%' && text[4] && text[5] && HTypeIsValid(text[4], text[5])) {
    if (cls2) *cls2 = text[4];
    if (sub2) *sub2 = text[5];
    return text + 6;
  }
  return text + 3;
}
