/*
 * Keeps a list of driver ids and, when executed on a networked project that is the standby server,
 * sends the server one request for those drivers. Serialize and Execute work on the ids alone. For
 * the property view RebuildDrivers turns the ids into objects holding a file name and a
 * description: CreateDynamicProps goes from ids to objects, ClearPropInfo from objects back to
 * ids. Changes made to the objects therefore reach the stored ids only through ClearPropInfo.
 */
#include "vynor/vynFunctions/FktAlignSimulVm.h"

#include "diagclient/LogField.h"
#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/Netz/NetModule.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Prop/PropEntryNode.h"
#include "vynor/Prop/PropEntryString.h"
#include "vynor/Treiber/Trb.h"
#include "vynor/Treiber/TrbNet.h"
#include "vynor/Treiber/VarVerw.h"

IMPLEMENT_DYNAMIC(CDrvProperty, CObject)
IMPLEMENT_SERIAL(CFktAlignSimulVm, CFktBase, 0)

CPropStatic CDrvProperty::m_cStatic(u"CDrvProperty");
CPropStatic CFktAlignSimulVm::m_cStatic(u"CFktAlignSimulVm");

namespace {

constexpr WORD kSubVersion = 1;
constexpr UINT IDS_STANDBY_ONLY = 8079;
constexpr BYTE kDiagModul = 21;

const CFktFactoryRows kRows({FKT_TYPE_ALIGN_SIMUL_VM},
                            [](CProjekt* pProjekt, SHORT) -> CFktBase* { return new CFktAlignSimulVm(pProjekt); });

// Outside these two states RebuildDrivers returns at once and leaves both lists as they are.
bool IsViewState(DWORD dwState) {
  return dwState == CPropStateGuard::AUTOMATION || dwState == CPropStateGuard::RAW;
}

void WriteStandbyOnlyRecord(CProjekt* pProjekt) {
  CLogRec* pRec = qv_NewLogRecord(kDiagModul, 1);
  if (pRec == nullptr) return;
  CString strText;
  strText.LoadString(IDS_STANDBY_ONLY);
  const CString strProjekt = pProjekt != nullptr ? CString(pProjekt->GetName()) : CString();
  pRec->AddField(CLogField::CreateLogField(WORD{8}, strProjekt, BYTE{0}));
  pRec->AddField(CLogField::CreateLogField(WORD{39}, strText, BYTE{0}));
  pRec->AddField(CLogField::CreateLogField(WORD{3}, "FktAlignSimulVm", BYTE{0}));
  pRec->AddField(CLogField::CreateLogField(WORD{7}, "CE", BYTE{0}));
  // The record carries this source line's number, so adding or removing lines above changes the
  // logged value.
  pRec->AddField(CLogField::CreateLogField(WORD{4}, INT{__LINE__}, BYTE{CLogField::attrDecimal}));
  qv_HandLogRecord(pRec);
}

// The project's driver with that file name (in any case) and description.
const CTrb* FindDriver(CVarVerw& verw, const CString& strFileName, const CString& strDescription) {
  // The first match wins; the description, unlike the file name, must agree in case as well.
  for (int n = 0; n < verw.GetTrbCount(); ++n) {
    const CTrb* pTrb = verw.GetTrbAt(n);
    if (pTrb != nullptr && pTrb->GetFileName().CompareNoCase(strFileName) == 0 &&
        pTrb->GetDescription() == strDescription)
      return pTrb;
  }
  return nullptr;
}

}  // namespace

// ---- CDrvProperty ----

CDrvProperty::CDrvProperty(CProjekt* pProjekt, DWORD dwDriverId) : m_projekt(pProjekt) {
  CVarVerw* pVerw = pProjekt != nullptr ? pProjekt->GetVarVerw() : nullptr;
  // The id 0xFFFFFFFF is not looked up. For it, for an unknown id or without a project, both texts
  // stay empty.
  const CTrb* pTrb = pVerw != nullptr && dwDriverId != 0xFFFFFFFF ? pVerw->GetTrb(dwDriverId) : nullptr;
  if (pTrb == nullptr) return;
  m_strFileName = pTrb->GetFileName();
  m_strDescription = pTrb->GetDescription();
}

void CDrvProperty::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  CPropBase::InitPropEntries(pInfo, 0);
  typedef CDrvProperty D;
  pInfo->AddEntry(new CPropEntryVT_BSTR(&D::GetTextProp<&D::m_strFileName>, &D::SetTextProp<&D::m_strFileName>,
                                        u"FileName", 25874, PROP_NO_GROUP, 6));
  pInfo->AddEntry(new CPropEntryVT_BSTR(&D::GetTextProp<&D::m_strDescription>,
                                        &D::SetTextProp<&D::m_strDescription>, u"Description", 25875, PROP_NO_GROUP, 6));
  if (nFlag != 0) pInfo->CompleteEntries();
}

// ---- CFktAlignSimulVm ----

