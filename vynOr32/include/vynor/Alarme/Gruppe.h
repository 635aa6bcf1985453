// The alarm groups and alarm classes of a project (CGruppe, one class for both) and their two
// containers (CGruppenListe): names, colours and pictures for the lists, the function to run
// when an alarm of the group comes, the count of alarms present and a switched-off state.
#pragma once

#include "platform/framework.h"
#include "qvtools/QV_Version.h"
#include "vynor/Alarme/AlarmObjMap.h"
#include "vynor/Projekt/ProjektBase.h"
#include "vynor/Projekt/SystemModelGroupLink.h"
#include "vynor/Variablen/ProjektVariable.h"
#include "vynor/vynFunctions/ProjektFunktion.h"

class CEintrag;
class CPropParam;
class QV_CMemFile;
class QV_CImage;

// m_dwTyp bit 0: the object is an alarm class.
inline constexpr DWORD GRUPPE_TYP_KLASSE = 0x1;

class CGruppe : public CObject {
  DECLARE_SERIAL(CGruppe)

 public:
  explicit CGruppe(CProjekt* pProjekt = nullptr);
  ~CGruppe() override;
  CGruppe(const CGruppe&) = delete;
  CGruppe& operator=(const CGruppe&) = delete;

  // The record: version tag (sub-version 4), the first integer, colour, type, function number,
  // count, name, second text; the variable number since 6203.2, the picture name since 6500.4,
  // the equipment-group links since 6500.3.
  void Serialize(CArchive& ar) override;

  // The equipment-group links as a block of the property exchange, from the file's start; a
  // given property state is enabled while a project is loaded.
  virtual void SchreibeAnlagen(QV_CMemFile& file, CPropParam* pState);
  virtual void LeseAnlagen(QV_CMemFile& file);
  virtual void Assign(const CGruppe& other);
  // "Alarm classes"/"Alarm class" or "Alarm groups"/"Alarm group".
  virtual CString GetTypText(BOOL bPlural) const;

  // Counts one state change of an alarm of the group or class: a coming alarm adds the
  // object's function to the list (once) and one to the count, a deleted one takes one off.
  void Zaehle(const CEintrag& eintrag, CDWordArray& funktionen);
  // The picture, fetched from the picture cache on first use; none without a picture name.
  QV_CImage* GetBild();

  CProjekt* GetProjekt() const { return m_projekt.GetProjekt(); }
  void SetProjekt(CProjekt* pProjekt);
  BOOL IsKlasse() const { return (m_dwTyp & GRUPPE_TYP_KLASSE) != 0; }
  CSystemModelGroupLinkList& GetAnlagen() { return m_anlagen; }

  CString m_strBild;
  DWORD m_dwWert = 0;
  LONG m_nAnzahl = 0;
  DWORD m_dwFarbe = 0;
  DWORD m_dwTyp = 0;
  BOOL m_bAus = 0;
  CString m_strName;
  CString m_strText2;
  CProjektVariable m_Variable;
  CProjektFunktion m_Funktion;

 private:
  void ReleaseBild();

  CProjektPtr m_projekt;
  CSystemModelGroupLinkList m_anlagen;
  QV_CImage* m_pBild = nullptr;
};

// The group container (kind 1, "groups.bin") or the class container (kind 2, "classes.bin").
class CGruppenListe : public CAlarmObjMap<CGruppe, CString> {
 public:
  CGruppenListe(CProjekt* pProjekt, DWORD dwArt);
  ~CGruppenListe() override = default;

  // Version tag (sub-version 2), then the map form since 6220.2, else the word-map form.
  void Serialize(CArchive& ar) override;
  CGruppe* NeuesItem() const override { return new CGruppe(GetProjekt()); }
  virtual void Assign(const CGruppenListe& other);

  // Deletes every group or class.
  void LoescheAlle() { CAlarmObjMap::LoescheAlle(); }

  CProjekt* GetProjekt() const { return m_projekt.GetProjekt(); }
  DWORD GetArt() const { return m_dwArt; }
  const CString& GetDateiName() const { return m_strDatei; }

  // Where the project acts as server: every group or class with a state variable writes 1
  // (switched on) or 0 (off) to it through the interlocking check.
  void VeroeffentlicheAus() const;

 protected:
  CString KeyAusItem(WORD, const CGruppe& item) const override { return item.m_strName; }

 private:
  CProjektPtr m_projekt;
  DWORD m_dwArt;
  CString m_strDatei;
};

// The alarm class (bKlasse) or group of the number in the project's container, else in the
// global project's; none for 0 or when neither has it.
CGruppe* FindeGruppeKlasse(CProjekt* pProjekt, WORD wNummer, BOOL bKlasse);

// The project version the alarm configuration's records are written for: the version of the
// archive's serialisation context, else that of the given project, else the current one.
WORD AlarmKonfigVersion(const CArchive& ar, CProjekt* pProjekt);
// The version tests of the containers and the areas: the map form is stored since 6220.2.
BOOL IstMapForm(const QV_CVersion& version);
// The equipment-group links of a group or an area as a block of the property exchange, from
// the file's start; a given property state is enabled while a project is loaded. Reading
// replaces the links.
void SchreibeAnlagenBlock(QV_CMemFile& file, CPropParam* pState, CSystemModelGroupLinkList& anlagen,
                          CProjekt* pProjekt);
void LeseAnlagenBlock(QV_CMemFile& file, CSystemModelGroupLinkList& anlagen, CProjekt* pProjekt);
