/*
 * Reads and writes the texts of string archives: a header with the archive's name, and entries
 * that each occupy a slot of fixed size in the file. An entry is rewritten in its slot while the
 * text fits; a longer text moves to a new slot, and the caller gets the new position back. The
 * direct file methods and the Serialize methods use separate layouts, so data written by one kind
 * cannot be read by the other. CStringArchivFile holds the file and keeps track of whether it must
 * delete it.
 */
#include "vynor/Archiv/ArchivString.h"

#include <algorithm>

#include "ArchivBytes.h"
#include "qvtools/QV_File.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"

IMPLEMENT_SERIAL(CArchivStringHeader, CObject, 0)
IMPLEMENT_SERIAL(CArchivStringRec, CObject, 0)
IMPLEMENT_SERIAL(CStringArchivFile, CObject, 0)

using archiv_bytes::ReadExact;
using archiv_bytes::ReadValue;

namespace {

constexpr WORD kStringRecSubVersion = 1;
constexpr WORD kStringHeaderSubVersion = 1;
constexpr DWORD kMaxNameChars = 14;

}  // namespace

CArchivStringHeader& CArchivStringHeader::operator=(const CArchivStringHeader& other) {
  m_nHeaderSize = other.m_nHeaderSize;
  m_nVersion = other.m_nVersion;
  std::copy(std::begin(other.m_szName), std::end(other.m_szName), std::begin(m_szName));
  return *this;
}

// Names are cut to 14 characters; clearing all of the buffer first leaves no rest of a longer name
// and keeps the end zero.
void CArchivStringHeader::SetName(const CString& strName) {
  std::fill(std::begin(m_szName), std::end(m_szName), u'\0');
  const int nChars = std::min(strName.GetLength(), 14);
  std::copy(strName.GetString(), strName.GetString() + nChars, m_szName);
}

BOOL CArchivStringHeader::Write(CFile& file) {
  if (m_nHeaderSize == 0) m_nHeaderSize = kHeaderSize;
  archiv_bytes::CPiece piece;
  piece.w(m_nHeaderSize).b(m_nVersion).units(m_szName, 15);
  return piece.WriteAtStart(file);
}

// File exceptions are turned into FALSE. The last character is set to zero whatever was read, so
// the name is terminated even for a damaged header.
BOOL CArchivStringHeader::Read(CFile& file) {
  try {
    if (file.GetLength() != 0) file.SeekToBegin();
    const BOOL bRead =
        ReadValue(file, m_nHeaderSize) && ReadValue(file, m_nVersion) && ReadExact(file, m_szName, sizeof m_szName);
    m_szName[14] = 0;
    return bRead;
  } catch (CException* e) {
    e->Delete();
    return FALSE;
  }
}

CArchivStringRec& CArchivStringRec::operator=(const CArchivStringRec& other) {
  m_nKind = other.m_nKind;
  m_nSlotSize = other.m_nSlotSize;
  m_nLength = other.m_nLength;
  m_strText = other.m_strText;
  return *this;
}

void CArchivStringHeader::Serialize(CArchive& ar) {
  QV_CVersion version(kStringHeaderSubVersion, QV_CSerialize::ProjektVersion(ar));
  version.Serialize(ar);
  if (ar.IsStoring()) {
    const auto nChars = static_cast<DWORD>(GetName().GetLength());
    ar << m_nHeaderSize << m_nVersion << nChars;
    // Just the used characters are stored, two bytes each, whereas Write puts out the full 15.
    ar.Write(m_szName, nChars * 2);
    return;
  }
  DWORD nChars = 0;
  ar >> m_nHeaderSize >> m_nVersion >> nChars;
  // A longer name than the header holds is refused rather than cut.
  if (nChars > kMaxNameChars) AfxThrowArchiveException(CArchiveException::badIndex);
  std::fill(std::begin(m_szName), std::end(m_szName), u'\0');
  if (ar.Read(m_szName, nChars * 2) != nChars * 2) AfxThrowArchiveException(CArchiveException::endOfFile);
}

