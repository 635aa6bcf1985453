// The process value W: one value of one variable with its data type, a 64-bit status, a time
// stamp and a telegram number; the data-type codes QV_TYPES, the change test with hysteresis
// and the tolerant comparison of doubles. The byte forms (archive record, variant record and
// the raw records of SWert.h) are in WRecord.cpp.
#pragma once

#include "platform/framework.h"
#include "qvtools/QV_TimeFunctions.h"
#include "qvtools/QV_Variant.h"
#include "qvtools/SWert.h"

enum QV_TYPES : WORD {
  QV_TYPE_NONE = 0,
  QV_TYPE_INT = 1,
  QV_TYPE_UINT = 2,
  QV_TYPE_DINT = 3,
  QV_TYPE_UDINT = 4,
  QV_TYPE_REAL = 5,
  QV_TYPE_LREAL = 6,
  QV_TYPE_LONGDOUBLE = 7,
  QV_TYPE_BOOL = 8,
  QV_TYPE_USINT = 9,
  QV_TYPE_SINT = 10,
  QV_TYPE_IEEE = 11,
  QV_TYPE_STRING = 12,
  QV_TYPE_ARCHIVDATENART = 13,
  QV_TYPE_VOIDARRAY = 14,
  QV_TYPE_TOPWORT = 15,
  QV_TYPE_STRANGWORT4 = 16,
  QV_TYPE_TIME = 17,
  QV_TYPE_DATE = 18,
  QV_TYPE_TOD = 19,
  QV_TYPE_DATE_AND_TIME = 20,
  QV_TYPE_WSTRING = 21,
  QV_TYPE_BYTE = 22,
  QV_TYPE_WORD = 23,
  QV_TYPE_DWORD = 24,
  QV_TYPE_LWORD = 25,
  QV_TYPE_LINT = 26,
  QV_TYPE_ULINT = 27,
};

// Status bits that the library itself uses.
inline constexpr ULONGLONG QV_STATUS_RELOAD = 1ull << 17;      // cleared by ReLoad on re-initialisation
inline constexpr ULONGLONG QV_STATUS_NO_DST = 1ull << 30;      // the time stamp is not in daylight-saving time
inline constexpr ULONGLONG QV_STATUS_POKE_ACK = 1ull << 40;    // poke acknowledge
inline constexpr ULONGLONG QV_STATUS_NORMAL = 1ull << 42;      // configured normal state of a binary value
inline constexpr ULONGLONG QV_STATUS_NOT_NORMAL = 1ull << 43;  // deviation from the normal state

// Tolerant comparison of a (the new value) with b (the reference): the tolerance is
// |b| * DBL_EPSILON for |b| > 1, else DBL_EPSILON.
BOOL IsDoubleEqual(double a, double b);
BOOL IsDoubleGreater(double a, double b);
BOOL IsDoubleGreaterEqual(double a, double b);
BOOL IsDoubleLess(double a, double b);
BOOL IsDoubleLessEqual(double a, double b);
// The same comparisons as bool, as the value records, the formulas and the elements use them.
// A NaN makes each of them false.
inline bool IsDblEqual(double a, double b) { return IsDoubleEqual(a, b) != FALSE; }
inline bool IsDblLess(double a, double b) { return IsDoubleLess(a, b) != FALSE; }
inline bool IsDblGreater(double a, double b) { return IsDoubleGreater(a, b) != FALSE; }
inline bool IsDblLessEqual(double a, double b) { return IsDoubleLessEqual(a, b) != FALSE; }
inline bool IsDblGreaterEqual(double a, double b) { return IsDoubleGreaterEqual(a, b) != FALSE; }

class W : public CObject {
  DECLARE_SERIAL(W)

 public:
  W();
  explicit W(WORD wType);
  W(const W& other);
  // A string type gets the empty text; any other type SetWert(dValue, false, 0).
  W(WORD wType, double dValue);
  // A string type gets the text; any other type SetWert(0.0, false, 0).
  W(WORD wType, LPCTSTR pszValue);
  W(WORD wType, CString& strValue);
  explicit W(const _SWERT& rec);
  explicit W(const SWERTA& rec);
  ~W() override;

  W& operator=(const W& other) {
    Assign(&other);
    return *this;
  }
  virtual void Assign(const W* pOther);

  // Data type 0, array destroyed, value cleared, status, time and telegram number 0.
  virtual void Empty();

