// CVarPar: the variable parameter record, every configured setting of a process variable
// beyond its identity, driver binding and address: measuring and signal range, set-value
// limits, alternate value, hysteresis, unit and decimals, names, logging, storage and alarming
// options, four links to other variables and the variable's limit values. Also the conversion
// of values between measuring range (the operator's) and signal range (the controller's), and
// the numeric ranges of the data type codes. Configured variables derive from it; a simple
// data type embeds one that holds its variables' defaults.
#pragma once

#include <atomic>
#include <cstring>
#include <memory>

#include "platform/framework.h"
#include "qvtools/QV_List.h"
#include "vynor/RiDira32/QV_VBABaseCmdTarget.h"
#include "vynor/Variablen/ProjektVariable.h"
#include "vynor/Variablen/VarGrenze.h"

class CProjekt;

// The limit list's base class: copies are plain limits. An owning list releases its limits
// from their module: a limit that a script holds outlives the list as one without module.
class CVarGrenzeListBase : public QV_CList<CVarGrenze*, CVarGrenze*, CVarGrenze> {
 public:
  using QV_CList::QV_CList;
  CVarGrenzeListBase(const CVarGrenzeListBase&) = delete;
  ~CVarGrenzeListBase() override { RemoveAll(); }
  CVarGrenzeListBase& operator=(const CVarGrenzeListBase& src) {
    QV_CList::operator=(src);
    return *this;
  }
  void DeleteItem(CVarGrenze* pLimit) override;
};

// The limit list of a parameter record: copies keep their own class (plain or owner limit).
class CVarGrenzeList : public CVarGrenzeListBase {
 public:
  using CVarGrenzeListBase::CVarGrenzeListBase;
  CVarGrenzeList& operator=(const CVarGrenzeList& src) {
    CVarGrenzeListBase::operator=(src);
    return *this;
  }
  CVarGrenze* CreateType(const CVarGrenze* pSource) override;
};

// A link slot holds nothing, a link object, or this marker of a link the record does not own,
// which is never deleted nor dereferenced.
inline CProjektVariable* const VARPAR_LINK_MARKER = reinterpret_cast<CProjektVariable*>(1);
inline bool IsLinkObject(const CProjektVariable* pLink) { return pLink != nullptr && pLink != VARPAR_LINK_MARKER; }

// Bits of the flag word.
enum VarParFlag : DWORD {
  VARPAR_DDE_ACTIVE = 1u << 0,
  VARPAR_HD_ACTIVE = 1u << 1,
  VARPAR_SPARE_FLAG2 = 1u << 2,
  VARPAR_IN_OUT = 1u << 3,
  VARPAR_SPARE_FLAG4 = 1u << 4,
  VARPAR_SPARE_FLAG5 = 1u << 5,
  VARPAR_IS_KDA_ACTIV = 1u << 6,
  VARPAR_SPARE_FLAG7 = 1u << 7,
  VARPAR_IS_REMA_ACTIV = 1u << 8,
  VARPAR_STANDBY = 1u << 9,
  VARPAR_USE_MACRO = 1u << 10,
  VARPAR_IS_STRUCT_ELEMENT = 1u << 11,
  VARPAR_NORMAL_STATE = 1u << 12,
  VARPAR_VAR_IN_ASM = 1u << 13,
  VARPAR_SV_ACT = 1u << 14,
  VARPAR_SV_VBA = 1u << 15,
  VARPAR_NORMAL_STATE_ACTIVE = 1u << 16,
  VARPAR_SBO = 1u << 17,
};

inline constexpr int VARPAR_ALARM_PV_COUNT = 3;

class CVarPar : public QV_VBABaseCmdTarget {
  DECLARE_SERIAL(CVarPar)

 public:
  CVarPar();
  // The project is stored without OnSetProjekt. A structure element starts with every field
  // zero or empty and the name "T".
  CVarPar(CProjekt* pProjekt, BOOL bStructElement);
  CVarPar(const CVarPar&) = delete;
  CVarPar& operator=(const CVarPar&) = delete;
  ~CVarPar() override;

  // Project.
  CProjekt* GetProjekt() const { return m_pProjekt; }
  void SetProjekt(CProjekt* pProjekt);
  // Passes the project on to the link objects and the limits (not for structure elements).
  virtual void OnSetProjekt(CProjekt* pProjekt);

