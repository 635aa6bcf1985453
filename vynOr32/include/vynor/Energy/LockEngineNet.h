// The lock map on the runtime network (module 8): a client or standby asks the server for it
// (QV_CLockEngineRequest), the server answers with its map and the request's counter
// (QV_CLockEngineSend), and a changed map goes to the server, or from the server to its standby
// partner (QV_CLockEngineWrite).
#pragma once

#include <memory>

#include "vynor/Energy/LockEngine.h"
#include "vynor/Netz/NetSys.h"

class QV_CVersion;

class QV_CLockEngineRequest : public QV_CNetSys {
  DECLARE_SERIAL(QV_CLockEngineRequest)

 public:
  QV_CLockEngineRequest() = default;
  QV_CLockEngineRequest(CProjekt* pProjekt, const CString& computer, DWORD dwCounter)
      : QV_CNetSys(pProjekt), m_strComputer(computer), m_dwCounter(dwCounter) {}

  // Tag 2, the asking computer, the counter (from 6220.2; an older body gives 0).
  void Serialize(CArchive& ar) override;
  // Reads the file afresh and answers the asking computer with the map.
  BOOL Execute(CProjektRT* pProjekt) override;

  const CString& GetComputer() const { return m_strComputer; }
  DWORD GetCounter() const { return m_dwCounter; }

 private:
  CString m_strComputer;
  DWORD m_dwCounter = 0;
};

// A message that carries a whole map: a sent one refers to the sender's engine, a received one
// owns the engine it read.
class QV_CLockEngineCarrier : public QV_CNetSys {
 public:
  QV_CLockEngineCarrier() = default;
  QV_CLockEngineCarrier(CProjekt* pProjekt, CLockEngine* pEngine) : QV_CNetSys(pProjekt), m_pEngine(pEngine) {}

  CLockEngine* GetEngine() const { return m_pEngine; }

 protected:
  // The tag of the sub-version, then the engine's record (read into an engine of its own); the
  // tag written or read.
  QV_CVersion SerializeEngine(CArchive& ar, WORD wSubVersion);

 private:
  std::unique_ptr<CLockEngine> m_pOwned;
  CLockEngine* m_pEngine = nullptr;
};

class QV_CLockEngineSend : public QV_CLockEngineCarrier {
  DECLARE_SERIAL(QV_CLockEngineSend)

 public:
  QV_CLockEngineSend() = default;
  QV_CLockEngineSend(CProjekt* pProjekt, CLockEngine* pEngine, DWORD dwCounter)
      : QV_CLockEngineCarrier(pProjekt, pEngine), m_dwCounter(dwCounter) {}

  // Tag 2, the map, the counter (from 6220.2; an older body takes the receiving engine's).
  void Serialize(CArchive& ar) override;
  // The map becomes the engine's when the counter is its current one.
  BOOL Execute(CProjektRT* pProjekt) override;

  DWORD GetCounter() const { return m_dwCounter; }

 private:
  DWORD m_dwCounter = 0;
};

class QV_CLockEngineWrite : public QV_CLockEngineCarrier {
  DECLARE_SERIAL(QV_CLockEngineWrite)

 public:
  using QV_CLockEngineCarrier::QV_CLockEngineCarrier;

  // Tag 1, the map.
  void Serialize(CArchive& ar) override;
  // From a computer the network knows: the map replaces the engine's and is saved.
  BOOL Execute(CProjektRT* pProjekt) override;
};
