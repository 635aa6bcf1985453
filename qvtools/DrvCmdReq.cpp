#include "qvtools/DrvCmdReq.h"

#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"

IMPLEMENT_SERIAL(CDrvCmdReq, CCmdDrv, 0)
IMPLEMENT_SERIAL(CDrvCmdReqPrimObj, CCmdDrv, 0)
IMPLEMENT_SERIAL(CDrvCmdTrbInfo, CCmdDrv, 0)
IMPLEMENT_SERIAL(CDrvCmdTrbVariablen, CCmdDrv, 0)
IMPLEMENT_SERIAL(CDrvCmdDrvGetCfg, CCmdDrv, 0)

namespace {

constexpr BYTE kSchema = 1;
constexpr WORD kTrbVariablenSubVersion = 1;

// The schema byte every request command writes first; read and not tested.
void SerializeSchema(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << kSchema;
  } else {
    BYTE schema = 0;
    ar >> schema;
  }
}

}  // namespace

// --- CDrvCmdReq ---

CDrvCmdReq::CDrvCmdReq(REQUESTs reqCmd, const QV_CMemFile* pData) : CCmdDrv(CMD_REQ), m_ReqCmd(reqCmd) {
  if (pData != nullptr) m_Data.Assign(pData);
}

void CDrvCmdReq::Serialize(CArchive& ar) {
  SerializeSchema(ar);
  DWORD reqCmd = m_ReqCmd;
  vyn::SerializeValue(ar, reqCmd);
  m_ReqCmd = static_cast<REQUESTs>(reqCmd);
  m_Data.Serialize(ar);
  CCmdDrv::Serialize(ar);
}

void CDrvCmdReq::Assign(const CCmdDrv* pSource) {
  if (pSource == this) return;
  CCmdDrv::Assign(pSource);
  const auto* pReq = static_cast<const CDrvCmdReq*>(pSource);
  m_ReqCmd = pReq->m_ReqCmd;
  m_Data.Assign(&pReq->m_Data);
}

// --- CDrvCmdReqPrimObj ---

void CDrvCmdReqPrimObj::Add(CDrvPrimObj* pObj) {
  const DWORD key = CDrvPrimObj::GetKey(pObj->GetDatatyp(), pObj->GetObjType());
  CDrvPrimObj* pOld = nullptr;
  const bool bHad = m_Data.Lookup(key, pOld);
  m_Data.SetAt(key, pObj);
  if (bHad && pOld != pObj) delete pOld;
}

void CDrvCmdReqPrimObj::SerializeOwn(CArchive& ar) {
  SerializeSchema(ar);
  m_Data.Serialize(ar);
}

void CDrvCmdReqPrimObj::Serialize(CArchive& ar) {
  SerializeOwn(ar);
  CCmdDrv::Serialize(ar);
}

void CDrvCmdReqPrimObj::Answer(CArchive& ar) {
  SerializeOwn(ar);
  CCmdDrv::Answer(ar);
}

void CDrvCmdReqPrimObj::Assign(const CCmdDrv* pSource) {
  if (pSource == this) return;
  CCmdDrv::Assign(pSource);
  m_Data = static_cast<const CDrvCmdReqPrimObj*>(pSource)->m_Data;
}

// --- CDrvCmdTrbInfo ---

CDrvCmdTrbInfo::CDrvCmdTrbInfo(CTrbInfo* pTrbInfo)
    : CCmdDrv(CMD_TRB_INFO), m_pTrbInfo(pTrbInfo ? pTrbInfo : new CTrbInfo) {}

CDrvCmdTrbInfo::CDrvCmdTrbInfo(const CDrvCmdTrbInfo& source) : CCmdDrv(CMD_TRB_INFO), m_pTrbInfo(new CTrbInfo) {
  Assign(&source);
}

CDrvCmdTrbInfo::~CDrvCmdTrbInfo() { delete m_pTrbInfo; }

void CDrvCmdTrbInfo::SetTrbInfo(CTrbInfo* pTrbInfo) {
  if (pTrbInfo == m_pTrbInfo) return;
  delete m_pTrbInfo;
  m_pTrbInfo = pTrbInfo;
}

CTrbInfo* CDrvCmdTrbInfo::DetachTrbInfo() {
  CTrbInfo* pTrbInfo = m_pTrbInfo;
  m_pTrbInfo = nullptr;
  return pTrbInfo;
}

