// The user list on the runtime network (module 8): the server's password.cmp is the one list of
// the network. A client or standby asks for it (QV_CUserListeAnfordern), the server answers with
// its list (QV_CUserListeSchicken), and a computer that changed the list sends it to the server
// to be written (QV_CUserListeSchreiben), which a redundant server passes on to its partner.
#pragma once

#include <memory>

#include "vynor/Netz/NetSys.h"

class CUserListe;

class QV_CUserListeAnfordern : public QV_CNetSys {
  DECLARE_SERIAL(QV_CUserListeAnfordern)

 public:
  QV_CUserListeAnfordern() = default;
  QV_CUserListeAnfordern(CProjekt* pProjekt, const CString& requester);

  // Tag 1 (from 5600), the requester.
  void Serialize(CArchive& ar) override;
  // Reloads password.cmp and answers the requester with it.
  BOOL Execute(CProjektRT* pProjekt) override;

  const CString& GetRequester() const { return m_strRequester; }

 private:
  CString m_strRequester;
};

// The two messages that carry a whole list: a sent one refers to the sender's list, a received
// one owns the list it read.
class QV_CUserListeTraeger : public QV_CNetSys {
 public:
  QV_CUserListeTraeger() = default;
  QV_CUserListeTraeger(CProjekt* pProjekt, CUserListe* pListe);
  ~QV_CUserListeTraeger() override;

  // Tag 1 (from 5600), then the list in the layout of password.cmp's body.
  void Serialize(CArchive& ar) override;
  CUserListe* GetListe() const { return m_pListe; }

 protected:
  // The project's list takes the received one over; FALSE when it has none or the copy fails.
  BOOL TakeInto(CProjektRT* pProjekt);

 private:
  std::unique_ptr<CUserListe> m_pOwned;
  CUserListe* m_pListe = nullptr;
};

class QV_CUserListeSchicken : public QV_CUserListeTraeger {
  DECLARE_SERIAL(QV_CUserListeSchicken)

 public:
  using QV_CUserListeTraeger::QV_CUserListeTraeger;
  // The project's list becomes the server's; the waiting request ends.
  BOOL Execute(CProjektRT* pProjekt) override;
};

class QV_CUserListeSchreiben : public QV_CUserListeTraeger {
  DECLARE_SERIAL(QV_CUserListeSchreiben)

 public:
  using QV_CUserListeTraeger::QV_CUserListeTraeger;
  // The project's list becomes the sent one and is saved; a redundant server passes it on.
  BOOL Execute(CProjektRT* pProjekt) override;
};
