/*
 * Carries driver work between the computers of a networked project as serializable messages, each
 * of which does its work in Execute on the receiving computer. A Hole message brings along the
 * name of the asking computer, and its Execute sends the matching Liefere message back to that
 * name; the Execute of the answer then hands the content to the local driver or the waiting
 * request. Driver commands are routed by network role: a client passes them to the server, and a
 * server shares them with its partner before running them. Each Serialize must load its fields in
 * the order in which it stores them.
 */
#include "vynor/Treiber/TrbNet.h"

#include "diagclient/LogField.h"
#include "diagclient/LogRec.h"
#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "qvtools/SL.h"
#include "vynor/Netz/NetModule.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Sy_Ma32/RtStatistik.h"
#include "vynor/Treiber/Trb.h"
#include "vynor/Treiber/TreiberTexts.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Treiber/VerbindNet.h"
#include "vynor/Treiber/Verbindung.h"

IMPLEMENT_SERIAL(QV_CHoleTreiberabbild, QV_CNetSys, 0)
IMPLEMENT_SERIAL(QV_CLiefereTreiberabbild, QV_CNetSys, 0)
IMPLEMENT_SERIAL(QV_CTreiberCommandInfo, QV_CNetSys, 0)
IMPLEMENT_SERIAL(QV_CLiefereTreiberInfo, QV_CNetSys, 0)
IMPLEMENT_SERIAL(QV_CHoleTreiberInfo, QV_CNetSys, 0)
IMPLEMENT_SERIAL(QV_CHoleRequest, QV_CNetSys, 0)
IMPLEMENT_SERIAL(QV_CLiefereRequest, QV_CNetSys, 0)

namespace {

constexpr int kPriority = 1;
constexpr WORD kAbbildSubVersion = 1;
constexpr WORD kAbbildAnswerWord = 2;
constexpr WORD kCommandSubVersion = 3;
constexpr WORD kCommandFromVersion = 6000;
constexpr WORD kInfoSubVersion = 2;
// The driver-image causes: with driver information, and the images alone.
constexpr DWORD kImageCauseWithInfo = 1;
constexpr DWORD kImageCauseAlone = 4;
constexpr BYTE kLogModule = 21;
constexpr BYTE kLogLevel = 1;

// Gives 0 for a null project, so the version records can be built without one.
WORD VersionOf(const CProjekt* pProjekt) { return pProjekt != nullptr ? pProjekt->GetVersion() : 0; }

// A driver id: 32 bits in the records that carry it so, else 16.
void SerializeDriverId(CArchive& ar, DWORD& dwId, bool bWide) {
  if (bWide) {
    vyn::SerializeValue(ar, dwId);
    return;
  }
  // The narrow form holds ids up to 65535. Storing leaves dwId as it was; loading widens the 16
  // bits back into it.
  WORD wId = static_cast<WORD>(dwId);
  vyn::SerializeValue(ar, wId);
  if (!ar.IsStoring()) dwId = wId;
}

// Returns null for a null project, for a project without its CVarVerw and for an unknown id. The
// Execute methods rely on this: once they hold a driver, pProjekt is known to be non-null and they
// use it without a test of its own.
CTrb* FindTrb(CProjektRT* pProjekt, DWORD dwTrbId) {
  CVarVerw* pVerw = pProjekt != nullptr ? pProjekt->GetVarVerw() : nullptr;
  return pVerw != nullptr ? pVerw->GetTrb(dwTrbId) : nullptr;
}

// Logging is best effort: without a record the missing driver is passed over silently. Field 8
// carries the project name and field 49 the text with the driver id.
void LogMissingDriver(const CProjektRT& projekt, DWORD dwTrbId) {
  CLogRec* pRec = qv_NewLogRecord(kLogModule, kLogLevel);
  if (pRec == nullptr) return;
  CString strFormat, strText;
  strFormat.LoadString(IDS_TRB_NO_IMAGE_DRIVER);
  strText.Format(strFormat, dwTrbId);
  const CString strProjekt = projekt.GetName() != nullptr ? CString(projekt.GetName()) : CString();
  pRec->AddField(CLogField::CreateLogField(WORD{8}, strProjekt, BYTE{0}));
  pRec->AddField(CLogField::CreateLogField(WORD{49}, strText, BYTE{0}));
  qv_HandLogRecord(pRec);
}

}  // namespace

