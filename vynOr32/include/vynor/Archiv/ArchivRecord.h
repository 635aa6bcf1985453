// One archived value: its 24-byte record in the value file (25 with the trailer byte), its
// text in the string file, and its stream form.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>

#include "platform/framework.h"
#include "qvtools/QV_ClassPool.h"
#include "vynor/Archiv/ArchivString.h"

class CKnlDat;
class CProjekt;
class CVariableRT;
class W;

class CArchivRecord : public CObject {
  DECLARE_SERIAL(CArchivRecord)

 public:
  static constexpr WORD kFlagText = 0x0001;
  static constexpr WORD kFlagKind = 0x0004;
  static constexpr WORD kFlagTrailer = 0x0020;
  static constexpr UINT kRecordSize = 24;
  // Status of a value written in place of the recorded one.
  static constexpr ULONGLONG kStatusSubstitute = 0x40000;

  CArchivRecord() = default;
  CArchivRecord(double dValue, ULONGLONG nStatus, DWORD nSeconds, WORD nMilliseconds);
  CArchivRecord(const CString& strText, ULONGLONG nStatus, DWORD nSeconds, WORD nMilliseconds);
  CArchivRecord(const CArchivRecord& other);
  virtual CArchivRecord& operator=(const CArchivRecord& other);
  ~CArchivRecord() override = default;

  void Serialize(CArchive& ar) override;

  DWORD GetTime() const { return m_nSeconds; }
  void SetTime(DWORD nSeconds) { m_nSeconds = nSeconds; }
  WORD GetMilliseconds() const { return static_cast<WORD>(m_wFlags >> 6); }
  void SetMilliseconds(WORD nMilliseconds);
  ULONGLONG GetStatus() const { return m_nStatus; }
  void SetStatus(ULONGLONG nStatus) { m_nStatus = nStatus; }
  double GetValue() const { return m_dValue; }
  // A numeric value: drops any text.
  void SetValue(double dValue);
  // For a text record the text's position in the string file (0: none).
  void SetPosition(double dPosition) { m_dValue = dPosition; }
  WORD GetFlags() const { return m_wFlags; }
  BOOL IsText() const { return (m_wFlags & kFlagText) != 0; }
  void SetText(const CString& strText);
  const CString& GetText() const;
  CArchivStringRec* GetStringRec() const { return m_pText.get(); }
  static UINT GetRecordSize() { return kRecordSize; }

  // A number record's fields without the object around them: how a loaded channel keeps the
  // records that nobody has asked for as objects yet.
  struct CFields {
    double dValue;
    ULONGLONG nStatus;
    DWORD nSeconds;
    WORD wFlags;
  };
  CFields GetFields() const { return {m_dValue, m_nStatus, m_nSeconds, m_wFlags}; }
  // Takes the fields over; a text held goes.
  void SetFields(const CFields& fields) {
    SetFixed(fields);
    m_pText.reset();
  }

  // The variable's current value (or a given value of it): its text or number, the alternate
  // value while the value's status is 0, with the value's status and time. Nothing for a null
  // variable or value.
  void SetFromVariable(CVariableRT* pVariable, LONG nIndex);
  void SetFromValue(CVariableRT* pVariable, const W* pValue, LONG nIndex);

  // Writes the record at the value file's position, its text first into the string file
  // (when one is given), each as one write. bAppend puts the text into a new entry behind the
  // string file's end. With pdwTextEnd a text that needs a new entry goes to *pdwTextEnd
  // instead, which then moves behind it (a whole-file write keeps new texts clear of the
  // places that later records' kept texts still take).
  BOOL Write(BYTE nTrailer, WORD nIndex, CFile& valueFile, CFile* pStringFile, BOOL bAppend,
             DWORD* pdwTextEnd = nullptr);
  // The same behind the value file's end, the text in a new entry.
  BOOL Append(BYTE nTrailer, WORD nIndex, CFile& valueFile, CFile* pStringFile);
  // Reads the record at the value file's position; FALSE on a short read. A text the string
  // file cannot give is left empty and *pbTextLost set.
  BOOL Read(WORD& nIndex, CFile& valueFile, CFile* pStringFile, BOOL* pbTextLost = nullptr);
  // The same from the bytes at pBytes, which then stand behind the record; FALSE, with pBytes
  // unchanged, when the bytes up to pEnd do not hold the whole record. Inline: a day file's
  // load reads about a million records with it.
  BOOL Read(WORD& nIndex, const BYTE*& pBytes, const BYTE* pEnd, CFile* pStringFile, BOOL* pbTextLost = nullptr) {
    CFields fields;
    if (!ReadFields(fields, nIndex, pBytes, pEnd)) return FALSE;
    SetFixed(fields);
    ReadText(pStringFile, pbTextLost);
    return TRUE;
  }
  // The same without the text: the fields of the record's first 24 bytes.
  static BOOL ReadFields(CFields& fields, WORD& nIndex, const BYTE*& pBytes, const BYTE* pEnd) {
    if (pEnd - pBytes < static_cast<std::ptrdiff_t>(kRecordSize)) return FALSE;
    DecodeFixed(pBytes, fields, nIndex);
    const std::ptrdiff_t nSize = kRecordSize + ((fields.wFlags & kFlagTrailer) != 0 ? 1 : 0);
    if (pEnd - pBytes < nSize) return FALSE;
    pBytes += nSize;
    return TRUE;
  }

