// COleStreamFile: the framework's file on a COM stream. Reads, writes, seeks and sizes go to
// the stream; a failing stream call throws CFileException with the stream's HRESULT as the
// error code and the cause that fits it.
#pragma once

#include "platform/afx_exception.h"
#include "platform/afx_file.h"
#include "platform/objidl.h"

class COleStreamFile : public CFile {
  DECLARE_DYNAMIC(COleStreamFile)
 public:
  // Takes over the caller's reference on lpStream, when one is given.
  explicit COleStreamFile(IStream* lpStream = nullptr);
  // Releases the stream it holds.
  ~COleStreamFile() override;

  // Takes over the caller's reference (a stream held before is released).
  void Attach(IStream* lpStream);
  // Hands the stream out with its reference; the file holds none afterwards.
  IStream* Detach();
  IStream* GetStream() const { return m_lpStream; }

  // Open or create a stream of a storage; nOpenFlags are the CFile flags, which have the
  // storage modes' values. FALSE on failure, with the cause in *pError when given.
  BOOL OpenStream(IStorage* lpStorage, LPCTSTR lpszStreamName, DWORD nOpenFlags = modeReadWrite | shareExclusive,
                  CFileException* pError = nullptr);
  BOOL CreateStream(IStorage* lpStorage, LPCTSTR lpszStreamName,
                    DWORD nOpenFlags = modeReadWrite | shareExclusive | modeCreate, CFileException* pError = nullptr);
  // A new, empty memory stream.
  BOOL CreateMemoryStream(CFileException* pError = nullptr);

  ULONGLONG GetPosition() const override;
  ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
  ULONGLONG GetLength() const override;
  void SetLength(ULONGLONG dwNewLen) override;
  UINT Read(void* lpBuf, UINT nCount) override;
  void Write(const void* lpBuf, UINT nCount) override;
  // Commits the stream.
  void Flush() override;
  // Releases the stream.
  void Close() override;
  void Abort() override;

  // The file exception cause that fits a storage HRESULT.
  static int CauseFromHResult(HRESULT hr);

 private:
  // Throws for a failed HRESULT; returns otherwise.
  void Check(HRESULT hr) const;
  BOOL Opened(HRESULT hr, IStream* lpStream, LPCTSTR lpszStreamName, CFileException* pError);

  IStream* m_lpStream = nullptr;
};
