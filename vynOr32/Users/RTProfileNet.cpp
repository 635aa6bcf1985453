/*
 * Carries profile operations between client and server as a request and an answer that serialize
 * and execute themselves. A request runs on the server, calls the profile manager according to its
 * operation code and sends the result back to the host named in m_strSource. The answer runs on
 * the client and hands its contents to the manager that is waiting for them. Storing and loading
 * sit side by side in the same methods, and both branches must keep the same field order.
 */
#include "vynor/Users/RTProfileNet.h"

#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/Netz/NetModule.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Users/RTProfileManager.h"

IMPLEMENT_SERIAL(QV_CRTPRequest, QV_CNetSys, 0)
IMPLEMENT_SERIAL(QV_CRTPAnswer, QV_CNetSys, 0)

namespace {

constexpr WORD kSubVersion = 1;
constexpr int kPriority = 1;
// A file entry: three times, the size, the attribute and a spare byte, the name.
constexpr UINT kNameChars = MAX_PATH;
// With MAX_PATH at 260 an entry takes 16 + 2 + 520 = 538 bytes.
constexpr ULONGLONG kFileEntryBytes = 4 * 4 + 2 + kNameChars * 2;

void Tag(CArchive& ar, CProjekt* pProjekt) {
  QV_CVersion version(kSubVersion, pProjekt != nullptr ? pProjekt->GetVersion() : 0);
  version.Serialize(ar);
}

// A received message belongs to the project whose archive reads it.
void TakeContextProjekt(CArchive& ar, QV_CNetSys& message) {
  const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar);
  if (pContext != nullptr && pContext->GetProjekt() != nullptr) message.SetProjekt(pContext->GetProjekt());
}

void SerializeFlag(CArchive& ar, BOOL& bFlag) {
  if (ar.IsStoring()) {
    ar << static_cast<BYTE>(bFlag ? 1 : 0);
  } else {
    BYTE by = 0;
    ar >> by;
    // A flag travels as one byte, and any nonzero value reads back as TRUE.
    bFlag = by != 0;
  }
}

void StoreFile(CArchive& ar, const CFileStatus& status) {
  for (const CTime* pTime : {&status.m_ctime, &status.m_mtime, &status.m_atime})
    ar << static_cast<DWORD>(pTime->GetTime());
  // The entry has room for the low part of the size only.
  ar << static_cast<DWORD>(status.m_size) << status.m_attribute << static_cast<BYTE>(0);
  // The full array is sent however short the name is, which keeps each entry at the fixed size
  // that SerializeFiles counts on.
  for (UINT i = 0; i < kNameChars; ++i) ar << static_cast<WORD>(status.m_szFullName[i]);
}

void LoadFile(CArchive& ar, CFileStatus& status) {
  for (CTime* pTime : {&status.m_ctime, &status.m_mtime, &status.m_atime}) {
    DWORD dwTime = 0;
    ar >> dwTime;
    *pTime = CTime(static_cast<LONGLONG>(dwTime));
  }
  DWORD dwSize = 0;
  BYTE bySpare = 0;
  ar >> dwSize >> status.m_attribute >> bySpare;
  status.m_size = dwSize;
  for (UINT i = 0; i < kNameChars; ++i) {
    WORD wChar = 0;
    ar >> wChar;
    status.m_szFullName[i] = static_cast<TCHAR>(wChar);
  }
  // Ends the name even if the received characters contain no zero.
  status.m_szFullName[kNameChars - 1] = 0;
}

void SerializeFiles(CArchive& ar, CLstFileStatus& files) {
  if (ar.IsStoring()) {
    ar << static_cast<DWORD>(files.GetCount());
    for (POSITION pos = files.GetHeadPosition(); pos != nullptr;)
      StoreFile(ar, *static_cast<const CFileStatus*>(files.GetNext(pos)));
    return;
  }
  DWORD dwCount = 0;
  ar >> dwCount;
  // kFileEntryBytes is 64 bits wide, so the product cannot wrap for any DWORD count. Two entries
  // need 1076 bytes.
  ar.RequireBytes(dwCount * kFileEntryBytes);
  for (; dwCount > 0; --dwCount) {
    auto* pStatus = new CFileStatus;
    // Joins the list before it is filled, so the pointer is not lost if reading throws.
    files.AddTail(pStatus);
    LoadFile(ar, *pStatus);
  }
}

void SerializeStrings(CArchive& ar, CStringList& strings) {
  if (ar.IsStoring()) {
    ar.WriteCount(strings.GetCount());
    for (POSITION pos = strings.GetHeadPosition(); pos != nullptr;) ar << strings.GetNext(pos);
    return;
  }
  DWORD_PTR nCount = ar.ReadCount();
  // Each string takes at least its length byte.
  ar.RequireBytes(nCount);
  for (; nCount > 0; --nCount) {
    CString text;
    ar >> text;
    strings.AddTail(text);
  }
}

}  // namespace