  WORD GetDataType() const { return m_wDatenart; }
  void SetDataType(WORD wType) { m_wDatenart = wType; }
  WORD& GetSetDataType() { return m_wDatenart; }
  const QV_CVariant& GetWert() const { return m_Wert; }
  QV_CVariant& GetSetWert() { return m_Wert; }
  ULONGLONG GetStatus() const { return m_ui64Status; }
  void SetStatus(ULONGLONG ui64Status) { m_ui64Status = ui64Status; }
  void SetStatusLo(DWORD dwLo) { m_ui64Status = (m_ui64Status & 0xFFFFFFFF00000000ull) | dwLo; }
  void SetStatusHi(DWORD dwHi) { m_ui64Status = (m_ui64Status & 0xFFFFFFFFull) | (static_cast<ULONGLONG>(dwHi) << 32); }
  DWORD GetTimeSek() const { return m_dwTimeSek; }
  void SetTimeSek(DWORD dwSek) { m_dwTimeSek = dwSek; }
  DWORD& GetSetTimeSek() { return m_dwTimeSek; }
  WORD GetTimeMilliSek() const { return m_wTimeMilliSek; }
  void SetTimeMilliSek(WORD wMilliSek) { m_wTimeMilliSek = wMilliSek; }
  WORD& GetSetTimeMilliSek() { return m_wTimeMilliSek; }
  WORD GetTelegrNr() const { return m_wTelegrNr; }
  void SetTelegrNr(WORD wTelegrNr) { m_wTelegrNr = wTelegrNr; }
  WORD& GetSetTelegrNr() { return m_wTelegrNr; }

  // Classification of data-type codes: strings 12 and 21, the bit type 8, 64 bits 25 to 27.
  BOOL IsString() const { return IsString(m_wDatenart); }
  BOOL IsBit() const { return IsBit(m_wDatenart); }
  BOOL Is64Bit() const { return Is64Bit(static_cast<QV_TYPES>(m_wDatenart)); }
  static BOOL IsString(WORD wType) { return wType == QV_TYPE_STRING || wType == QV_TYPE_WSTRING; }
  static BOOL IsString(QV_TYPES type) { return IsString(static_cast<WORD>(type)); }
  static BOOL IsBit(WORD wType) { return wType == QV_TYPE_BOOL; }
  static BOOL IsBit(QV_TYPES type) { return IsBit(static_cast<WORD>(type)); }
  static BOOL Is64Bit(QV_TYPES type);
  static BOOL IsEmpty(const VARIANT* pVar) { return pVar != nullptr && pVar->vt == VT_EMPTY; }

  BOOL bIsArray() const { return (m_Wert.vt & VT_ARRAY) != 0; }
  // True when the value (or element nIndex of an array) is VT_EMPTY or cannot be fetched.
  BOOL IsEmpty(LONG nIndex = 0) const;
  BOOL IsPokeAck() const { return (m_ui64Status & QV_STATUS_POKE_ACK) != 0; }
  // Whether a VARIANT type fits the data type: numbers for the numeric data types, VT_CY
  // for 15 and 16, VT_BSTR for the string types.
  BOOL bIsValidVariantTyp(const VARIANT* pVar) const;

  // Each returns true when the value was stored; false when it counts as unchanged (with
  // bHyst, within the hysteresis band) or the array element could not be stored.
  bool SetWert(char cValue, bool bHyst = false, LONG nIndex = 0);
  bool SetWert(BYTE byValue, bool bHyst = false, LONG nIndex = 0);
  bool SetWert(SHORT sValue, bool bHyst = false, LONG nIndex = 0);
  bool SetWert(WORD wValue, bool bHyst = false, LONG nIndex = 0);
  bool SetWert(int nValue, bool bHyst = false, LONG nIndex = 0);
  bool SetWert(DWORD dwValue, bool bHyst = false, LONG nIndex = 0);
  bool SetWert(float fValue, bool bHyst = false, LONG nIndex = 0);
  bool SetWert(double dValue, bool bHyst = false, LONG nIndex = 0);
  bool SetWert(bool bValue, LONG nIndex = 0);
  bool SetWert(LPCTSTR pszValue, LONG nIndex = 0);
  bool SetWert(const CString& strValue, LONG nIndex = 0);
  // Stores a copy unless the type does not fit the data type (bIsValidVariantTyp).
  bool SetWert(const VARIANT* pValue, LONG nIndex = 0);
  bool SetWert(const QV_CVariant& value, LONG nIndex = 0);

  // 0.0, or out unchanged, when the element cannot be fetched. A single double is read in place.
  double COleVariantToDouble(LONG nIndex = 0) const {
    return m_Wert.vt == VT_R8 ? m_Wert.dblVal : ConvertToDouble(nIndex);
  }
  void COleVariantToCString(CString& strOut, LONG nIndex = 0) const;
  void GetValue(bool& bValue) const;
  void GetValue(float& fValue) const;
  void GetValue(CString& strValue) const { COleVariantToCString(strValue, 0); }
  void GetValue(QV_CVariant& value) const { value = m_Wert; }
  void GetValue(BYTE& byValue) const;
  void GetValue(char& cValue) const;
  void GetValue(SHORT& sValue) const;
  void GetValue(WORD& wValue) const;
  void GetValue(LONG& lValue) const;
  void GetValue(DWORD& dwValue) const;
  // Element nIndex of an array value (null outside the array or without an array); for a
  // single value the value itself.
  VARIANT* GetArrayValue(int nIndex);

