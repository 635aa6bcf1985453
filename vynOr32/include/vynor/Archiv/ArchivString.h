// The string file (.ARS) of an archive: its 33-byte header and the text entries that string
// records point to.
#pragma once

#include "platform/framework.h"

class CProjekt;

class CArchivStringHeader : public CObject {
  DECLARE_SERIAL(CArchivStringHeader)

 public:
  static constexpr WORD kHeaderSize = 33;

  CArchivStringHeader() = default;
  CArchivStringHeader(const CArchivStringHeader& other) : CObject() { *this = other; }
  CArchivStringHeader& operator=(const CArchivStringHeader& other);
  ~CArchivStringHeader() override = default;

  // Tag, size, format number, the name as a count and its units.
  void Serialize(CArchive& ar) override;

  WORD GetHeaderSize() const { return kHeaderSize; }
  WORD GetStoredHeaderSize() const { return m_nHeaderSize; }
  BYTE GetVersion() const { return m_nVersion; }
  // At most 14 characters are kept; the 15th unit stays 0.
  void SetName(const CString& strName);
  CString GetName() const { return CString(m_szName); }

  // The 33 bytes at the start of the file; TRUE when all of them were written or read.
  BOOL Write(CFile& file);
  BOOL Read(CFile& file);

 private:
  WORD m_nHeaderSize = 0;
  BYTE m_nVersion = 1;
  char16_t m_szName[15] = {};
};

class CArchivStringRec : public CObject {
  DECLARE_SERIAL(CArchivStringRec)

 public:
  static constexpr DWORD kHeadSize = 7;

  CArchivStringRec() = default;
  explicit CArchivStringRec(const CString& strText) : m_strText(strText) {}
  CArchivStringRec(const CArchivStringRec& other) : CObject() { *this = other; }
  // Copies kind, slot size, length and text.
  CArchivStringRec& operator=(const CArchivStringRec& other);
  ~CArchivStringRec() override = default;

  void Serialize(CArchive& ar) override;

  const CString& GetText() const { return m_strText; }
  void SetText(const CString& strText) { m_strText = strText; }
  DWORD GetSlotSize() const { return m_nSlotSize; }
  void SetSlotSize(DWORD nSlotSize) { m_nSlotSize = nSlotSize; }
  WORD GetLength() const { return m_nLength; }
  void SetLength(WORD nLength) { m_nLength = nLength; }
  // 7 + 2 × (the stored length when set, else the text's length).
  DWORD GetSize() const;

  // Writes the entry at its slot, or behind the file's end when it has none, when bAppend is
  // set or when the text outgrew its slot (the old slot is then marked abandoned); dwPosition
  // is where the entry now stands, 0 for an empty text that needed no slot. With pdwNewEnd a
  // new slot goes there instead of behind the file's end, and *pdwNewEnd moves behind it.
  BOOL Write(CFile& file, DWORD& dwPosition, BOOL bAppend, DWORD* pdwNewEnd = nullptr);
  // Reads the entry at the file's position; FALSE on a short read.
  BOOL Read(CFile& file);

 private:
  void WriteEntry(CFile& file, WORD nLength) const;
  void SeekToNewSlot(CFile& file, DWORD* pdwNewEnd);

  BYTE m_nKind = 1;
  DWORD m_nSlotSize = 0;
  WORD m_nLength = 0;
  CString m_strText;
};

// A holder of a string file's open file: one it is given (not owned) or one it opens itself by
// name (owned, closed and deleted with the holder).
class CStringArchivFile : public CObject {
  DECLARE_SERIAL(CStringArchivFile)

 public:
  CStringArchivFile() = default;
  CStringArchivFile(CProjekt* pProjekt, CFile* pFile) : m_pProjekt(pProjekt), m_pFile(pFile) {}
  // Opens the file; a failure raises the file layer's exception.
  CStringArchivFile(CProjekt* pProjekt, LPCTSTR pszName, UINT nOpenFlags);
  CStringArchivFile(const CStringArchivFile& other) : CObject() { *this = other; }
  // Drops an owned file of its own and shares the other's file; a holder that owns its file
  // cannot be copied (CNotSupportedException).
  CStringArchivFile& operator=(const CStringArchivFile& other);
  ~CStringArchivFile() override;

  CProjekt* GetProjekt() const { return m_pProjekt; }
  CFile* GetFile() const { return m_pFile; }
  BOOL OwnsFile() const { return m_bOwnsFile; }

 private:
  void ReleaseFile();

  CProjekt* m_pProjekt = nullptr;
  CFile* m_pFile = nullptr;
  BOOL m_bOwnsFile = FALSE;
};
