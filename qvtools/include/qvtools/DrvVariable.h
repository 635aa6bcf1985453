// The driver's view of one process variable: name and id, channel type, data type,
// hysteresis, update priority, array size, an owned address description and a substitute
// value. Drivers derive their own variable classes from it.
#pragma once

#include <memory>

#include "platform/framework.h"
#include "qvtools/AddressInfo.h"
#include "qvtools/QV_Array.h"

class WP;

class CDrvVariable : public CObject {
  DECLARE_SERIAL(CDrvVariable)

 public:
  CDrvVariable();
  // From a value to write that arrives for an unknown channel.
  explicit CDrvVariable(const WP& value);
  CDrvVariable(const CDrvVariable& source);
  // A copy of the source whose address description is pAddress, taken over; without one a
  // duplicate of the source's.
  CDrvVariable(const CDrvVariable& source, CAddressInfo* pAddress);
  // Takes the source's texts and address description over; the source is left with empty texts
  // and without a description, fit only to be destroyed.
  CDrvVariable(CDrvVariable&& source) noexcept;
  CDrvVariable& operator=(const CDrvVariable& source);
  ~CDrvVariable() override;

  // Every field; the address description becomes a duplicate of the source's.
  virtual void Assign(const CDrvVariable* pSource);
  // True: the base record has nothing to check.
  virtual bool ValidCompile(CCompileErrorList& errors);
  virtual void Info(CString& strInfo) const;

  const CString& GetName() const { return m_strName; }
  void SetName(const CString& strName) { m_strName = strName; }
  DWORD GetPvID() const { return m_dwPvID; }
  void SetPvID(DWORD dwPvID) { m_dwPvID = dwPvID; }
  WORD GetKanalTyp() const { return m_wKanalTyp; }
  void SetKanalTyp(WORD wKanalTyp) { m_wKanalTyp = wKanalTyp; }
  BYTE GetDatenart() const { return m_byDatenart; }
  void SetDatenart(BYTE byDatenart) { m_byDatenart = byDatenart; }
  double GetRHystMinus() const { return m_dRHystMinus; }
  void SetRHystMinus(double dMinus) { m_dRHystMinus = dMinus; }
  double GetRHystPlus() const { return m_dRHystPlus; }
  void SetRHystPlus(double dPlus) { m_dRHystPlus = dPlus; }
  BYTE GetUpdatePrioritaet() const { return m_byUpdatePrioritaet; }
  void SetUpdatePrioritaet(BYTE byPrioritaet) { m_byUpdatePrioritaet = byPrioritaet; }
  DWORD GetArrSize() const { return m_dwArrSize; }
  void SetArrSize(DWORD dwArrSize) { m_dwArrSize = dwArrSize; }
  bool GetKdaAktiv() const { return m_bKdaAktiv; }
  void SetKdaAktiv(bool bAktiv) { m_bKdaAktiv = bAktiv; }
  BYTE GetNormalZustand() const { return m_byNormalZustand; }
  void SetNormalZustand(BYTE byNormalZustand) { m_byNormalZustand = byNormalZustand; }
  double GetRErsatzWert() const { return m_dRErsatzWert; }
  void SetRErsatzWert(double dErsatzWert) { m_dRErsatzWert = dErsatzWert; }
  CString GetErsatzwertString() const { return m_pErsatzwertString ? *m_pErsatzwertString : CString(); }
  void SetErsatzwertString(const CString& strErsatzwert);
  CAddressInfo* GetAddressInfo() { return m_pAddressInfo; }
  const CAddressInfo* GetAddressInfo() const { return m_pAddressInfo; }
  // Takes ownership of pAddress (null installs an empty description).
  void SetAddressInfo(CAddressInfo* pAddress);
  // Assigns the given description into the one the variable owns.
  void SetAddressInfo(const CAddressInfo& address) { m_pAddressInfo->Assign(&address); }

  // Schema byte 2 and the fields; a schema-1 record ends before the normal state. The address
  // description's own record follows.
  void Serialize(CArchive& ar) override;

 private:
  // Every field but the address description.
  void CopyFields(const CDrvVariable& source);

  // By size, so that no field leaves a gap: every advised variable has a copy or two.
  CString m_strName;
  double m_dRHystMinus = 0.0;
  double m_dRHystPlus = 0.0;
  double m_dRErsatzWert = 0.0;
  CAddressInfo* m_pAddressInfo;
  // Held only when not empty: nearly every variable has none.
  std::unique_ptr<CString> m_pErsatzwertString;
  DWORD m_dwPvID = 0xFFFFFFFF;
  DWORD m_dwArrSize = 1;
  WORD m_wKanalTyp = 0xFFFF;
  BYTE m_byDatenart = 0;
  BYTE m_byUpdatePrioritaet = 0;
  bool m_bKdaAktiv = false;
  BYTE m_byNormalZustand = 0;
};

using CArrayDrvVariable = QV_CArray<CDrvVariable*, CDrvVariable*, CDrvVariable>;
