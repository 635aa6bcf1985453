/*
 * Implements a tagged value that can hold text, a formula, a number, a date, an integer, a truth
 * value, an error, a cell or range reference or an array. The type decides how the shared data
 * bytes are read: numbers, dates, integers and truth values are all kept as a double, while text
 * and array elements are blocks the value owns. The setters release the old content through
 * HXValEmpty before they store the new. HXValConvert resolves references against a table, applies
 * the rules of the source type and then passes the value to a helper chosen by the target type.
 * HXValWrite and HXValRead share one record layout, a type word followed by its data.
 */
#include "vynor/XtWinLib/hxval.h"

#include <cmath>
#include <cstring>
#include <string_view>

#include "platform/wstring.h"
#include "vynor/XtWinLib/HConvert.h"
#include "vynor/XtWinLib/HDate.h"
#include "vynor/XtWinLib/HMem.h"
#include "vynor/XtWinLib/HStream.h"
#include "vynor/XtWinLib/HStrings.h"
#include "vynor/XtWinLib/HTypes.h"

namespace {

constexpr const char* kTag = "HXVal (hxval)";
// Room for a value formatted on its way to text.
constexpr int kTextBufferSize = 4096;

bool OwnsText(SHORT type) { return type == HXV_TEXT || type == HXV_FORMULA; }
// Types stored as a double in data.number. The test counts on their constants lying between
// HXV_NUMBER and HXV_BOOL, so another type placed in that range would be treated as a double by
// the converters.
bool IsNumeric(SHORT type) { return type >= HXV_NUMBER && type <= HXV_BOOL; }

// Leaves type and param alone and frees nothing, so owned blocks must be released or moved
// elsewhere first.
void ClearData(HXVal* value) { std::memset(value->data.bytes, 0, sizeof value->data.bytes); }

// Releases the text or element block; the data bytes are cleared.
void ReleaseData(HXVal* value) {
  if (OwnsText(value->type)) {
    XTFree(value->data.text, kTag);
  } else if (value->type == HXV_ARRAY && value->data.values) {
    // Elements can own text or arrays themselves, so each is emptied before the block that holds
    // them goes.
    for (int i = 0; i < value->param; ++i) HXValEmpty(&value->data.values[i]);
    XTFree(value->data.values, kTag);
  }
  ClearData(value);
}

// Packs the two markers into bits: column 2, row 1. An absolute column with a relative row gives
// 2, both absolute give 3.
SHORT AbsoluteFlags(const HXCellRef* cell) {
  return static_cast<SHORT>((cell->colAbsolute ? 2 : 0) | (cell->rowAbsolute ? 1 : 0));
}

// Converts to text or formula. The text is built completely before data.text is set, because the
// pointer shares its bytes with the number being formatted; when memory runs out the number is
// still intact.
int ToText(HXVal* value, SHORT from) {
  if (OwnsText(from)) {
    // Text and formula differ only in their type, so the string stays in place; a missing one
    // becomes an empty string.
    if (!value->data.text) value->data.text = hstrdup(u"");
    return value->data.text ? 0 : HXV_NO_MEMORY;
  }
  if (from != HXV_EMPTY && !IsNumeric(from)) return HXV_INVALID;
  WCHAR buffer[kTextBufferSize];
  // The value still carries its old type here, which is what HXValFormat selects by. An empty
  // value yields an empty string.
  LPCWSTR text = HXValFormat(value, u"", 1, buffer, kTextBufferSize);
  LPWSTR copy = hstrdup(text ? text : u"");
  if (!copy) return HXV_NO_MEMORY;
  value->data.text = copy;
  return 0;
}

// Takes the number out of a text value, releasing the text.
double TakeNumber(HXVal* value) {
  const double x = value->data.text ? HParseNumber(value->data.text) : 0.0;
  XTFree(value->data.text, kTag);
  return x;
}

// Converts to number, date or integer, all of which stay doubles. An empty source needs no work
// because HXValConvert has cleared its data, which reads as 0.0.
int ToNumber(HXVal* value, SHORT from, SHORT to) {
  if (from == HXV_TEXT) {
    const double x = TakeNumber(value);
    value->data.number = to == HXV_INTEGER ? std::floor(x) : x;
    return 0;
  }
  if (from != HXV_EMPTY && !IsNumeric(from)) return HXV_INVALID;
  // Rounds down, not towards zero: 2.7 becomes 2 and -2.5 becomes -3. Truth values and integers
  // are left as they are.
  if (to == HXV_INTEGER && (from == HXV_NUMBER || from == HXV_DATE)) value->data.number = std::floor(value->data.number);
  return 0;
}

int ToBool(HXVal* value, SHORT from) {
  if (from == HXV_TEXT) {
    // Text counts as true when it has at least one character; its content is not parsed. The
    // answer is taken before the text is released.
    const bool on = value->data.text && value->data.text[0];
    XTFree(value->data.text, kTag);
    value->data.number = on ? 1.0 : 0.0;
    return 0;
  }
  if (from != HXV_EMPTY && !IsNumeric(from)) return HXV_INVALID;
  if (from != HXV_EMPTY) value->data.number = value->data.number != 0.0 ? 1.0 : 0.0;
  return 0;
}

// Wraps the value as the only element of a new array. The element takes over the bytes, including
// a text pointer, and the value is zeroed, so the text keeps exactly one owner.
int ToArray(HXVal* value) {
  auto* element = static_cast<HXVal*>(XTAlloc(sizeof(HXVal), 0, kTag));
  if (!element) return HXV_NO_MEMORY;
  std::memcpy(element, value, sizeof(HXVal));
  std::memset(value, 0, sizeof(HXVal));
  value->type = HXV_ARRAY;
  value->param = 1;
  value->data.values = element;
  return 0;
}

// Selects the helper by target. The helpers depend on value->type still being the source type;
// HXValConvert changes it after they succeed.
int ConvertByTarget(HXVal* value, SHORT to) {
  const SHORT from = value->type;
  switch (to) {
    case HXV_EMPTY: ReleaseData(value); return 0;
    case HXV_TEXT:
    case HXV_FORMULA: return ToText(value, from);
    case HXV_NUMBER:
    case HXV_DATE:
    case HXV_INTEGER: return ToNumber(value, from, to);
    case HXV_BOOL: return ToBool(value, from);
    case HXV_ARRAY: return ToArray(value);
    default: return HXV_INVALID;
  }
}

// Replaces a reference by what it names; an unresolved reference becomes empty.
void Resolve(HWND table, HXVal* value) {
  // The result is built in a separate value because the reference in value is still being read.
  // Afterwards its bytes, with whatever they own, move over, so resolved must not be emptied.
  HXVal resolved{};
  HXTResolveRef(table, value, &resolved);
  HXValEmpty(value);
  std::memcpy(value, &resolved, sizeof resolved);
}

// A short write counts as a failure, not only an error result.
bool Write(HStream* stream, const void* data, DWORD size) { return SWrite(stream, data, size) == static_cast<int>(size); }

template <typename T>
bool WriteField(HStream* stream, T field) {
  return Write(stream, &field, sizeof field);
}

template <typename T>
bool ReadField(HStream* stream, T* field) {
  return SReadAll(stream, field, sizeof *field);
}

// The data of a value of the type read, after its type word.
int ReadData(HStream* stream, HXVal* value) {
  switch (value->type) {
    case HXV_EMPTY:
    case HXV_RANGE: return 0;
    case HXV_ERROR: {
      SHORT words[3];
      if (!SReadAll(stream, words, sizeof words)) return HXV_INVALID;
      std::memcpy(value->data.bytes, words, sizeof words);
      return 0;
    }
    case HXV_TEXT:
    case HXV_FORMULA: {
      LPWSTR text = nullptr;
      const BOOL complete = SReadStringRecord(stream, &text);
      // The text is stored even when the record was cut short, so that HXValRead releases it when
      // it empties the failed value.
      value->data.text = text;
      return complete ? 0 : HXV_INVALID;
    }
    case HXV_NUMBER:
    case HXV_DATE: {
      SHORT decimals = 0;
      double number = 0;
      // Only a number record has a word of decimals before the double; a date leaves param at 0.
      // HXValWrite must keep the same order.
      if (value->type == HXV_NUMBER && !ReadField(stream, &decimals)) return HXV_INVALID;
      if (!ReadField(stream, &number)) return HXV_INVALID;
      value->param = decimals;
      value->data.number = number;
      return 0;
    }
    case HXV_INTEGER:
    case HXV_BOOL: {
      // Integers and truth values are stored as an INT and widened to the double used in memory.
      INT number = 0;
      if (!ReadField(stream, &number)) return HXV_INVALID;
      value->data.number = number;
      return 0;
    }
    default: return HXV_UNSUPPORTED;
  }
}

void WriteWide(HStream* stream, LPCWSTR text) { SWrite(stream, text, static_cast<DWORD>(wcslen(text) * sizeof(WCHAR))); }

}  // namespace