  virtual BOOL IsValid() { return TRUE; }
  virtual void GetDumpText(CString& text);
  // Every field, the flags included; the link slots deeply; the limits when asked.
  virtual void Assign(const CVarPar& src, BOOL bWithLimits = TRUE, BOOL bKeepDataType = FALSE);

  // Ranges and values.
  // The scaling bounds are final: the conversion of every new value reads them in place.
  virtual double GetRangeMin() const final { return m_dRangeMin; }
  virtual double GetRangeMax() const final { return m_dRangeMax; }
  virtual double GetSignalMin() const final { return m_dSignalMin; }
  virtual double GetSignalMax() const final { return m_dSignalMax; }
  virtual double GetValueMin() const { return m_dValueMin; }
  virtual double GetValueMax() const { return m_dValueMax; }
  virtual double GetRawValueMin() const { return m_dRawValueMin; }
  virtual double GetRawValueMax() const { return m_dRawValueMax; }
  virtual double GetSpareReal() const { return Rare().dSpareReal; }
  virtual float GetHDUpdate() const { return Rare().fHDUpdate; }
  virtual DWORD GetHDSize() const { return Rare().dwHDSize; }
  virtual BYTE GetDataType() const { return m_byDataType; }
  virtual double GetAlternateValue() const { return Rare().dAlternateValue; }
  virtual double GetRawAlternateValue() const { return Rare().dRawAlternateValue; }
  virtual DWORD GetRema() const { return m_dwRema; }
  virtual WORD GetDigits() const { return m_wDigits; }
  virtual const CString& GetName() const { return m_strName; }
  virtual const CString& GetTagname() const { return GetRareText(RareText::Tagname); }
  virtual const CString& GetRecourceslabel() const { return GetRareText(RareText::Recourceslabel); }
  virtual const CString& GetUnit() const { return GetRareText(RareText::Unit); }
  // 0 for bit and string variables.
  virtual double GetHystNeg() const { return IsStringValue() || IsBit() ? 0.0 : Rare().dHystNeg; }
  virtual double GetHystPos() const { return IsStringValue() || IsBit() ? 0.0 : Rare().dHystPos; }
  virtual BYTE GetUpdatePriority() const { return m_byUpdatePriority; }
  virtual DWORD GetMaxGradient() const { return Rare().dwMaxGradient; }
  virtual DWORD GetLocking() const { return Rare().dwLocking; }
  // Final, as the value delivery asks for it with every value: the call needs no dispatch.
  virtual DWORD GetCounterGroup() const final { return m_dwCounterGroup; }
  virtual DWORD GetAdjustHardware() const { return Rare().dwAdjustHardware; }
  virtual DWORD GetAdjustVynor() const { return Rare().dwAdjustVynor; }
  virtual WORD GetSpareWord() const { return Rare().wSpareWord; }
  virtual const CString& GetAlternateValueString() const {
    return GetRareText(RareText::AlternateValueString);
  }
  virtual BYTE GetSetValueProtocol() const { return m_bySetValueProtocol; }
  virtual WORD GetAlarmDomain() const { return Rare().wAlarmDomain; }
  virtual DWORD GetArraySizeOld() const { return m_dwArraySizeOld; }
  virtual DWORD GetAlarmQuitPVValue() const { return Rare().dwAlarmQuitPVValue; }

  // Link slots: null, the marker or a link object.
  virtual CProjektVariable* GetAlarmPV(int n) const;
  virtual CProjektVariable* GetAlarmQuitPV() const { return Rare().slots[kAlarmQuitSlot]; }
  // Deletes the link the slot held (not for structure elements) and owns the new one.
  virtual void SetAlarmPV(int n, CProjektVariable* pLink);
  virtual void SetAlarmQuitPV(CProjektVariable* pLink);

