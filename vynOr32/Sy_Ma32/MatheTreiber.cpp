/*
 * Links a math object to the connection list of a runtime project. Values come in through a
 * CVerbindung whose callback hands the variable to m_ob; results go out through the project's list
 * or through DeliverValueLists. Starten creates the connection before it starts m_ob, while
 * Stoppen and the destructor stop m_ob before they delete the connection. A static registrar
 * installs the factory that builds these drivers.
 */
#include "vynor/Sy_Ma32/MatheTreiber.h"

#include "qvtools/QV_ErrorLog.h"
#include "qvtools/SL.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Sy_Ma32/SysMathDelivery.h"
#include "vynor/Treiber/Verbindung.h"

namespace {

CProjektRT* AsRT(CProjekt* pProjekt) { return dynamic_cast<CProjektRT*>(pProjekt); }

CVerbindungsListe* ListeOf(CProjekt* pProjekt) {
  CProjektRT* pRT = AsRT(pProjekt);
  return pRT != nullptr ? pRT->GetVerbindungsListe() : nullptr;
}

std::unique_ptr<CSysMathMathe> MakeMatheTreiber(CSysMathGlobal& global) {
  return std::make_unique<CMatheTreiber>(global.GetProjekt());
}

// Every global built from the library's start on has its math driver.
const struct MatheTreiberRegistrar {
  MatheTreiberRegistrar() { SetMatheTreiberFactory(&MakeMatheTreiber); }
} g_registrar;

}  // namespace

CMatheTreiber::CMatheTreiber(CProjekt* pProjekt) : m_ob(pProjekt) {}

CMatheTreiber::~CMatheTreiber() {
  // The connection goes first; the math driver object saves its state as it ends.
  m_ob.Stoppen();
  DeleteVerbindung();
}

void CMatheTreiber::Starten() {
  // A repeated start would otherwise lose the pointer to the earlier connection.
  DeleteVerbindung();
  CVerbindungsListe* pListe = ListeOf(m_ob.GetProjekt());
  if (pListe != nullptr) {
    CString name;
    name.Format(u"%lX_Mathe", static_cast<DWORD>(reinterpret_cast<DWORD_PTR>(this)));
    // The context is the address of m_ob, which MatheValueCallback casts back, so the connection
    // must not outlive this object.
    m_pVerbindung = CVerbindung::CreateVerbindung(pListe, VERB_KIND_GENERAL, name,
                                                  reinterpret_cast<DWORD_PTR>(&m_ob), &MatheValueCallback, nullptr);
  }
  // Also reached when the project is no runtime project or has no list; m_ob is then not started.
  if (m_pVerbindung == nullptr) {
    qv_ErrorLog(u"Sy_Ma32/MATHEOB", 314, u"für die Ausführung der Funktion ist zu wenig Arbeitsspeicher vorhanden");
    return;
  }
  m_ob.Starten(this);
}

void CMatheTreiber::Stoppen() {
  m_ob.Stoppen();
  DeleteVerbindung();
}

void CMatheTreiber::DeleteVerbindung() {
  delete m_pVerbindung;
  m_pVerbindung = nullptr;
}

void CMatheTreiber::MatheValueCallback(DWORD_PTR dwContext, CVariableRT* pVariable) {
  if (pVariable != nullptr) reinterpret_cast<CMatheOb*>(dwContext)->NeuerWert(pVariable);
}

// Switching on feeds the current variable straight to m_ob without using the connection; switching
// off does nothing.
void CMatheTreiber::Advise(CVariableRT& variable, bool bOn) {
  if (bOn) m_ob.NeuerWert(&variable);
}

void CMatheTreiber::Advise(const std::vector<CVariableRT*>& variables, bool bOn) {
  if (m_pVerbindung == nullptr) return;
  CVarRTArray array;
  for (CVariableRT* pVariable : variables) array.Add(pVariable);
  if (bOn)
    m_pVerbindung->Advise(&array, TRUE);
  else
    m_pVerbindung->UnAdvise(&array, TRUE);
}

void CMatheTreiber::NeuerWert(const W& value, CVariableRT* pVariable) {
  if (CVerbindungsListe* pListe = ListeOf(m_ob.GetProjekt())) pListe->AfterValueStored(&value, pVariable);
}

void CMatheTreiber::Notify() {
  if (CVerbindungsListe* pListe = ListeOf(m_ob.GetProjekt())) pListe->NotifyAdvisedConnections();
}

void CMatheTreiber::NeueWerteSB(SL& values) {
  // The ordinary list stays empty, because the values delivered here all go in the second one.
  SL normal;
  if (CProjektRT* pRT = AsRT(m_ob.GetProjekt())) DeliverValueLists(*pRT, normal, values);
}