// Deletes the elements of a CObList that is not an SL before the list itself, one level deep; an
// SL or any other object goes straight to delete. A null pointer passes through without effect.
void CReceivedObjectDelete::operator()(CObject* pObject) const {
  // A plain object list owns nothing by itself; its elements came with it.
  if (auto* pList = dynamic_cast<CObList*>(pObject); pList != nullptr && dynamic_cast<SL*>(pList) == nullptr)
    while (!pList->IsEmpty()) delete pList->RemoveHead();
  delete pObject;
}

// ---- routing by the network role ----

BOOL SendDriverCommand(CTrb& driver, CDrvCmd& cmd) {
  // The cast gives null for a project that is not a runtime project; such a driver runs the
  // command itself, like one without a network role.
  auto* pProjekt = dynamic_cast<CProjektRT*>(driver.GetProjekt());
  if (pProjekt != nullptr && pProjekt->IsNetClientSide()) {
    QV_CTreiberCommandInfo message(pProjekt, cmd, driver.GetDriverId());
    // The client does not run the command, so the caller gets the outcome of the send and not that
    // of the command.
    return pProjekt->SendeAnServer(NETMODULE_DRIVERREQUESTS, &message, kPriority, TRUE, 0);
  }
  if (pProjekt != nullptr && pProjekt->IsNetServer()) {
    QV_CTreiberCommandInfo message(pProjekt, cmd, driver.GetDriverId());
    // The outcome of this send is ignored: the server runs the command below whether or not the
    // partner was reached.
    pProjekt->SendeAnPartner(NETMODULE_DRIVERREQUESTS, &message, kPriority, 0);
  }
  return driver.ExecDrvCmd(cmd);
}

// ---- driver images ----

QV_CHoleTreiberabbild::QV_CHoleTreiberabbild(CProjekt* pProjekt, BYTE byCause, const CDriverIds* pIds)
    : QV_CNetSys(pProjekt), m_strComputer(QV_CAdviseCli::OwnComputerName()), m_byCause(byCause) {
  if (pIds == nullptr) return;
  m_pIds = std::make_unique<CDriverIds>();
  for (INT_PTR i = 0; i < pIds->GetSize(); ++i) m_pIds->Add(pIds->GetAt(i));
}

void QV_CHoleTreiberabbild::Serialize(CArchive& ar) {
  QV_CVersion version(kAbbildSubVersion, VersionOf(GetProjekt()));
  version.Serialize(ar);
  if (ar.IsStoring()) {
    // The byte keeps a null list apart from an empty one. Fill takes null as all drivers and an
    // empty list as none, so the difference has to survive the transfer.
    ar << m_strComputer << m_byCause << static_cast<BYTE>(m_pIds ? 1 : 0);
    if (!m_pIds) return;
    ar.WriteCount(static_cast<DWORD_PTR>(m_pIds->GetSize()));
    for (INT_PTR i = 0; i < m_pIds->GetSize(); ++i) ar << m_pIds->GetAt(i);
    return;
  }
  BYTE byHasIds = 0;
  ar >> m_strComputer >> m_byCause >> byHasIds;
  m_pIds.reset();
  if (byHasIds == 0) return;
  const DWORD_PTR nCount = ar.ReadCount();
  // The count comes from the archive, so the bytes it implies are asked for before the array is
  // sized by it: a count of 3 asks for 12 bytes. The product is formed in 64 bits.
  ar.RequireBytes(static_cast<ULONGLONG>(nCount) * sizeof(DWORD));
  // Filled apart and moved in at the end, so an exception while loading leaves m_pIds null and not
  // half filled.
  auto pIds = std::make_unique<CDriverIds>();
  pIds->SetSize(static_cast<INT_PTR>(nCount));
  for (DWORD_PTR i = 0; i < nCount; ++i) ar >> pIds->ElementAt(static_cast<INT_PTR>(i));
  m_pIds = std::move(pIds);
}

