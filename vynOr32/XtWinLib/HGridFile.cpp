#include "vynor/XtWinLib/HGridFile.h"

#include <cstring>
#include <string>

#include "platform/kernel.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "vynor/XtWinLib/HMem.h"
#include "vynor/XtWinLib/HStrings.h"

namespace {

constexpr WORD kStringMarker = 0xFFFE;
constexpr BYTE kCharMarker = 0xFE;

bool HasMetrics(WORD version) { return version >= 0x4849; }

template <typename T>
bool ReadValue(HGReadFn read, void* context, T* value) {
  BYTE bytes[sizeof(T)];
  if (read(context, bytes, sizeof bytes) != 0) return false;
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) v |= std::uint64_t{bytes[i]} << (8 * i);
  *value = static_cast<T>(v);
  return true;
}

template <typename T>
bool WriteValue(HGWriteFn write, void* context, T value) {
  BYTE bytes[sizeof(T)];
  const auto v = static_cast<std::uint64_t>(value);
  for (std::size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<BYTE>(v >> (8 * i));
  return write(context, bytes, sizeof bytes) == 0;
}

struct Header {
  DWORD flags = 0;
  SHORT fixedFields = 0, rowHeight = 0, numberWidth = 0, headerHeight = 0;
  DWORD metricsFlags = 0;
  SHORT initialRecords = 0;
  LPWSTR title = nullptr;
};

bool ReadHeader(HGReadFn read, void* context, WORD version, Header* h) {
  BOOL ok = TRUE;
  if (!ReadValue(read, context, &h->flags) || !ReadValue(read, context, &h->fixedFields) ||
      !ReadValue(read, context, &h->rowHeight) || !ReadValue(read, context, &h->numberWidth) ||
      !ReadValue(read, context, &h->headerHeight))
    return false;
  h->title = HGReadString(read, context, version, &ok);
  if (!ok || !ReadValue(read, context, &h->headerHeight)) return false;
  if (HasMetrics(version))
    return ReadValue(read, context, &h->metricsFlags) && ReadValue(read, context, &h->initialRecords);
  return true;
}

bool WriteHeader(HGWriteFn write, void* context, WORD version, const HGrid* g) {
  if (!WriteValue(write, context, g->flags) || !WriteValue(write, context, g->fixedFields) ||
      !WriteValue(write, context, g->rowHeight) || !WriteValue(write, context, g->numberWidth) ||
      !WriteValue(write, context, g->headerHeight) || HGWriteString(write, context, g->lpTitle, version) < 0 ||
      !WriteValue(write, context, g->headerHeight))
    return false;
  if (HasMetrics(version))
    return WriteValue(write, context, g->metricsFlags) && WriteValue(write, context, g->initialRecords);
  return true;
}

// One field entry; null when the source fails anywhere inside it.
HGField* ReadField(HGReadFn read, void* context) {
  WORD flags = 0, kind = 0;
  SHORT width = 0, height = 0, size = 0;
  WCHAR c1 = 0, s1 = 0, c2 = 0, s2 = 0;
  DWORD style = 0;
  if (!ReadValue(read, context, &flags) || !ReadValue(read, context, &width) || !ReadValue(read, context, &height) ||
      !ReadValue(read, context, &size) || !HGReadChar(read, context, &c1) || !HGReadChar(read, context, &s1) ||
      !HGReadChar(read, context, &c2) || !HGReadChar(read, context, &s2) || !ReadValue(read, context, &kind) ||
      !ReadValue(read, context, &style))
    return nullptr;
  BOOL okName = TRUE, okFormat = TRUE;
  LPWSTR name = HGReadString(read, context, kHGridFileTexts, &okName);
  LPWSTR format = okName ? HGReadString(read, context, kHGridFileTexts, &okFormat) : nullptr;
  HGField* field = okName && okFormat
                       ? HGFieldCreate(name, flags, width, height, c1, s1, c2, s2, size, kind, style, format)
                       : nullptr;
  HFree(name, "FreeFieldInfo,name (hgfile)");
  HFree(format, "FreeFieldInfo,fmt (hgfile)");
  return field;
}

bool WriteField(HGWriteFn write, void* context, const HGField* f) {
  return WriteValue(write, context, f->flags) && WriteValue(write, context, f->width) &&
         WriteValue(write, context, f->height) && WriteValue(write, context, f->size) &&
         HGWriteChar(write, context, f->class1) == 0 && HGWriteChar(write, context, f->sub1) == 0 &&
         HGWriteChar(write, context, f->class2) == 0 && HGWriteChar(write, context, f->sub2) == 0 &&
         WriteValue(write, context, f->kind) && WriteValue(write, context, f->style) &&
         HGWriteString(write, context, f->lpName, kHGridFileTexts) >= 0 &&
         HGWriteString(write, context, f->lpFmt, kHGridFileTexts) >= 0;
}

int FileRead(void* context, void* buffer, DWORD count) {
  DWORD done = 0;
  return ReadFile(static_cast<HANDLE>(context), buffer, count, &done, nullptr) && done == count ? 0 : -1;
}

struct MemorySource {
  const BYTE* data;
  DWORD length;
  DWORD position;
};

int MemoryRead(void* context, void* buffer, DWORD count) {
  auto* source = static_cast<MemorySource*>(context);
  if (count > source->length - source->position) return -1;
  std::memcpy(buffer, source->data + source->position, count);
  source->position += count;
  return 0;
}

}  // namespace