  // Flag bits: 0 or all bits set (-1); SV_Act and SV_VBA answer 0 or 1. Final, as the value
  // delivery asks for flags with every value: the call needs no dispatch.
  virtual LONG GetFlag(DWORD dwBit) const final { return (m_dwFlags & dwBit) ? -1 : 0; }
  virtual void SetFlag(DWORD dwBit, BOOL bSet);
  DWORD GetFlagWord() const { return m_dwFlags; }
  // Asks the processor for the parameters that storing and scaling a value read (the counter
  // group lies beside the flag word). Inlined by force: a call that only prefetches may be dropped.
  [[gnu::always_inline]] void PrefetchParameters() const {
    __builtin_prefetch(&m_dRangeMin);
    __builtin_prefetch(&m_dScaleSlope);
    __builtin_prefetch(&m_dwFlags);
    __builtin_prefetch(&m_bScaleFlat);
  }
  BOOL GetInOut() const { return GetFlag(VARPAR_IN_OUT); }
  BOOL GetIsStructElement() const { return GetFlag(VARPAR_IS_STRUCT_ELEMENT) != 0; }
  virtual BOOL GetSV_Act() const { return (m_dwFlags & VARPAR_SV_ACT) ? 1 : 0; }
  virtual BOOL GetSV_VBA() const { return (m_dwFlags & VARPAR_SV_VBA) ? 1 : 0; }

  virtual void SetRangeMin(double d) {
    m_dRangeMin = d;
    KeepScale();
  }
  virtual void SetRangeMax(double d) {
    m_dRangeMax = d;
    KeepScale();
  }
  virtual void SetSignalMin(double d) {
    m_dSignalMin = d;
    KeepScale();
  }
  virtual void SetSignalMax(double d) {
    m_dSignalMax = d;
    KeepScale();
  }
  // Also the signal-range value, unless the record is a structure element.
  virtual void SetValueMin(double d);
  virtual void SetValueMax(double d);
  virtual void SetRawValueMin(double d) { m_dRawValueMin = d; }
  virtual void SetRawValueMax(double d) { m_dRawValueMax = d; }
  virtual void SetSpareReal(double d) { SetRare(&CRareFields::dSpareReal, d); }
  virtual void SetHDUpdate(float f) { SetRare(&CRareFields::fHDUpdate, f); }
  virtual void SetHDSize(DWORD dw) { SetRare(&CRareFields::dwHDSize, dw); }
  virtual void SetDataType(BYTE by) { m_byDataType = by; }
  virtual void SetAlternateValue(double d);
  virtual void SetRawAlternateValue(double d) { SetRare(&CRareFields::dRawAlternateValue, d); }
  virtual void SetRema(DWORD dw) { m_dwRema = dw; }
  virtual void SetDigits(WORD w) { m_wDigits = w; }
  virtual void SetName(const CString& s) { m_strName = s; }
  virtual void SetTagname(const CString& s) { SetRareText(RareText::Tagname, s); }
  virtual void SetRecourceslabel(const CString& s) { SetRareText(RareText::Recourceslabel, s); }
  virtual void SetUnit(const CString& s) { SetRareText(RareText::Unit, s); }
  virtual void SetHystNeg(double d) { SetRare(&CRareFields::dHystNeg, d); }
  virtual void SetHystPos(double d) { SetRare(&CRareFields::dHystPos, d); }
  virtual void SetUpdatePriority(BYTE by) { m_byUpdatePriority = by; }
  virtual void SetMaxGradient(DWORD dw) { SetRare(&CRareFields::dwMaxGradient, dw); }
  virtual void SetLocking(DWORD dw) { SetRare(&CRareFields::dwLocking, dw); }
  virtual void SetAlarmQuitPVValue(DWORD dw) { SetRare(&CRareFields::dwAlarmQuitPVValue, dw); }
  virtual void SetArraySizeOld(DWORD dw) { m_dwArraySizeOld = dw; }
  virtual void SetCounterGroup(DWORD dw) { m_dwCounterGroup = dw; }
  virtual void SetAdjustHardware(DWORD dw) { SetRare(&CRareFields::dwAdjustHardware, dw); }
  virtual void SetAdjustVynor(DWORD dw) { SetRare(&CRareFields::dwAdjustVynor, dw); }
  virtual void SetSpareWord(WORD w) { SetRare(&CRareFields::wSpareWord, w); }
  virtual void SetAlternateValueString(const CString& s) { SetRareText(RareText::AlternateValueString, s); }
  virtual void SetSetValueProtocol(BYTE by) { m_bySetValueProtocol = by; }
  virtual void SetAlarmDomain(WORD w) { SetRare(&CRareFields::wAlarmDomain, w); }