BOOL QV_CHoleTreiberabbild::Execute(CProjektRT* pProjekt) {
  if (pProjekt == nullptr) return TRUE;
  QV_CLiefereTreiberabbild answer(pProjekt, m_byCause);
  answer.Fill(*pProjekt, m_pIds.get());
  pProjekt->SendeDaten(m_strComputer, NETMODULE_PROJEKT, &answer, kPriority, TRUE, 0);
  return TRUE;
}

QV_CLiefereTreiberabbild::QV_CLiefereTreiberabbild(CProjekt* pProjekt, BYTE byCause)
    : QV_CNetSys(pProjekt), m_byCause(byCause) {}

void QV_CLiefereTreiberabbild::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << kAbbildAnswerWord << m_byCause;
  } else {
    // The word is skipped without a check, but it must stay in the layout because the storing side
    // puts it before the cause.
    WORD wIgnored = 0;
    ar >> wIgnored >> m_byCause;
  }
  m_images.Serialize(ar);
  m_infos.Serialize(ar);
}

// A null list means every driver, an empty list none. An id without a driver is logged and the
// others are still delivered.
void QV_CLiefereTreiberabbild::Fill(CProjektRT& projekt, const CDriverIds* pIds) {
  CVarVerw* pVerw = projekt.GetVarVerw();
  if (pVerw == nullptr) return;
  if (pIds == nullptr) {
    for (int i = 0; i < pVerw->GetTrbCount(); ++i) Add(*pVerw->GetTrbAt(i));
    return;
  }
  for (INT_PTR i = 0; i < pIds->GetSize(); ++i) {
    if (CTrb* pTrb = pVerw->GetTrb(pIds->GetAt(i)))
      Add(*pTrb);
    else
      LogMissingDriver(projekt, pIds->GetAt(i));
  }
}

// A driver named twice is taken once.
void QV_CLiefereTreiberabbild::Add(CTrb& driver) {
  const DWORD dwId = driver.GetDriverId();
  QV_CMemFile* pKnown = nullptr;
  // The lookup comes before the allocation because SetAt on a known id would replace the stored
  // pointer. If ReadImage fails, pImage frees the file and the id gets no entry.
  if (driver.IsExternalKind() && !m_images.Lookup(dwId, pKnown)) {
    auto pImage = std::make_unique<QV_CMemFile>(1024);
    if (driver.ReadImage(*pImage, m_byCause != 0 ? kImageCauseAlone : kImageCauseWithInfo))
      m_images.SetAt(dwId, pImage.release());
  }
  // Information travels just with cause 0, and as a copy, so the message does not share the object
  // held by the driver.
  CTrbInfo* pKnownInfo = nullptr;
  if (m_byCause == 0 && driver.GetTrbInfo() != nullptr && !m_infos.Lookup(dwId, pKnownInfo))
    m_infos.SetAt(dwId, new CTrbInfo(*driver.GetTrbInfo()));
}

BOOL QV_CLiefereTreiberabbild::Execute(CProjektRT* pProjekt) {
  if (pProjekt == nullptr) return TRUE;
  // Must be the same mapping as in Add, so that an image is written under the cause it was read
  // with: byte 0 gives 1, any other byte gives 4.
  const DWORD dwCause = m_byCause != 0 ? kImageCauseAlone : kImageCauseWithInfo;
  for (POSITION pos = m_images.GetStartPosition(); pos != nullptr;) {
    DWORD dwId = 0;
    QV_CMemFile* pImage = nullptr;
    m_images.GetNextAssoc(pos, dwId, pImage);
    if (CTrb* pTrb = FindTrb(pProjekt, dwId); pTrb != nullptr && pImage != nullptr) pTrb->WriteImage(*pImage, dwCause);
  }
  // Add collects no information for another cause, so the work ends here, and the connection list
  // is not told that the images have arrived.
  if (m_byCause != 0) return TRUE;
  for (POSITION pos = m_infos.GetStartPosition(); pos != nullptr;) {
    DWORD dwId = 0;
    CTrbInfo* pInfo = nullptr;
    m_infos.GetNextAssoc(pos, dwId, pInfo);
    if (CTrb* pTrb = FindTrb(pProjekt, dwId); pTrb != nullptr && pInfo != nullptr) pTrb->ApplyTrbInfo(*pInfo);
  }
  if (CVerbindungsListe* pListe = pProjekt->GetVerbindungsListe()) pListe->SetImagesReceived(TRUE);
  return TRUE;
}

