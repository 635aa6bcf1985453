/*
 * Converts text between UTF-16, UTF-8 and Windows-1252, and builds the platform's two conversion
 * calls on top. The Unicode conversions go one code point at a time: a decoder reads it and moves
 * the index on, then an appender writes it in the other encoding. Malformed input becomes U+FFFD
 * rather than an error, while IsUtf8 uses the strict decoder directly to tell whether text is well
 * formed. The platform calls convert the whole input into a temporary string first and then let
 * deliver apply the buffer rules.
 */
#include "platform/text.h"

#include <cstring>

#include "platform/winerror.h"

namespace vyn {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Windows-1252 bytes 0x80..0x9F; the other bytes are Latin-1. 0 marks the five unused bytes.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Writes one to four bytes by the size of cp: the lead byte carries the top bits and each later
// byte six more. U+20AC gives E2 82 AC. It does not check for surrogates or values beyond
// U+10FFFF; the decoder that feeds it never returns them.
void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

void appendUtf16(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out += static_cast<char16_t>(cp);
  } else {
    // The remaining 20 bits are split in halves: U+1F600 leaves 0xF600, which gives D83D and DE00.
    cp -= 0x10000;
    out += static_cast<char16_t>(0xD800 | (cp >> 10));
    out += static_cast<char16_t>(0xDC00 | (cp & 0x3FF));
  }
}

// Decodes one well-formed UTF-8 sequence at text[i] into cp, advancing i past it; false (i
// past the lead byte only) for malformed input.
bool tryDecodeUtf8(std::string_view text, std::size_t& i, char32_t& cp) {
  // The index moves past the lead before any check, which is what guarantees progress on failure.
  // The caller must ensure that i is inside the text.
  const unsigned char lead = static_cast<unsigned char>(text[i++]);
  cp = lead;
  if (lead < 0x80) return true;
  int extra;
  // The smallest code point that needs this sequence length, used below to reject overlong forms.
  char32_t min;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1, cp = lead & 0x1F, min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, cp = lead & 0x0F, min = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, cp = lead & 0x07, min = 0x10000;
  } else {
    return false;
  }
  // A sequence cut off by the end of the text fails here, before its missing bytes would be read.
  if (i + extra > text.size()) return false;
  for (int k = 0; k < extra; ++k) {
    const unsigned char c = static_cast<unsigned char>(text[i + k]);
    if ((c & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (c & 0x3F);
  }
  // Rejects overlong forms such as C0 80, which decodes to 0 although two bytes start at 0x80, as
  // well as values beyond Unicode and encoded surrogates.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  // Moves on only after full success. After a failure the next call starts at the byte behind the
  // lead, so a truncated E2 82 yields two replacement characters.
  i += extra;
  return true;
}

// Decodes one UTF-8 sequence at text[i], advancing i; malformed input gives U+FFFD and
// consumes one byte, so that decoding always progresses.
char32_t decodeUtf8(std::string_view text, std::size_t& i) {
  char32_t cp;
  return tryDecodeUtf8(text, i, cp) ? cp : kReplacement;
}

// Decodes one code point at text[i], advancing i; unpaired surrogates give U+FFFD.
char32_t decodeUtf16(std::u16string_view text, std::size_t& i) {
  const char16_t c = text[i++];
  if (c < 0xD800 || c > 0xDFFF) return c;
  // The pair is combined only when a high surrogate is directly followed by a low one; otherwise
  // just the one unit is consumed, and the next is decoded on its own.
  if (c <= 0xDBFF && i < text.size() && text[i] >= 0xDC00 && text[i] <= 0xDFFF)
    return 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[i++] - 0xDC00);
  return kReplacement;
}

}  // namespace

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  // A lower bound, since each unit yields at least one byte; the string grows for non-ASCII text.
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) appendUtf8(out, decodeUtf16(text, i));
  return out;
}

bool IsUtf8(std::string_view text) {
  char32_t cp;
  for (std::size_t i = 0; i < text.size();)
    if (!tryDecodeUtf8(text, i, cp)) return false;
  return true;
}

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  // Enough for any input: no sequence yields more units than it has bytes, and a malformed byte
  // yields one unit.
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) appendUtf16(out, decodeUtf8(text, i));
  return out;
}

char16_t CharFromAnsi(unsigned char c) {
  if (c >= 0x80 && c <= 0x9F) {
    const char16_t mapped = kCp1252High[c - 0x80];
    return mapped ? mapped : c;  // unused bytes pass through as the C1 controls
  }
  return c;
}