// Does not initialise the block itself. Callers use it as an empty value straight away, so they
// rely on XTAlloc returning zeroed memory.
HXVal* HXValNew() { return static_cast<HXVal*>(XTAlloc(sizeof(HXVal), 0, kTag)); }

void HXValFree(HXVal* value) {
  if (!value) return;
  HXValEmpty(value);
  XTFree(value, kTag);
}

// Releases what the value owns and then zeroes type and param too, so calling it twice is
// harmless. The value must have been initialised, since its type decides what is freed.
void HXValEmpty(HXVal* value) {
  if (!value) return;
  ReleaseData(value);
  std::memset(value, 0, sizeof(HXVal));
}

// Makes a deep copy. The destination is emptied first, so the source must be neither the
// destination itself nor an element of its array. A null source leaves the destination empty.
void HXValCopy(HXVal* destination, const HXVal* source) {
  HXValEmpty(destination);
  if (!destination || !source) return;
  // For a moment both values point to the same blocks; the branches below replace the pointers
  // with copies of the destination's own.
  std::memcpy(destination, source, sizeof(HXVal));
  if (OwnsText(source->type)) {
    destination->data.text = hstrdup(source->data.text);
  } else if (source->type == HXV_ARRAY) {
    destination->data.values = nullptr;
    if (source->param > 0 && source->data.values) {
      destination->data.values = static_cast<HXVal*>(XTAlloc(static_cast<UINT>(source->param) * sizeof(HXVal), 0, kTag));
      if (!destination->data.values) {
        // Without a block the count has to be 0 as well, or later loops over param would run
        // through a null pointer.
        destination->param = 0;
        return;
      }
      for (int i = 0; i < source->param; ++i) HXValCopy(&destination->data.values[i], &source->data.values[i]);
    }
  }
}

