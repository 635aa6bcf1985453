/*
 * Reads and changes entries in a text such as "A=1;B=2;". The getters need the semicolon behind a
 * value, and the setter makes sure it is there.
 */
#include "qvtools/QV_ParamString.h"

#include "platform/wstring.h"

namespace {

// Where the value of the whole key begins (behind its "="), or -1.
int FindValue(const CString& text, LPCWSTR key) {
  const CString pattern = CString(key) + u"=";
  for (int at = text.Find(pattern); at >= 0; at = text.Find(pattern, at + 1)) {
    // Looking for "PORT" in "XPORT=1;PORT=2;" passes over the match at 1 and takes the one at 8.
    if (at == 0 || text[at - 1] == u';') return at + pattern.GetLength();
  }
  return -1;
}

}  // namespace

CString c_toolsGetStringStr(LPCWSTR text, LPCWSTR key, LPCWSTR defaultValue) {
  const CString all(text);
  const int begin = FindValue(all, key);
  if (begin < 0) return CString(defaultValue);
  const int end = all.Find(u';', begin);
  // An empty value gives the default, as does one without a closing semicolon.
  if (end <= begin) return CString(defaultValue);
  return all.Mid(begin, end - begin);
}

INT c_toolsGetStringInt(LPCWSTR text, LPCWSTR key, INT defaultValue) {
  WCHAR digits[16];
  _itow(defaultValue, digits, 10);
  // The default travels as text, so a missing entry returns it, but a value like "abc" gives 0.
  return wcstol(c_toolsGetStringStr(text, key, digits).GetString(), nullptr, 10);
}

void c_toolsSetStringStr(CString& text, LPCWSTR key, LPCWSTR value) {
  const int begin = FindValue(text, key);
  if (begin < 0) {
    // Avoids a doubled semicolon; an empty text becomes ";A=1;".
    text.TrimRight(u';');
    text += CString(u";") + key + u"=" + value + u";";
    return;
  }
  const int end = text.Find(u';', begin);
  const CString rest = end >= 0 ? text.Mid(end) : CString(u";");
  text = text.Left(begin) + value + rest;
}
