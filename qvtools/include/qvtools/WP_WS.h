// Values with what a driver needs to find them in a controller: WP, a value to write, and
// WS, a value as a driver reads it. Both carry a channel number and own exactly one address
// description from construction on.
#pragma once

#include <bit>

#include "platform/framework.h"
#include "qvtools/AddressInfo.h"
#include "qvtools/W.h"

// QOC (command qualifier) of a value to write after Empty.
inline constexpr BYTE QV_QOC_DEFAULT = 100;

class WP : public W {
  DECLARE_SERIAL(WP)

 public:
  // Time stamp now, array size 1, an empty address description.
  WP();
  WP(const WP& other);
  WP(WORD wType, DWORD dwKanal, const CAddressInfo* pAddress, WORD wPrimType, ULONGLONG ui64StatusMaske,
     DWORD dwCommand, BYTE byPrioritaet, DWORD dwArrSize);
  WP(WORD wType, DWORD dwKanal, const CAddressInfo* pAddress, WORD wPrimType, ULONGLONG ui64StatusMaske,
     DWORD dwCommand, double dValue, BYTE byPrioritaet, DWORD dwArrSize);
  WP(WORD wType, DWORD dwKanal, const CAddressInfo* pAddress, WORD wPrimType, ULONGLONG ui64StatusMaske,
     DWORD dwCommand, LPCTSTR pszValue, BYTE byPrioritaet, DWORD dwArrSize);
  WP(const CString& strVarName, WORD wType, DWORD dwKanal, const CAddressInfo* pAddress, WORD wPrimType,
     ULONGLONG ui64StatusMaske, DWORD dwCommand, BYTE byPrioritaet, DWORD dwArrSize);
  WP(const CString& strVarName, WORD wType, DWORD dwKanal, const CAddressInfo* pAddress, WORD wPrimType,
     ULONGLONG ui64StatusMaske, DWORD dwCommand, double dValue, BYTE byPrioritaet, DWORD dwArrSize);
  WP(const CString& strVarName, WORD wType, DWORD dwKanal, const CAddressInfo* pAddress, WORD wPrimType,
     ULONGLONG ui64StatusMaske, DWORD dwCommand, LPCTSTR pszValue, BYTE byPrioritaet, DWORD dwArrSize);
  ~WP() override;

  WP& operator=(const WP& other);
  // The W fields and, from a WP, every WP field (the address description duplicated).
  void Assign(const W* pOther) override;
  // The WP fields only: an empty address description, array size 1, QOC 100, the rest 0.
  void Empty() override;

  DWORD GetKanalNummer() const { return m_dwKanalNummer; }
  DWORD& GetSetKanalNummer() { return m_dwKanalNummer; }
  CAddressInfo* GetAddressInfo() const { return m_pAddressInfo; }
  // Takes ownership; the description held before is deleted unless it is the same one.
  void SetAddressInfo(CAddressInfo* pAddress);
  // Stores a duplicate of pAddress, which must be given.
  void DupAddressInfo(const CAddressInfo* pAddress);
  WORD GetPrimType() const { return m_wPrimType; }
  WORD GetSetPrimType() const { return m_wPrimType; }
  void SetPrimType(WORD wPrimType) { m_wPrimType = wPrimType; }
  ULONGLONG GetStatusMaske() const { return m_ui64StatusMaske; }
  void SetStatusMaske(ULONGLONG ui64Maske) { m_ui64StatusMaske = ui64Maske; }
  void SetStatusMaskeLo(DWORD dwLo) { m_ui64StatusMaske = (m_ui64StatusMaske & 0xFFFFFFFF00000000ull) | dwLo; }
  void SetStatusMaskeHi(DWORD dwHi) {
    m_ui64StatusMaske = (m_ui64StatusMaske & 0xFFFFFFFFull) | (static_cast<ULONGLONG>(dwHi) << 32);
  }
  DWORD& GetSetCommand() { return m_dwCommand; }
  DWORD dwGetArrSize() const { return m_dwArrSize; }
  void SetArrSize(DWORD dwArrSize) { m_dwArrSize = dwArrSize; }
  BYTE bGetPrioritaet() const { return m_byPrioritaet; }
  void SetPrioritaet(BYTE byPrioritaet) { m_byPrioritaet = byPrioritaet; }
  const CString& GetVarName() const { return m_strVarName; }
  void SetVarName(const CString& strVarName) { m_strVarName = strVarName; }
  void SetVarName(LPCTSTR pszVarName) { m_strVarName = pszVarName; }
  BYTE GetQOC() const { return m_byQOC; }
  void SetQOC(BYTE byQOC) { m_byQOC = byQOC; }

  DWORD GetNetAdr() const { return m_pAddressInfo->GetNetAddr(); }
  DWORD GetBausteinNr() const { return m_pAddressInfo->GetDb(); }
  DWORD GetMerkerWort() const { return m_pAddressInfo->GetOffset(); }
  WORD GetBitNr() const { return m_pAddressInfo->GetBit(); }
  CAddressDump* GetTrbDaten() const { return m_pAddressInfo->GetTrbDaten(); }

