// The math driver as the system and math driver global drives it: the math driver object of
// the project, listening to its sources through a connection of the project's connection list
// and handing its results to the variables on the same road as every driver.
#pragma once

#include <memory>

#include "vynor/Sy_Ma32/MatheOb.h"
#include "vynor/Sy_Ma32/SysMathGlobal.h"

class CVerbindung;

class CMatheTreiber : public CSysMathMathe, public IMatheVerbindung {
 public:
  explicit CMatheTreiber(CProjekt* pProjekt);
  ~CMatheTreiber() override;

  // CSysMathMathe
  void Initialisieren() override { m_ob.Initialisieren(); }
  // Opens the listener connection and advises the sources in use.
  void Starten() override;
  void Stoppen() override;
  void Zyklus() override { m_ob.Zyklus(); }
  void LiefereWerte() override { m_ob.LiefereWerte(); }
  void Poke(CDrvCmdPokeValue& cmd) override { m_ob.Poke(cmd); }
  // A math variable advised on a connection is handed to the value intake.
  void Advise(CVariableRT& variable, bool bOn) override;
  int ZustandSpeichern(LPCWSTR pszFolder) override { return m_ob.ZustandSpeichern(pszFolder); }
  CFormelListe* GetFormelListe() override { return &m_ob.GetFormelListe(); }
  void AllesNeuBerechnen() override { m_ob.NeuerWert(nullptr); }

  // IMatheVerbindung
  void Advise(const std::vector<CVariableRT*>& variables, bool bOn) override;
  void NeuerWert(const W& value, CVariableRT* pVariable) override;
  void Notify() override;
  void NeueWerteSB(SL& values) override;

  CMatheOb& GetMatheOb() { return m_ob; }
  CVerbindung* GetVerbindung() const { return m_pVerbindung; }

 private:
  // The connection's callback: the new value of a source.
  static void MatheValueCallback(DWORD_PTR dwContext, CVariableRT* pVariable);
  void DeleteVerbindung();

  CMatheOb m_ob;
  CVerbindung* m_pVerbindung = nullptr;
};
