// The recipe messages of network module 8: a client's request for the recipes, the server's
// answer with the list, and the write of a changed list to the server (and from the server to
// its standby partner). A sent list message points to the sender's manager; a received one owns
// the manager it read.
#pragma once

#include <memory>

#include "vynor/Netz/NetSys.h"

class CRezepturVerw;

class QV_CRezepturAnfordern : public QV_CNetSys {
  DECLARE_SERIAL(QV_CRezepturAnfordern)

 public:
  QV_CRezepturAnfordern() = default;
  QV_CRezepturAnfordern(CProjekt* pProjekt, const CString& computer);

  // The requesting computer's name.
  void Serialize(CArchive& ar) override;
  // The server reloads its recipes and answers the requesting computer.
  BOOL Execute(CProjektRT* pProjekt) override;

  const CString& GetComputer() const { return m_strComputer; }

 private:
  CString m_strComputer;
};

// The common part of the two list messages.
class QV_CRezepturListe : public QV_CNetSys {
  DECLARE_DYNAMIC(QV_CRezepturListe)

 public:
  QV_CRezepturListe() = default;
  QV_CRezepturListe(CProjekt* pProjekt, CRezepturVerw* pVerw);
  ~QV_CRezepturListe() override;

  // The manager's record; loading builds a manager of its own for the context's project.
  void Serialize(CArchive& ar) override;

  CRezepturVerw* GetVerw() const { return m_pVerw; }
  BOOL IsOwner() const { return m_bOwner; }

 protected:
  // Empties the project's manager and copies the carried one into it; FALSE without manager.
  static BOOL TakeInto(CProjektRT* pProjekt, CRezepturVerw* pCarried, BOOL& bCopied);

 private:
  BYTE m_bOwner = 0;
  CRezepturVerw* m_pVerw = nullptr;
};

class QV_CRezepturSchicken : public QV_CRezepturListe {
  DECLARE_SERIAL(QV_CRezepturSchicken)

 public:
  using QV_CRezepturListe::QV_CRezepturListe;
  // The client takes the list and ends its wait.
  BOOL Execute(CProjektRT* pProjekt) override;
};

class QV_CRezepturSchreiben : public QV_CRezepturListe {
  DECLARE_SERIAL(QV_CRezepturSchreiben)

 public:
  using QV_CRezepturListe::QV_CRezepturListe;
  // The server (or standby) takes the list and saves it; a redundant server passes it on.
  BOOL Execute(CProjektRT* pProjekt) override;
};
