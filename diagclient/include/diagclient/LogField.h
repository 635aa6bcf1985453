// The typed fields of a diagnosis record (CLogField) and their array and string values
// (CLogArray, CLogString).
//
// Stored forms, little-endian:
//   CLogArray   WORD schema 1, WORD length, BYTE element size, BYTE new-allocated flag, then
//               length x size data bytes when both are non-zero.
//   CLogString  WORD schema 1, then the CLogArray form; the data include the terminator.
//   CLogField   WORD schema 1, WORD id, BYTE type code, BYTE attribute, then for a scalar
//               8 bytes (the value in its own width, the rest zero), for an array its form.
// Lengths are 16 bits: longer inputs are cut to 65535 elements (a string to 65534 characters
// and its terminator).
#pragma once

#include <cstdarg>
#include <new>
#include <string>
#include <utility>

#include "platform/framework.h"

class CLogArray : public CObject {
  DECLARE_SERIAL(CLogArray)

 public:
  CLogArray() = default;
  // Takes the buffer over; bNewAllocated says whether it is released with delete[] or free.
  CLogArray(WORD wCount, BYTE byIndexSize, void* pData, bool bNewAllocated);
  // Copies the elements.
  CLogArray(const void* pData, WORD wCount, BYTE byIndexSize);
  CLogArray(const CLogArray& source);
  CLogArray& operator=(const CLogArray& source);
  ~CLogArray() override { FreeData(); }

  void Assign(const CLogArray* pSource);
  // Copies wCount elements of byIndexSize bytes; a null buffer changes nothing.
  void SetData(const void* pData, WORD wCount, BYTE byIndexSize);
  // Frees the previous buffer and takes pData over.
  void SetDataOwner(void* pData, WORD wCount, BYTE byIndexSize, bool bNewAllocated);
  void FreeData();
  void SetBYTEData(const BYTE* pData, WORD wCount) { SetData(pData, wCount, 1); }
  void SetWORDData(const WORD* pData, WORD wCount) { SetData(pData, wCount, 2); }
  void SetDWORDData(const DWORD* pData, WORD wCount) { SetData(pData, wCount, 4); }
  void SetBYTEDataOwner(const BYTE* pData, WORD wCount) { SetBYTEData(pData, wCount); }
  void SetWORDDataOwner(const WORD* pData, WORD wCount) { SetWORDData(pData, wCount); }
  void SetDWORDDataOwner(const DWORD* pData, WORD wCount) { SetDWORDData(pData, wCount); }

  WORD GetLength() const { return m_wLength; }
  BYTE GetIndexSize() const { return m_byIndexSize; }
  const void* GetData() const { return m_pData; }
  bool IsNewAllocated() const { return m_bNewAllocated; }

  void Serialize(CArchive& ar) override;

 protected:
  WORD m_wLength = 0;
  BYTE m_byIndexSize = 0;
  BYTE* m_pData = nullptr;
  bool m_bNewAllocated = true;
};

class CLogString : public CLogArray {
  DECLARE_SERIAL(CLogString)

 public:
  CLogString() = default;
  explicit CLogString(const char* psz) { SetString(psz); }
  explicit CLogString(const char16_t* psz) { SetString(psz); }
  explicit CLogString(const CString& str) { SetString(str); }
  // Take the buffer over.
  CLogString(char* psz, bool bNewAllocated);
  CLogString(char16_t* psz, bool bNewAllocated);
  CLogString(const CLogString& source) : CLogArray(source) {}
  CLogString& operator=(const CLogString& source);

  // Copy the text and its terminator; a null pointer stores "<NULL>".
  void SetString(const char* psz);
  void SetString(const char16_t* psz);
  void SetString(const CString& str);
  // Take the buffer over (released with delete[]); a null pointer stores "<NULL>" released with free.
  void SetStringOwner(char* psz);
  void SetStringOwner(char16_t* psz);

