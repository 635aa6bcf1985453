// Small path rules shared by the project classes' sources.
#pragma once

#include <algorithm>
#include <vector>

#include "platform/afx_string.h"

// The path with a final "\" unless it is empty.
inline CString WithBackslash(CString path) {
  if (!path.IsEmpty() && path[path.GetLength() - 1] != u'\\') path += u"\\";
  return path;
}

// A path whose second character is ":" loses its drive; a bare drive becomes empty.
inline CString WithoutDrive(const CString& path) {
  if (path.GetLength() > 1 && path[1] == u':') return path.GetLength() == 2 ? CString() : path.Mid(2);
  return path;
}

// The components of a device path with "." and ".." resolved, in upper case; false when ".."
// would leave the root.
inline bool SplitPath(const CString& path, std::vector<CString>& components) {
  components.clear();
  CString component;
  for (int i = 0; i <= path.GetLength(); ++i) {
    const char16_t c = i < path.GetLength() ? path[i] : u'\\';
    if (c != u'\\' && c != u'/') {
      component += c;
      continue;
    }
    if (component == u"..") {
      if (components.empty()) return false;
      components.pop_back();
    } else if (!component.IsEmpty() && component != u".") {
      components.push_back(component.MakeUpper());
    }
    component.Empty();
  }
  return true;
}

inline bool IsBelow(const std::vector<CString>& path, const std::vector<CString>& folder, bool bOrEqual) {
  if (path.size() < folder.size() || (!bOrEqual && path.size() == folder.size())) return false;
  return std::equal(folder.begin(), folder.end(), path.begin());
}

// The path lies inside the folder (or is the folder, with bOrEqual); drives are ignored, "."
// and ".." resolved.
inline bool IsPathWithin(const CString& path, const CString& folder, bool bOrEqual) {
  std::vector<CString> target, base;
  return SplitPath(WithoutDrive(path), target) && SplitPath(WithoutDrive(folder), base) && !base.empty() &&
         IsBelow(target, base, bOrEqual);
}

// A relative name that stays below its folder: not empty, no drive, no leading separator and
// no ".." component.
inline bool IsRelativeBelow(const CString& name) {
  if (name.IsEmpty() || name.Find(u':') >= 0 || name[0] == u'\\' || name[0] == u'/') return false;
  int nStart = 0;
  for (int i = 0; i <= name.GetLength(); ++i) {
    if (i < name.GetLength() && name[i] != u'\\' && name[i] != u'/') continue;
    if (name.Mid(nStart, i - nStart) == u"..") return false;
    nStart = i + 1;
  }
  return true;
}

// Whether a name part stays inside its folder: no separator, no "..", no drive.
inline bool IsPlainNamePart(const CString& strPart) {
  return strPart.FindOneOf(u"\\/:") < 0 && strPart.Find(u"..") < 0;
}