  // W::bCreateArray with the object's array size.
  bool bCreateArray() { return W::bCreateArray(m_dwArrSize); }
  using W::bCreateArray;

  // The W record, a version byte, the WP fields, then the address description's own record.
  void Serialize(CArchive& ar) override;

 private:
  void Init(WORD wPrimType, const CAddressInfo* pAddress, DWORD dwKanal, ULONGLONG ui64StatusMaske,
            DWORD dwCommand, DWORD dwArrSize, BYTE byPrioritaet);

  DWORD m_dwKanalNummer = 0;
  CAddressInfo* m_pAddressInfo = nullptr;
  WORD m_wPrimType = 0;
  ULONGLONG m_ui64StatusMaske = 0;
  DWORD m_dwCommand = 0;
  DWORD m_dwArrSize = 1;
  BYTE m_byPrioritaet = 0;
  CString m_strVarName;
  BYTE m_byQOC = QV_QOC_DEFAULT;
};

class WS : public W {
  DECLARE_SERIAL(WS)

 public:
  WS();
  WS(const WS& other);
  WS(WORD wType, DWORD dwArrSize);
  WS(WORD wType, double dValue, DWORD dwArrSize);
  WS(WORD wType, LPCTSTR pszValue, DWORD dwArrSize);
  WS(WORD wType, CString& strValue, DWORD dwArrSize);
  WS(WORD wType, DWORD dwKanal, const CAddressInfo* pAddress, WORD wPrimType, DWORD dwArrSize);
  WS(WORD wType, DWORD dwKanal, const CAddressInfo* pAddress, WORD wPrimType, double dValue, DWORD dwArrSize);
  WS(WORD wType, DWORD dwKanal, const CAddressInfo* pAddress, WORD wPrimType, LPCTSTR pszValue, DWORD dwArrSize);
  ~WS() override;

  WS& operator=(const WS& other);
  // The W fields and, from a WS, its fields except hysteresis, priority, KDA object and the
  // normal-state flag.
  void Assign(const W* pOther) override;
  // The WS fields only: KDA object deleted, an empty address description, array size 1.
  void Empty() override;
  // As Empty, but a plain address description is kept as it is, for a record that is read
  // again: the read overwrites the description whole.
  void EmptyForRead();
  // True when primary type, array size or address description differ.
  BOOL ShouldReInitialize(const W* pOther) const override;
  // Carries the value across a project reload; see the source.
  BOOL ReLoad(const W* pOther) override;

  double GetHystereseMinus() const override { return m_dfHystereseMinus; }
  double GetHysteresePlus() const override { return m_dfHysteresePlus; }
  void SetHystereseMinus(double dMinus) { m_dfHystereseMinus = dMinus; }
  void SetHysteresePlus(double dPlus) { m_dfHysteresePlus = dPlus; }

  DWORD GetKanalNummer() const { return m_dwKanalNummer; }
  DWORD& GetSetKanalNummer() { return m_dwKanalNummer; }
  CAddressInfo* GetAddressInfo() const { return m_pAddressInfo; }
  void SetAddressInfo(CAddressInfo* pAddress);
  void DupAddressInfo(const CAddressInfo* pAddress);
  CObject* GetKDAObject() const { return m_pKDAObject; }
  // Stores the pointer; the object held is deleted by Empty and the destructor only.
  void SetKDAObject(CObject* pObject) { m_pKDAObject = pObject; }
  WORD GetPrimType() const { return m_wPrimType; }
  WORD GetSetPrimType() const { return m_wPrimType; }
  void SetPrimType(WORD wPrimType) { m_wPrimType = wPrimType; }
  SHORT GetAdviseCnt() const { return m_sAdviseCnt; }
  void IncAdviseCnt() { ++m_sAdviseCnt; }
  void DecAdviseCnt() { --m_sAdviseCnt; }
  WORD& GetSetAktiv() { return m_wAktiv; }
  WORD& GetSetKDAKanal() { return m_wKDAKanal; }
  BYTE& GetSetPrioritaet() { return m_byPrioritaet; }
  DWORD dwGetArrSize() const { return m_dwArrSize; }
  void SetArrSize(DWORD dwArrSize) { m_dwArrSize = dwArrSize; }
  DWORD dwGetArrIndex() const { return m_dwArrIndex; }
  void SetArrIndex(DWORD dwArrIndex) { m_dwArrIndex = dwArrIndex; }
  BOOL bGetArrSenden() const { return m_bArrSenden; }
  void SetArrSenden(BOOL bSenden) { m_bArrSenden = bSenden != FALSE; }
  double dfGetBegUpdate() const { return m_dfBegUpdate; }
  void SetBegUpdate(double dfTime) { m_dfBegUpdate = dfTime; }
  double dfGetLastUpdate() const { return m_dfLastUpdate; }
  void SetLastUpdate(double dfTime) { m_dfLastUpdate = dfTime; }
  BOOL GetNormalZustandAkt() const { return m_bNormalZustandAkt; }
  void SetNormalZustandAkt(BOOL bAktiv) { m_bNormalZustandAkt = bAktiv != FALSE; }

