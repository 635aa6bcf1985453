// The alarm areas of a project: CBereich counts the active and the unacknowledged alarms of the
// variables that name it, overall and per alarm class (one CBereichItem per class), and writes
// the counts and a status word to configured variables; CBereichListe is the project's
// container of areas.
#pragma once

#include "platform/framework.h"
#include "vynor/Alarme/AlarmObjMap.h"
#include "vynor/Projekt/ProjektBase.h"
#include "vynor/Projekt/SystemModelGroupLink.h"
#include "vynor/Variablen/ProjektVariable.h"

class CEintrag;
class CPropParam;
class QV_CMemFile;

// m_wStatus bits of areas and their items.
inline constexpr WORD BEREICH_STATUS_AKTIV = 0x1;
inline constexpr WORD BEREICH_STATUS_UNQUITTIERT = 0x2;

// The counters and their variables, shared by an area and its items.
class CBereichZaehler {
 public:
  virtual ~CBereichZaehler() = default;

  // Counts one state change of an alarm: coming (1), going (2), acknowledged (3) and
  // reactivated (14) change the counters, every other state nothing. With bMelden the changed
  // values go to the variables of the project of the entry's variable.
  void Zaehle(const CEintrag& eintrag, BOOL bMelden);
  virtual void Ruecksetzen();
  // Writes the flagged values (status word, active count, unacknowledged count) to their
  // variables in one value list; TRUE when there was nothing to write or the write succeeded.
  // False without project.
  virtual BOOL SchreibeVariablen(CProjekt* pProjekt, BOOL bStatus, BOOL bAktiv, BOOL bUnquittiert) const;
  void KopiereZaehler(const CBereichZaehler& other);
  void SetProjektVariablen(CProjekt* pProjekt);

  CProjektVariable m_VarStatus;
  CProjektVariable m_VarAktiv;
  CProjektVariable m_VarUnquittiert;
  WORD m_wStatus = 0;
  DWORD m_nAktiv = 0;
  DWORD m_nUnquittiert = 0;

 protected:
  // What else counts the entry once the counters took it.
  virtual void ZaehleTeile(const CEintrag&) {}
  void SerializeVariablen(CArchive& ar);

 private:
  BOOL ZaehleZustand(const CEintrag& eintrag);
};

class CBereichItem : public CObject, public CBereichZaehler {
  DECLARE_SERIAL(CBereichItem)

 public:
  explicit CBereichItem(CProjekt* pProjekt = nullptr);
  ~CBereichItem() override = default;
  CBereichItem(const CBereichItem&) = delete;
  CBereichItem& operator=(const CBereichItem&) = delete;

  // Version tag (sub-version 1), the three variable numbers, the two integers.
  void Serialize(CArchive& ar) override;
  virtual void Assign(const CBereichItem& other);

  CProjekt* GetProjekt() const { return m_projekt.GetProjekt(); }

  DWORD m_dwWert1 = 0;
  DWORD m_dwWert2 = 0;

 private:
  CProjektPtr m_projekt;
};

class CBereich : public CAlarmObjMap<CBereichItem, DWORD>, public CBereichZaehler {
  DECLARE_SERIAL(CBereich)

 public:
  explicit CBereich(CProjekt* pProjekt = nullptr);
  ~CBereich() override = default;

  // Version tag (sub-version 4), the first integer, the name; the three variable numbers since
  // 6220.3; the items (map form since 6220.2, else the word map); the equipment-group links
  // since 6500.4.
  void Serialize(CArchive& ar) override;
  CBereichItem* NeuesItem() const override { return new CBereichItem(GetProjekt()); }

  virtual void SchreibeAnlagen(QV_CMemFile& file, CPropParam* pState);
  virtual void LeseAnlagen(QV_CMemFile& file);
  // "Alarm areas", whatever the plural flag.
  virtual CString GetTypText(BOOL bPlural) const;
  virtual CString GetName() const { return m_strName; }
  virtual void Assign(const CBereich& other);

  // The area's flagged values; then, while all writes succeed, all values of every item.
  BOOL SchreibeVariablen(CProjekt* pProjekt, BOOL bStatus, BOOL bAktiv, BOOL bUnquittiert) const override;
  // The counters of the area and of every item back to 0.
  void Ruecksetzen() override;

  CProjekt* GetProjekt() const { return m_projekt.GetProjekt(); }
  CSystemModelGroupLinkList& GetAnlagen() { return m_anlagen; }

  DWORD m_dwWert = 0;
  CString m_strName;
  DWORD m_dwKopie = 0;

 protected:
  DWORD KeyAusItem(WORD wNummer, const CBereichItem&) const override { return wNummer; }
  // The item of the entry's alarm class counts it too, without writing; none is skipped.
  void ZaehleTeile(const CEintrag& eintrag) override;

 private:
  void SetProjekt(CProjekt* pProjekt);

  CProjektPtr m_projekt;
  CSystemModelGroupLinkList m_anlagen;
};

class CBereichListe : public CAlarmObjMap<CBereich, CString> {
 public:
  explicit CBereichListe(CProjekt* pProjekt);
  ~CBereichListe() override = default;

  // Version tag (sub-version 2), then the map form since 6220.2, else the word-map form.
  void Serialize(CArchive& ar) override;
  CBereich* NeuesItem() const override { return new CBereich(GetProjekt()); }
  virtual void Assign(const CBereichListe& other);

  void LoescheAlle() { CAlarmObjMap::LoescheAlle(); }
  void RuecksetzenAlle();
  // Every area writes all its values and its items' while all writes succeed.
  BOOL SchreibeAlle() const;

  CProjekt* GetProjekt() const { return m_projekt.GetProjekt(); }

 protected:
  CString KeyAusItem(WORD, const CBereich& item) const override { return item.m_strName; }

 private:
  CProjektPtr m_projekt;
};