  // A one-dimensional VARIANT array of dwCount VT_EMPTY elements, lower bound 0; fewer than
  // two elements: false, nothing changed.
  bool bCreateArray(DWORD dwCount);
  // Destroys the SAFEARRAY of an array value; the type keeps its array bit.
  bool bDestroyArray();

  // The four 16-bit parts of an 8-byte value (data types 15 and 16); the value becomes VT_CY.
  // Part numbers count modulo 4.
  virtual void SetTeilWert(char nPart, WORD wValue);
  virtual WORD GetTeilWert(char nPart);

  // The driver's time stamp; seconds 0 stand for now. Status bit 30 tells "not DST".
  void SetDrvTime(const _timeb& tb);
  void SetDrvTime();

  virtual double GetHystereseMinus() const { return 0.0; }
  virtual double GetHysteresePlus() const { return 0.0; }

  virtual BOOL ReLoad(const W* pOther);
  virtual BOOL ShouldReInitialize(const W* pOther) const;
  // For data types 8, 9, 2 and 15: bit 43 tells whether the value differs from the normal
  // state in bit 42. Non-zero when the status changed.
  BOOL CheckNormalZustand();

  // The values alone: same VARIANT type and equal value (arrays by shape and data).
  int operator==(const W& other) const;
  int operator!=(const W& other) const { return !(*this == other); }

  // Archive record: data type, status, seconds, milliseconds, telegram number, variant record.
  void Serialize(CArchive& ar) override;
  // One variant record: the type word, then the payload of the type.
  static void SerializeVariant(CArchive& ar, VARIANT* pVar);
  // The payload bytes of a variant record whose type holds a number (the value's low bytes,
  // little-endian), 0 for the types stored without payload; -1 for the others, whose record
  // holds a text or which read as another type. Inline: every record read or written asks.
  static constexpr int NumberPayloadSize(VARTYPE vt) {
    switch (vt) {
      case VT_I1:
      case VT_UI1:
        return 1;
      case VT_I2:
      case VT_UI2:
      case VT_BOOL:
        return 2;
      case VT_I4:
      case VT_UI4:
      case VT_R4:
        return 4;
      case VT_R8:
      case VT_DATE:
      case VT_I8:
      case VT_UI8:
      case VT_CY:
        return 8;
      case VT_EMPTY:
      case VT_NULL:
      case VT_ERROR:
      case VT_INT:
      case VT_UINT:
        return 0;
      default:
        return -1;
    }
  }
  // The value as 8 raw bytes. A string type keeps no text in them (all bytes 0) and reads
  // back as an empty value.
  void SerializeRohwert(CArchive& ar);
  void CopyCOleVariantSRohwert(_SROHWERT* pRohwert, LONG nIndex = 0) const;
  void CopySRohwertCOleVariant(const _SROHWERT* pRohwert);
  void CopyCWertSWert(_SWERT& rec, LONG nIndex = 0) const;
  void CopyCWertSWert(SWERTA& rec, LONG nIndex = 0) const;

 protected:
  // The largest archive record that ReadPlainRecord reads.
  static constexpr UINT kPlainRecordBytes = 28;
  // The archive record read in place from bytes that hold at least kPlainRecordBytes, when its
  // value is a number (or empty) and the value it replaces owns nothing: as Serialize reads it,
  // and p then stands behind it. False for any other record, and then nothing has changed.
  bool ReadPlainRecord(const BYTE*& p);
  // ReadPlainRecord's reading once its two conditions are known to hold: the record's type word
  // names a number or nothing, and the value replaced owns nothing.
  inline void TakePlainRecord(const BYTE*& p);
  // The value, or element nIndex of an array copied into holder; null when it cannot be fetched.
  const VARIANT* Element(LONG nIndex, QV_CVariant& holder) const;
  // Stores a value (or array element); false when the element put fails.
  bool StoreElement(const VARIANT& value, LONG nIndex);

