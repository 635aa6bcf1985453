/*
 * Implements the driver object: it owns the link to its plug-in, keeps the variables and primitive
 * objects that belong to it, and loads itself from the project archive. The link runs through an
 * advise sink, created with the driver or on loading and released in DetachModule. Commands pass
 * through SendCmd, which writes the request into a byte array, lets the sink exchange it with the
 * plug-in and parses the answer from the same array. ExecCmd adds the command's own verdict.
 */
#include "vynor/Treiber/Trb.h"

#include "qvtools/CmdDrvBase.h"
#include "qvtools/DrvCmdCtl.h"
#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_Host.h"
#include "qvtools/QV_SafeArray.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Treiber/DrvAdviseSink.h"
#include "vynor/Treiber/TreiberTexts.h"
#include "vynor/Treiber/TreiberMaps.h"

IMPLEMENT_SERIAL(CTrb, QV_VBABaseCmdTarget, 0)

namespace {

constexpr WORD kTrbSubVersion = 6;

// In the order in which they are tested: a file name containing two of them takes the first.
struct BuiltInDriver {
  LPCWSTR pszName;
  WORD wKind;
};
// Several names may lead to the same kind, as SIMUL and MEMORY do. The position in the table
// matters as soon as a file name matches more than one entry.
constexpr BuiltInDriver kBuiltInDrivers[] = {
    {u"MATHDR32", TRB_KIND_MATH},      {u"SYSDRV", TRB_KIND_SYSTEM},     {u"SIMUL", TRB_KIND_SIMULATION},
    {u"MEMORY", TRB_KIND_SIMULATION},  {u"INTERN", TRB_KIND_INTERNAL},   {u"KESTRIN32", TRB_KIND_SOFTPLC},
};

// The memory file holds the array's bytes without copying them and gives them back before the
// array is unlocked.
class CArrayDataFile {
 public:
  explicit CArrayDataFile(QV_CSafeArray& array) : m_array(array) {
    void* pData = nullptr;
    m_array.AccessData(&pData);
    m_file.Attach(static_cast<BYTE*>(pData), m_array.GetOneDimSize(), 0);
  }
  ~CArrayDataFile() {
    m_file.Detach();
    m_array.UnaccessData();
  }
  CMemFile& File() { return m_file; }

 private:
  // Held by reference, so the array has to outlive this object.
  QV_CSafeArray& m_array;
  CMemFile m_file;
};

}  // namespace

WORD TrbKindFromFileName(const CString& strFileName) {
  for (const BuiltInDriver& driver : kBuiltInDrivers)
    if (c_toolsIstTreiber(strFileName, u"", driver.pszName)) return driver.wKind;
  // A file name that matches no table entry belongs to an external plug-in.
  return TRB_KIND_EXTERNAL;
}

CTrb::CTrb() {
  // The table size is set while the map is still empty; a hash table cannot be resized this way
  // once it holds entries.
  m_variables.InitHashTable(1024);
  InitAutomationPart();
}

CTrb::CTrb(CProjekt* pProjekt, const CString& strFileName, const CString& strName) : CTrb() {
  m_projekt.SetProjekt(pProjekt);
  m_strFileName = strFileName;
  m_strName = strName;
  m_wKind = TrbKindFromFileName(strFileName);
  CreateAdviseSink();
}

// The qualified call makes plain that this class's own version runs; in a destructor the derived
// part is already gone.
CTrb::~CTrb() { CTrb::DetachModule(); }

// The order matters: the driver is stopped while its sink still exists, because the terminate
// command travels through that sink, and the project goes last, because SendCmd takes version and
// context from it.
void CTrb::DetachModule() {
  if (GetCfgPropsDriver() == this) ClearDynamicProps();
  if (IsConnected()) StopDriver();
  ReleaseAdviseSink();
  m_variables.RemoveAll();
  m_projekt.SetProjekt(nullptr);
}

