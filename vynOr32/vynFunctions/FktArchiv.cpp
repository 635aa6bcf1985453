#include "vynor/vynFunctions/FktArchiv.h"

#include "qvtools/QV_Version.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Prop/PropEntryNode.h"
#include "vynor/Screens/ZeitFilterCalc.h"

IMPLEMENT_SERIAL(CFktArchivExport, CFktBase, 0)

CPropStatic CFktArchivExport::m_cStatic(u"CFktArchivExport");

namespace {

constexpr WORD kSubVersion = 1;
constexpr DWORD kYearSeconds = 365 * 24 * 3600;

const CFktFactoryRows kExportRows({FKT_TYPE_EXPORT_ARCHIVE},
                                  [](CProjekt* pProjekt, SHORT) -> CFktBase* { return new CFktArchivExport(pProjekt); });

void SerializeTag(CArchive& ar, const CFktBase& function) {
  QV_CVersion version(kSubVersion, function.GetProjekt() != nullptr ? function.GetProjekt()->GetVersion() : 0);
  version.Serialize(ar);
}

}  // namespace

void CFktArchivExport::Serialize(CArchive& ar) {
  CFktBase::Serialize(ar);
  SerializeTag(ar, *this);
  m_filter.Serialize(ar);
}

void CFktArchivExport::Assign(const CFktBase* pSource) {
  if (pSource == this) return;
  CFktBase::Assign(pSource);
  if (const auto* pOther = dynamic_cast<const CFktArchivExport*>(pSource)) m_filter = pOther->m_filter;
}

BOOL CFktArchivExport::Execute(HWND hWnd, FKT_QUEUE_ENTRY* pEntry) {
  auto* pProjekt = dynamic_cast<CProjektRT*>(GetProjekt());
  if (pProjekt == nullptr) return FALSE;
  if (m_filter.IsFilterRT() && !RuntimeInput(hWnd, reinterpret_cast<LPARAM>(pEntry))) return FALSE;
  DWORD dwFrom = 0;
  DWORD dwTo = 0;
  if (!z_ZeitFilterCalcTimeNow(&dwFrom, &dwTo, &m_filter.m_TimeFilter, 0, m_filter.IsFilterRT(), 0, nullptr))
    return FALSE;
  const auto dwNow = static_cast<DWORD>(CTime::GetCurrentTime().GetTime());
  if (dwFrom == 0 && dwTo == 0) {
    dwFrom = static_cast<DWORD>(CTime(2000, 1, 1, 0, 0, 0).GetTime());
    dwTo = dwNow + kYearSeconds;
  }
  CString strPath;
  if (!m_filter.BuildExportPath(pProjekt, dwNow, strPath)) return FALSE;
  return m_filter.ExportPeriod(pProjekt, strPath, dwFrom, dwTo);
}

BOOL CFktArchivExport::GetParamText(CString& strText) {
  CString& cache = ParamTextCache();
  if (cache.IsEmpty()) {
    cache = m_filter.IsAutoName() ? CString(u"[auto]") : m_filter.m_strName;
    cache += u" \"" + m_filter.m_strArvName + u"\" ";
    DWORD dwFrom = 0;
    DWORD dwTo = 0;
    if (z_ZeitFilterCalcTimeNow(&dwFrom, &dwTo, &m_filter.m_TimeFilter, 0, m_filter.IsFilterRT(), 0, nullptr))
      cache += u"[T]";
    if (m_filter.IsFilterRT()) cache += u"-BOX-";
    cache += m_filter.IsDBASE() ? u" dBase" : m_filter.IsXML() ? u" XML" : m_filter.IsSQL() ? u" SQL" : u" CSV";
  }
  strText = cache;
  return TRUE;
}

void CFktArchivExport::GetFilterNode(LONG nIndex, DWORD& dwCount, CPropBase*& pSub, CPropParam*) {
  dwCount = nIndex < 0 ? 1 : 0;
  pSub = nIndex < 0 ? nullptr : &m_filter;
}

void CFktArchivExport::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  CFktBase::InitPropEntries(pInfo, 0);
  typedef CFktArchivExport F;
  pInfo->AddEntry(new CPropEntryZT_KNOTEN(&F::GetFilterNode, nullptr, u"Filter", 23844, PROP_NO_GROUP, 6));
  if (nFlag != 0) pInfo->CompleteEntries();
}
