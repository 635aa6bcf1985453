// The runtime profiles on the runtime network (module 8): a project that depends on a server
// sends every profile operation to the server as QV_CRTPRequest; the server runs it on its own
// files and answers the requester with QV_CRTPAnswer. The same request, flagged to run locally,
// carries a server's profile changes to its standby.
#pragma once

#include "platform/framework.h"
#include "qvtools/QV_FileSearchRecord.h"
#include "vynor/Netz/NetSys.h"
#include "vynor/Users/PictureData.h"

enum : BYTE {
  RTP_OP_USERS = 1,
  RTP_OP_PROFILES = 2,
  RTP_OP_SAVE = 3,
  RTP_OP_READ = 4,
  RTP_OP_RENAME = 5,
  RTP_OP_DELETE = 6,
  RTP_OP_COPY_TO_SYSTEM = 7,
};

class QV_CRTPRequest : public QV_CNetSys {
  DECLARE_SERIAL(QV_CRTPRequest)

 public:
  QV_CRTPRequest() = default;
  QV_CRTPRequest(CProjekt* pProjekt, BYTE byOperation, const CString& user, const CString& name = CString(),
                 const CString& secondName = CString());

  // Tag 1, the content, execute locally, the operation, then source computer, user, name and
  // second name.
  void Serialize(CArchive& ar) override;
  // Runs the operation on the receiving project's profiles, when that is the server or, for a
  // request to run locally, the standby; a server answers the source computer. TRUE only when
  // a server's answer went out and the operation succeeded.
  BOOL Execute(CProjektRT* pProjekt) override;

  BOOL m_bLocal = FALSE;
  BYTE m_byOperation = 0;
  CString m_strSource;
  CString m_strUser;
  CString m_strName;
  CString m_strSecondName;
  CPictureDataList m_content;
};

class QV_CRTPAnswer : public QV_CNetSys {
  DECLARE_SERIAL(QV_CRTPAnswer)

 public:
  QV_CRTPAnswer() = default;
  explicit QV_CRTPAnswer(CProjekt* pProjekt) : QV_CNetSys(pProjekt) {}

  // Tag 1, the users, the profile, result, level, then the files.
  void Serialize(CArchive& ar) override;
  // A client's waiting profile manager takes the answer over; dropped otherwise.
  BOOL Execute(CProjektRT* pProjekt) override;

  BOOL m_bResult = TRUE;
  LONG m_nLevel = 0;
  CStringList m_users;
  CLstFileStatus m_files;
  CPictureDataList m_profile;
};