// Returns null only when no value could be allocated; a null source gives an empty value. The
// caller owns the result.
HXVal* HXValDup(const HXVal* source) {
  HXVal* copy = HXValNew();
  if (copy) HXValCopy(copy, source);
  return copy;
}

int HXValMakeArray(HXVal* value, SHORT count) {
  // A bad count is refused before the value is touched, whereas a failed allocation below leaves
  // it emptied.
  if (count <= 0 || !value) return HXV_NO_MEMORY;
  HXValEmpty(value);
  auto* block = static_cast<HXVal*>(XTAlloc(static_cast<UINT>(count) * sizeof(HXVal), 0, kTag));
  if (!block) return HXV_NO_MEMORY;
  value->type = HXV_ARRAY;
  value->param = count;
  value->data.values = block;
  return 0;
}

// The old content is released before the text is copied, so text must not point into this value. A
// null text empties the value and returns HXV_NO_TEXT.
int HXValSetText(HXVal* value, LPCWSTR text) {
  HXValEmpty(value);
  if (!text) return HXV_NO_TEXT;
  value->type = HXV_TEXT;
  value->data.text = hstrdup(text);
  return 0;
}

int HXValSetFormula(HXVal* value, LPCWSTR text) {
  const int result = HXValSetText(value, text);
  if (result == 0) value->type = HXV_FORMULA;
  return result;
}

// The first code has a second use: HXValConvert returns it as its own result when it meets this
// value.
int HXValSetError(HXVal* value, SHORT code, SHORT second, SHORT third) {
  HXValEmpty(value);
  value->type = HXV_ERROR;
  value->data.error[0] = code;
  value->data.error[1] = second;
  value->data.error[2] = third;
  return 0;
}

int HXValSetCell(HXVal* value, const HXCellRef* cell) {
  HXValEmpty(value);
  value->type = HXV_CELL;
  value->data.ref[0] = cell->col;
  value->data.ref[1] = cell->row;
  value->param = AbsoluteFlags(cell);
  return 0;
}

int HXValSetRange(HXVal* value, const HXCellRef* first, const HXCellRef* last) {
  HXValEmpty(value);
  value->type = HXV_RANGE;
  value->data.ref[0] = first->col;
  value->data.ref[1] = first->row;
  value->data.ref[2] = last->col;
  value->data.ref[3] = last->row;
  // The flags of the last corner go into the high byte, those of the first into the low byte. With
  // the first corner fully absolute (3) and only the row of the last absolute (1), param is 1 *
  // 256 + 3 = 259.
  value->param = static_cast<SHORT>(AbsoluteFlags(last) * 256 + AbsoluteFlags(first));
  return 0;
}

