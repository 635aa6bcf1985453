// The drivers on the runtime network: only the server talks to the controllers, and clients and
// the standby see its drivers through these messages: driver images and information
// (QV_CHoleTreiberabbild / QV_CLiefereTreiberabbild, module 8), a generic driver command for the
// server's driver (QV_CTreiberCommandInfo), a driver's information (QV_CHoleTreiberInfo /
// QV_CLiefereTreiberInfo) and a synchronous driver request (QV_CHoleRequest / QV_CLiefereRequest,
// module 7). Each is executed with the receiving project.
#pragma once

#include <memory>

#include "platform/framework.h"
#include "qvtools/DrvCmdGeneric.h"
#include "qvtools/QV_Map.h"
#include "qvtools/QV_MemFile.h"
#include "qvtools/TrbInfo.h"
#include "vynor/Netz/NetSys.h"

class CTrb;

using CDriverIds = CArray<DWORD, DWORD>;

// Deletes an object that came over the network together with what it holds.
struct CReceivedObjectDelete {
  void operator()(CObject* pObject) const;
};
using CReceivedObject = std::unique_ptr<CObject, CReceivedObjectDelete>;
using CDriverImages = QV_CMap<DWORD, DWORD, QV_CMemFile*, QV_CMemFile*, QV_CMemFile>;
using CDriverInfos = QV_CMap<DWORD, DWORD, CTrbInfo*, CTrbInfo*, CTrbInfo>;

// A client's or the standby's request for the server's driver images: of every driver, or of
// the drivers named. Cause flag 0: the images of cause 1 and the driver information; 1: the
// images of cause 4 only.
class QV_CHoleTreiberabbild : public QV_CNetSys {
  DECLARE_SERIAL(QV_CHoleTreiberabbild)

 public:
  // The computer is this computer's own name; the ids are copied (none: every driver).
  explicit QV_CHoleTreiberabbild(CProjekt* pProjekt = nullptr, BYTE byCause = 0, const CDriverIds* pIds = nullptr);

  // Version tag 1, computer, cause flag, whether ids follow, the ids.
  void Serialize(CArchive& ar) override;
  // On the server: answers the computer with the images.
  BOOL Execute(CProjektRT* pProjekt) override;

  const CString& GetComputer() const { return m_strComputer; }
  BYTE GetCause() const { return m_byCause; }
  const CDriverIds* GetIds() const { return m_pIds.get(); }

 private:
  CString m_strComputer;
  std::unique_ptr<CDriverIds> m_pIds;
  BYTE m_byCause = 0;
};

class QV_CLiefereTreiberabbild : public QV_CNetSys {
  DECLARE_SERIAL(QV_CLiefereTreiberabbild)

 public:
  explicit QV_CLiefereTreiberabbild(CProjekt* pProjekt = nullptr, BYTE byCause = 0);

  // WORD 2, cause flag, the images and the driver information by driver id.
  void Serialize(CArchive& ar) override;
  // On the asking computer: the drivers take their images back, and with cause flag 0 their
  // information; the connection list notes that the images came.
  BOOL Execute(CProjektRT* pProjekt) override;

  // The images of the project's external drivers (all, or those of the ids), with cause flag 0
  // also the information of every driver that holds some. An id without driver is logged.
  void Fill(CProjektRT& projekt, const CDriverIds* pIds);
  CDriverImages& GetImages() { return m_images; }
  CDriverInfos& GetInfos() { return m_infos; }
  BYTE GetCause() const { return m_byCause; }

 private:
  void Add(CTrb& driver);

  BYTE m_byCause = 0;
  CDriverImages m_images{true, 10, RUNTIME_CLASS(QV_CMemFile)};
  CDriverInfos m_infos{true, 10, RUNTIME_CLASS(CTrbInfo)};
};

// A generic driver command for the server's driver (and the server's partner's).
class QV_CTreiberCommandInfo : public QV_CNetSys {
  DECLARE_SERIAL(QV_CTreiberCommandInfo)

 public:
  QV_CTreiberCommandInfo() = default;
  // A copy of the command.
  QV_CTreiberCommandInfo(CProjekt* pProjekt, const CDrvCmd& cmd, DWORD dwTrbId);

  // From 6000 the version tag 3, the driver id (a WORD from 6000.2 until 6200.3) and the
  // command's own form; before, the id and the command's older structure.
  void Serialize(CArchive& ar) override;
  // The standby executes the command at its driver; any other computer routes it by its role.
  BOOL Execute(CProjektRT* pProjekt) override;

