// The base of the runtime's network messages: a message knows its project and carries out its
// action on the receiving computer.
#pragma once

#include "platform/framework.h"
#include "vynor/Projekt/ProjektBase.h"

class CProjektRT;

class QV_CNetSys : public CObject {
  DECLARE_SERIAL(QV_CNetSys)

 public:
  explicit QV_CNetSys(CProjekt* pProjekt = nullptr);
  QV_CNetSys(const QV_CNetSys& other) : CObject() { Assign(&other); }
  QV_CNetSys& operator=(const QV_CNetSys& other) {
    Assign(&other);
    return *this;
  }
  ~QV_CNetSys() override = default;

  // Each derived class writes its own fields; the base writes nothing.
  void Serialize(CArchive&) override {}

  virtual void Assign(const QV_CNetSys* pOther);
  // The message's action on the receiving computer.
  virtual BOOL Execute(CProjektRT* pProjekt);

  void SetProjekt(CProjekt* pProjekt) { m_pProjekt.SetProjekt(pProjekt); }
  // The stored project, or the application's current one.
  CProjekt* GetProjekt() const;
  // The computer the message came from, as the network's envelope names it (not part of the
  // message's own data); empty for a message that did not come over the network.
  void SetSender(const CString& sender) { m_strSender = sender; }
  const CString& GetSender() const { return m_strSender; }

 private:
  CProjektPtr m_pProjekt;
  CString m_strSender;
};
