// The file alignment between a standby and the server for the alarm and event modules: the
// standby tells the server when it starts and ends copying the module's files, and a received
// file status stamps the module's local file.
#pragma once

#include "vynor/Alarme/EintragNet.h"
#include "vynor/Netz/DateiStatus.h"

// Standby to server: 2 while the standby copies the module's files, 1 when it has finished.
class QV_CDateiAbgleichAML_CEL : public QV_CNet {
  DECLARE_SERIAL(QV_CDateiAbgleichAML_CEL)

 public:
  static constexpr BYTE ABGLEICH_LAEUFT = 2;
  static constexpr BYTE ABGLEICH_ENDE = 1;

  QV_CDateiAbgleichAML_CEL() = default;
  QV_CDateiAbgleichAML_CEL(CProjekt* pProjekt, BYTE byZustand) : QV_CNet(pProjekt), m_byZustand(byZustand) {}

  // The state (BYTE).
  void Serialize(CArchive& ar) override;
  // The receiving module sends its batches at the state's priority (2 bulk, 1 normal); a state
  // outside the two is refused: FALSE.
  BOOL Execute(CDlgAllg& modul) override;

  BYTE GetZustand() const { return m_byZustand; }
  void SetZustand(BYTE byZustand) { m_byZustand = byZustand; }

 private:
  BYTE m_byZustand = ABGLEICH_ENDE;
};

// A file's two time stamps for the module's local file of that name.
class QV_CDateiStatusAML_CEL : public QV_CNet {
  DECLARE_SERIAL(QV_CDateiStatusAML_CEL)

 public:
  QV_CDateiStatusAML_CEL() = default;

  // The file status's fields: version tag, file name, the two times.
  void Serialize(CArchive& ar) override;
  // FALSE while the module is not in step with the server; else the file in the project's
  // data folder takes the two times (the file status's result).
  BOOL Execute(CDlgAllg& modul) override;

  const QV_CDateiStatus& GetStatus() const { return m_status; }

 private:
  QV_CDateiStatus m_status;
};
