// Small path rules shared by the project classes' sources.
#pragma once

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
