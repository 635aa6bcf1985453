// The header of an archive value file (.ARX) in memory, in its file form and in its stream
// form, and the 12-digit time stamps that name closed archive files.
#pragma once

#include <vector>

#include "platform/framework.h"

class QV_CArchiv;

class CArchivFileHeader : public CObject {
  DECLARE_SERIAL(CArchivFileHeader)

 public:
  static constexpr int kNameUnits = 15;
  static constexpr WORD kRecordSize = 24;
  // The header's size without its two texts.
  static constexpr DWORD kFixedSize = 61;

  CArchivFileHeader() = default;
  // Copies everything but the format number, the record size and the batch text.
  CArchivFileHeader(const CArchivFileHeader& other);
  CArchivFileHeader& operator=(const CArchivFileHeader& other);
  ~CArchivFileHeader() override = default;

  void Serialize(CArchive& ar) override;

  // The file form at the start of the file; TRUE when every field was written or read.
  BOOL WriteToFile(CFile& file);
  BOOL ReadFromFile(CFile& file);

  // Names, time gap, offset and start time of the archive, its recording kind in the flags
  // and its number of variables; end time 0, no string file, no batch text.
  void SetFromArchive(const QV_CArchiv& archiv);

  DWORD GetHeaderSize() const;
  void ResetSizes();

  // At most 14 characters are kept; the 15th unit stays 0.
  void SetName(const CString& strName);
  CString GetName() const { return CString(m_szName); }
  void SetLongName(const CString& strLongName) { m_strLongName = strLongName; }
  const CString& GetLongName() const { return m_strLongName; }
  void SetBatchText(const CString& strText);
  CString GetBatchText() const;

  DWORD GetStoredHeaderSize() const { return m_dwHeaderSize; }
  WORD GetFormat() const { return m_wFormat; }
  WORD GetRecordSize() const { return m_wRecordSize; }
  DWORD GetTimeGap() const { return m_dwTimeGap; }
  void SetTimeGap(DWORD dwTimeGap) { m_dwTimeGap = dwTimeGap; }
  DWORD GetOffset() const { return m_dwOffset; }
  void SetOffset(DWORD dwOffset) { m_dwOffset = dwOffset; }
  DWORD GetStartTime() const { return m_dwStartTime; }
  void SetStartTime(DWORD dwTime) { m_dwStartTime = dwTime; }
  DWORD GetEndTime() const { return m_dwEndTime; }
  void SetEndTime(DWORD dwTime) { m_dwEndTime = dwTime; }
  BYTE GetFlags() const { return m_nFlags; }
  void SetFlags(BYTE nFlags) { m_nFlags = nFlags; }
  BOOL IsCyclicFlag() const { return (m_nFlags & 0x01) != 0; }
  BOOL HasStringFile() const { return (m_nFlags & 0x04) != 0; }
  void SetStringFile(BOOL bStringFile);
  WORD GetVariableCount() const { return m_wVariableCount; }
  void SetVariableCount(WORD wCount) { m_wVariableCount = wCount; }

 private:
  DWORD m_dwHeaderSize = 0;
  WORD m_wFormat = 1;
  WORD m_wRecordSize = 0;
  char16_t m_szName[kNameUnits] = {};
  CString m_strLongName;
  DWORD m_dwTimeGap = 0;
  DWORD m_dwOffset = 0;
  DWORD m_dwStartTime = 0;
  DWORD m_dwEndTime = 0;
  std::vector<char16_t> m_batchText;
  BYTE m_nFlags = 0;
  WORD m_wVariableCount = 0;
};

// "%02u" × 6 over year modulo 100, month, day, hour, minute, second (UTC); 12 characters.
int BuildArchivFileStem(DWORD dwTime, CString& strStem);
// Years below 70 lie in 2000 and later; FALSE for fewer than six fields or an invalid time.
BOOL ParseArchivFileStem(const CString& strStem, DWORD& dwTime);
// −1, 0, 1 over the stems behind the two-character prefixes; a name without a stem sorts first.
int CompareArchivFileNames(const CString& strFirst, const CString& strSecond);
// The first two characters of the open file's name and the stem of the end time.
void BuildClosedArchivFileName(const CString& strOpenName, DWORD dwEndTime, CString& strName);
