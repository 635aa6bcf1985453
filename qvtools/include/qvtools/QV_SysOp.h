// System-operation requests: small serialisable objects that each ask for one privileged
// operation of the operating system. The caller fills a request through its public operation,
// which runs it and returns its result. Every request writes and reads itself behind a version
// tag, so that it could be carried to an admin service and back; here every request is carried
// out locally, in the calling thread.
//
// Stored form of every request: the version tag (the class's sub-version, the project version
// of the archive's serialization context), then the class's fields, little-endian.
#pragma once

#include "platform/framework.h"
#include "qvtools/QV_Version.h"

class CAdminFunctionClient : public CObject {
  DECLARE_SERIAL(CAdminFunctionClient)

 public:
  CAdminFunctionClient() = default;
  ~CAdminFunctionClient() override = default;

  void Serialize(CArchive& ar) override;
  // Runs the request; the flag is not used.
  virtual bool Execute(bool bFlag);
  // Copies the request's fields from another request of the same class.
  virtual void Assign(const CAdminFunctionClient* pSource);

 protected:
  // Carries the operation out and stores its result in the request.
  virtual void DoExecute();
};

// Field helpers of the requests' stored forms: each writes or reads, as the archive does.
namespace vyn {
// The version tag with the sub-version and the project version of the archive's context.
QV_CVersion SerializeTag(CArchive& ar, WORD wSubVersion);
// A block copied byte for byte; reading short of it is the end-of-file archive error.
void SerializeRaw(CArchive& ar, BYTE* pBytes, UINT nCount);
void SerializeField(CArchive& ar, CString& text);
void SerializeField(CArchive& ar, DWORD& value);
void SerializeField(CArchive& ar, LONG& value);
void SerializeField(CArchive& ar, bool& value);  // one byte, 0 or 1
}  // namespace vyn

// The admin service's status record; the status query writes only its first field.
struct _VYNADMINSRV_STATUS {
  DWORD dwElapsedMs;
};

class CAF_SetSystemTime : public CAdminFunctionClient {
  DECLARE_SERIAL(CAF_SetSystemTime)

 public:
  CAF_SetSystemTime() = default;
  CAF_SetSystemTime(const CAF_SetSystemTime& other) : CAdminFunctionClient() { Assign(&other); }
  CAF_SetSystemTime& operator=(const CAF_SetSystemTime& other);
  ~CAF_SetSystemTime() override = default;

  // Sets the system clock (universal time). The platform layer moves its clock offset; the
  // machine's clock changes only when the layer's clock hook is configured to do so.
  virtual BOOL SetSystemTime(const SYSTEMTIME* pTime);

  void Serialize(CArchive& ar) override;
  void Assign(const CAdminFunctionClient* pSource) override;
  const SYSTEMTIME& GetTime() const { return m_time; }
  BOOL GetResult() const { return m_bResult; }

 protected:
  void DoExecute() override;
  virtual void OnTCPFailure() {}

 private:
  SYSTEMTIME m_time{};
  BOOL m_bResult = FALSE;
};

class CAF_QueryServerStatus : public CAdminFunctionClient {
  DECLARE_SERIAL(CAF_QueryServerStatus)

 public:
  CAF_QueryServerStatus() = default;
  CAF_QueryServerStatus(const CAF_QueryServerStatus& other) : CAdminFunctionClient() { Assign(&other); }
  CAF_QueryServerStatus& operator=(const CAF_QueryServerStatus& other);
  ~CAF_QueryServerStatus() override = default;

  // True (the requests run locally); writes the milliseconds the query took.
  virtual BOOL QueryServerStatus(_VYNADMINSRV_STATUS* pStatus);

  void Serialize(CArchive& ar) override;
  void Assign(const CAdminFunctionClient* pSource) override;
  BOOL GetStatus() const { return m_bStatus; }

 protected:
  void DoExecute() override { m_bStatus = TRUE; }
  virtual void OnTCPFailure() { m_bStatus = FALSE; }

 private:
  BOOL m_bStatus = FALSE;
};

class CAF_ManageService : public CAdminFunctionClient {
  DECLARE_SERIAL(CAF_ManageService)

 public:
  enum msMode : DWORD { msStart = 0, msStop = 1 };

  CAF_ManageService() = default;
  CAF_ManageService(const CAF_ManageService& other) : CAdminFunctionClient() { Assign(&other); }
  CAF_ManageService& operator=(const CAF_ManageService& other);
  ~CAF_ManageService() override = default;

  // No services are managed on this system: the result stays as it was (FALSE when new).
  virtual BOOL ManageService(const CString& strServiceName, msMode mode);

  void Serialize(CArchive& ar) override;
  void Assign(const CAdminFunctionClient* pSource) override;
  const CString& GetServiceName() const { return m_strServiceName; }
  msMode GetMode() const { return m_mode; }
  BOOL GetResult() const { return m_bResult; }

 protected:
  void DoExecute() override;
  virtual void DoExecuteStart() {}
  virtual void DoExecuteStop() {}
  virtual void OnTCPFailure() {}

 private:
  CString m_strServiceName;
  msMode m_mode = msStart;
  BOOL m_bResult = FALSE;
};