LPWSTR HGReadString(HGReadFn read, void* context, WORD textVersion, BOOL* ok) {
  if (ok) *ok = TRUE;
  WORD first = 0;
  if (!read || !ReadValue(read, context, &first)) {
    if (ok) *ok = FALSE;
    return nullptr;
  }
  const bool wide = first == kStringMarker;
  WORD countWord = first;
  if (wide && !ReadValue(read, context, &countWord)) {
    if (ok) *ok = FALSE;
    return nullptr;
  }
  const int count = static_cast<SHORT>(countWord);
  // Only files of the text version carry the characters.
  if (count <= 0 || textVersion != kHGridFileTexts) return nullptr;
  std::u16string text;
  if (wide) {
    for (int i = 0; i < count; ++i) {
      WORD unit = 0;
      if (!ReadValue(read, context, &unit)) {
        if (ok) *ok = FALSE;
        return nullptr;
      }
      text += static_cast<char16_t>(unit);
    }
  } else {
    std::string ansi(static_cast<std::size_t>(count), '\0');
    if (read(context, ansi.data(), static_cast<DWORD>(count)) != 0) {
      if (ok) *ok = FALSE;
      return nullptr;
    }
    text = vyn::AnsiToUtf16(ansi);
  }
  return hstrdup(text.c_str());
}

int HGWriteString(HGWriteFn write, void* context, LPCWSTR text, WORD textVersion) {
  if (!write || !context) return -1;
  std::size_t length = vyn::WideLength(text);
  if (length > 0x7FFF) length = 0x7FFF;
  if (!WriteValue(write, context, kStringMarker) || !WriteValue(write, context, static_cast<WORD>(length))) return -1;
  if (textVersion == kHGridFileTexts)
    for (std::size_t i = 0; i < length; ++i)
      if (!WriteValue(write, context, static_cast<WORD>(text[i]))) return -1;
  return static_cast<int>(length);
}

BOOL HGReadChar(HGReadFn read, void* context, WCHAR* character) {
  BYTE first = 0;
  if (!read || !ReadValue(read, context, &first)) return FALSE;
  WCHAR value = vyn::CharFromAnsi(first);
  if (first == kCharMarker) {
    WORD code = 0;
    if (!ReadValue(read, context, &code)) return FALSE;
    value = code;
  }
  if (character) *character = value;
  return TRUE;
}

int HGWriteChar(HGWriteFn write, void* context, WCHAR character) {
  const BYTE bytes[3] = {kCharMarker, static_cast<BYTE>(character), static_cast<BYTE>(character >> 8)};
  return write && write(context, bytes, 3) == 0 ? 0 : -1;
}

HGrid* HGridLoad(HGReadFn read, void* context) {
  WORD version = 0;
  if (!read || !ReadValue(read, context, &version) || version < kHGridFileOldest || version > kHGridFileNewest)
    return nullptr;
  Header h;
  const bool headerRead = ReadHeader(read, context, version, &h);
  HGrid* grid = nullptr;
  if (headerRead) {
    if (version == kHGridFileOldest) h.flags |= kHGridHScroll | kHGridVScroll;
    grid = HGridCreate(h.title, h.flags, h.metricsFlags, h.fixedFields, h.rowHeight, h.numberWidth, h.headerHeight,
                       h.initialRecords);
  }
  HFree(h.title, "FreeGridHeader,title (hgfile)");
  if (!grid) return nullptr;
  grid->version = version;
  SHORT count = 0;
  if (!ReadValue(read, context, &count)) return grid;
  for (int i = 0; i < count; ++i) {
    HGField* field = ReadField(read, context);
    if (!field) break;
    if (HGAddField(grid, field) < 0) HGFieldDestroy(field);
  }
  return grid;
}

HGrid* HGridLoadFile(LPCWSTR fileName) {
  if (!fileName) return nullptr;
  std::u16string name(vyn::WideView(fileName));
  if (name.find(u'.') == std::u16string::npos) name += u".GRS";
  HANDLE file = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  HGrid* grid = HGridLoad(FileRead, file);
  CloseHandle(file);
  return grid;
}

HGrid* HGridLoadRes(HMODULE module, LPCWSTR name) {
  if (!name) return nullptr;
  HRSRC found = FindResource(module, name, MAKEINTRESOURCE(kHGridResourceType));
  HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
  const auto* data = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
  if (!data) return nullptr;
  MemorySource source{data, SizeofResource(module, found), 0};
  return HGridLoad(MemoryRead, &source);
}

int HGridSave(HGWriteFn write, void* context, WORD version, HGrid* grid) {
  if (!write || !grid || version < kHGridFileOldest || version > kHGridFileNewest) return 0;
  if (!WriteValue(write, context, version) || !WriteHeader(write, context, version, grid)) return 0;
  const int count = HGFieldCount(grid);
  if (!WriteValue(write, context, static_cast<SHORT>(count))) return 0;
  for (int i = 0; i < count; ++i)
    if (!WriteField(write, context, HGGetField(grid, i))) return 0;
  return 1;
}
