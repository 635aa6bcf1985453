#include "vynor/vynFunctions/FktAmlCel.h"

#include "platform/variant.h"
#include "qvtools/QV_FileSystem.h"
#include "qvtools/QV_Version.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Prop/PropEntryNumber.h"
#include "vynor/Prop/PropEntryString.h"

IMPLEMENT_SERIAL(CFktAmlCelDruck, CFktBase, 0)
IMPLEMENT_SERIAL(CFktAmlCelExport, CFktBase, 0)
IMPLEMENT_SERIAL(CFktOnlineDruck, CFktBase, 0)
IMPLEMENT_SERIAL(CFktOnlineDruckUmschalten, CFktBase, 0)

CPropStatic CFktOnlineDruck::m_cStatic(u"CFktOnlineDruck");
CPropStatic CFktOnlineDruckUmschalten::m_cStatic(u"CFktOnlineDruckUmschalten");

namespace {

constexpr WORD kSubVersion = 1;
constexpr DWORD SYSTEM_VALUE_ONLINE_PRINT = 51;
constexpr UINT IDS_ON = 2027;
constexpr UINT IDS_OFF = 2028;
constexpr UINT IDS_TOGGLE_PRINT = 2038;
constexpr UINT IDS_NO_PRINTER = 5482;

const CFktFactoryRows kPrintRows({FKT_TYPE_PRINT_AML_CEL},
                                 [](CProjekt* pProjekt, SHORT) -> CFktBase* { return new CFktAmlCelDruck(pProjekt, TRUE); });
const CFktFactoryRows kExportRows({FKT_TYPE_EXPORT_AML, FKT_TYPE_EXPORT_CEL},
                                  [](CProjekt* pProjekt, SHORT nType) -> CFktBase* {
                                    return new CFktAmlCelExport(pProjekt, static_cast<BYTE>(nType));
                                  });
const CFktFactoryRows kOnlineRows({FKT_TYPE_SWITCH_ONLINE_PRINT},
                                  [](CProjekt* pProjekt, SHORT) -> CFktBase* { return new CFktOnlineDruck(pProjekt, 1); });
const CFktFactoryRows kPrinterRows({FKT_TYPE_SWITCH_ONLINE_PRINTER}, [](CProjekt* pProjekt, SHORT) -> CFktBase* {
  return new CFktOnlineDruckUmschalten(pProjekt);
});

void SerializeTag(CArchive& ar, const CFktBase& function) {
  QV_CVersion version(kSubVersion, function.GetProjekt() != nullptr ? function.GetProjekt()->GetVersion() : 0);
  version.Serialize(ar);
}

// The list filter's record would follow: it can be neither written nor skipped.
[[noreturn]] void RefuseListFilter() { AfxThrowArchiveException(CArchiveException::badClass); }

}  // namespace

// ---- CFktAmlCelDruck ----

void CFktAmlCelDruck::Serialize(CArchive& ar) {
  CFktBase::Serialize(ar);
  SerializeTag(ar, *this);
  RefuseListFilter();
}

BOOL CFktAmlCelDruck::GetParamText(CString& strText) {
  CString& cache = ParamTextCache();
  if (cache.IsEmpty()) cache = m_bAML ? u"[AML]" : u"[CEL]";
  strText = cache;
  return TRUE;
}

// ---- CFktAmlCelExport ----

void CFktAmlCelExport::Serialize(CArchive& ar) {
  CFktBase::Serialize(ar);
  SerializeTag(ar, *this);
  RefuseListFilter();
}

CString CFktAmlCelExport::ExportFileName(BOOL bAML, BOOL bAutoName, const CString& strFileName,
                                         const SYSTEMTIME& date) {
  CString strName;
  if (!bAutoName && !strFileName.IsEmpty()) {
    strName = QV_FileSystem::GetBaseFileName(strFileName);
  } else {
    const auto byYear = static_cast<BYTE>(date.wYear < 2000 ? date.wYear - 1900 : date.wYear - 2000);
    strName.Format(bAML ? u"A%02u%02u%02u%s" : u"C%02u%02u%02u%s", static_cast<UINT>(byYear),
                   static_cast<UINT>(date.wMonth), static_cast<UINT>(date.wDay), strFileName.GetString());
  }
  return strName + u".TXT";
}

// ---- CFktOnlineDruck ----

void CFktOnlineDruck::Serialize(CArchive& ar) {
  CFktBase::Serialize(ar);
  SerializeTag(ar, *this);
  if (ar.IsStoring())
    ar << m_byAction;
  else
    ar >> m_byAction;
}

