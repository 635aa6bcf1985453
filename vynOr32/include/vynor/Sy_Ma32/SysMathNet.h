// The messages of network module 9, between the system, math and internal drivers of one
// project on server, standby and clients: single system or internal values (QV_CNetSyMa with
// a QV_CSystemVarWert), a client's or standby's request of the initial values and their answer,
// and a standby's request of the math driver's formula state and its answer. Each is executed
// with the receiving project's system and math driver object.
#pragma once

#include "platform/framework.h"
#include "qvtools/QV_MemFile.h"
#include "qvtools/QV_ObList.h"
#include "qvtools/QV_Variant.h"

class CSysMathGlobal;
class CSysVar;

// One system or internal variable's value, status and time stamp.
class QV_CSystemVarWert : public CObject {
  DECLARE_SERIAL(QV_CSystemVarWert)

 public:
  QV_CSystemVarWert() = default;
  QV_CSystemVarWert(DWORD dwVarId, const QV_CVariant& value, ULONGLONG ullStatus, DWORD dwSeconds,
                    WORD wMilliseconds);
  explicit QV_CSystemVarWert(CSysVar& sysVar);
  QV_CSystemVarWert(const QV_CSystemVarWert& other) : CObject() { *this = other; }
  QV_CSystemVarWert& operator=(const QV_CSystemVarWert& other);

  // Tag 4; a 16-bit id before 6200.3, and only the status's low half before 6210.4.
  void Serialize(CArchive& ar) override;

  DWORD m_dwVarId = 0;
  QV_CVariant m_value;
  ULONGLONG m_ullStatus = 0;
  DWORD m_dwSeconds = 0;
  WORD m_wMilliseconds = 0;
};

// The base of the module-9 messages: what the receiver does with its driver object.
class QV_CNetSyMaBase : public CObject {
 public:
  virtual BOOL Execute(CSysMathGlobal& global) = 0;
};

class QV_CNetSyMa : public QV_CNetSyMaBase {
  DECLARE_SERIAL(QV_CNetSyMa)

 public:
  QV_CNetSyMa() = default;
  QV_CNetSyMa(const QV_CSystemVarWert& record, bool bIntern) : m_record(record), m_bIntern(bIntern) {}

  void Serialize(CArchive& ar) override;
  // The record into the system driver, or into the internal variables.
  BOOL Execute(CSysMathGlobal& global) override;

  QV_CSystemVarWert m_record;
  bool m_bIntern = false;
};

// The requests: the requester's host name.
class QV_CNetSy : public QV_CNetSyMaBase {
  DECLARE_SERIAL(QV_CNetSy)

 public:
  // Word 0 and this computer's host name.
  QV_CNetSy();

  void Serialize(CArchive& ar) override;
  BOOL Execute(CSysMathGlobal&) override { return 0; }

  WORD m_wWord = 0;
  CString m_strHost;
};

class QV_CNetInitDatenAnfordern : public QV_CNetSy {
  DECLARE_SERIAL(QV_CNetInitDatenAnfordern)

 public:
  // The server answers with its system and internal values.
  BOOL Execute(CSysMathGlobal& global) override;
};

class QV_CNetInitDatenSchicken : public QV_CNetSyMaBase {
  DECLARE_SERIAL(QV_CNetInitDatenSchicken)

 public:
  QV_CNetInitDatenSchicken();
  // Both lists from the driver object.
  explicit QV_CNetInitDatenSchicken(CSysMathGlobal& global);

  void Serialize(CArchive& ar) override;
  // Applies every record unless the project's network flag is set.
  BOOL Execute(CSysMathGlobal& global) override;

  QV_CObList m_systemValues;
  QV_CObList m_internValues;
};

class QV_CNetFormelAnfordernSB : public QV_CNetSy {
  DECLARE_SERIAL(QV_CNetFormelAnfordernSB)

 public:
  // The server answers with its formula state.
  BOOL Execute(CSysMathGlobal& global) override;
};

class QV_CNetFormelSchickenSB : public QV_CNetSyMaBase {
  DECLARE_SERIAL(QV_CNetFormelSchickenSB)

 public:
  QV_CNetFormelSchickenSB() = default;
  // The driver object's formula list, serialised into the memory file.
  explicit QV_CNetFormelSchickenSB(CSysMathGlobal& global);

  void Serialize(CArchive& ar) override;
  // Loads the formula state and ends the standby's wait.
  BOOL Execute(CSysMathGlobal& global) override;

  QV_CMemFile m_file{1024};
};
