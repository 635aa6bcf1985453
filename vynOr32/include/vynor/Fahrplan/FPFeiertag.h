// CFPFeiertag: a holiday, one named date of the holiday file on which schedules run by their
// holiday default and groups use their holiday model.
#pragma once

#include "qvtools/QV_LTime.h"
#include "vynor/Fahrplan/FPMBaseOb.h"

class CFPFeiertag : public CFPMBaseOb {
  DECLARE_SERIAL(CFPFeiertag)

 public:
  // The date is now.
  CFPFeiertag();
  CFPFeiertag(CProjekt* pProjekt, const CString& strLine);

  // WORD version 1, the name, the date, the base record; version 0 has no base record.
  void Serialize(CArchive& ar) override;
  // "name,year/month/day": TRUE when the line holds a comma and a valid date, which the
  // holiday takes at midnight; otherwise FALSE and the holiday is unchanged.
  virtual BOOL SetFromLine(const CString& strLine);

  const CLTime& GetDate() const { return m_date; }

 private:
  CLTime m_date;
};