 protected:
  virtual std::unique_ptr<CArchivStringRec> CreateStringRec(const CString& strText) const;

 private:
  BOOL WriteText(CFile& stringFile, BOOL bAppend, DWORD* pdwTextEnd);
  // The flags, index, time, value and status from a record's first 24 bytes.
  static void DecodeFixed(const BYTE* pBytes, CFields& fields, WORD& nIndex) {
    std::memcpy(&fields.wFlags, pBytes, sizeof fields.wFlags);
    std::memcpy(&nIndex, pBytes + 2, sizeof nIndex);
    std::memcpy(&fields.nSeconds, pBytes + 4, sizeof fields.nSeconds);
    std::memcpy(&fields.dValue, pBytes + 8, sizeof fields.dValue);
    std::memcpy(&fields.nStatus, pBytes + 16, sizeof fields.nStatus);
  }
  // The fields, the text left as it is.
  void SetFixed(const CFields& fields) {
    m_dValue = fields.dValue;
    m_nStatus = fields.nStatus;
    m_nSeconds = fields.nSeconds;
    m_wFlags = fields.wFlags;
  }
  // The text of a text record from the string file at the record's position; none for a number.
  void ReadText(CFile* pStringFile, BOOL* pbTextLost) {
    if (IsText())
      ReadFileText(pStringFile, pbTextLost);
    else
      m_pText.reset();
  }
  void ReadFileText(CFile* pStringFile, BOOL* pbTextLost);

  // The narrow members last: a derived class's byte fits behind them (a loaded day file holds
  // about a million records, each a slot of the pool).
  double m_dValue = 0.0;
  ULONGLONG m_nStatus = 0;
  std::unique_ptr<CArchivStringRec> m_pText;
  DWORD m_nSeconds = 0;
  WORD m_wFlags = kFlagKind;
};

// A value record in the list of a channel (CKnlDat) of a loaded archive file.
class CWertDat final : public CArchivRecord {
  DECLARE_SERIAL(CWertDat)

 public:
  CWertDat() = default;
  explicit CWertDat(CProjekt* pProjekt) : m_pProjekt(pProjekt) {}
  CWertDat(CProjekt* pProjekt, CKnlDat* pKanal, const CArchivRecord& record);
  // A number record of the fields. Inline: a loaded day file makes about a million of them at once.
  CWertDat(CProjekt* pProjekt, CKnlDat* pKanal, const CFields& fields) : m_pProjekt(pProjekt), m_pKanal(pKanal) {
    SetFields(fields);
  }
  CWertDat(const CWertDat& other) : CArchivRecord() { *this = other; }
  CWertDat& operator=(const CArchivRecord& other) override;
  CWertDat& operator=(const CWertDat& other);
  ~CWertDat() override = default;

  // Tag, the record's stream form, the flag byte.
  void Serialize(CArchive& ar) override;

  // Records come from blocks of many: a loaded day file holds about a million of them, and the
  // general heap would take longer to hand them out than the file takes to parse.
  static void* operator new(std::size_t nSize);
  static void operator delete(void* p, std::size_t nSize) noexcept;
  // Records made in a loop (new (batch) CWertDat) take their memory from the blocks a run at a
  // time; they are deleted as any other.
  using CBatch = QV_ClassPool::Batch;
  static CBatch NewBatch() { return CBatch(QV_ClassPool::Of<CWertDat>()); }
  static void* operator new(std::size_t nSize, CBatch& batch) { return batch.Allocate(nSize); }
  static void operator delete(void* p, CBatch& batch) noexcept;

  CProjekt* GetProjekt() const { return m_pProjekt; }
  CKnlDat* GetKanal() const { return m_pKanal; }
  void SetKanal(CKnlDat* pKanal) { m_pKanal = pKanal; }
  BOOL GetFlag() const { return m_bFlag ? TRUE : FALSE; }

 private:
  // First, in the record's spare bytes: the record takes seven words instead of eight.
  bool m_bFlag = false;
  CProjekt* m_pProjekt = nullptr;
  CKnlDat* m_pKanal = nullptr;
};