// ---- the request ----

QV_CRTPRequest::QV_CRTPRequest(CProjekt* pProjekt, BYTE byOperation, const CString& user, const CString& name,
                               const CString& secondName)
    : QV_CNetSys(pProjekt), m_byOperation(byOperation), m_strUser(user), m_strName(name), m_strSecondName(secondName) {}

void QV_CRTPRequest::Serialize(CArchive& ar) {
  // Tag takes the version from the project, so the project has to be set first.
  if (ar.IsLoading()) TakeContextProjekt(ar, *this);
  Tag(ar, GetProjekt());
  SerializePictureDataList(ar, m_content);
  SerializeFlag(ar, m_bLocal);
  if (ar.IsStoring()) {
    ar << m_byOperation << m_strSource << m_strUser << m_strName << m_strSecondName;
  } else {
    ar >> m_byOperation >> m_strSource >> m_strUser >> m_strName >> m_strSecondName;
  }
}

BOOL QV_CRTPRequest::Execute(CProjektRT* pProjekt) {
  if (pProjekt == nullptr) return FALSE;
  // Requests go to the server; only its standby runs the ones it passes on.
  if (!pProjekt->IsNetServer() && !(m_bLocal && pProjekt->IsStandbyServer())) return FALSE;
  CRTProfileManager* pManager = pProjekt->GetProfileManager();
  if (pManager == nullptr) return FALSE;
  QV_CRTPAnswer answer(pProjekt);
  switch (m_byOperation) {
    // The two listing operations fill their lists and leave m_bResult as it was constructed.
    case RTP_OP_USERS: {
      int nLevel = 0;
      pManager->GetProfileUsers(m_strUser, answer.m_users, nLevel);
      answer.m_nLevel = nLevel;
      break;
    }
    case RTP_OP_PROFILES:
      pManager->GetProfiles(m_strUser, answer.m_files);
      break;
    case RTP_OP_SAVE:
      // SaveProfile empties m_content; it moves the records into a request of its own, which can
      // then go on to the partner.
      answer.m_bResult = pManager->SaveProfile(m_strUser, m_strName, &m_content, m_bLocal);
      break;
    case RTP_OP_READ:
      answer.m_bResult = pManager->ReadProfile(m_strUser, m_strName, answer.m_profile);
      break;
    case RTP_OP_RENAME:
      answer.m_bResult = pManager->RenameProfile(m_strUser, m_strName, m_strSecondName, m_bLocal);
      break;
    case RTP_OP_DELETE:
      answer.m_bResult = pManager->DeleteProfile(m_strUser, m_strName, m_bLocal);
      break;
    case RTP_OP_COPY_TO_SYSTEM:
      answer.m_bResult = pManager->CopyProfileToSystem(m_strUser, m_strName, m_strSecondName, m_bLocal);
      break;
    // On the server an unknown code still gets an answer, so the client need not wait for its
    // time-out.
    default:
      break;
  }
  // A standby that ran a forwarded request answers nobody.
  if (!pProjekt->IsNetServer()) return TRUE;
  const BOOL bSent = pProjekt->SendeDaten(m_strSource, NETMODULE_PROJEKT, &answer, kPriority, TRUE, 0);
  // Success needs both an answer that was sent and an operation that worked.
  return bSent && answer.m_bResult;
}

// ---- the answer ----

void QV_CRTPAnswer::Serialize(CArchive& ar) {
  if (ar.IsLoading()) TakeContextProjekt(ar, *this);
  Tag(ar, GetProjekt());
  SerializeStrings(ar, m_users);
  SerializePictureDataList(ar, m_profile);
  SerializeFlag(ar, m_bResult);
  if (ar.IsStoring())
    ar << m_nLevel;
  else
    ar >> m_nLevel;
  SerializeFiles(ar, m_files);
}

BOOL QV_CRTPAnswer::Execute(CProjektRT* pProjekt) {
  if (pProjekt == nullptr || !pProjekt->IsNetClientSide()) return FALSE;
  CRTProfileManager* pManager = pProjekt->GetProfileManager();
  // When the wait has already ended, for instance by time-out, the answer is refused and its
  // contents stay unused.
  if (pManager == nullptr || !pManager->IsWaiting()) return FALSE;
  // TakeAnswer empties the lists of this object, so their contents cannot be read from it
  // afterwards.
  pManager->TakeAnswer(*this);
  return TRUE;
}
