// The automation collections AlarmItems and CelItems: a filtered copy of a module's list that
// a script holds. The collection receives the list as a listener and owns it.
#pragma once

#include <memory>

#include "platform/framework.h"
#include "vynor/Projekt/ProjektListener.h"
#include "vynor/RiDira32/QV_VBABaseCmdTarget.h"

class CProjekt;
class QV_CEintraege;

class CVB_CEintragItems : public QV_VBABaseCmdTarget, public CProjektListener {
 public:
  CVB_CEintragItems(CProjekt* pProjekt, BOOL bAlarm);
  ~CVB_CEintragItems() override;

  // Keeps the list, deleting one received before.
  BOOL OnListe(QV_CEintraege* pListe) override;

  // The alarm (event) module of the project; none without project or module.
  LPDISPATCH GetParent();
  LONG GetCount();
  // The entry at the index, converted to a number and truncated (below 0: the first); none
  // when the index is not below the count.
  LPDISPATCH GetItem(const VARIANT& index);

 protected:
  QV_CEintraege* GetListe() const { return m_pListe.get(); }

 private:
  CProjekt* m_pProjekt;
  BOOL m_bAlarm;
  std::unique_ptr<QV_CEintraege> m_pListe;
};

class CVB_CAlarmItems : public CVB_CEintragItems {
 public:
  explicit CVB_CAlarmItems(CProjekt* pProjekt) : CVB_CEintragItems(pProjekt, TRUE) {}
  // TRUE once a list has been received.
  BOOL GetAktiv() { return GetListe() != nullptr; }

 protected:
  DECLARE_DISPATCH_MAP()
};

class CVB_CCelItems : public CVB_CEintragItems {
 public:
  explicit CVB_CCelItems(CProjekt* pProjekt) : CVB_CEintragItems(pProjekt, FALSE) {}

 protected:
  DECLARE_DISPATCH_MAP()
};
