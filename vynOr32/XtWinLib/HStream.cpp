/*
 * Gives files and growable memory blocks one byte stream interface. NewFileRecord and SNewMem fill
 * a record with function pointers, and SRead, SWrite, SSeek, SSkip and SClose call through them,
 * answering -1 when the stream or the operation is missing. Characters and strings are encoded on
 * top of this: writers put a marker before UTF-16 units, and readers also accept unmarked ANSI
 * data. In a memory stream position <= length <= capacity holds throughout, and the unsigned
 * subtractions depend on it. Closing frees the record, so the pointer is dead afterwards.
 */
#include "vynor/XtWinLib/HStream.h"

#include <cstring>

#include "platform/kernel.h"
#include "platform/text.h"
#include "qvtools/QV_FileSystem.h"
#include "vynor/XtWinLib/HMem.h"
#include "vynor/XtWinLib/HStrings.h"

namespace {

constexpr BYTE kCharMarker = 0xFE;
constexpr WORD kStringMarker = 0xFFFE;
// The largest count that stays positive when SReadStringRecord reads it as a signed 16-bit number.
constexpr int kLongestString = 0x7FFF;
// SFindFile looks at names of up to this many characters.
constexpr int kFileNameSize = 256;

// Yields null for a file stream, which is how the memory functions below turn down the wrong kind.
HMemStream* AsMem(HStream* stream) {
  return stream && (stream->kind & kHStreamMemory) ? static_cast<HMemStream*>(stream) : nullptr;
}

// A failed read returns 0, just like the end of the file; callers cannot tell the two apart.
int FileRead(HStream* stream, void* buffer, DWORD length) {
  DWORD done = 0;
  if (!ReadFile(static_cast<HFileStream*>(stream)->file, buffer, length, &done, nullptr)) return 0;
  return static_cast<int>(done);
}

int FileWrite(HStream* stream, const void* buffer, DWORD length) {
  DWORD done = 0;
  if (!WriteFile(static_cast<HFileStream*>(stream)->file, buffer, length, &done, nullptr)) return 0;
  return static_cast<int>(done);
}

int MemRead(HStream* stream, void* buffer, DWORD length) {
  HMemStream* mem = AsMem(stream);
  // Clips the request to what is left: with length 10 and position 7, asking for 5 gives 3.
  const DWORD n = length < mem->length - mem->position ? length : mem->length - mem->position;
  if (n) std::memcpy(buffer, mem->buffer + mem->position, n);
  mem->position += n;
  return static_cast<int>(n);
}

// A position past the end is ignored, not clamped. The result is where the stream now stands, so
// callers can compare it with what they asked for.
int MemSeek(HStream* stream, DWORD position) {
  HMemStream* mem = AsMem(stream);
  if (position == kHStreamEnd)
    mem->position = mem->length;
  else if (position <= mem->length)
    mem->position = position;
  return static_cast<int>(mem->position);
}

int MemSkip(HStream* stream, int delta) {
  HMemStream* mem = AsMem(stream);
  // Added in 64 bits so that neither end can wrap. From position 3 a delta of -5 gives -2, which
  // is out of range, and the position stays 3.
  const std::int64_t target = std::int64_t{mem->position} + delta;
  if (target >= 0 && target <= mem->length) mem->position = static_cast<DWORD>(target);
  return static_cast<int>(mem->position);
}

// The capacity a write of length bytes at the position needs: grown in steps of growBy, or
// by exactly what is missing when growBy is 0.
std::uint64_t GrownCapacity(const HMemStream* mem, DWORD length) {
  const std::uint64_t needed = std::uint64_t{mem->position} + length;
  if (mem->growBy == 0) return needed;
  // The caller has found too little room, so this is above 0. With capacity 100, position 90,
  // length 35 and growBy 16, 25 bytes are missing; that rounds up to two steps, giving 132.
  const std::uint64_t missing = needed - mem->capacity;
  return mem->capacity + (missing + mem->growBy - 1) / mem->growBy * mem->growBy;
}

// Sets neither seek nor skip, so SSeek and SSkip answer -1 for files. That relies on HAlloc
// handing out zeroed memory.
HFileStream* NewFileRecord() {
  auto* stream = static_cast<HFileStream*>(HAlloc(sizeof(HFileStream), 0, "SCreateFile,fs (h_stream)"));
  if (!stream) return nullptr;
  stream->kind = kHStreamFile;
  stream->read = FileRead;
  stream->write = FileWrite;
  stream->close = SCloseFile;
  // Marks the record as having no open file, so that SCloseFile skips CloseHandle.
  stream->file = INVALID_HANDLE_VALUE;
  return stream;
}

HStream* OpenFileStream(LPCWSTR fileName, DWORD access, DWORD disposition, DWORD attributes) {
  HFileStream* stream = NewFileRecord();
  if (!stream) return nullptr;
  // Others may read the file while it is open here, but not write to it.
  stream->file = CreateFileW(fileName, access, FILE_SHARE_READ, nullptr, disposition,
                             attributes | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (stream->file == INVALID_HANDLE_VALUE) {
    HFree(stream, "SOpenFile,fs (h_stream)");
    return nullptr;
  }
  return stream;
}

// Here the count is in bytes, and the converted text may differ in length. *complete keeps the
// caller's false when the allocation fails.
LPWSTR ReadAnsiText(HStream* stream, int bytes, bool* complete) {
  auto* ansi = static_cast<char*>(HAlloc(static_cast<UINT>(bytes + 1), 0, "SReadString,tmp (h_stream)"));
  if (!ansi) return nullptr;
  *complete = SReadAll(stream, ansi, static_cast<DWORD>(bytes));
  LPWSTR text = nullptr;
  if (*complete) {
    const std::u16string wide = vyn::AnsiToUtf16(std::string_view(ansi, static_cast<std::size_t>(bytes)));
    // hstrdup stops at the first zero, so text with an embedded zero is cut there.
    text = hstrdup(wide.c_str());
  }
  HFree(ansi, "SReadString,tmp (h_stream)");
  return text;
}

LPWSTR ReadWideText(HStream* stream, int count, bool* complete) {
  auto* text = static_cast<LPWSTR>(HAlloc(static_cast<UINT>((count + 1) * 2), 0, "SReadString,s (h_stream)"));
  if (!text) return nullptr;
  BYTE* bytes = reinterpret_cast<BYTE*>(text);
  *complete = SReadAll(stream, bytes, static_cast<DWORD>(count * 2));
  if (!*complete) {
    HFree(text, "SReadString,s (h_stream)");
    return nullptr;
  }
  // Decodes in place. Both bytes of a unit are read before that unit is written, and the low byte
  // comes first whatever the machine's own order.
  for (int i = 0; i < count; ++i) text[i] = static_cast<WCHAR>(bytes[2 * i] | bytes[2 * i + 1] << 8);
  text[count] = 0;
  return text;
}

}  // namespace

int SRead(HStream* stream, void* buffer, DWORD length) {
  return stream && stream->read ? stream->read(stream, buffer, length) : -1;
}

// A short read counts as failure, but the bytes already taken are not put back.
BOOL SReadAll(HStream* stream, void* buffer, DWORD length) {
  return SRead(stream, buffer, length) == static_cast<int>(length);
}

std::int64_t SBytesLeft(HStream* stream) {
  if (HMemStream* mem = AsMem(stream)) return std::int64_t{mem->length} - mem->position;
  if (!stream || stream->kind != kHStreamFile) return -1;
  const HANDLE file = static_cast<HFileStream*>(stream)->file;
  LARGE_INTEGER size{};
  LONG high = 0;
  const DWORD low = SetFilePointer(file, 0, &high, FILE_CURRENT);
  if (low == INVALID_SET_FILE_POINTER || !GetFileSizeEx(file, &size)) return -1;
  // Joins the two halves: high 1 and low 5 make 4294967301.
  const std::int64_t position = std::int64_t{high} << 32 | low;
  // A position beyond the end of the file gives 0, not a negative count.
  return size.QuadPart > position ? size.QuadPart - position : 0;
}

int SWrite(HStream* stream, const void* buffer, DWORD length) {
  return stream && stream->write ? stream->write(stream, buffer, length) : -1;
}

int SClose(HStream* stream) { return stream && stream->close ? stream->close(stream) : -1; }

int SSeek(HStream* stream, DWORD position) {
  return stream && stream->seek ? stream->seek(stream, position) : -1;
}

int SSkip(HStream* stream, int delta) { return stream && stream->skip ? stream->skip(stream, delta) : -1; }

// Uses the marked form even for plain letters: 'A' becomes FE 41 00.
int SWriteChar(HStream* stream, WCHAR character) {
  const BYTE bytes[3] = {kCharMarker, static_cast<BYTE>(character), static_cast<BYTE>(character >> 8)};
  SWrite(stream, bytes, sizeof bytes);
  return 1;
}

int SReadChar(HStream* stream, WCHAR* character) {
  if (!stream) return -1;
  BYTE bytes[2];
  if (!SReadAll(stream, bytes, 1)) return 0;
  WCHAR value = vyn::CharFromAnsi(bytes[0]);
  // An FE byte announces two more bytes, low byte first, so it cannot stand for an ANSI character
  // by itself. Other bytes are converted as ANSI.
  if (bytes[0] == kCharMarker) {
    if (!SReadAll(stream, bytes, 2)) return 0;
    value = static_cast<WCHAR>(bytes[0] | bytes[1] << 8);
  }
  // A null pointer is allowed and skips over the character.
  if (character) *character = value;
  return 2;
}

// Writes the marker, a 16-bit count and the units, low bytes first: "Hi" becomes FE FF 02 00 48 00
// 69 00. Longer text is cut to 32767 units, since a larger count would read back as negative.
int SWriteString(HStream* stream, LPCWSTR text) {
  if (!stream) return -1;
  std::size_t length = vyn::WideLength(text);
  if (length > kLongestString) length = kLongestString;
  const BYTE head[4] = {0xFE, 0xFF, static_cast<BYTE>(length), static_cast<BYTE>(length >> 8)};
  SWrite(stream, head, sizeof head);
  for (std::size_t i = 0; i < length; ++i) {
    const BYTE unit[2] = {static_cast<BYTE>(text[i]), static_cast<BYTE>(text[i] >> 8)};
    SWrite(stream, unit, sizeof unit);
  }
  return static_cast<int>(length);
}

BOOL SReadStringRecord(HStream* stream, LPWSTR* text) {
  *text = nullptr;
  BYTE bytes[2];
  if (!SReadAll(stream, bytes, 2)) return FALSE;
  const WORD first = static_cast<WORD>(bytes[0] | bytes[1] << 8);
  // The first word is either the marker or an ANSI byte count: 03 00 61 62 63 is "abc". As a
  // signed number the marker is -2, so it cannot clash with a usable count.
  const bool wide = first == kStringMarker;
  if (wide && !SReadAll(stream, bytes, 2)) return FALSE;
  const int count = static_cast<std::int16_t>(wide ? bytes[0] | bytes[1] << 8 : first);
  // An empty string is a success with null text. FALSE is kept for a record that could not be read
  // whole.
  if (count <= 0) return TRUE;
  bool complete = false;
  *text = wide ? ReadWideText(stream, count, &complete) : ReadAnsiText(stream, count, &complete);
  return complete;
}

// Null means either an empty string or a failure; use SReadStringRecord where the difference
// matters. The caller frees the result.
LPWSTR SReadString(HStream* stream) {
  if (!stream) return nullptr;
  LPWSTR text = nullptr;
  if (!SReadStringRecord(stream, &text)) {
    HFree(text, "SReadString,s (h_stream)");
    return nullptr;
  }
  return text;
}

HStream* SCreateFile() { return NewFileRecord(); }

HStream* SOpenFile(LPCWSTR fileName) {
  WCHAR name[kFileNameSize];
  if (!SFindFile(fileName, name, kFileNameSize)) return nullptr;
  return OpenFileStream(name, GENERIC_READ, OPEN_EXISTING, FILE_ATTRIBUTE_READONLY);
}

// An existing file of that name is emptied. The stream can be written but not read.
HStream* SNewFile(LPCWSTR fileName) {
  if (!fileName) return nullptr;
  return OpenFileStream(fileName, GENERIC_WRITE, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL);
}

int SCloseFile(HStream* stream) {
  if (!stream) return -1;
  auto* file = static_cast<HFileStream*>(stream);
  const BOOL closed = file->file == INVALID_HANDLE_VALUE || CloseHandle(file->file);
  // The record goes even when CloseHandle fails and -2 is returned, so do not close it again.
  HFree(stream, "SCloseFile,fs (h_stream)");
  return closed ? 0 : -2;
}

BOOL SFindFile(LPCWSTR fileName, LPWSTR buffer, int size) {
  if (!fileName || !buffer || size <= 0 || !QV_FileSystem::FileExists(fileName)) return FALSE;
  // A name that does not fit the buffer would name another file.
  if (vyn::WideLength(fileName) >= static_cast<std::size_t>(size)) return FALSE;
  hstrncpy(buffer, fileName, size);
  return TRUE;
}

HANDLE SOpenFileHandle(LPCWSTR fileName) {
  WCHAR name[kFileNameSize];
  if (!SFindFile(fileName, name, kFileNameSize)) return INVALID_HANDLE_VALUE;
  return CreateFileW(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                     FILE_ATTRIBUTE_READONLY | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
}

BOOL SCopyPathIfExists(LPCWSTR fileName, LPWSTR buffer, int size) {
  // Emptied first, so on failure the buffer holds an empty string. For that reason fileName must
  // not point into buffer.
  if (buffer && size > 0) buffer[0] = 0;
  return SFindFile(fileName, buffer, size);
}

HStream* SNewMem(DWORD capacity, DWORD growBy) {
  auto* mem = static_cast<HMemStream*>(HAlloc(sizeof(HMemStream), 0, "SNewMem,ms (h_stream)"));
  if (!mem) return nullptr;
  mem->kind = kHStreamMemory;
  mem->read = MemRead;
  mem->write = SWriteMem;
  mem->close = SCloseMem;
  mem->seek = MemSeek;
  mem->skip = MemSkip;
  mem->growBy = growBy;
  // With capacity 0 there is no buffer until the first write grows one.
  if (capacity) {
    mem->buffer = static_cast<BYTE*>(HAlloc(capacity, 0, "SNewMem,buffer (h_stream)"));
    if (!mem->buffer) {
      HFree(mem, "SNewMem,ms (h_stream)");
      return nullptr;
    }
    mem->capacity = capacity;
  }
  return mem;
}

int SWriteMem(HStream* stream, const void* buffer, DWORD length) {
  HMemStream* mem = AsMem(stream);
  if (!mem) return -1;
  // Growth moves the block, so pointers from SGetMemPtr go stale. The source must not lie inside
  // the stream's own block, which is freed before the new bytes are copied.
  if (length > mem->capacity - mem->position) {
    const std::uint64_t capacity = GrownCapacity(mem, length);
    auto* grown = capacity <= 0xFFFFFFFFu
                      ? static_cast<BYTE*>(HAlloc(static_cast<UINT>(capacity), 0, "SWriteMem,buffer (h_stream)"))
                      : nullptr;
    if (grown) {
      if (mem->buffer) std::memcpy(grown, mem->buffer, mem->capacity);
      HFree(mem->buffer, "SWriteMem,old (h_stream)");
      mem->buffer = grown;
      mem->capacity = static_cast<DWORD>(capacity);
    } else {
      // If the block cannot grow, the part that fits is written and the short count tells the
      // caller.
      length = mem->capacity - mem->position;
    }
  }
  if (length) std::memcpy(mem->buffer + mem->position, buffer, length);
  mem->position += length;
  // Overwriting in the middle leaves the length alone; it rises when the write passes the old end.
  if (mem->position > mem->length) mem->length = mem->position;
  return static_cast<int>(length);
}

int SCloseMem(HStream* stream) {
  HMemStream* mem = AsMem(stream);
  if (!mem) return -1;
  HFree(mem->buffer, "SCloseMem, buffer (h_stream)");
  HFree(mem, "SCloseMem, ms (h_stream)");
  return 0;
}

// The record and its growBy stay, so the stream can be filled again.
int SEmpty(HStream* stream) {
  HMemStream* mem = AsMem(stream);
  if (!mem) return -1;
  HFree(mem->buffer, "SEmpty,buffer (h_stream)");
  mem->buffer = nullptr;
  mem->position = mem->length = mem->capacity = 0;
  return 0;
}

int SGetMemSize(HStream* stream) {
  HMemStream* mem = AsMem(stream);
  return mem ? static_cast<int>(mem->length) : -1;
}

// The stream keeps ownership. The pointer holds until the next growth, SEmpty or close.
BYTE* SGetMemPtr(HStream* stream) {
  HMemStream* mem = AsMem(stream);
  return mem ? mem->buffer : nullptr;
}

HStream* SCloneMem(HStream* stream) {
  HMemStream* mem = AsMem(stream);
  if (!mem) return nullptr;
  // The clone has room for exactly the data, starts at position 0 and keeps the growth step.
  auto* clone = static_cast<HMemStream*>(SNewMem(mem->length, mem->growBy));
  if (!clone) return nullptr;
  if (mem->length) std::memcpy(clone->buffer, mem->buffer, mem->length);
  clone->length = mem->length;
  return clone;
}