void CTrb::CreateAdviseSink() {
  if (m_pAdviseSink == nullptr) m_pAdviseSink = new CDrvAdviseSink(this);
}

void CTrb::ReleaseAdviseSink() {
  CDrvAdviseSink* pSink = m_pAdviseSink;
  // The member is cleared first, so nothing called from here can reach the sink through the
  // driver. ForgetDriver comes before the release because the sink may live on while others hold a
  // reference to it.
  m_pAdviseSink = nullptr;
  if (pSink == nullptr) return;
  pSink->ForgetDriver();
  pSink->InternalRelease();
}

// The sink is told of the stop before the terminate command goes out, and it is disconnected even
// when that command fails. The result is that of the command, or TRUE when there is no sink.
BOOL CTrb::StopDriver() {
  BOOL bResult = TRUE;
  if (m_pAdviseSink != nullptr) {
    m_pAdviseSink->SetStopping();
    CDrvCmdTerminate terminate;
    bResult = ExecCmd(terminate);
    m_pAdviseSink->Disconnect();
  }
  m_pDriverInterface = nullptr;
  return bResult;
}

// Having nothing to stop counts as success, both for a driver without a connection and for one
// that is not external.
BOOL CTrb::Stop() { return IsConnected() && IsExternalKind() ? StopDriver() : TRUE; }

WORD CTrb::ProjektVersion() const { return GetProjekt() != nullptr ? GetProjekt()->GetVersion() : 0; }

void CTrb::InitAutomationPart() {
  InitAutomation(0, nullptr);
  SetPropHolder(this);
}

BOOL CTrb::IsConnected() const { return m_pAdviseSink != nullptr && m_pAdviseSink->IsConnected(); }

CPrimPropObj* CTrb::GetPrimObj(WORD wObjType, BYTE byDatatyp) const {
  CPrimPropObj* pPrim = nullptr;
  return m_primObjs.Lookup(CDrvPrimObj::GetKey(byDatatyp, wObjType), pPrim) ? pPrim : nullptr;
}

CPrimPropObj* CTrb::GetFirstPrimObj(POSITION& pos) const {
  pos = m_primObjs.GetStartPosition();
  return GetNextPrimObj(pos);
}

CPrimPropObj* CTrb::GetNextPrimObj(POSITION& pos) const { return NextAssoc(m_primObjs, pos); }

void CTrb::AddVariable(DWORD dwId, CVariableRT* pVariable) {
  CVariableRT* pPresent = nullptr;
  // The first variable entered under an id stays; a second one with the same id is ignored without
  // notice.
  if (m_variables.Lookup(dwId, pPresent)) return;
  m_variables.SetAt(dwId, pVariable);
  GrowHashTable(m_variables);
}

CVariableRT* CTrb::GetFirstVariable(POSITION& pos) const {
  pos = m_variables.GetStartPosition();
  return GetNextVariable(pos);
}

CVariableRT* CTrb::GetNextVariable(POSITION& pos) const { return NextAssoc(m_variables, pos); }

CVariableRT* CTrb::GetVariable(DWORD dwId) const {
  CVariableRT* pVariable = nullptr;
  return m_variables.Lookup(dwId, pVariable) ? pVariable : nullptr;
}

