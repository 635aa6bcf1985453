// A function handed on to the computers that must run it (network module 8): a client or the
// standby hands it to the server, the server to its clients or its standby partner, each as the
// function's execution flags say.
#pragma once

#include "vynor/Netz/NetSys.h"

class QV_CNetFkt : public QV_CNetSys {
  DECLARE_SERIAL(QV_CNetFkt)

 public:
  // Sent by a non-server exactly when the project is not the server.
  explicit QV_CNetFkt(CProjekt* pProjekt = nullptr, DWORD dwFktNr = 0, SHORT nParameter = 0);

  // Sent by a non-server (int), the function number, the parameter.
  void Serialize(CArchive& ar) override;
  // Queues the function where its flags and this computer's role say, and the server hands
  // it on; FALSE for a function number the project does not know.
  BOOL Execute(CProjektRT* pProjekt) override;

  BOOL IsVonNichtServer() const { return m_nVonNichtServer != 0; }
  DWORD GetFktNr() const { return m_dwFktNr; }
  SHORT GetParameter() const { return m_nParameter; }

 private:
  int m_nVonNichtServer = 0;
  DWORD m_dwFktNr = 0;
  SHORT m_nParameter = 0;
};