  // Limit values. Most records have none, so the list is made on the first use of the
  // writable list (also from several threads at once); until then the record reads as an
  // empty list.
  virtual CVarGrenzeList& GetLimitList();
  virtual const CVarGrenzeList& GetLimitList() const;
  INT_PTR GetLimitCount() const { return GetLimitList().GetCount(); }
  virtual void SetLimitList(const CVarGrenzeList& other) { GetLimitList() = other; }
  // The list owns the limit from then on.
  virtual void AddLimit(CVarGrenze* pLimit) { GetLimitList().AddTail(pLimit); }
  // Removes and deletes the limit at position n; FALSE when there is none.
  virtual BOOL RemoveLimit(short n);
  virtual CVarGrenze* GetLimit(int n) const;
  virtual int IndexOfLimit(CVarGrenze* pLimit) const;
  // The limit of the record's data type at that position, which a variable's limit there
  // follows; a record without data type has none.
  virtual const CVarGrenze* GetTypeLimit(int) const { return nullptr; }

  // Range upkeep: signal-range values from the measuring values and back (not for structure
  // elements), and the full range of the data type.
  virtual void RecalcRawValues();
  virtual void RecalcValuesFromRaw();
  void SetDefaultRanges();

  // Data type queries.
  BOOL IsStringValue() const;
  BOOL IsBit() const;
  BOOL IsFloatType() const;
  BOOL IsDoubleType() const;
  BOOL IsRealType() const { return IsFloatType() || IsDoubleType(); }
  static double GetTypeMin(BYTE byDataType);
  static double GetTypeMax(BYTE byDataType);
  double GetTypeMin() const { return GetTypeMin(GetDataType()); }
  double GetTypeMax() const { return GetTypeMax(GetDataType()); }

  // Conversion: measuring range to signal range, rounded by data type, and back, unrounded.
  double ValueToRaw(double dValue) const;
  double RawToValue(double dRaw) const { return LinearAdjust(dRaw); }
  double LinearAdjustRaw(double dValue) const;
  // By the kept slope: the empty-range test and the division are made when a bound changes, not
  // for every value, and the result is the same double.
  double LinearAdjust(double dRaw) const {
    return m_bScaleFlat ? 0.0 : RescaleBySlope(dRaw, m_dSignalMin, m_dScaleSlope, m_dRangeMin);
  }
  // A 32-bit raw word as a driver delivers it, read by data type.
  static double RawWordToDouble(DWORD dwRaw, BYTE byDataType);
  double RawToDouble(DWORD dwRaw) const { return RawWordToDouble(dwRaw, GetDataType()); }

  void Serialize(CArchive& ar) override;

 protected:
  // A record leaving its module (a variable) releases its limits, which scripts may hold.
  void DetachModule() override;

  // The texts that few variables carry, held apart so that the others do not pay for them:
  // a text gets a node of its own when it is first set to a non-empty text and keeps it, so
  // that a reference to it stays valid; before, it reads as empty. The configured variable
  // keeps its own rare texts here too.
  enum class RareText : BYTE {
    Tagname,
    Unit,
    Recourceslabel,
    AlternateValueString,
    InitialValue,
    Profilename,
    ExternVisibleFor,
    Adressparam,
    Vargroup,
  };
  const CString& GetRareText(RareText id) const;
  void SetRareText(RareText id, const CString& text);
  void ExchangeRareText(CArchive& ar, RareText id);

 private:
  // Maps x linearly from a range starting at fromMin by the slope between the two ranges into
  // the range starting at toMin. Every term is halved and the result doubled, which changes no
  // result (halving is exact) but keeps ranges of plus and minus the largest double from
  // overflowing on the way.
  static double RescaleBySlope(double x, double fromMin, double dSlope, double toMin) {
    return ((x / 2 - fromMin / 2) * dSlope + toMin / 2) * 2;
  }
  static double RescaleSlope(double fromMin, double fromMax, double toMin, double toMax);
  // The slope and the empty-range flag of the conversion from signal to measuring range, after
  // a change of a bound.
  void KeepScale();
  void SetDefaults();
  void ClearForStructElement();
  void ReplaceSlot(CProjektVariable*& pSlot, CProjektVariable* pLink);
  void CopySlot(CProjektVariable*& pSlot, const CProjektVariable* pSource);
  void DeleteOwnedLinks();
  void SerializeRanges(CArchive& ar);
  void SerializeNames(CArchive& ar, const class QV_CVersion& version);
  void SerializeFlags(CArchive& ar, const QV_CVersion& version);
  void SerializeAlarmLinks(CArchive& ar, const QV_CVersion& version);
  void SerializeLink(CArchive& ar, int nSlot);
  void SerializeFlagBit(CArchive& ar, DWORD dwBit);
  void SerializeLimits(CArchive& ar);

