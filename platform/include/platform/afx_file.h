// The framework's files: CFile on the kernel's file handles, CMemFile, a file in memory, and
// CStdioFile, a file of text lines.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/afx_object.h"
#include "platform/afx_string.h"
#include "platform/afx_time.h"
#include "platform/types.h"

class CFileException;

// A file's state: times, size, attributes (CFile::Attribute bits) and path.
struct CFileStatus {
  CTime m_ctime;  // creation
  CTime m_mtime;  // last write
  CTime m_atime;  // last access
  ULONGLONG m_size = 0;
  BYTE m_attribute = 0;
  TCHAR m_szFullName[MAX_PATH] = {};
};

class CFile : public CObject {
  DECLARE_DYNAMIC(CFile)
 public:
  enum OpenFlags : UINT {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareCompat = 0x0000,
    shareExclusive = 0x0010,
    shareDenyWrite = 0x0020,
    shareDenyRead = 0x0030,
    shareDenyNone = 0x0040,
    modeNoInherit = 0x0080,
    modeCreate = 0x1000,
    modeNoTruncate = 0x2000,
    typeText = 0x4000,
    typeBinary = 0x8000,
  };
  enum Attribute : BYTE {
    normal = 0x00,
    readOnly = 0x01,
    hidden = 0x02,
    system = 0x04,
    volume = 0x08,
    directory = 0x10,
    archive = 0x20
  };
  enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };
  // Commands of GetBufferPtr, for files that hand out their memory directly.
  enum BufferCommand : UINT { bufferRead = 0, bufferWrite = 1, bufferCommit = 2, bufferCheck = 3 };
  enum BufferFlags : UINT { bufferDirect = 0x01, bufferBlocking = 0x02 };

  static const HANDLE hFileNull;

  CFile();
  // Works on an open kernel file handle, which stays the caller's to close.
  explicit CFile(HANDLE hFile);
  // Opens at once; throws CFileException when that fails.
  CFile(LPCTSTR lpszFileName, UINT nOpenFlags);
  // Closes a file that it opened.
  ~CFile() override;

  // Opens with the flags above; on failure FALSE, with cause, system error and name in *pError.
  // An open file is closed first.
  virtual BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr);

  // The path as given to Open or SetFilePath, its last component, and that without extension.
  virtual CString GetFilePath() const;
  virtual CString GetFileName() const;
  virtual CString GetFileTitle() const;
  virtual void SetFilePath(LPCTSTR lpszNewName);

  static void Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName);
  static void Remove(LPCTSTR lpszFileName);

  // The open file's state (only the path for a closed one); FALSE when it cannot be read.
  BOOL GetStatus(CFileStatus& rStatus) const;
  // A file's state by path; FALSE when there is no such file.
  static BOOL GetStatus(LPCTSTR lpszFileName, CFileStatus& rStatus);
  // Sets the attributes and the times that are not 0; throws CFileException on failure.
  static void SetStatus(LPCTSTR lpszFileName, const CFileStatus& status);

  virtual ULONGLONG GetPosition() const;
  virtual ULONGLONG Seek(LONGLONG lOff, UINT nFrom);
  ULONGLONG SeekToEnd();
  void SeekToBegin();
  virtual ULONGLONG GetLength() const;
  virtual void SetLength(ULONGLONG dwNewLen);

  // Reads up to nCount bytes; fewer at the end of the file, 0 there.
  virtual UINT Read(void* lpBuf, UINT nCount);
  virtual void Write(const void* lpBuf, UINT nCount);
  virtual void Flush();
  virtual void Close();
  // Closes without throwing.
  virtual void Abort();
  // Direct access to a file's memory; 0 for files that have none.
  virtual UINT GetBufferPtr(UINT nCommand, UINT nCount = 0, void** ppBufStart = nullptr, void** ppBufMax = nullptr);

  HANDLE m_hFile;

 protected:
  BOOL m_bCloseOnDelete = FALSE;
  CString m_strFileName;

 private:
  [[noreturn]] void ThrowLastError() const;
};

// A file in memory that grows in steps of nGrowBytes (0: it cannot grow). Its buffer comes
// from Alloc/Realloc and goes through Free, all overridable; GrowFile is the growth hook.
class CMemFile : public CFile {
  DECLARE_DYNAMIC(CMemFile)
 public:
  explicit CMemFile(UINT nGrowBytes = 1024);
  // A file on the caller's buffer; see Attach.
  CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
  ~CMemFile() override;