// ---- a generic driver command ----

QV_CTreiberCommandInfo::QV_CTreiberCommandInfo(CProjekt* pProjekt, const CDrvCmd& cmd, DWORD dwTrbId)
    : QV_CNetSys(pProjekt), m_cmd(cmd), m_dwTrbId(dwTrbId) {}

void QV_CTreiberCommandInfo::Serialize(CArchive& ar) {
  QV_CVersion version(kCommandSubVersion, kCommandFromVersion, VersionOf(GetProjekt()));
  version.Serialize(ar);
  // The id is narrow just when the test for (6000, 2) holds and the one for (6200, 3) does not; in
  // all other cases it takes 32 bits. Both directions must come to the same choice, or the command
  // behind the id is read from the wrong place.
  SerializeDriverId(ar, m_dwTrbId, version.IstVersion(6200, 3) || !version.IstVersion(kCommandFromVersion, 2));
  if (version.IstVersion(kCommandFromVersion, 1))
    m_cmd.Serialize(ar);
  else
    m_cmd.SerializeStruct(ar);
}

BOOL QV_CTreiberCommandInfo::Execute(CProjektRT* pProjekt) {
  CTrb* pTrb = FindTrb(pProjekt, m_dwTrbId);
  if (pTrb == nullptr) return FALSE;
  // A standby runs the command directly. SendDriverCommand would route it once more by network
  // role instead of ending here.
  if (pProjekt->IsNetStandby())
    pTrb->ExecDrvCmd(m_cmd);
  else
    SendDriverCommand(*pTrb, m_cmd);
  return TRUE;
}

// ---- driver information ----

QV_CLiefereTreiberInfo::QV_CLiefereTreiberInfo(CProjekt* pProjekt, const CTrbInfo& info, DWORD dwTrbId)
    : QV_CNetSys(pProjekt), m_info(info), m_dwTrbId(dwTrbId) {}

void QV_CLiefereTreiberInfo::Serialize(CArchive& ar) {
  QV_CVersion version(kInfoSubVersion, VersionOf(GetProjekt()));
  version.Serialize(ar);
  SerializeDriverId(ar, m_dwTrbId, version.IstVersion(6210, 2));
  m_info.Serialize(ar);
}

BOOL QV_CLiefereTreiberInfo::Execute(CProjektRT* pProjekt) {
  CTrb* pTrb = FindTrb(pProjekt, m_dwTrbId);
  // Accepted just on a client that is not a standby; a server and a standby keep the information
  // they have.
  if (pTrb == nullptr || !pProjekt->IsNetClientSide() || pProjekt->IsNetStandby()) return FALSE;
  pTrb->SetTrbInfo(m_info);
  pTrb->ApplyTrbInfo(m_info);
  return TRUE;
}

QV_CHoleTreiberInfo::QV_CHoleTreiberInfo(CProjekt* pProjekt, DWORD dwTrbId)
    : QV_CNetSys(pProjekt), m_strComputer(QV_CAdviseCli::OwnComputerName()), m_dwTrbId(dwTrbId) {}

void QV_CHoleTreiberInfo::Serialize(CArchive& ar) {
  if (ar.IsStoring())
    ar << m_strComputer << m_dwTrbId;
  else
    ar >> m_strComputer >> m_dwTrbId;
}