void CFktOnlineDruck::Assign(const CFktBase* pSource) {
  if (pSource == this) return;
  CFktBase::Assign(pSource);
  if (const auto* pOther = dynamic_cast<const CFktOnlineDruck*>(pSource)) m_byAction = pOther->m_byAction;
}

BOOL CFktOnlineDruck::Execute(HWND, FKT_QUEUE_ENTRY*) {
  auto* pProjekt = dynamic_cast<CProjektRT*>(GetProjekt());
  if (pProjekt == nullptr) return FALSE;
  if (pProjekt->GetOnlinePrinter() != nullptr) return NotAvailable(u"online printer");
  const BOOL bOn = pProjekt->GetProfileInt(u"DEFAULT", u"ONLINE_DRUCKEN", 1, FALSE) != 0;
  if ((m_byAction == ON && bOn) || (m_byAction == OFF && !bOn)) return TRUE;
  const BOOL bNew = m_byAction == ON ? TRUE : m_byAction == OFF ? FALSE : !bOn;
  pProjekt->WriteProfileInt(u"DEFAULT", u"ONLINE_DRUCKEN", bNew ? 1 : 0, FALSE);
  VARIANT value;
  VariantInit(&value);
  value.vt = VT_BOOL;
  value.boolVal = bNew ? VARIANT_TRUE : VARIANT_FALSE;
  pProjekt->SystemWertSetzen(SYSTEM_VALUE_ONLINE_PRINT, value);
  return TRUE;
}

BOOL CFktOnlineDruck::GetParamText(CString& strText) {
  CString& cache = ParamTextCache();
  if (cache.IsEmpty()) cache.LoadString(m_byAction == ON ? IDS_ON : m_byAction == OFF ? IDS_OFF : IDS_TOGGLE_PRINT);
  strText = cache;
  return TRUE;
}

void CFktOnlineDruck::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  CFktBase::InitPropEntries(pInfo, 0);
  typedef CFktOnlineDruck F;
  pInfo->AddEntry(new CPropEntryVT_UI1(&F::GetActionProp, &F::SetActionProp, u"Action", 23478, PROP_NO_GROUP, 6));
  if (nFlag != 0) pInfo->CompleteEntries();
}

// ---- CFktOnlineDruckUmschalten ----

void CFktOnlineDruckUmschalten::Serialize(CArchive& ar) {
  CFktBase::Serialize(ar);
  SerializeTag(ar, *this);
  if (ar.IsStoring())
    ar << m_strPrinter << static_cast<LONG>(m_bIsDialogRT);
  else
    ar >> m_strPrinter >> m_bIsDialogRT;
}

void CFktOnlineDruckUmschalten::Assign(const CFktBase* pSource) {
  if (pSource == this) return;
  CFktBase::Assign(pSource);
  if (const auto* pOther = dynamic_cast<const CFktOnlineDruckUmschalten*>(pSource)) {
    m_strPrinter = pOther->m_strPrinter;
    m_bIsDialogRT = pOther->m_bIsDialogRT;
  }
}

BOOL CFktOnlineDruckUmschalten::Execute(HWND hWnd, FKT_QUEUE_ENTRY*) {
  if (m_bIsDialogRT && !RuntimeInput(hWnd, 0)) return FALSE;
  auto* pProjekt = dynamic_cast<CProjektRT*>(GetProjekt());
  if (pProjekt == nullptr || pProjekt->GetOnlinePrinter() == nullptr) return FALSE;
  return NotAvailable(u"online printer");
}

BOOL CFktOnlineDruckUmschalten::GetParamText(CString& strText) {
  CString& cache = ParamTextCache();
  if (cache.IsEmpty()) {
    if (m_strPrinter.IsEmpty())
      cache.LoadString(IDS_NO_PRINTER);
    else
      cache = m_strPrinter;
  }
  strText = cache;
  return TRUE;
}

void CFktOnlineDruckUmschalten::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  CFktBase::InitPropEntries(pInfo, 0);
  typedef CFktOnlineDruckUmschalten F;
  pInfo->AddEntry(new CPropEntryVT_BOOL(&F::GetDialogProp, &F::SetDialogProp, u"IsDialogRT", 23842, PROP_NO_GROUP, 6));
  pInfo->AddEntry(new CPropEntryVT_BSTR(&F::GetPrinterProp, &F::SetPrinterProp, u"Printer", 23843, PROP_NO_GROUP, 6));
  if (nFlag != 0) pInfo->CompleteEntries();
}
