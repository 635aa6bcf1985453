// The limit on the closed archive files an archive keeps, applied when the archive switches to
// a new file.
#pragma once

#include "platform/framework.h"

class CProjektRT;
class QV_CArchiv;

namespace archiv_limit {

// The closed files of the archive (names with extension) in its data folder, ascending by
// name; the open file is left out.
void CollectClosedFiles(CProjektRT* pProjekt, const CString& strShortName, CStringList& names);
// While the archive has more closed files than its Count (0: no limit), the oldest is
// exported into the export folder (FileFormat bit 11) or deleted, unless bit 4, 5 or 9 keeps
// it on disk. Returns 1.
int LimitFiles(QV_CArchiv& archiv);

}  // namespace archiv_limit