// The datum must match the type: a wide string for text and formula, a double for number and date,
// an INT for integer, a WORD for a truth value. Other types give null, as does a missing datum
// unless the type is HXV_EMPTY.
HXVal* HXValCreate(SHORT type, const void* datum) {
  if (type != HXV_EMPTY && !datum) return nullptr;
  HXVal* value = HXValNew();
  if (!value) return nullptr;
  value->type = type;
  switch (type) {
    case HXV_EMPTY: break;
    case HXV_TEXT:
    case HXV_FORMULA: value->data.text = hstrdup(static_cast<LPCWSTR>(datum)); break;
    case HXV_NUMBER:
    case HXV_DATE: std::memcpy(value->data.bytes, datum, sizeof(double)); break;
    case HXV_INTEGER: {
      INT n;
      std::memcpy(&n, datum, sizeof n);
      value->data.number = n;
      break;
    }
    case HXV_BOOL: {
      WORD w;
      std::memcpy(&w, datum, sizeof w);
      value->data.number = w;
      break;
    }
    default: XTFree(value, kTag); return nullptr;
  }
  return value;
}

// Converts in place and returns 0 or a code. The checks run in a fixed order: references are
// resolved first, then errors end the conversion, then the type rules apply. A cell stays replaced
// by its content even if the later conversion fails.
int HXValConvert(HWND table, HXVal* value, SHORT type) {
  if (!value) return HXV_INVALID;
  if (value->type == type) return 0;
  if (value->type == HXV_CELL) {
    Resolve(table, value);
    if (value->type == type) return 0;
  }
  if (value->type == HXV_RANGE) {
    // A range can only be resolved as a whole, so a request for a single value such as a number is
    // refused before the reference is lost.
    if (type != HXV_ANY && type != HXV_ARRAY) return HXV_INVALID;
    Resolve(table, value);
    return 0;
  }
  if (value->type == HXV_ERROR) return value->data.error[0];
  if (type == HXV_ANY) return 0;
  // ToNumber and ToBool leave the data of an empty value as it is, so it has to read as 0.0 from
  // here on.
  if (value->type == HXV_EMPTY) ClearData(value);
  if (value->type == HXV_FORMULA && type != HXV_EMPTY && type != HXV_TEXT && type != HXV_ARRAY) return HXV_INVALID;
  if (value->type == HXV_ARRAY && type != HXV_EMPTY) return HXV_INVALID;
  const int result = ConvertByTarget(value, type);
  // Set last, so that a refused conversion keeps the old type together with the old data.
  if (result == 0) value->type = type;
  return result;
}

// Converts the value itself, not a copy, so it keeps the new type afterwards. The size limits text
// only; for the other types the buffer must have room for a double, an INT or a WORD.
int HXValGetAs(HWND table, HXVal* value, SHORT type, void* buffer, INT size) {
  if (!value || !buffer) return HXV_INVALID;
  const int result = HXValConvert(table, value, type);
  if (result != 0) return result;
  switch (type) {
    case HXV_EMPTY: static_cast<BYTE*>(buffer)[0] = 0; return 0;
    case HXV_TEXT:
    case HXV_FORMULA:
      if (!value->data.text) return HXV_INVALID;
      hstrcpyn(static_cast<LPWSTR>(buffer), value->data.text, size);
      return 0;
    case HXV_NUMBER:
    case HXV_DATE: std::memcpy(buffer, value->data.bytes, sizeof(double)); return 0;
    case HXV_INTEGER: {
      const INT n = static_cast<INT>(value->data.number);
      std::memcpy(buffer, &n, sizeof n);
      return 0;
    }
    case HXV_BOOL: {
      const WORD w = static_cast<WORD>(value->data.number);
      std::memcpy(buffer, &w, sizeof w);
      return 0;
    }
    default: return HXV_UNSUPPORTED;
  }
}

