#include "vynor/vynFunctions/FktListFilter.h"

#include "vynor/Alarme/DlgAllg.h"
#include "vynor/App/QV_TranslatePropertySheet.h"
#include "vynor/Listen/AmlCelDruck.h"
#include "vynor/Listen/AmlCelExportPage.h"
#include "vynor/Listen/QV_AmlCelFilter.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Screens/ZeitFilterCalc.h"

namespace fkt_list {

namespace {

constexpr UINT IDS_FILTER = 2987;

// A working copy of the filter's own kind.
std::unique_ptr<QV_CAmlCelFilter> CopyOf(const QV_CAmlCelFilter& filter) {
  std::unique_ptr<QV_CAmlCelFilter> pCopy;
  if (filter.IsAML())
    pCopy = std::make_unique<QV_CAmlFilter>(filter.GetProjekt());
  else
    pCopy = std::make_unique<QV_CCelFilter>(filter.GetProjekt());
  pCopy->Assign(&filter);
  return pCopy;
}

// A selection's array holds its count first.
bool HasSelection(const CWordArray& numbers) { return numbers.GetSize() > 0 && numbers[0] != 0; }

}  // namespace

std::unique_ptr<QV_CAmlCelFilter> NewFilter(CProjekt* pProjekt, bool bAlarm) {
  auto pFilter = std::make_unique<QV_CAmlCelFilter>(pProjekt);
  // A new filter already selects every name, which keeps the defaults away: they are wanted
  // here (dBase, the generated name, 100 entries).
  pFilter->SetVarFilter(CString());
  pFilter->InitDefaults(true);
  pFilter->SetAML(bAlarm);
  return pFilter;
}

void SerializeFilter(CArchive& ar, std::unique_ptr<QV_CAmlCelFilter>& pFilter, CProjekt* pProjekt) {
  if (!ar.IsStoring() && pFilter == nullptr) pFilter = std::make_unique<QV_CAmlCelFilter>(pProjekt);
  pFilter->Serialize(ar);
}

BOOL EditFilter(QV_CAmlCelFilter& filter, FilterSheet pages) {
  std::unique_ptr<QV_CAmlCelFilter> pWork = CopyOf(filter);
  QV_CTranslatePropertySheet sheet(filter.GetProjekt(), IDS_FILTER);
  std::unique_ptr<CAmlCelExportPage> pExportPage;
  std::unique_ptr<CAmlCelDruckPage> pPrintPage;
  if (pWork->GetTimeFilter().m_wBoxType == 0) {
    if (pages == FilterSheet::kExport) {
      pExportPage = std::make_unique<CAmlCelExportPage>(filter.GetProjekt(), pWork.get());
      sheet.AddPage(pExportPage.get());
    } else if (pages == FilterSheet::kPrint) {
      pPrintPage = std::make_unique<CAmlCelDruckPage>(filter.GetProjekt(), pWork.get());
      sheet.AddPage(pPrintPage.get());
    }
  }
  if (!pWork->Input(&sheet, nullptr)) return FALSE;
  // The filter pages' copy took the work copy over: the function's page gives its values again.
  if (pExportPage != nullptr) pExportPage->Store(*pWork);
  if (pPrintPage != nullptr) pPrintPage->Store(*pWork);
  filter.Assign(pWork.get());
  return TRUE;
}

std::vector<CProjektRT*> RequestProjects(CProjektRT& owner, const QV_CAmlCelFilter& filter) {
  CStringList* pNames = filter.GetProjectNames();
  if (pNames == nullptr) return {&owner};
  std::vector<CProjektRT*> projects;
  for (POSITION pos = pNames->GetHeadPosition(); pos != nullptr;) {
    const CString& strName = pNames->GetNext(pos);
    if (CProjektRT* pProjekt = CProjektRT::FindProjektByName(CProjektListe::Get().GetProjekte(), strName))
      projects.push_back(pProjekt);
  }
  return projects;
}

CDlgAllg* ModuleOf(CProjektRT& projekt, bool bAlarm) { return CDlgAllg::ModulFuer(&projekt, bAlarm ? TRUE : FALSE); }

CString ParamText(const QV_CAmlCelFilter& filter) {
  CString text = u"[" + filter.GetVarFilter() + u"][" + filter.GetFilterTitel() + u"]";
  DWORD dwFrom = 0;
  DWORD dwTo = 0;
  if (z_ZeitFilterCalcTimeNow(&dwFrom, &dwTo, &filter.GetTimeFilter(), filter.IsFilterRT() ? 1 : 0, 1, 0, nullptr) != 0 &&
      dwFrom != 0)
    text += u"[T]";
  if (HasSelection(filter.GetGroups())) text += u"-[Grp]";
  if (HasSelection(filter.GetClasses())) text += u"-[Cls]";
  if (HasSelection(filter.GetAreas())) text += u"-[Area]";
  if (filter.IsFilterRT()) text += u"-BOX-";
  if (CStringList* pNames = filter.GetProjectNames(); pNames != nullptr && !pNames->IsEmpty()) {
    text += u"(" + pNames->GetHead();
    if (pNames->GetCount() > 1) text += u",...";
    text += u")";
  }
  return text;
}

}  // namespace fkt_list