// Returns whether the exchange itself worked: the request could be written, the sink delivered it
// and the answer could be read. What the plug-in decided is left to ExecCmd.
BOOL CTrb::SendCmd(CCmdDrv& cmd) {
  const WORD wVersion = ProjektVersion();
  QV_CSafeArray array;
  {
    QV_CMemFile request(1024);
    if (!cmd.Write(request, wVersion)) return FALSE;
    // Once written, the request data is no longer needed, and releasing it here keeps it from
    // staying in memory beside its serialized copy.
    cmd.ReleaseRequest();
    const UINT nLength = static_cast<UINT>(request.GetLength());
    // Detach hands the buffer to this method, which frees it once the array has been built from
    // it.
    BYTE* pBytes = request.Detach();
    array.CreateOneDim(VT_UI1, nLength, pBytes);
    free(pBytes);
  }
  // The array serves both ways: it goes out with the request, and the answer is read from it
  // below.
  if (m_pAdviseSink == nullptr || !m_pAdviseSink->SendToDriver(cmd.GetCmd(), &array)) return FALSE;
  try {
    // The declaration order is needed: the archive is destroyed before the file it reads from, and
    // the file gives the bytes back before the array is gone.
    CArrayDataFile answer(array);
    CArchive ar(&answer.File(), CArchive::load, 4096);
    QV_CSerialize context(&ar, GetProjekt(), GetProjekt() ? GetProjekt()->GetGuid() : QV_CSerialize::NilUuid, wVersion);
    cmd.Answer(ar);
    ar.Close();
  } catch (CException* pException) {
    qv_ErrorLog(u"CKanal", __LINE__, vyn::CmdDrvExceptionText(pException));
    pException->Delete();
    return FALSE;
  }
  return TRUE;
}

BOOL CTrb::ExecCmd(CCmdDrv& cmd) { return SendCmd(cmd) && cmd.Succeeded(); }

void CTrb::GetInfoText(CString& strText) const {
  CString strModCount;
  FormatModCount(strModCount);
  strText.Format(u"driver:%s descr.:%s id:%u vars:%u prims:%u ", static_cast<LPCWSTR>(m_strFileName),
                 static_cast<LPCWSTR>(m_strName), m_dwDriverId, static_cast<UINT>(m_variables.GetCount()),
                 static_cast<UINT>(m_primObjs.GetCount()));
  strText += strModCount;
}

void CTrb::GetTypeText(CString& strText, BOOL bSingular) const {
  strText.LoadString(bSingular ? IDS_TRB_DRIVERS : IDS_TRB_DRIVER);
}

void CTrb::Serialize(CArchive& ar) {
  // Only a context that names a project replaces the present one. This has to precede the version
  // block, which is constructed with the project's version.
  if (const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar); pContext && pContext->GetProjekt())
    m_projekt.SetProjekt(pContext->GetProjekt());
  QV_CVersion version(kTrbSubVersion, ProjektVersion());
  version.Serialize(ar);
  CPropBase::Serialize(ar);
  if (!ar.IsStoring()) LoadDriverFields(ar, version);
  m_configuration.Serialize(ar);
  m_primObjs.Serialize(ar);
  if (version.IstVersion(6500, 6)) m_systemModelGroup.Serialize(ar);
}

void CTrb::LoadDriverFields(CArchive& ar, const QV_CVersion& version) {
  CreateAdviseSink();
  BYTE byTypeInfo = 0;
  ar >> m_strFileName >> m_strName >> m_wKind >> m_dwDriverId >> byTypeInfo;
  // The type information must be read whenever the byte announces it, or the following fields
  // would be misread. It is kept only in the runtime application and otherwise dropped at the end
  // of the block.
  if (byTypeInfo != 0) {
    auto pTypeInfo = std::make_unique<QV_CDrvTypeInfo>(true, 10);
    pTypeInfo->Serialize(ar);
    if (CProjektListe::Get().GetApplicationKind() == APPLICATION_KIND_RUNTIME) m_pTypeInfo = std::move(pTypeInfo);
  }
  // The old information goes before the new object is read, so an exception in between leaves none
  // rather than an outdated one.
  m_pTrbInfo.reset();
  CObject* pInfo = ar.ReadOwnedObject(RUNTIME_CLASS(CTrbInfo));
  m_pTrbInfo.reset(static_cast<CTrbInfo*>(pInfo));
  // The simulation fields are in the stream only if the version check passes; reading them from an
  // older one would consume bytes of the parts that follow.
  if (version.IstVersion(6500, 5)) {
    ar >> m_wSimulPort >> m_strSimulName >> m_wSimulEvPort;
  } else {
    m_strSimulName.Empty();
  }
}