  // Characters without the terminator; 0 for an empty object.
  int GetLength() const { return m_wLength > 0 ? m_wLength - 1 : 0; }
  // The characters without the terminator, in 8 bits (a wide string through the system's
  // code page, unconvertible characters replaced); empty for other element sizes.
  std::string GetText8() const;
  // The characters as UTF-16 (an 8-bit string widened through the system's code page).
  CString GetText() const;

  void Serialize(CArchive& ar) override;

 private:
  template <class CH>
  void TakeText(CH* psz, bool bNewAllocated);
  template <class CH, std::size_t N>
  void TakeNullText(const CH (&text)[N]);
};

class CLogField : public CObject {
  DECLARE_SERIAL(CLogField)

 public:
  // Value type codes: bit 7 array, bit 5 8-bit characters, code & 0x5F the element type.
  enum : BYTE {
    typeEmpty = 0,
    typeDWORD = 1,
    typeINT = 2,
    typeWCHAR = 3,
    typeChar = 0x23,
    typeSCHAR = 4,
    typeBYTE = 5,
    typeWORD = 6,
    typeSHORT = 7,
    typeBOOL = 8,
    typeDOUBLE = 9,
    typeULONGLONG = 10,
    typeLONGLONG = 11,
    typeArray = 0x80,
    typeNarrow = 0x20,
    typeStringW = 0x83,
    typeStringA = 0xA3,
    typeArrBYTE = 0x85,
    typeArrWORD = 0x86,
    typeArrDWORD = 0x81,
  };
  // Attribute bits.
  enum : BYTE { attrInc = 1, attrNew = 2, attrHeadLine = 4, attrDecimal = 64 };

  CLogField() = default;
  CLogField(WORD wID, bool bValue, BYTE byAttr);
  CLogField(WORD wID, DWORD dwValue, BYTE byAttr);
  CLogField(WORD wID, INT iValue, BYTE byAttr);
  CLogField(WORD wID, double dValue, BYTE byAttr);
  CLogField(WORD wID, WORD wValue, BYTE byAttr);
  CLogField(WORD wID, SHORT sValue, BYTE byAttr);
  CLogField(WORD wID, BYTE byValue, BYTE byAttr);
  CLogField(WORD wID, signed char scValue, BYTE byAttr);
  CLogField(WORD wID, char cValue, BYTE byAttr);
  CLogField(WORD wID, ULONGLONG qwValue, BYTE byAttr);
  CLogField(WORD wID, LONGLONG llValue, BYTE byAttr);
  CLogField(WORD wID, const char* pszValue, BYTE byAttr);
  CLogField(WORD wID, const char16_t* pszValue, BYTE byAttr);
  CLogField(WORD wID, const CString& strValue, BYTE byAttr);
  // Take the caller's buffer over and null the caller's pointer; released with delete[]
  // when byAttr has attrNew, else with free.
  CLogField(WORD wID, char*& pszOwned, BYTE byAttr);
  CLogField(WORD wID, char16_t*& pszOwned, BYTE byAttr);
  // Copy the elements.
  CLogField(WORD wID, const BYTE* pData, WORD wCount, BYTE byAttr);
  CLogField(WORD wID, const WORD* pData, WORD wCount, BYTE byAttr);
  CLogField(WORD wID, const DWORD* pData, WORD wCount, BYTE byAttr);
  // Take a buffer made with new[] over and null the caller's pointer.
  CLogField(WORD wID, WORD wCount, BYTE*& pOwned, BYTE byAttr);
  CLogField(WORD wID, WORD wCount, WORD*& pOwned, BYTE byAttr);
  CLogField(WORD wID, WORD wCount, DWORD*& pOwned, BYTE byAttr);
  // Takes a ready array over; byCode is its element code with bit 7 set.
  CLogField(WORD wID, CLogArray* pArray, BYTE byCode, BYTE byAttr);
  CLogField(const CLogField& source) { Assign(&source); }
  CLogField& operator=(const CLogField& source) {
    Assign(&source);
    return *this;
  }
  ~CLogField() override { MakeEmpty(); }