 private:
  // Data type, status, seconds, milliseconds, telegram number: the record's bytes before its value.
  static constexpr UINT kPlainHeaderBytes = 18;
  template <class T>
  bool SetNumber(T value, bool bHyst, LONG nIndex);
  // Whether value replaces old: old is empty, or value differs from it (beyond the hysteresis
  // band with bHyst).
  template <class T>
  bool IsNewNumber(const VARIANT& old, T value, bool bHyst) const;
  template <class T>
  T ToInteger(LONG nIndex) const;
  bool SetText(LPCTSTR pszValue, LONG nIndex);
  // A stamp of seconds other than 0, stored; inline, so that a stamp makes no further call.
  inline void StoreDrvTime(const _timeb& tb);
  // COleVariantToDouble of any value but a single double.
  double ConvertToDouble(LONG nIndex) const;
  void MakeCy();

  WORD m_wDatenart = 0;
  QV_CVariant m_Wert;
  ULONGLONG m_ui64Status = 0;
  DWORD m_dwTimeSek = 0;
  WORD m_wTimeMilliSek = 0;
  WORD m_wTelegrNr = 0;
};

inline void W::TakePlainRecord(const BYTE*& p) {
  // The payload is the low bytes of the 8 that follow the type word in any record of
  // kPlainRecordBytes: one load and a mask instead of a load per payload size.
  static constexpr ULONGLONG kLowBytes[9] = {0, 0xFF, 0xFFFF, 0, 0xFFFFFFFF, 0, 0, 0, ~0ull};
  // Every field is taken before any is stored, so that neighbours may be copied together.
  const BYTE* q = p;
  const WORD wDatenart = vyn::TakeLE<WORD>(q);
  const ULONGLONG ui64Status = vyn::TakeLE<ULONGLONG>(q);
  const DWORD dwTimeSek = vyn::TakeLE<DWORD>(q);
  const WORD wTimeMilliSek = vyn::TakeLE<WORD>(q);
  const WORD wTelegrNr = vyn::TakeLE<WORD>(q);
  const VARTYPE vt = vyn::TakeLE<WORD>(q);
  const int nPayload = NumberPayloadSize(vt);
  const BYTE* pPayload = q;
  const ULONGLONG ullPayload = vyn::TakeLE<ULONGLONG>(pPayload) & kLowBytes[nPayload];
  m_wDatenart = wDatenart;
  m_ui64Status = ui64Status;
  m_dwTimeSek = dwTimeSek;
  m_wTimeMilliSek = wTimeMilliSek;
  m_wTelegrNr = wTelegrNr;
  m_Wert.vt = vt;
  m_Wert.ullVal = ullPayload;
  p = q + nPayload;
}

namespace vyn {

// Value types whose value part holds no address: their 8 payload bytes are the value. The
// numbers, VT_CY, VT_DATE, VT_ERROR, VT_INT and VT_UINT, one bit per type.
inline constexpr unsigned kPlainPayloadTypes =
    (1u << VT_I2) | (1u << VT_I4) | (1u << VT_R4) | (1u << VT_R8) | (1u << VT_CY) | (1u << VT_DATE) |
    (1u << VT_ERROR) | (1u << VT_BOOL) | (1u << VT_I1) | (1u << VT_UI1) | (1u << VT_UI2) | (1u << VT_UI4) |
    (1u << VT_I8) | (1u << VT_UI8) | (1u << VT_INT) | (1u << VT_UINT);
inline bool HoldsPlainPayload(VARTYPE vt) { return vt < 32 && ((kPlainPayloadTypes >> vt) & 1u) != 0; }
// Two numbers are copied as they stand, without the variant's general copy; anything else by
// the variant's own assignment.
inline void CopyValue(QV_CVariant& target, const QV_CVariant& source) {
  if (HoldsPlainPayload(target.vt) && HoldsPlainPayload(source.vt))
    static_cast<VARIANT&>(target) = static_cast<const VARIANT&>(source);
  else
    target = source;
}
// The variant-to-integer rule of process values: integers narrowed, floats and texts
// truncated toward zero, by reference too; VT_CY gives its 64-bit payload narrowed; any other
// type, and a null pointer, 0.
template <class T>
T VariantToInteger(const VARIANT* pVar);
// A double truncated toward zero and narrowed to T (low bits kept); NaN gives 0 and values
// beyond the 64-bit range saturate.
template <class T>
T TruncateToInteger(double value);

}  // namespace vyn

// In the header, so that the copy of a value held as a W (every new value of a variable) is
// made in place.
inline void W::Assign(const W* pOther) {
  if (pOther == nullptr || pOther == this) return;
  m_wDatenart = pOther->m_wDatenart;
  vyn::CopyValue(m_Wert, pOther->m_Wert);
  m_ui64Status = pOther->m_ui64Status;
  m_dwTimeSek = pOther->m_dwTimeSek;
  m_wTimeMilliSek = pOther->m_wTimeMilliSek;
  m_wTelegrNr = pOther->m_wTelegrNr;
}