  DWORD GetNetAdr() const { return m_pAddressInfo->GetNetAddr(); }
  DWORD GetBausteinNr() const { return m_pAddressInfo->GetDb(); }
  DWORD GetMerkerWort() const { return m_pAddressInfo->GetOffset(); }
  WORD GetBitNr() const { return m_pAddressInfo->GetBit(); }
  CAddressDump* GetTrbDaten() const { return m_pAddressInfo->GetTrbDaten(); }
  WORD wGetNetAdr() const { return static_cast<WORD>(GetNetAdr()); }
  DWORD dwGetBausteinNr() const { return GetBausteinNr(); }
  DWORD dwGetMerkerWort() const { return GetMerkerWort(); }
  BYTE bGetBitNr() const { return static_cast<BYTE>(GetBitNr()); }

  bool bCreateArray() { return W::bCreateArray(m_dwArrSize); }
  using W::bCreateArray;

  // The W record, the WS fields that travel, then the address description's own record.
  void Serialize(CArchive& ar) override;
  // Reads the record as Serialize does, in place from the archive's buffer, when it has the
  // common form: a number value and a plain address description without driver data. False
  // for any other form; Serialize must then read the record, over what this may have filled in.
  bool ReadPlainRecord(CArchive& ar);
  // The same from bytes that hold the whole record (the layout of PlainValueRecord.h, which a
  // value list's check proves for each of its entries); p then stands behind it. False, p
  // unmoved, for any other form, as above.
  bool ReadPlainRecord(const BYTE*& p);
  // The same for a record that a check of its bytes proved plain (PlainValueRecord.h: a number
  // or empty value, an address tag of nAddressTag bytes, no driver data), without the tests:
  // over a value that owns nothing and a plain address description without driver data, as a
  // WS made by WS() and read only this way holds them.
  void TakePlainRecord(const BYTE*& p, UINT nAddressTag) {
    W::TakePlainRecord(p);
    TakePlainFields(p);
    m_pAddressInfo->TakePlainRecord(p, nAddressTag);
  }

 private:
  // The record's fields between its W record and its address description, each taken before
  // any is stored, so that neighbours may be copied together.
  void TakePlainFields(const BYTE*& p) {
    const DWORD dwKanalNummer = vyn::TakeLE<DWORD>(p);
    const DWORD dwArrSize = vyn::TakeLE<DWORD>(p);
    const WORD wPrimType = vyn::TakeLE<WORD>(p);
    const ULONGLONG ullHystereseMinus = vyn::TakeLE<ULONGLONG>(p);
    const ULONGLONG ullHysteresePlus = vyn::TakeLE<ULONGLONG>(p);
    const BYTE byPrioritaet = vyn::TakeLE<BYTE>(p);
    m_dwKanalNummer = dwKanalNummer;
    m_dwArrSize = dwArrSize;
    m_wPrimType = wPrimType;
    m_dfHystereseMinus = std::bit_cast<double>(ullHystereseMinus);
    m_dfHysteresePlus = std::bit_cast<double>(ullHysteresePlus);
    m_byPrioritaet = byPrioritaet;
  }

  // By size, so that no field leaves a gap: every advised channel has one.
  DWORD m_dwKanalNummer = 0;
  DWORD m_dwArrSize = 1;
  CAddressInfo* m_pAddressInfo = nullptr;
  CObject* m_pKDAObject = nullptr;
  WORD m_wPrimType = 0;
  SHORT m_sAdviseCnt = 0;
  WORD m_wAktiv = 0;
  WORD m_wKDAKanal = 0;
  double m_dfHystereseMinus = 0.0;
  double m_dfHysteresePlus = 0.0;
  double m_dfBegUpdate = 0.0;
  double m_dfLastUpdate = 0.0;
  DWORD m_dwArrIndex = 0;
  BYTE m_byPrioritaet = 0;
  bool m_bArrSenden = false;
  bool m_bNormalZustandAkt = false;

  // Channel, array size, primary type, the hysteresis bands and the priority in the record.
  static constexpr UINT kPlainFieldBytes = 27;
};

namespace vyn {

// The owned address description shared by WP and WS: replaced (null installs an empty one),
// duplicated (from null: kept), never absent.
void ReplaceAddressInfo(CAddressInfo*& pHeld, CAddressInfo* pNew);
void DuplicateAddressInfo(CAddressInfo*& pHeld, const CAddressInfo* pSource);

}  // namespace vyn
