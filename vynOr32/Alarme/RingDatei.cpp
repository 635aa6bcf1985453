#include "vynor/Alarme/RingDatei.h"

#include <memory>

#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_ObjectFile.h"
#include "qvtools/QV_Serialize.h"
#include "vynor/Alarme/Eintrag.h"
#include "vynor/Alarme/EintragDatei.h"
#include "vynor/Alarme/EintragListe.h"
#include "vynor/Alarme/EintragVersion.h"
#include "vynor/Projekt/Projekt.h"

CRingDatei::CRingDatei(CProjekt& projekt, const CString& strDatenPfad, BOOL bAlarm)
    : m_projekt(projekt), m_strDatenPfad(strDatenPfad), m_bAlarm(bAlarm) {}

CString CRingDatei::GetPfad() const { return m_strDatenPfad + (m_bAlarm ? u"ALARM.BIN" : u"CEL.BIN"); }

CString CRingDatei::GetTempPfad() const { return m_strDatenPfad + (m_bAlarm ? u"ALARM.TMP" : u"CEL.TMP"); }

BOOL CRingDatei::Speichere(CEintragListeAllg& liste) const {
  CFile datei;
  if (!datei.Open(GetTempPfad(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary)) return FALSE;
  QV_CSerialize context(&m_projekt, m_projekt.GetGuid(), m_projekt.GetVersion());
  BOOL bGeschrieben = FALSE;
  {
    CSpeicherVersion version(liste.GetRuntimeClass(), m_projekt.GetVersion());
    bGeschrieben = c_funktionSerializeObjectInFile(&datei, &liste, &context);
  }
  return ErsetzeDurchNeue(datei, bGeschrieben, GetPfad(), u"CRingDatei::Speichere");
}

CEintragListeAllg* CRingDatei::Lade() const {
  CFile datei;
  if (!datei.Open(GetPfad(), CFile::modeRead | CFile::typeBinary | CFile::shareDenyWrite)) return nullptr;
  QV_CSerialize context(&m_projekt, m_projekt.GetGuid(), m_projekt.GetVersion());
  std::unique_ptr<CObject> pObjekt(c_funktionSerializeFileInObject(&datei, &context, RUNTIME_CLASS(CEintragListeAllg)));
  if (pObjekt == nullptr) return nullptr;
  const CRuntimeClass* pArt = m_bAlarm ? RUNTIME_CLASS(CEintragListe) : RUNTIME_CLASS(CEintragListeCel);
  if (!pObjekt->IsKindOf(pArt)) {
    qv_ErrorLog(u"eintrag", __LINE__, m_bAlarm ? u"Falsches Objekt für Alarm" : u"Falsches Objekt für Cel");
    return nullptr;
  }
  auto* pListe = static_cast<CEintragListeAllg*>(pObjekt.release());
  pListe->Verknuepfe();
  return pListe;
}