// Zero means equal. Only text and formulas give a meaningful order; otherwise a nonzero result
// just means different. With bit 1 set in flags, equal types are enough.
INT HXValCompare(const HXVal* a, const HXVal* b, DWORD flags) {
  if (a->type != b->type) return 1;
  if (flags & 1) return 0;
  switch (a->type) {
    case HXV_EMPTY:
    case HXV_ERROR: return std::memcmp(a->data.bytes, b->data.bytes, 6);
    case HXV_TEXT:
    case HXV_FORMULA:
      if (!a->data.text || !b->data.text) return 1;
      return wcscmp(a->data.text, b->data.text);
    case HXV_NUMBER:
    case HXV_DATE: return std::memcmp(a->data.bytes, b->data.bytes, 8);
    // The fraction is dropped on both sides first, so 2.2 and 2.7 held as integers compare equal.
    case HXV_INTEGER: return static_cast<INT>(a->data.number) != static_cast<INT>(b->data.number);
    case HXV_BOOL: return (a->data.number != 0.0) != (b->data.number != 0.0);
    default: return 0;
  }
}

// Numbers and integers are interchangeable here, while dates and truth values match only their own
// type. Other source types report 0.
int HXValNeedsConversion(SHORT from, SHORT to) {
  switch (from) {
    case HXV_NUMBER:
    case HXV_INTEGER: return to == HXV_NUMBER || to == HXV_INTEGER ? 0 : 1;
    case HXV_DATE:
    case HXV_BOOL: return to == from ? 0 : 1;
    default: return 0;
  }
}

// Returns either the buffer or, for text and formulas, the value's own string, uncopied and
// possibly null. Callers must use the returned pointer, not the buffer, and must not free it.
LPCWSTR HXValFormat(const HXVal* value, LPCWSTR format, INT option, LPWSTR buffer, INT size) {
  if (!buffer) return nullptr;
  buffer[0] = 0;
  if (!format) format = u"";
  switch (value->type) {
    case HXV_EMPTY:
    case HXV_ERROR: return buffer;
    case HXV_TEXT:
    case HXV_FORMULA: return value->data.text;
    case HXV_NUMBER:
    case HXV_INTEGER: HFormatNumber(value->data.number, format, buffer, size, option); return buffer;
    case HXV_DATE: {
      const double number = value->data.number;
      HFormatDate(&number, u'a', u'u', format, buffer, size, option);
      return buffer;
    }
    case HXV_BOOL: HFormatBool(value->data.number != 0.0, format, buffer, size); return buffer;
    default: return nullptr;
  }
}

LPCWSTR HXValDefaultFormat(const HXVal* value) {
  switch (value->type) {
    case HXV_NUMBER:
    case HXV_INTEGER: return u"*0.######";
    case HXV_DATE: {
      const double x = value->data.number;
      // Values above 0 and up to 1 are shown as a time: 0.25 takes the time format, while 0 and
      // 1.5 take the date format.
      return x > 0.0 && x <= 1.0 ? u"hh:mm:ss" : u"dd/mm/yyyy";
    }
    case HXV_BOOL: return u"True;False";
    default: return nullptr;
  }
}

int HXValWrite(HStream* stream, const HXVal* value) {
  if (!value) return HXV_INVALID;
  // The type word leads because HXValRead chooses the layout by it. Once a write fails, ok keeps
  // the remaining fields from being written.
  bool ok = WriteField(stream, value->type);
  switch (value->type) {
    case HXV_ERROR: ok = ok && Write(stream, value->data.bytes, 6); break;
    case HXV_TEXT:
    case HXV_FORMULA: ok = ok && SWriteString(stream, value->data.text) >= 0; break;
    case HXV_NUMBER: ok = ok && WriteField(stream, value->param) && WriteField(stream, value->data.number); break;
    case HXV_DATE: ok = ok && WriteField(stream, value->data.number); break;
    case HXV_INTEGER: ok = ok && WriteField(stream, static_cast<INT>(value->data.number)); break;
    case HXV_BOOL: ok = ok && WriteField(stream, static_cast<INT>(value->data.number != 0.0 ? 1 : 0)); break;
    default: break;
  }
  return ok ? 0 : HXV_INVALID;
}

// Reads into a local value, so a failed read leaves the caller's value unchanged. On success the
// bytes are moved over without releasing the old content, so the target must own nothing
// beforehand. With a null value the record is consumed and dropped.
int HXValRead(HStream* stream, HXVal* value) {
  HXVal read{};
  if (!ReadField(stream, &read.type)) return HXV_INVALID;
  const int result = ReadData(stream, &read);
  if (result != 0) {
    HXValEmpty(&read);
    return result;
  }
  if (value) {
    std::memcpy(value, &read, sizeof read);
  } else {
    HXValEmpty(&read);
  }
  return 0;
}

