/*
 * Checks that a name is relative and has no ".." part.
 */
#include "vynor/Netz/NetPaths.h"

namespace netz_paths {

bool IsRelativeBelow(const CString& name) {
  if (name.IsEmpty() || name.Find(u':') >= 0 || name[0] == u'\\' || name[0] == u'/') return false;
  int nStart = 0;
  // Runs one step past the end so that the last part is checked too: "a\.." is refused at i = 4.
  for (int i = 0; i <= name.GetLength(); ++i) {
    if (i < name.GetLength() && name[i] != u'\\' && name[i] != u'/') continue;
    if (name.Mid(nStart, i - nStart) == u"..") return false;
    nStart = i + 1;
  }
  return true;
}

}  // namespace netz_paths