void CFktAlignSimulVm::Serialize(CArchive& ar) {
  if (ar.IsLoading()) {
    const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar);
    // The project has to be set before the version object is built, because its version number
    // goes into the tag.
    if (pContext != nullptr && pContext->GetProjekt() != nullptr) SetProjekt(pContext->GetProjekt());
  }
  // The tag comes ahead of the base class data here; storing and loading share these lines, so
  // moving them changes the stored format.
  QV_CVersion version(kSubVersion, GetProjekt() != nullptr ? GetProjekt()->GetVersion() : 0);
  version.Serialize(ar);
  CFktBase::Serialize(ar);
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<DWORD_PTR>(m_arrDrvIds.GetSize()));
    for (INT_PTR i = 0; i < m_arrDrvIds.GetSize(); ++i) ar << m_arrDrvIds[i];
    return;
  }
  m_arrDrvIds.RemoveAll();
  const DWORD_PTR nCount = ar.ReadCount();
  // The size is demanded before the array grows. The product is formed in 64 bits: a count of
  // 0x40000000 times 4 bytes would wrap to 0 in 32 bits.
  ar.RequireBytes(static_cast<ULONGLONG>(nCount) * sizeof(DWORD));
  m_arrDrvIds.SetSize(static_cast<INT_PTR>(nCount));
  for (INT_PTR i = 0; i < m_arrDrvIds.GetSize(); ++i) ar >> m_arrDrvIds[i];
}

void CFktAlignSimulVm::Assign(const CFktBase* pSource) {
  if (pSource == this) return;
  CFktBase::Assign(pSource);
  if (const auto* pOther = dynamic_cast<const CFktAlignSimulVm*>(pSource)) m_arrDrvIds.Copy(pOther->m_arrDrvIds);
}

BOOL CFktAlignSimulVm::Execute(HWND, FKT_QUEUE_ENTRY*) {
  auto* pProjekt = dynamic_cast<CProjektRT*>(GetProjekt());
  if (pProjekt == nullptr || !pProjekt->HasNetwork() || !pProjekt->IsStandbyServer()) {
    // Passes GetProjekt() and not the cast pointer, so that a project of another class is still
    // logged by name.
    WriteStandbyOnlyRecord(GetProjekt());
    return FALSE;
  }
  // With an empty list or a network that is not ready nothing is sent, and no record is written
  // either.
  if (pProjekt->IsNetStateReady() && m_arrDrvIds.GetSize() != 0) {
    CDriverIds ids;
    for (INT_PTR i = 0; i < m_arrDrvIds.GetSize(); ++i) ids.Add(m_arrDrvIds[i]);
    QV_CHoleTreiberabbild request(pProjekt, 1, &ids);
    pProjekt->SendeAnServer(NETMODULE_PROJEKT, &request, 1, TRUE, 0);
  }
  return FALSE;
}

void CFktAlignSimulVm::RebuildDrivers(BOOL bBuild) {
  if (!IsViewState(GetPropState())) return;
  if (!bBuild) {
    // The ids are rebuilt from the objects by looking up each pair of texts. A pair that matches
    // no driver adds no id.
    m_arrDrvIds.RemoveAll();
    CVarVerw* pVerw = GetProjekt() != nullptr ? GetProjekt()->GetVarVerw() : nullptr;
    for (const auto& pEntry : m_arrDrvProps) {
      const CTrb* pTrb = pVerw != nullptr ? FindDriver(*pVerw, pEntry->m_strFileName, pEntry->m_strDescription) : nullptr;
      if (pTrb != nullptr) m_arrDrvIds.Add(pTrb->GetDriverId());
    }
  }
  // Runs in both directions, so afterwards there is one object per id, in the same order. Pointers
  // handed out earlier by the node methods end here.
  m_arrDrvProps.clear();
  for (INT_PTR i = 0; i < m_arrDrvIds.GetSize(); ++i)
    m_arrDrvProps.push_back(std::make_unique<CDrvProperty>(GetProjekt(), m_arrDrvIds[i]));
}

void CFktAlignSimulVm::CreateDynamicProps() {
  RebuildDrivers(TRUE);
  CFktBase::CreateDynamicProps();
}

void CFktAlignSimulVm::ClearPropInfo() {
  CFktBase::ClearPropInfo();
  RebuildDrivers(FALSE);
}

void CFktAlignSimulVm::GetDriversNode(LONG nIndex, DWORD& dwCount, CPropBase*& pSub, CPropParam*) {
  // A negative index asks for the count, any other for one object. With two objects, -1 gives
  // count 2 and no object, 1 gives the second, and 2 gives null.
  dwCount = nIndex < 0 ? static_cast<DWORD>(m_arrDrvProps.size()) : 0;
  pSub = nIndex >= 0 && static_cast<size_t>(nIndex) < m_arrDrvProps.size() ? m_arrDrvProps[nIndex].get() : nullptr;
}

tagPropError CFktAlignSimulVm::SetDriversNode(LONG nIndex, DWORD& dwCount, CPropBase*& pSub) {
  // In the RAW state index 0 starts a new list, so incoming objects replace the old ones;
  // otherwise they are appended.
  if (GetPropState() == CPropStateGuard::RAW && nIndex == 0) m_arrDrvProps.clear();
  // The vector owns the objects through pointers, so the address returned in pSub stays valid when
  // later calls make the vector grow.
  m_arrDrvProps.push_back(std::make_unique<CDrvProperty>());
  dwCount = 0;
  pSub = m_arrDrvProps.back().get();
  return PROP_OK;
}

void CFktAlignSimulVm::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  CFktBase::InitPropEntries(pInfo, 0);
  typedef CFktAlignSimulVm F;
  pInfo->AddEntry(
      new CPropEntryZT_KNOTEN(&F::GetDriversNode, &F::SetDriversNode, u"Drivers", 25873, PROP_NO_GROUP, 6));
  // A derived level passes 0 and completes the table itself, after its own last entry.
  if (nFlag != 0) pInfo->CompleteEntries();
}