void CDrvCmdTrbInfo::Serialize(CArchive& ar) {
  SerializeSchema(ar);
  if (m_pTrbInfo == nullptr) m_pTrbInfo = new CTrbInfo;
  m_pTrbInfo->Serialize(ar);
  CCmdDrv::Serialize(ar);
}

void CDrvCmdTrbInfo::Assign(const CCmdDrv* pSource) {
  if (pSource == this) return;
  CCmdDrv::Assign(pSource);
  const CTrbInfo* pOther = static_cast<const CDrvCmdTrbInfo*>(pSource)->m_pTrbInfo;
  if (pOther == nullptr) return;
  if (m_pTrbInfo == nullptr) m_pTrbInfo = new CTrbInfo;
  m_pTrbInfo->Assign(*pOther);
}

// --- CDrvCmdTrbVariablen ---

CDrvCmdTrbVariablen::CDrvCmdTrbVariablen() : CCmdDrv(CMD_TRB_VARIABLEN) { EnsureList(); }

CDrvCmdTrbVariablen::CDrvCmdTrbVariablen(const QV_CDrvVariableArray& variables) : CCmdDrv(CMD_TRB_VARIABLEN) {
  QV_CDrvVariableArray& list = EnsureList();
  for (INT_PTR i = 0; i < variables.GetSize(); ++i) list.Add(new CDrvVariable(*variables.GetAt(i)));
}

CDrvCmdTrbVariablen::CDrvCmdTrbVariablen(const CDrvCmdTrbVariablen& source) : CCmdDrv(CMD_TRB_VARIABLEN) {
  Assign(&source);
}

CDrvCmdTrbVariablen::~CDrvCmdTrbVariablen() { delete m_pArrDefVar; }

QV_CDrvVariableArray& CDrvCmdTrbVariablen::EnsureList() {
  if (m_pArrDefVar == nullptr) m_pArrDefVar = new QV_CDrvVariableArray(true, RUNTIME_CLASS(CDrvVariable));
  return *m_pArrDefVar;
}

void CDrvCmdTrbVariablen::SetArrDefVar(QV_CDrvVariableArray* pList) {
  if (pList == m_pArrDefVar) return;
  delete m_pArrDefVar;
  m_pArrDefVar = pList;
}

QV_CDrvVariableArray* CDrvCmdTrbVariablen::Detach() {
  QV_CDrvVariableArray* pList = m_pArrDefVar;
  m_pArrDefVar = nullptr;
  return pList;
}

void CDrvCmdTrbVariablen::Serialize(CArchive& ar) {
  QV_CVersion tag(kTrbVariablenSubVersion, QV_CSerialize::ProjektVersion(ar));
  tag.Serialize(ar);
  CCmdDrv::Serialize(ar);
  if (ar.IsStoring() && m_pArrDefVar == nullptr) {
    QV_CDrvVariableArray(true, RUNTIME_CLASS(CDrvVariable)).Serialize(ar);  // no list: an empty one
    return;
  }
  EnsureList().Serialize(ar);
}

void CDrvCmdTrbVariablen::Assign(const CCmdDrv* pSource) {
  if (pSource == this) return;
  CCmdDrv::Assign(pSource);
  const QV_CDrvVariableArray* pOther = static_cast<const CDrvCmdTrbVariablen*>(pSource)->m_pArrDefVar;
  QV_CDrvVariableArray& list = EnsureList();
  if (pOther != nullptr)
    list = *pOther;
  else
    list.RemoveAll();
}

// --- CDrvCmdDrvGetCfg ---

void CDrvCmdDrvGetCfg::Serialize(CArchive& ar) {
  SerializeSchema(ar);
  vyn::SerializeValue(ar, m_dwTimeVer);
  m_DrvCfg.Serialize(ar);
  CCmdDrv::Serialize(ar);
}

void CDrvCmdDrvGetCfg::Assign(const CCmdDrv* pSource) {
  if (pSource == this) return;
  CCmdDrv::Assign(pSource);
  const auto* pCfg = static_cast<const CDrvCmdDrvGetCfg*>(pSource);
  m_DrvCfg.Assign(&pCfg->m_DrvCfg);
  m_dwTimeVer = pCfg->m_dwTimeVer;
}