  // New fields owned by the caller, or null when memory is short.
  template <class... Args>
  static CLogField* CreateLogField(Args&&... args) {
    return new (std::nothrow) CLogField(std::forward<Args>(args)...);
  }

  void SetBOOL(int iValue) { SetBOOL(iValue != 0); }
  void SetBOOL(bool bValue);
  void SetDWORD(DWORD dwValue, bool bDecimal = false);
  void SetINT(INT iValue, bool bDecimal = false);
  void SetWORD(WORD wValue, bool bDecimal = false);
  void SetSHORT(SHORT sValue, bool bDecimal = false);
  void SetBYTE(BYTE byValue, bool bDecimal = false);
  void SetSCHAR(signed char scValue, bool bDecimal = false);
  void SetULONGLONG(ULONGLONG qwValue, bool bDecimal = false);
  void SetLONGLONG(LONGLONG llValue, bool bDecimal = false);
  void SetWCHAR(char16_t wcValue);
  void SetChar(char cValue);
  void SetDOUBLE(double dValue);
  void SetString(const char* pszValue);
  void SetString(const char16_t* pszValue);
  void SetString(const CString& strValue) { SetString(strValue.GetString()); }
  void SetStringOwner(char* pszValue, bool bNewAllocated);
  void SetStringOwner(char16_t* pszValue, bool bNewAllocated);
  void SetArr(const BYTE* pData, WORD wCount);
  void SetArr(const WORD* pData, WORD wCount);
  void SetArr(const DWORD* pData, WORD wCount);
  void SetArrOwner(BYTE* pData, WORD wCount);
  void SetArrOwner(WORD* pData, WORD wCount);
  void SetArrOwner(DWORD* pData, WORD wCount);
  void SetArrOwner(CLogArray* pArray, BYTE byCode);
  // Formats into 1024 characters (at most 1023 kept): a wide format gives a wide string, a
  // narrow one a narrow string, a resource id loads the wide format first.
  void SetVString(const char16_t* pszFormat, va_list args);
  void SetVString(UINT nFormatID, va_list args);
  void SetVString(const char* pszFormat, va_list args);

  // Deletes an array value and sets the type code to 0; the attribute stays.
  void MakeEmpty();
  void Assign(const CLogField* pSource);

  bool IsArray() const { return (m_byType & typeArray) != 0; }
  bool IsString() const { return IsArray() && (m_byType & 0x5F) == typeWCHAR; }
  bool IsDecimal() const { return (m_byAttr & attrDecimal) != 0; }
  bool IsNew() const { return (m_byAttr & attrNew) != 0; }
  bool IsInc() const { return (m_byAttr & attrInc) != 0; }
  bool IsHeadLine() const { return (m_byAttr & (attrInc | attrHeadLine)) != 0; }
  WORD GetID() const { return m_wID; }
  void SetID(WORD wID) { m_wID = wID; }
  BYTE GetAttribute() const { return m_byAttr; }
  void SetAttribute(BYTE byAttr) { m_byAttr = byAttr; }
  BYTE GetTypeCode() const { return m_byType; }
  // A scalar's value in its own width at the low end, the rest zero; 0 for arrays.
  ULONGLONG GetScalarBits() const { return m_qwValue; }
  const CLogArray* GetArray() const { return m_pArray; }
  int GetStringLength() const;
  int GetArrayLength() const;

  void Serialize(CArchive& ar) override;
  // The field's text of a log line: TAB, the id in 4 hex digits (bit 15 set for IsInc), TAB,
  // the value text.
  std::string GetLogText() const;
  void WriteToFile(CFile& file) const;

 private:
  void SetScalar(BYTE byType, ULONGLONG qwBits);
  void SetScalarDecimal(BYTE byType, ULONGLONG qwBits, bool bDecimal);
  void SetArrayValue(BYTE byType, CLogArray* pArray);
  std::string ValueText() const;

  WORD m_wID = 0;
  BYTE m_byType = typeEmpty;
  ULONGLONG m_qwValue = 0;       // scalar value
  CLogArray* m_pArray = nullptr;  // owned array or string value
  BYTE m_byAttr = 0;
};