  // Works on the caller's buffer, which stays the caller's. With nGrowBytes 0 the file holds
  // the whole buffer and cannot grow; otherwise it starts empty, and when it must grow it
  // moves to a buffer of its own and leaves the caller's untouched.
  void Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
  // Hands the buffer out (the caller frees it with free() when the file owned it) and empties
  // the file. Bytes that lie inside the allocation (after TakeOverRest) move to its front first.
  BYTE* Detach();
  // Takes source's memory over in place of copying it: this file then holds source's bytes from
  // its position to its end, at position 0, and source is left empty. Only a source of this
  // file's own class (which allocates and frees alike) that owns its buffer and stands within
  // its data is taken; FALSE, with both files unchanged, for any other.
  BOOL TakeOverRest(CMemFile& source);
  // The size of the memory the file allocated and would free (from the allocation's start, also
  // after TakeOverRest), which Detach hands out; 0 while it holds no buffer of its own.
  SIZE_T GetAllocatedSize() const { return m_lpBuffer && m_bAutoDelete ? m_nBufferOffset + m_nBufferSize : 0; }

  ULONGLONG GetPosition() const override;
  ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
  ULONGLONG GetLength() const override;
  void SetLength(ULONGLONG dwNewLen) override;
  UINT Read(void* lpBuf, UINT nCount) override;
  void Write(const void* lpBuf, UINT nCount) override;
  void Flush() override;
  void Close() override;
  void Abort() override;
  UINT GetBufferPtr(UINT nCommand, UINT nCount = 0, void** ppBufStart = nullptr, void** ppBufMax = nullptr) override;

 protected:
  virtual BYTE* Alloc(SIZE_T nBytes);
  virtual BYTE* Realloc(BYTE* lpMem, SIZE_T nBytes);
  virtual BYTE* Memcpy(BYTE* lpMemTarget, const BYTE* lpMemSource, SIZE_T nBytes);
  virtual void Free(BYTE* lpMem);
  // Makes the buffer hold at least dwNewLen bytes, growing it by whole steps of m_nGrowBytes;
  // throws CMemoryException when the file cannot grow.
  virtual void GrowFile(SIZE_T dwNewLen);

  UINT m_nGrowBytes;
  SIZE_T m_nPosition = 0;
  SIZE_T m_nBufferSize = 0;
  SIZE_T m_nFileSize = 0;
  BYTE* m_lpBuffer = nullptr;
  BOOL m_bAutoDelete = TRUE;  // the file owns m_lpBuffer and frees it

 private:
  void FreeBuffer();
  BYTE* Allocation() const { return m_lpBuffer ? m_lpBuffer - m_nBufferOffset : nullptr; }

  // How far m_lpBuffer lies inside the allocation that Realloc and Free get; not 0 only after
  // TakeOverRest.
  SIZE_T m_nBufferOffset = 0;
  // Sets the length, zero-filling bytes that become part of the file.
  void Extend(SIZE_T nNewSize);
};

// A file of text lines. Opened with typeText (the default unless typeBinary is given), its
// text is 8-bit Windows-1252 with CR LF line ends, as the C runtime's text mode keeps it:
// Read and ReadString turn CR LF into LF, Write and WriteString turn LF into CR LF, and the
// string functions convert between UTF-16 and Windows-1252 (characters it lacks become '?').
// Opened with typeBinary, the file holds raw UTF-16LE units and nothing is translated.
class CStdioFile : public CFile {
  DECLARE_DYNAMIC(CStdioFile)
 public:
  CStdioFile() = default;
  // Opens at once; throws CFileException when that fails.
  CStdioFile(LPCTSTR lpszFileName, UINT nOpenFlags);
  ~CStdioFile() override;

  BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;

  // Writes the text (without terminator).
  virtual void WriteString(LPCTSTR lpsz);
  // Reads up to nMax - 1 characters, stopping after a line feed, which is kept; terminates the
  // buffer. Null at the end of the file.
  virtual LPTSTR ReadString(LPTSTR lpsz, UINT nMax);
  // Reads one line of any length without its line feed; FALSE at the end of the file.
  virtual BOOL ReadString(CString& rString);

  ULONGLONG GetPosition() const override;
  ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
  ULONGLONG GetLength() const override;
  void SetLength(ULONGLONG dwNewLen) override;
  UINT Read(void* lpBuf, UINT nCount) override;
  void Write(const void* lpBuf, UINT nCount) override;
  void Flush() override;
  void Close() override;
  void Abort() override;

 private:
  // Reads more of the file into the read-ahead buffer; false at the end of the file.
  bool FillAhead();
  // Gives back what was read ahead, so that the file's position is the caller's again.
  void DropAhead();
  // The next byte, or -1 at the end of the file; in text mode CR LF comes as LF.
  int NextByte();
  // The next character: a Windows-1252 byte in text mode, a UTF-16 unit in binary mode; -1 at the end.
  int NextChar();
  // Reads characters up to and including a line feed, at most nMax; false when there was none.
  bool ReadLine(std::u16string& line, std::size_t nMax);
  // Writes bytes, in text mode with each LF as CR LF.
  void WriteTranslated(const BYTE* data, std::size_t n);

  bool m_bText = false;
  std::vector<BYTE> m_ahead;
  std::size_t m_aheadPos = 0;
};