int HXValWriteText(const HXVal* value, HStream* stream) {
  WCHAR buffer[128];
  switch (value->type) {
    case HXV_TEXT:
    case HXV_FORMULA:
      if (!value->data.text) return 0;
      WriteWide(stream, u"\"");
      WriteWide(stream, value->data.text);
      WriteWide(stream, u"\"");
      return 0;
    case HXV_NUMBER: {
      WCHAR format[80] = u"*.";
      // For a number, param is the count of decimals: 2 gives the format "*.00". The limit of 70
      // keeps prefix, zeros and terminator, 73 characters, within the 80 available.
      const int decimals = value->param < 0 ? 0 : value->param > 70 ? 70 : value->param;
      for (int i = 0; i < decimals; ++i) format[2 + i] = u'0';
      format[2 + decimals] = 0;
      HFormatNumber(value->data.number, format, buffer, 128, 1);
      break;
    }
    case HXV_DATE: {
      const double number = value->data.number;
      HFormatDate(&number, u'a', u'u', u"", buffer, 128, 1);
      break;
    }
    case HXV_INTEGER: HFormatNumber(value->data.number, u"", buffer, 128, 1); break;
    case HXV_BOOL: hstrcpyn(buffer, value->data.number != 0.0 ? u"TRUE" : u"FALSE", 128); break;
    default: return 0;
  }
  WriteWide(stream, buffer);
  return 0;
}

// Returns a new block that the caller owns and reports through kind and storage how to read it.
// Both letters are set even when null is returned, except for a null value or a range.
void* HXValToData(const HXVal* value, WCHAR* kind, WCHAR* storage) {
  if (!value || value->type == HXV_RANGE) return nullptr;
  WCHAR k = u's', s = u's';
  switch (value->type) {
    case HXV_NUMBER: k = u'n'; s = u'd'; break;
    case HXV_DATE: k = u'a'; s = u'u'; break;
    case HXV_INTEGER: k = u'n'; s = u'l'; break;
    case HXV_BOOL: k = u'b'; s = u'w'; break;
    default: break;
  }
  if (kind) *kind = k;
  if (storage) *storage = s;
  const int size = HDLTypeSize(k, s);
  // Without a fixed size only text and formulas have something to return, as a copy of the string.
  if (size <= 0) return OwnsText(value->type) ? hstrdup(value->data.text) : nullptr;
  void* datum = XTAlloc(static_cast<UINT>(size), 0, kTag);
  if (!datum) return nullptr;
  switch (value->type) {
    case HXV_NUMBER:
    case HXV_DATE: std::memcpy(datum, value->data.bytes, sizeof(double)); break;
    case HXV_INTEGER: {
      const INT n = static_cast<INT>(value->data.number);
      std::memcpy(datum, &n, sizeof n);
      break;
    }
    case HXV_BOOL: {
      const WORD w = value->data.number != 0.0 ? 1 : 0;
      std::memcpy(datum, &w, sizeof w);
      break;
    }
    default: break;
  }
  return datum;
}

// The reverse of HXValToData. A null datum or a storage letter not listed for kind 'n' gives an
// empty value, an unknown kind gives null.
HXVal* HXValFromData(WCHAR kind, WCHAR storage, const void* datum) {
  if (!datum) return HXValNew();
  SHORT type;
  switch (kind) {
    case u'a':
    case u'd':
    case u't': type = HXV_DATE; break;
    case u'b': type = HXV_BOOL; break;
    case u'm':
    case u's': type = HXV_TEXT; break;
    case u'n':
      if (std::u16string_view(u"Wbhilsuw").find(storage) != std::u16string_view::npos) {
        type = HXV_INTEGER;
      } else if (storage == u'd' || storage == u'f') {
        type = HXV_NUMBER;
      } else {
        return HXValNew();
      }
      break;
    default: return nullptr;
  }
  HXVal* value = HXValNew();
  if (!value) return nullptr;
  value->type = type;
  if (type == HXV_DATE) {
    HDateTime record{};
    double number = 0.0;
    // If the datum cannot be read as a date, the number stays 0.0 and the value is still returned
    // as a date.
    if (HValueToDateTime(&record, datum, storage)) HDateTimeToValue(&record, &number, u'u');
    value->data.number = number;
  } else if (type == HXV_TEXT) {
    value->data.text = hstrdup(static_cast<LPCWSTR>(datum));
  } else {
    value->data.number = HValueToDouble(datum, storage);
  }
  return value;
}