BOOL QV_CHoleTreiberInfo::Execute(CProjektRT* pProjekt) {
  CTrb* pTrb = FindTrb(pProjekt, m_dwTrbId);
  // No answer is sent when the driver or its information is missing, or when this computer is not
  // the server.
  if (pTrb == nullptr || pTrb->GetTrbInfo() == nullptr || !pProjekt->IsNetServer()) return FALSE;
  QV_CLiefereTreiberInfo answer(pProjekt, *pTrb->GetTrbInfo(), m_dwTrbId);
  pProjekt->SendeDaten(m_strComputer, NETMODULE_DRIVERREQUESTS, &answer, kPriority, TRUE, 0);
  return TRUE;
}

// ---- driver requests ----

QV_CHoleRequest::QV_CHoleRequest() = default;

// The request object stays the caller's and must outlive this message; only a loaded message owns
// its object, through m_pOwnedRequest.
QV_CHoleRequest::QV_CHoleRequest(CProjekt* pProjekt, CObject* pRequest, DWORD dwTrbId, DWORD dwKind, DWORD dwNumber)
    : QV_CNetSys(pProjekt),
      m_strComputer(QV_CAdviseCli::OwnComputerName()),
      m_dwTrbId(dwTrbId),
      m_dwKind(dwKind),
      m_dwNumber(dwNumber),
      m_pRequest(pRequest) {}

QV_CHoleRequest::~QV_CHoleRequest() = default;

void QV_CHoleRequest::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    // The number goes before the kind, unlike in the constructor. Both are DWORDs, so a swap on
    // one side would raise no error but mix up their values.
    ar << m_strComputer << m_dwTrbId << m_dwNumber << m_dwKind;
    ar.WriteObject(m_pRequest);
    return;
  }
  ar >> m_strComputer >> m_dwTrbId >> m_dwNumber >> m_dwKind;
  m_pOwnedRequest.reset(ar.ReadOwnedObject(nullptr));
  m_pRequest = m_pOwnedRequest.get();
}

BOOL QV_CHoleRequest::Execute(CProjektRT* pProjekt) {
  CTrb* pTrb = FindTrb(pProjekt, m_dwTrbId);
  if (pTrb == nullptr || !pProjekt->IsNetServer()) return FALSE;
  // The answer takes ownership of the result. RequestLocal returns an error object for a driver it
  // cannot ask, so the client is answered at once and does not wait out its 30 seconds.
  QV_CLiefereRequest answer(pProjekt, pTrb->RequestLocal(m_dwKind, m_pRequest), m_dwTrbId, m_dwNumber);
  pProjekt->SendeDaten(m_strComputer, NETMODULE_DRIVERREQUESTS, &answer, kPriority, TRUE, 0);
  pProjekt->GetStatistik().CountReadRequest();
  GetApplicationStatistik().CountReadRequest();
  return TRUE;
}

QV_CLiefereRequest::QV_CLiefereRequest(CProjekt* pProjekt, CObject* pResult, DWORD dwTrbId, DWORD dwNumber)
    : QV_CNetSys(pProjekt), m_dwTrbId(dwTrbId), m_dwNumber(dwNumber), m_pResult(pResult) {}

void QV_CLiefereRequest::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_dwTrbId << m_dwNumber;
    ar.WriteObject(m_pResult.get());
    return;
  }
  ar >> m_dwTrbId >> m_dwNumber;
  m_pResult.reset(ar.ReadOwnedObject(nullptr));
}

BOOL QV_CLiefereRequest::Execute(CProjektRT* pProjekt) {
  CTrb* pTrb = FindTrb(pProjekt, m_dwTrbId);
  // Request numbers are counted per driver, so it takes the id and the number to find a request:
  // two drivers may both have a request 12 open.
  QV_CHoleRequest* pRequest = pTrb != nullptr ? pTrb->FindPendingRequest(m_dwNumber) : nullptr;
  // Ownership passes to the waiting request. If that has already given up and been removed, the
  // result stays here and is freed with the message.
  if (pRequest != nullptr) pRequest->SetResult(m_pResult.release());
  return TRUE;
}
