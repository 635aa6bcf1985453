// The file comparison messages: the times of one file, which the receiver stamps on its own
// copy so that both computers show the file alike, and a standby's notice that its online-data
// compare begins or ends.
#pragma once

#include "platform/framework.h"
#include "vynor/Netz/NetSys.h"

class QV_CDateiStatus : public QV_CNetSys {
  DECLARE_SERIAL(QV_CDateiStatus)

 public:
  QV_CDateiStatus() = default;
  explicit QV_CDateiStatus(CProjekt* pProjekt) : QV_CNetSys(pProjekt) {}
  QV_CDateiStatus(CProjektRT* pProjekt, LPCWSTR pszFileName);

  // The version tag, the name, then both times in the old time form.
  void Serialize(CArchive& ar) override;
  void Assign(const QV_CNetSys* pOther) override;
  // Stamps the receiver's file with the carried times; TRUE also when it is missing or its
  // name leaves the data folder.
  BOOL Execute(CProjektRT* pProjekt) override;

  // Takes the times of the file in the project's data folder; FALSE, the times unchanged,
  // when the file cannot be read.
  BOOL SetFile(LPCWSTR pszFileName);

  const CString& GetFileName() const { return m_strFileName; }
  const CTime& GetCreated() const { return m_created; }
  const CTime& GetModified() const { return m_modified; }
  void SetTimes(const CTime& created, const CTime& modified) {
    m_created = created;
    m_modified = modified;
  }

 private:
  CString m_strFileName;
  CTime m_created;
  CTime m_modified;
};

class QV_CDateiAbgleich : public QV_CNetSys {
  DECLARE_SERIAL(QV_CDateiAbgleich)

 public:
  QV_CDateiAbgleich() = default;
  QV_CDateiAbgleich(CProjekt* pProjekt, INT nBegin) : QV_CNetSys(pProjekt), m_nBegin(nBegin) {}

  // The begin flag alone.
  void Serialize(CArchive& ar) override;
  // Mirrors the standby's connection status on the server (5 comparing, 1 running); at the
  // end the server sets its connections up again. FALSE without a network state machine.
  BOOL Execute(CProjektRT* pProjekt) override;

  INT GetBegin() const { return m_nBegin; }

 private:
  INT m_nBegin = 1;
};
