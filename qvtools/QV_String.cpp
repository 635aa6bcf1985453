#include "qvtools/QV_String.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/text.h"
#include "platform/wstring.h"
#include "qvtools/QV_MemCtrl.h"

extern "C" LPWSTR qv_tcsncpy(LPWSTR target, LPCWSTR source, std::size_t count, LPCWSTR, int) {
  return wcsncpy(target, source, count);
}

extern "C" LPWSTR qv_lstrcpyn(LPWSTR target, LPCWSTR source, int count, LPCWSTR, int) {
  if (count < 1 || !target || !source) return nullptr;
  const std::size_t length = wcsnlen(source, static_cast<std::size_t>(count - 1));
  std::copy_n(source, length, target);
  target[length] = 0;
  return target;
}

extern "C" LPWSTR qv_lstrcat(LPWSTR target, LPCWSTR source, LPCWSTR, int) { return wcscat(target, source); }

extern "C" LPWSTR qv_lstrcpy(LPWSTR target, LPCWSTR source, LPCWSTR, int) { return wcscpy(target, source); }

extern "C" void* qv_memcpy(void* target, const void* source, std::size_t byteCount, LPCWSTR, int) {
  return byteCount ? std::memcpy(target, source, byteCount) : target;
}

extern "C" int QV_CompareNoCase(LPCWSTR a, LPCWSTR b) {
  std::u16string upperA(vyn::WideView(a));
  std::u16string upperB(vyn::WideView(b));
  CharUpperW(upperA.data());
  CharUpperW(upperB.data());
  return wcscmp(upperA.c_str(), upperB.c_str());
}

// Goes back to the last star whenever the rest does not match, letting the star take one
// more character, so every way a star can match is tried.
extern "C" BOOL c_funktionCompString(LPCWSTR pattern, LPCWSTR text) {
  const WCHAR* p = pattern;
  const WCHAR* t = text;
  const WCHAR* star = nullptr;
  const WCHAR* starText = nullptr;
  while (*t) {
    if (*p == u'*') {
      star = p++;
      starText = t;
    } else if (*p == u'?' || (*p != 0 && *p == *t)) {
      ++p;
      ++t;
    } else if (star) {
      p = star + 1;
      t = ++starText;
    } else {
      return FALSE;
    }
  }
  while (*p == u'*') ++p;
  return *p == 0 ? TRUE : FALSE;
}

extern "C" void c_funktionA2T(LPWSTR target, LPCSTR source) {
  const std::u16string wide = vyn::AnsiToUtf16(source);
  std::copy_n(wide.c_str(), wide.size() + 1, target);
}

extern "C" void* c_funktionA2TP(char** ppText) {
  if (!ppText || !*ppText) return nullptr;
  char* narrow = *ppText;
  auto* wide = static_cast<LPWSTR>(c_qvtoolsAllocPtr(nullptr, (std::strlen(narrow) + 1) * sizeof(WCHAR)));
  if (wide) c_funktionA2T(wide, narrow);
  c_qvtoolsAllocPtr(narrow, 0);
  *ppText = reinterpret_cast<char*>(wide);
  return nullptr;
}

extern "C" void c_funktionT2A(LPSTR target, LPCWSTR source) {
  const std::string narrow = vyn::Utf16ToAnsi(vyn::WideView(source));
  std::copy_n(narrow.c_str(), narrow.size() + 1, target);
}

extern "C" BOOL c_qvtoolsRTrim(LPWSTR text) {
  if (!text) return FALSE;
  std::size_t length = wcslen(text);
  while (length > 0 && text[length - 1] == u' ') --length;
  text[length] = 0;
  return TRUE;
}

extern "C" void c_funktionZeichen(LPWSTR text, WCHAR character) {
  constexpr std::size_t kMaxKept = 98;
  std::size_t end = wcslen(text);
  std::size_t begin = 0;
  while (begin < end && text[begin] == character) ++begin;
  while (end > begin && text[end - 1] == character) --end;
  const std::size_t kept = std::min(end - begin, kMaxKept);
  std::copy_n(text + begin, kept, text);
  text[kept] = 0;
}

extern "C" UINT ZeichenInStr(LPWSTR text, WCHAR character, BOOL remove) {
  WCHAR* found = wcschr(text, character);
  if (!found) return 0;
  const UINT position = static_cast<UINT>(found - text) + 1;
  if (remove) std::copy(found + 1, found + wcslen(found) + 1, found);
  return position;
}

extern "C" LPWSTR c_ReinUmlaut(LPWSTR text) {
  for (WCHAR* c = text; *c; ++c) {
    switch (*c) {
      case 0xFFC4: case 0xFFD6: case 0xFFDC: case 0xFFDF: case 0xFFE4: case 0xFFF6: case 0xFFFC:
        *c = static_cast<WCHAR>(*c & 0xFF);
        break;
      default:
        break;
    }
  }
  return text;
}

extern "C" void c_qvtoolsNameKreieren(LPWSTR name, int number) {
  if (WCHAR* dash = wcschr(name, u'-')) *dash = 0;
  WCHAR digits[16];
  _itow(number, digits, 10);
  std::u16string suffix(digits);
  if (suffix.size() < 3) suffix.insert(0, 3 - suffix.size(), u'0');
  wcscat(name, (u"-" + suffix).c_str());
}