// Inverse of CharFromAnsi. Returns 0 both for U+0000 and for characters the code page lacks, so
// callers must tell the two apart by the input.
int AnsiFromChar(char16_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
  // U+20AC matches entry 0 and gives 0x80. The zero entries cannot match, because c is at least
  // 0x80 here.
  for (int i = 0; i < 32; ++i)
    if (kCp1252High[i] == c) return 0x80 + i;
  // Keeps the unused bytes reversible: 0x81 came through CharFromAnsi unchanged and goes back as
  // 0x81.
  if (c >= 0x80 && c <= 0x9F && kCp1252High[c - 0x80] == 0) return c;
  return 0;
}

namespace {

// Characters the code page lacks (a surrogate pair counts as one) become the fallback.
std::string encodeAnsi(std::u16string_view text, char fallback, bool& usedFallback) {
  std::string out;
  out.reserve(text.size());
  usedFallback = false;
  for (std::size_t i = 0; i < text.size();) {
    const char32_t cp = decodeUtf16(text, i);
    // Code points above 0xFFFF must not be narrowed, since the cut value could match an unrelated
    // character.
    const int b = cp <= 0xFFFF ? AnsiFromChar(static_cast<char16_t>(cp)) : 0;
    // The second test lets a real U+0000 through as a zero byte, which matters when the input
    // includes its terminator.
    if (b == 0 && cp != 0) {
      out += fallback;
      usedFallback = true;
    } else {
      out += static_cast<char>(b);
    }
  }
  return out;
}

}  // namespace

std::string Utf16ToAnsi(std::u16string_view text) {
  bool usedFallback;
  return encodeAnsi(text, '?', usedFallback);
}

std::u16string AnsiToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (char c : text) out += CharFromAnsi(static_cast<unsigned char>(c));
  return out;
}

// Counts units, not characters, and takes null as an empty string.
std::size_t WideLength(const char16_t* text) {
  if (!text) return 0;
  std::size_t n = 0;
  while (text[n]) ++n;
  return n;
}

}  // namespace vyn

namespace {

bool isAnsiPage(UINT codePage) { return codePage == CP_ACP || codePage == CP_OEMCP || codePage == CP_THREAD_ACP || codePage == 1252; }

// Copies a converted text into the caller's buffer with the platform's rules: size 0 asks
// for the length; a short buffer fails with ERROR_INSUFFICIENT_BUFFER.
template <class Str, class Ch>
int deliver(const Str& converted, Ch* out, int outSize) {
  // Counts units of the output type. A terminator is included only if the converted input had one.
  const int needed = static_cast<int>(converted.size());
  if (outSize == 0) return needed;
  // Nothing is copied when the buffer is short, so callers never see partial output.
  if (!out || outSize < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(out, converted.data(), converted.size() * sizeof(Ch));
  return needed;
}

}  // namespace

int MultiByteToWideChar(UINT CodePage, DWORD, LPCSTR lpMultiByteStr, int cbMultiByte, LPWSTR lpWideCharStr,
                        int cchWideChar) {
  if (!lpMultiByteStr || cbMultiByte == 0 || cchWideChar < 0 || (!isAnsiPage(CodePage) && CodePage != CP_UTF8)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // A negative length means terminated input, and the + 1 converts the terminator too, so "ab"
  // reports 3. With an explicit length the output ends without an added terminator.
  const std::size_t n = cbMultiByte < 0 ? std::strlen(lpMultiByteStr) + 1 : static_cast<std::size_t>(cbMultiByte);
  const std::string_view in(lpMultiByteStr, n);
  return deliver(CodePage == CP_UTF8 ? vyn::Utf8ToUtf16(in) : vyn::AnsiToUtf16(in), lpWideCharStr, cchWideChar);
}

int WideCharToMultiByte(UINT CodePage, DWORD, LPCWSTR lpWideCharStr, int cchWideChar, LPSTR lpMultiByteStr,
                        int cbMultiByte, LPCSTR lpDefaultChar, LPBOOL lpUsedDefaultChar) {
  if (!lpWideCharStr || cchWideChar == 0 || cbMultiByte < 0 || (!isAnsiPage(CodePage) && CodePage != CP_UTF8)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::size_t n = cchWideChar < 0 ? vyn::WideLength(lpWideCharStr) + 1 : static_cast<std::size_t>(cchWideChar);
  const std::u16string_view in(lpWideCharStr, n);
  // Set before the UTF-8 branch, which never uses the default character and returns without
  // touching the flag again.
  if (lpUsedDefaultChar) *lpUsedDefaultChar = FALSE;
  if (CodePage == CP_UTF8) return deliver(vyn::Utf16ToUtf8(in), lpMultiByteStr, cbMultiByte);

  bool usedFallback;
  const std::string out = vyn::encodeAnsi(in, lpDefaultChar ? *lpDefaultChar : '?', usedFallback);
  if (lpUsedDefaultChar) *lpUsedDefaultChar = usedFallback ? TRUE : FALSE;
  return deliver(out, lpMultiByteStr, cbMultiByte);
}