  const CDrvCmd& GetCmd() const { return m_cmd; }
  DWORD GetTrbId() const { return m_dwTrbId; }

 private:
  CDrvCmd m_cmd;
  DWORD m_dwTrbId = 0;
};

// A driver's information for the clients.
class QV_CLiefereTreiberInfo : public QV_CNetSys {
  DECLARE_SERIAL(QV_CLiefereTreiberInfo)

 public:
  QV_CLiefereTreiberInfo() = default;
  QV_CLiefereTreiberInfo(CProjekt* pProjekt, const CTrbInfo& info, DWORD dwTrbId);

  // Version tag 2, the driver id (a WORD before 6210.2), the information.
  void Serialize(CArchive& ar) override;
  // On a client: the driver takes the information and applies it.
  BOOL Execute(CProjektRT* pProjekt) override;

  const CTrbInfo& GetInfo() const { return m_info; }
  DWORD GetTrbId() const { return m_dwTrbId; }

 private:
  CTrbInfo m_info;
  DWORD m_dwTrbId = 0;
};

// A client's request for a driver's information.
class QV_CHoleTreiberInfo : public QV_CNetSys {
  DECLARE_SERIAL(QV_CHoleTreiberInfo)

 public:
  // The computer is this computer's own name.
  explicit QV_CHoleTreiberInfo(CProjekt* pProjekt = nullptr, DWORD dwTrbId = 0);

  // Computer, driver id; no version tag.
  void Serialize(CArchive& ar) override;
  // On the server: answers with the driver's information.
  BOOL Execute(CProjektRT* pProjekt) override;

  const CString& GetComputer() const { return m_strComputer; }
  DWORD GetTrbId() const { return m_dwTrbId; }

 private:
  CString m_strComputer;
  DWORD m_dwTrbId = 0;
};

// A synchronous driver request for the server's driver. On the asking computer it is itself the
// pending request that the answer fills.
class QV_CHoleRequest : public QV_CNetSys {
  DECLARE_SERIAL(QV_CHoleRequest)

 public:
  // Owns what it reads.
  QV_CHoleRequest();
  // Refers to the request object, which stays the caller's; the computer is this computer's.
  QV_CHoleRequest(CProjekt* pProjekt, CObject* pRequest, DWORD dwTrbId, DWORD dwKind, DWORD dwNumber);
  ~QV_CHoleRequest() override;

  // Computer, driver id, request number, request kind, the request object.
  void Serialize(CArchive& ar) override;
  // On the server: runs the request at its driver and answers the computer.
  BOOL Execute(CProjektRT* pProjekt) override;

  BOOL HasResult() const { return m_pResult != nullptr; }
  // The caller owns the result; the field is empty again.
  CObject* DetachResult() { return m_pResult.release(); }
  // Takes the result over, replacing (deleting) one stored before.
  void SetResult(CObject* pResult) { m_pResult.reset(pResult); }

  const CString& GetComputer() const { return m_strComputer; }
  DWORD GetTrbId() const { return m_dwTrbId; }
  DWORD GetKind() const { return m_dwKind; }
  DWORD GetNumber() const { return m_dwNumber; }
  CObject* GetRequest() const { return m_pRequest; }

 private:
  CString m_strComputer;
  DWORD m_dwTrbId = 0;
  DWORD m_dwKind = 0;
  DWORD m_dwNumber = 0;
  CObject* m_pRequest = nullptr;
  CReceivedObject m_pOwnedRequest;
  CReceivedObject m_pResult;
};

// The server's answer to a driver request.
class QV_CLiefereRequest : public QV_CNetSys {
  DECLARE_SERIAL(QV_CLiefereRequest)

 public:
  QV_CLiefereRequest() = default;
  // Takes the result over.
  QV_CLiefereRequest(CProjekt* pProjekt, CObject* pResult, DWORD dwTrbId, DWORD dwNumber);

  // Driver id, request number, the result object.
  void Serialize(CArchive& ar) override;
  // On the asking computer: the pending request of that number takes the result; TRUE always.
  BOOL Execute(CProjektRT* pProjekt) override;

  DWORD GetTrbId() const { return m_dwTrbId; }
  DWORD GetNumber() const { return m_dwNumber; }
  CObject* GetResult() const { return m_pResult.get(); }

 private:
  DWORD m_dwTrbId = 0;
  DWORD m_dwNumber = 0;
  CReceivedObject m_pResult;
};
