// The jobs of the list print and alarm functions, and the print function's page "List". A job
// is handed to an alarm or event module with one request for the entries a list filter selects;
// it acts on every list it receives, keeps none, and the module deletes it after the delivery.
#pragma once

#include "vynor/MainFrame/vynOrSheet.h"
#include "vynor/Projekt/ProjektBase.h"
#include "vynor/Projekt/ProjektListener.h"

class QV_CAmlCelFilter;

// Prints each delivered list as an alarm or event list, in the font of the project's font list
// under the font number (0: the printer's default font).
class CAmlCelDruckAuftrag : public CProjektListener {
 public:
  CAmlCelDruckAuftrag(CProjekt* pProjekt, WORD wFont, BOOL bAlarm);

  BOOL OnListe(QV_CEintraege* pListe) override;

 private:
  CProjektPtr m_projekt;
  WORD m_wFont;
  BYTE m_byAlarm;
};

// Acknowledges (as "Acknowledge alarm via function", which the current user needs the right
// for) or deletes, in the alarm module of the delivered list's project, the alarms the list
// holds copies of. A list without project or module does nothing.
class CAlarmFktAuftrag : public CProjektListener {
 public:
  CAlarmFktAuftrag(CProjekt* pProjekt, BOOL bAcknowledge);

  BOOL OnListe(QV_CEintraege* pListe) override;

 private:
  CProjektPtr m_projekt;
  BYTE m_byAcknowledge;
};

// The page "List" (template 52) of the print function's sheet: the alarm message list or the
// chronologic event list. Leaving the page gives the filter the chosen list.
class CAmlCelDruckPage : public CvynOrPage {
 public:
  CAmlCelDruckPage(CProjekt* pProjekt, QV_CAmlCelFilter* pFilter);

  // The chosen list into the filter.
  void Store(QV_CAmlCelFilter& filter) const;
  BOOL OnKillActive() override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;

 private:
  QV_CAmlCelFilter* m_pFilter;
  BOOL m_bAlarmList = FALSE;
  BOOL m_bEventList = FALSE;
};
