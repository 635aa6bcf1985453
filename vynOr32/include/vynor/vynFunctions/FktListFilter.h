// What the list functions (acknowledge and delete alarms, print and export a list) share about
// the list filter they carry: its record, the run-time filter sheet, the projects a filtered
// request goes to and its part of the parameter text.
#pragma once

#include <memory>
#include <vector>

#include "platform/framework.h"

class CArchive;
class CDlgAllg;
class CProjekt;
class CProjektRT;
class QV_CAmlCelFilter;

namespace fkt_list {

// A filter with the defaults of a list filter never set up (every name and tag, 100 entries,
// dBase with a generated name), of the kind.
std::unique_ptr<QV_CAmlCelFilter> NewFilter(CProjekt* pProjekt, bool bAlarm);
// The filter's own record; loading into a missing filter creates one for the project.
void SerializeFilter(CArchive& ar, std::unique_ptr<QV_CAmlCelFilter>& pFilter, CProjekt* pProjekt);
// The pages the sheet "Filter" has besides the filter's own: none, the export function's or the
// print function's.
enum class FilterSheet { kFilter, kExport, kPrint };
// The sheet "Filter" with the filter's pages, and the function's page, on a copy; on OK the
// filter takes the copy. FALSE on Cancel.
BOOL EditFilter(QV_CAmlCelFilter& filter, FilterSheet pages);
// The projects a filtered request goes to: the owner without project names, else each named
// project that runs here, in the list's order (a name that names none is left out).
std::vector<CProjektRT*> RequestProjects(CProjektRT& owner, const QV_CAmlCelFilter& filter);
// The list module of the filter's kind in the project; null when it has none.
CDlgAllg* ModuleOf(CProjektRT& projekt, bool bAlarm);
// "[VarFilter][FilterTitel]", "[T]" for a time window now, "-[Grp]", "-[Cls]", "-[Area]" for
// the selections, "-BOX-" when it is entered at run time, "(first project,...)".
CString ParamText(const QV_CAmlCelFilter& filter);

}  // namespace fkt_list
