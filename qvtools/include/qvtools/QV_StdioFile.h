// A text file in one of the device's two encodings: UTF-16 little-endian with the byte-order
// mark FF FE at the start, or 8-bit text in the system code page (Windows-1252). Open
// recognises which one an existing file holds. The file underneath is always binary: this
// class does its own encoding and line handling, with CR LF line ends when the caller's open
// flags hold typeText.
#pragma once

#include <vector>

#include "platform/afx_exception.h"
#include "platform/afx_file.h"
#include "platform/afx_string.h"
#include "platform/types.h"

class QV_CStdioFile : public CStdioFile {
  DECLARE_DYNAMIC(QV_CStdioFile)

 public:
  enum TranslateFlags : UINT { translateUnicode = 1, translateAnsi = 2 };

  QV_CStdioFile() = default;
  // Opens at once; throws CFileException with what Open reported when that fails.
  QV_CStdioFile(LPCTSTR lpszFileName, UINT nOpenFlags, UINT nTranslateFlags);
  ~QV_CStdioFile() override = default;

  // UTF-16 unless the translate flags or an existing file's start say 8-bit. A caller that
  // writes into a UTF-16 file gets the byte-order mark written at its start.
  virtual BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, UINT nTranslateFlags, CFileException* pError);
  BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;

  // To the start of the text: behind the byte-order mark in UTF-16 mode.
  void SeekToBegin();
  UINT GetTranslateFlags() const { return m_nTranslateFlags; }

  // One line with its line feed (pieces of longer lines), in the file's encoding; null at the end.
  LPTSTR ReadString(LPTSTR lpsz, UINT nMax) override;
  // One line of any length, with its line feed kept; TRUE when anything was read.
  BOOL ReadString(CString& rString) override;
  virtual LPWSTR ReadStringW(LPWSTR lpsz, UINT nMax);
  virtual LPSTR ReadStringA(LPSTR lpsz, UINT nMax);
  void WriteString(LPCTSTR lpsz) override;
  virtual void WriteStringW(LPCWSTR lpsz);
  virtual void WriteStringA(LPCSTR lpsz);

  // The whole text from the start; false when fewer bytes were read than the file holds.
  virtual bool ReadFileAsText(CString& rString);
  // Replace the file's contents (a length of 0 takes the text up to its terminator).
  virtual void WriteFileAsTextA(LPCWSTR lpszText, DWORD nLength);
  virtual void WriteFileAsTextW(LPCWSTR lpszText, DWORD nLength);
  virtual void WriteFileAsText(LPCWSTR lpszText, DWORD nLength);
  void WriteFileAsText(const CString& text);

 private:
  bool IsAnsi() const { return m_nTranslateFlags == translateAnsi; }
  bool TranslatesLineEnds() const { return (m_nOpenFlags & typeText) != 0; }
  // Reads up to nUnits units of the given width, stopping behind a line feed; terminates the
  // buffer. Null when nothing was read.
  template <class Unit>
  Unit* ReadLine(Unit* buffer, UINT nMax);
  template <class Unit>
  void WriteUnits(const Unit* text);

  UINT m_nTranslateFlags = 0;
  UINT m_nOpenFlags = 0;
};

// A text file's bytes as this class writes them: UTF-16 little-endian behind its byte-order
// mark, or 8-bit in Windows-1252. For callers that write the whole file at once.
std::vector<BYTE> QV_EncodeTextFile(const CString& text, BOOL bUnicode);