// A stored length of 0 falls back to the text itself. Five characters need the head plus 10 bytes.
DWORD CArchivStringRec::GetSize() const {
  const DWORD nLength = m_nLength != 0 ? m_nLength : static_cast<DWORD>(m_strText.GetLength());
  return kHeadSize + 2 * nLength;
}

void CArchivStringRec::WriteEntry(CFile& file, WORD nLength) const {
  archiv_bytes::CPiece piece;
  piece.b(m_nKind).dw(m_nSlotSize).w(nLength).units(m_strText.GetString(), nLength);
  piece.WriteTo(file);
}

// The slot is sized to the present text and placed at the file's end, or at *pdwNewEnd, which then
// moves behind it so that several new entries can follow one another.
void CArchivStringRec::SeekToNewSlot(CFile& file, DWORD* pdwNewEnd) {
  m_nSlotSize = GetSize();
  if (pdwNewEnd == nullptr) {
    file.SeekToEnd();
    return;
  }
  file.Seek(*pdwNewEnd, CFile::begin);
  *pdwNewEnd += m_nSlotSize;
}

// For an existing slot the caller must have positioned the file at its start. A new or appended
// empty text takes no space and reports position 0.
BOOL CArchivStringRec::Write(CFile& file, DWORD& dwPosition, BOOL bAppend, DWORD* pdwNewEnd) {
  m_nLength = static_cast<WORD>(m_strText.GetLength());
  if (m_nSlotSize == 0 || bAppend) {
    if (m_nLength == 0) {
      dwPosition = 0;
      return TRUE;
    }
    SeekToNewSlot(file, pdwNewEnd);
  }
  // Checking the head size first keeps the unsigned subtraction from wrapping. A slot of the head
  // plus 10 bytes holds 5 characters: a text of 3 is rewritten there with the slot size unchanged,
  // one of 6 moves.
  if (m_nSlotSize < kHeadSize || (m_nSlotSize - kHeadSize) / 2 < m_nLength) {
    // The old slot stays occupied with an empty text; the entry moves behind the file's end.
    WriteEntry(file, 0);
    SeekToNewSlot(file, pdwNewEnd);
  }
  // Taken after any move, so the caller stores where the entry now begins.
  dwPosition = static_cast<DWORD>(file.GetPosition());
  WriteEntry(file, m_nLength);
  return TRUE;
}

BOOL CArchivStringRec::Read(CFile& file) {
  WORD nLength = 0;
  if (!ReadValue(file, m_nKind) || !ReadValue(file, m_nSlotSize) || !ReadValue(file, nLength)) return FALSE;
  if (!archiv_bytes::ReadUnits(file, m_strText, nLength)) return FALSE;
  m_nLength = nLength;
  return TRUE;
}

void CArchivStringRec::Serialize(CArchive& ar) {
  QV_CVersion version(kStringRecSubVersion, QV_CSerialize::ProjektVersion(ar));
  version.Serialize(ar);
  if (ar.IsStoring())
    ar << m_nKind << m_nSlotSize << m_strText << m_nLength;
  else
    ar >> m_nKind >> m_nSlotSize >> m_strText >> m_nLength;
}

CStringArchivFile::CStringArchivFile(CProjekt* pProjekt, LPCTSTR pszName, UINT nOpenFlags)
    : m_pProjekt(pProjekt), m_pFile(new QV_CFile(pszName, nOpenFlags)), m_bOwnsFile(TRUE) {}

CStringArchivFile::~CStringArchivFile() { ReleaseFile(); }

void CStringArchivFile::ReleaseFile() {
  if (m_bOwnsFile) delete m_pFile;
  m_pFile = nullptr;
  m_bOwnsFile = FALSE;
}

// An assigned object shares the file without owning it, so the file must outlive it. A source that
// owns its file can't be assigned and raises an exception.
CStringArchivFile& CStringArchivFile::operator=(const CStringArchivFile& other) {
  if (this == &other) return *this;
  ReleaseFile();
  if (other.m_bOwnsFile) AfxThrowNotSupportedException();
  m_pProjekt = other.m_pProjekt;
  m_pFile = other.m_pFile;
  return *this;
}
