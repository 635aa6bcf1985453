#include "vynor/Listen/AmlCelDruck.h"

#include <vector>

#include "vynor/Alarme/DlgAllg.h"
#include "vynor/Alarme/Eintrag.h"
#include "vynor/Alarme/EintragListe.h"
#include "vynor/Listen/FilterPageTexts.h"
#include "vynor/Listen/ListPrinter.h"
#include "vynor/Listen/QV_AmlCelFilter.h"
#include "vynor/Projekt/ProjektRT.h"

namespace {

// The registry, or the module that delivered, deletes the job after its delivery.
constexpr DWORD kDeleteAfterDelivery = 1;
// "Acknowledge alarm via function".
constexpr int kActionAcknowledgeByFunction = 12;

}  // namespace

// ---- CAmlCelDruckAuftrag ----

CAmlCelDruckAuftrag::CAmlCelDruckAuftrag(CProjekt* pProjekt, WORD wFont, BOOL bAlarm)
    : CProjektListener(kDeleteAfterDelivery), m_projekt(pProjekt), m_wFont(wFont), m_byAlarm(bAlarm ? 1 : 0) {}

BOOL CAmlCelDruckAuftrag::OnListe(QV_CEintraege* pListe) {
  if (pListe == nullptr) return TRUE;
  std::vector<CEintrag*> entries;
  for (POSITION pos = pListe->GetHeadPosition(); pos != nullptr;)
    if (auto* pEntry = dynamic_cast<CEintrag*>(pListe->GetNext(pos))) entries.push_back(pEntry);
  CProjekt* pProjekt = m_projekt.GetProjekt();
  CListPrinter printer(pProjekt, m_byAlarm ? CFormPrinter::kListAlarms : CFormPrinter::kListEvents);
  printer.PrintList(entries, CListPrinter::ListFont(pProjekt, m_wFont));
  return TRUE;
}

// ---- CAlarmFktAuftrag ----

CAlarmFktAuftrag::CAlarmFktAuftrag(CProjekt* pProjekt, BOOL bAcknowledge)
    : CProjektListener(kDeleteAfterDelivery), m_projekt(pProjekt), m_byAcknowledge(bAcknowledge ? 1 : 0) {}

BOOL CAlarmFktAuftrag::OnListe(QV_CEintraege* pListe) {
  auto* pProjekt = pListe != nullptr ? dynamic_cast<CProjektRT*>(pListe->GetProjekt()) : nullptr;
  CDlgAlarm* pAlarm = pProjekt != nullptr ? pProjekt->GetAlarm() : nullptr;
  CEintragListeAllg* pOwn = pAlarm != nullptr ? pAlarm->GetListe() : nullptr;
  if (pOwn == nullptr) return TRUE;
  // The delivered entries are copies: the module acts on its own, found by their keys.
  CEintragVerweise entries(10);
  for (POSITION pos = pListe->GetHeadPosition(); pos != nullptr;) {
    const auto* pCopy = dynamic_cast<const CDateiEintrag*>(pListe->GetNext(pos));
    if (CEintrag* pOriginal = pOwn->FindeEintrag(pCopy)) entries.AddTail(pOriginal);
  }
  if (m_byAcknowledge)
    pAlarm->QuittiereListe(entries, kActionAcknowledgeByFunction);
  else
    pAlarm->LoescheListe(entries);
  return TRUE;
}

// ---- CAmlCelDruckPage ----

CAmlCelDruckPage::CAmlCelDruckPage(CProjekt* pProjekt, QV_CAmlCelFilter* pFilter)
    : CvynOrPage(IDD_PRINT_LIST_PAGE, pProjekt, UINT{0}), m_pFilter(pFilter) {
  if (pFilter == nullptr) return;
  m_bAlarmList = pFilter->IsAML();
  m_bEventList = !m_bAlarmList;
}

void CAmlCelDruckPage::Store(QV_CAmlCelFilter& filter) const { filter.SetAML(m_bAlarmList != 0); }

void CAmlCelDruckPage::DoDataExchange(CDataExchange* pDX) {
  CvynOrPage::DoDataExchange(pDX);
  DDX_Check(pDX, IDC_PRINT_AML, m_bAlarmList);
  DDX_Check(pDX, IDC_PRINT_CEL, m_bEventList);
}

BOOL CAmlCelDruckPage::OnKillActive() {
  CvynOrPage::OnKillActive();
  if (m_pFilter != nullptr) Store(*m_pFilter);
  return TRUE;
}
