// CFahrplanLink: a scheduler object that refers to one schedule and carries a list of further
// objects. The runtime only reads, keeps, writes and deletes it.
#pragma once

#include "qvtools/QV_ObList.h"
#include "vynor/Fahrplan/FPMBaseOb.h"

class CFahrplan;

class CFahrplanLink : public CFPMBaseOb {
  DECLARE_SERIAL(CFahrplanLink)

 public:
  CFahrplanLink() = default;
  // Deletes the objects, not the schedule.
  ~CFahrplanLink() override = default;
  CFahrplanLink(const CFahrplanLink&) = delete;
  CFahrplanLink& operator=(const CFahrplanLink&) = delete;

  // WORD version 2, the schedule as an object reference, the object list, the base record.
  // Version 0 carries a value after the list and no base record, version 1 neither.
  void Serialize(CArchive& ar) override;
  // Appends the schedule's full name, ".", and its name; FALSE without a schedule.
  BOOL AppendLinkName(CStringList& names) const;

  CFahrplan* GetFahrplan() const { return m_pFahrplan; }
  void SetFahrplan(CFahrplan* pFahrplan) { m_pFahrplan = pFahrplan; }
  QV_CObList& GetObjects() { return m_objects; }
  LONG GetLegacyValue() const { return m_lLegacy; }

 private:
  CFahrplan* m_pFahrplan = nullptr;
  QV_CObList m_objects;
  LONG m_lLegacy = 0;
};
