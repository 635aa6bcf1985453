// CFpmQueryRowset: one row of a scheduler query's result, one resolved switching point of one
// schedule, with the accessors by which the result list shows and sorts its columns.
#pragma once

#include "platform/framework.h"
#include "qvtools/QV_LTime.h"

class CFahrplan;
class CFPObjekt;
class CFPSwUhrzeit;
class CProjekt;

class CFpmQueryRowset : public CObject {
  DECLARE_SERIAL(CFpmQueryRowset)

 public:
  CFpmQueryRowset() = default;
  // Takes the point over; the schedule stays its owner's.
  CFpmQueryRowset(CProjekt* pProjekt, CFahrplan* pFahrplan, CFPSwUhrzeit* pPoint);
  ~CFpmQueryRowset() override;
  CFpmQueryRowset(const CFpmQueryRowset&) = delete;
  CFpmQueryRowset& operator=(const CFpmQueryRowset&) = delete;

  // WORD version 0, the row value and the schedule as an object; the point is not stored.
  void Serialize(CArchive& ar) override;

  // Without a schedule the texts are empty; without a point or value (a row read back from
  // its record) the time is 0, the value disabled, its type, option and number 0.
  // The schedule's parent path up to its first ".".
  CString GetTechGroup() const;
  CString GetScheduleName() const;
  CString GetFullName() const;
  const CLTime& GetTime() const;
  BOOL IsEnabled() const;
  CString GetEnabledText() const;
  LONG GetTyp() const;
  // Empty without a switching value.
  void GetZeilenText(CString& strText) const;
  // At run time in the variable's secondary unit.
  double GetNumericValue() const;
  // "*0", or "*0." and a "0" per decimal, for a value of a variable; else unchanged.
  void GetFormatMask(CString& strMask) const;
  CString GetEmptyText() const { return CString(); }
  SHORT GetOption() const;

  CProjekt* GetProjekt() const { return m_pProjekt; }
  CFahrplan* GetFahrplan() const { return m_pFahrplan; }
  CFPSwUhrzeit* GetPoint() const { return m_pPoint; }
  DWORD RowValue = 0;

 private:
  CFPObjekt* Value() const;

  CProjekt* m_pProjekt = nullptr;
  CFPSwUhrzeit* m_pPoint = nullptr;
  CFahrplan* m_pFahrplan = nullptr;
};