  struct CRareTextNode {
    std::unique_ptr<CRareTextNode> pNext;
    CString text;
    RareText id;
  };
  CRareTextNode* FindRareText(RareText id) const;
  // An empty list as a new record has it: its stored form and its settings.
  CVarGrenzeList MakeEmptyLimitList() const;

  // The settings that few records have: the four link slots (the alarm variables' then the
  // acknowledgement variable's), the alternate value, the hysteresis, the value history's
  // settings, the spare values, the gradient, adjustment and acknowledgement numbers, the
  // interlocking and the alarm domain. They lie in a block made when one of them first gets
  // something else than its initial value (a slot: a link or the marker); without the block
  // they read as initial.
  static constexpr int kAlarmQuitSlot = VARPAR_ALARM_PV_COUNT;
  struct CRareFields {
    CProjektVariable* slots[VARPAR_ALARM_PV_COUNT + 1] = {};
    double dAlternateValue = 0.0;
    double dRawAlternateValue = 0.0;
    double dSpareReal = 0.5;
    double dHystNeg = 0.0;
    double dHystPos = 0.0;
    float fHDUpdate = 1.0f;
    DWORD dwHDSize = 0;
    DWORD dwAlarmQuitPVValue = 0;
    DWORD dwAdjustHardware = 0;
    DWORD dwAdjustVynor = 0;
    DWORD dwMaxGradient = 0;
    DWORD dwLocking = 0;
    WORD wSpareWord = 5;
    WORD wAlarmDomain = 0;
  };
  static const CRareFields kNoRareFields;
  const CRareFields& Rare() const { return m_pRare ? *m_pRare : kNoRareFields; }
  CRareFields& MakeRare();
  // Every field of the other's block into this record's, made if need be.
  void AssignRare(const CRareFields& src);
  // A value equal to the initial one, bit for bit, makes no block.
  template <class T>
  void SetRare(T CRareFields::*pField, T value) {
    if (!m_pRare && std::memcmp(&value, &(kNoRareFields.*pField), sizeof(T)) == 0) return;
    MakeRare().*pField = value;
  }
  template <class T>
  void ExchangeRare(CArchive& ar, T CRareFields::*pField);
  // Sets a slot; a record without the block makes it only for a link or the marker.
  void SetSlot(int nSlot, CProjektVariable* pLink);

  // The fields lie by size, so that the record has no gaps; the flag word and the counter group
  // first, which storing a value reads together.
  DWORD m_dwFlags = VARPAR_IN_OUT | VARPAR_SV_VBA;
  DWORD m_dwCounterGroup = 0;
  CProjekt* m_pProjekt = nullptr;
  CString m_strName;
  double m_dRangeMin = 0.0;
  double m_dRangeMax = 1.0;
  double m_dSignalMin = 0.0;
  double m_dSignalMax = 1.0;
  // The slope from the signal range to the measuring range, and whether the signal range is
  // empty (every value then converts to 0); kept by KeepScale whenever one of the four bounds
  // changes. The initial values are those of the initial bounds.
  double m_dScaleSlope = 1.0;
  double m_dValueMin = 0.0;
  double m_dValueMax = 0.0;
  double m_dRawValueMin = 0.0;
  double m_dRawValueMax = 0.0;
  DWORD m_dwRema = 0;
  DWORD m_dwArraySizeOld = 1;
  WORD m_wDigits = 0;
  BYTE m_byUpdatePriority = 0;
  BYTE m_byDataType = 0;
  BYTE m_bySetValueProtocol = 1;
  // The node block size of the limit list once it is made.
  BYTE m_byLimitBlockSize = 10;
  bool m_bScaleFlat = false;
  std::unique_ptr<CRareFields> m_pRare;
  std::atomic<CVarGrenzeList*> m_pLimits = nullptr;
  std::unique_ptr<CRareTextNode> m_pRareTexts;
};
