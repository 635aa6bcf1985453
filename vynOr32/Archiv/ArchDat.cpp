/*
 * Holds one archive file in memory: a header, a list of channels with their records and, when
 * texts occur, a companion string file. Reading parses the value file through a buffer; writing
 * builds the content in memory first and then replaces the files on disk through temporary ones.
 * LoadOrCreate picks the file that belongs to a point in time and falls back to channels laid out
 * from the archive's definition. A stamp taken at reading and writing lets later calls tell
 * whether the file changed on disk. Corrections to records queue log events, which are posted
 * after a successful write.
 */
#include "vynor/Archiv/ArchDat.h"

#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "ArchivBytes.h"
#include "platform/kernel_paths.h"
#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_FileSystem.h"
#include "qvtools/QV_LTime.h"
#include "qvtools/QV_StdioFile.h"
#include "qvtools/QV_TimeFunctions.h"
#include "qvtools/QV_ValueText.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/Alarme/CelSystem.h"
#include "vynor/Archiv/ArchivDaten.h"
#include "vynor/Archiv/ArchivFile.h"
#include "vynor/Archiv/ArchivNet.h"
#include "vynor/Archiv/ArchivPeriod.h"
#include "vynor/Archiv/ArchivTexts.h"
#include "vynor/Archiv/ArchivVerw.h"
#include "vynor/Archiv/ArvMemFile.h"
#include "vynor/Archiv/QV_Archiv.h"
#include "vynor/Archiv/QV_ArvNet.h"
#include "vynor/Archiv/QV_VarArv.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Sy_Ma32/RemanentFile.h"
#include "vynor/Variablen/VariableRT.h"

IMPLEMENT_SERIAL(CArchDat, CArchivFileHeader, 0)

namespace {

constexpr WORD kArchDatSubVersion = 2;
constexpr UINT kGrowBytes = 4096;

// Reads the whole file into the memory file's buffer with one read; FALSE when it is larger
// than 4 GB or delivers fewer bytes than its length.
BOOL ReadWhole(CFile& file, CArvMemFile& memory) {
  const ULONGLONG nLength = file.GetLength();
  if (nLength > 0xFFFFFFFFULL) return FALSE;
  const UINT nBytes = static_cast<UINT>(nLength);
  file.SeekToBegin();
  memory.SetLength(0);
  if (nBytes != 0) {
    void* pBuffer = nullptr;
    if (memory.GetBufferPtr(CFile::bufferWrite, nBytes, &pBuffer) != nBytes) return FALSE;
    const UINT nRead = file.Read(pBuffer, nBytes);
    // The commit is given the number of bytes that really arrived, and the shortfall is judged
    // after it.
    memory.GetBufferPtr(CFile::bufferCommit, nRead);
    if (nRead != nBytes) return FALSE;
  }
  memory.SeekToBegin();
  return TRUE;
}

// A file read through a buffer, so that the fields of a header and a channel table do not take
// a system call each; a read of a buffer's size or more goes to the file directly. Its length
// is the file's at the start: a read the file then cannot give in full throws, as damage.
class CBufferedRead : public CFile {
 public:
  // Keeps a reference, so the file must outlive this reader.
  explicit CBufferedRead(CFile& file) : m_rFile(file), m_nLength(file.GetLength()) {}

  ULONGLONG GetLength() const override { return m_nLength; }
  ULONGLONG GetPosition() const override { return m_nPosition; }
  ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override {
    const LONGLONG nBase = nFrom == CFile::begin     ? 0
                           : nFrom == CFile::current ? static_cast<LONGLONG>(m_nPosition)
                                                     : static_cast<LONGLONG>(m_nLength);
    // A seek before the start throws. One past the end is accepted, and Read then delivers 0
    // bytes.
    if (lOff < -nBase) AfxThrowFileException(CFileException::badSeek, -1, m_rFile.GetFilePath());
    m_nPosition = static_cast<ULONGLONG>(nBase + lOff);
    return m_nPosition;
  }
  UINT Read(void* lpBuf, UINT nCount) override {
    auto* pTarget = static_cast<BYTE*>(lpBuf);
    UINT nDone = 0;
    // Cuts the request to what is left: 100 bytes wanted at position 950 of 1000 become 50,
    // without an exception. The comparison guards the unsigned subtraction, since Seek may have
    // gone past the end.
    nCount = static_cast<UINT>(std::min<ULONGLONG>(nCount, m_nPosition < m_nLength ? m_nLength - m_nPosition : 0));
    while (nDone < nCount) {
      const UINT nWanted = nCount - nDone;
      // Each round serves the request from the buffer, directly from the file, or by refilling the
      // buffer and going round again. With 4 bytes left in the buffer and 10 wanted, 4 are copied,
      // the buffer is refilled at the new position, and the next round copies the other 6. Because
      // the request was cut to the length, a refill has at least one byte and the loop moves on.
      if (m_nPosition >= m_nBufferStart && m_nPosition < m_nBufferStart + m_buffer.size()) {
        const auto nAt = static_cast<std::size_t>(m_nPosition - m_nBufferStart);
        const auto nCopied = static_cast<UINT>(std::min<std::size_t>(nWanted, m_buffer.size() - nAt));
        std::copy_n(m_buffer.data() + nAt, nCopied, pTarget + nDone);
        nDone += nCopied;
        m_nPosition += nCopied;
      } else if (nWanted >= kBufferBytes) {
        ReadAt(pTarget + nDone, nWanted);
        nDone += nWanted;
        m_nPosition += nWanted;
      } else {
        m_nBufferStart = m_nPosition;
        m_buffer.resize(static_cast<std::size_t>(std::min<ULONGLONG>(kBufferBytes, m_nLength - m_nPosition)));
        ReadAt(m_buffer.data(), static_cast<UINT>(m_buffer.size()));
      }
    }
    return nDone;
  }

 private:
  static constexpr UINT kBufferBytes = 64 * 1024;

  // The bytes at the position, all of them.
  void ReadAt(BYTE* pTarget, UINT nCount) {
    // The position is kept in this object and not in the file, so the file is moved to it before
    // each read.
    m_rFile.Seek(static_cast<LONGLONG>(m_nPosition), CFile::begin);
    if (m_rFile.Read(pTarget, nCount) != nCount)
      AfxThrowFileException(CFileException::endOfFile, -1, m_rFile.GetFilePath());
  }

  CFile& m_rFile;
  ULONGLONG m_nLength;
  ULONGLONG m_nPosition = 0;
  ULONGLONG m_nBufferStart = 0;
  std::vector<BYTE> m_buffer;  // the bytes from m_nBufferStart on
};

// The memory file's content written to the path through a temporary file renamed over it, or
// (with bRename FALSE) only to the temporary file, to be renamed in later.
BOOL SaveWhole(const CString& strPath, CArvMemFile& memory, BOOL bRename = TRUE) {
  std::vector<BYTE> bytes(static_cast<std::size_t>(memory.GetLength()));
  memory.SeekToBegin();
  if (!bytes.empty() && memory.Read(bytes.data(), static_cast<UINT>(bytes.size())) != bytes.size()) return FALSE;
  const auto write = [&](CArchive& ar) {
    if (!bytes.empty()) ar.Write(bytes.data(), static_cast<UINT>(bytes.size()));
  };
  // SavePair builds the same "_tmp" name when it renames or deletes the string file's temporary,
  // so the suffix must stay the same in both places.
  return bRename ? SaveRemanentFile(strPath, write) : WriteRemanentTemp(strPath + u"_tmp", write);
}

// Replaces the pair so that it is always the old or the new one: both new files are written
// beside it first, then the string file is renamed in and the value file last. A stop between
// the renames leaves the new value file waiting, and the pair's next opening renames it in.
BOOL SavePair(CArchivFile& file, CArvMemFile& valueMemory, CArvMemFile& stringMemory) {
  const CString strString = file.GetStringFilePath();
  if (!SaveWhole(strString, stringMemory, FALSE)) return FALSE;
  // The string file's temporary goes away again when its partner cannot be written; the old pair
  // has not been touched yet.
  if (!SaveWhole(file.GetValueFilePath(), valueMemory, FALSE)) {
    DeleteFile(strString + u"_tmp");
    return FALSE;
  }
  // Up to this rename the old pair is complete, so a failure drops both temporaries. A value file
  // left waiting would be renamed in at the next opening and would then stand beside the old
  // string file.
  if (!MoveFileEx(strString + u"_tmp", strString, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    DeleteFile(strString + u"_tmp");
    DeleteFile(file.GetWaitingValueFilePath());
    return FALSE;
  }
  RemanentStep("archive string file replaced");
  return file.FinishInterruptedSave();
}

DWORD Now() { return static_cast<DWORD>(CTime::GetCurrentTime().GetTime()); }

// The largest signed 32-bit number, used as the end time of a file that has no period.
constexpr DWORD kOpenEnd = 0x7FFFFFFF;
constexpr int kMaxStatusChars = 200;
constexpr DWORD kErrorSharingViolation = 32;

// The export settings, read once per process through the first exporting data set's project.
struct CExportSettings {
  int nDigits = 1;
  char16_t cSeparator = u';';
};

const CExportSettings& ExportSettings(const CProjektRT* pProjekt) {
  // A local static is initialized once, even when several threads arrive together. Later calls get
  // the same settings whatever project they pass, and a first call without a project fixes the
  // defaults.
  static const CExportSettings settings = [pProjekt] {
    CExportSettings read;
    if (pProjekt == nullptr) return read;
    read.nDigits = pProjekt->GetProfileInt(u"ARCHIV", u"ARCHDIGITS", 1, FALSE);
    CString strSeparator;
    pProjekt->GetProfileString(strSeparator, u"ARCHIV", u"TRENNZEICHEN", u"", FALSE);
    // One character separates the columns: of a longer setting the first is taken, and an empty
    // one keeps the semicolon.
    if (!strSeparator.IsEmpty()) read.cSeparator = strSeparator[0];
    return read;
  }();
  return settings;
}

// The status bits that record texts and printouts leave out.
bool IsShownStatusBit(int nBit) {
  switch (nBit) {
    case 21: case 22: case 26: case 28: case 40: case 41: return false;
    // Bits 30 to 37 are left out as well, so 29 and 38 are shown again.
    default: return nBit < 30 || nBit > 37;
  }
}

// The channel was made for this archived variable, or one just like it.
bool Fits(const CKnlDat& channel, QV_CVarArv& variable) {
  // The casts bring the calculation codes to bytes, so that -1 in the channel and 255 in the
  // variable match. The text flags are compared as truth values, because two different nonzero
  // numbers both mean yes.
  const CVariableRT* pVariable = variable.GetVariable();
  return pVariable != nullptr && channel.m_strShortName == variable.m_strShortName &&
         channel.m_strSourceVar == variable.m_strSourceVar &&
         static_cast<BYTE>(channel.m_nCalculation) == variable.m_nCalculation &&
         static_cast<BYTE>(channel.m_nSourceCalc) == variable.m_nSourceCalc && channel.GetVariable() == pVariable &&
         (channel.m_bText != 0) == (pVariable->IsStringValue() != 0);
}

void LogFile(LPCWSTR pszText, const CString& strPath) {
  qv_ErrorLog(u"Archiv\\ARCHDAT", __LINE__, CString(pszText) + strPath);
}

}  // namespace

// The other constructors delegate here, so both lists know their element class before anything is
// added or loaded.
CArchDat::CArchDat() {
  m_channels.SetElementClass(RUNTIME_CLASS(CKnlDat));
  m_revisionEvents.SetElementClass(RUNTIME_CLASS(CCelSystem));
}

CArchDat::CArchDat(CProjektRT* pProjekt, int nArchivIndex) : CArchDat() {
  m_pProjekt = pProjekt;
  m_nArchivIndex = nArchivIndex;
  m_bRevisionLogging = pProjekt != nullptr && pProjekt->IsArchiveWriteFlag();
}

CArchDat::CArchDat(const CArchDat& other) : CArchDat() { *this = other; }

CArchDat::~CArchDat() = default;

// A deep copy: the channels are cloned and pointed at this object, since the list owns them and
// each refers back to its data set. Waiting revision events are not copied; they stay with the
// data set that recorded them, so that one correction is not posted twice.
CArchDat& CArchDat::operator=(const CArchDat& other) {
  if (this == &other) return *this;
  CArchivFileHeader::operator=(other);
  m_pProjekt = other.m_pProjekt;
  m_fileStatus = other.m_fileStatus;
  m_diskStamp = other.m_diskStamp;
  RemoveAllChannels();
  for (POSITION pos = other.m_channels.GetHeadPosition(); pos != nullptr;) {
    auto pChannel = std::make_unique<CKnlDat>(*static_cast<const CKnlDat*>(other.m_channels.GetNext(pos)));
    pChannel->SetArchDat(this);
    m_channels.AddTail(pChannel.release());
  }
  m_bModified = other.m_bModified;
  m_nArchivIndex = other.m_nArchivIndex;
  m_pStringHeader = other.m_pStringHeader ? std::make_unique<CArchivStringHeader>(*other.m_pStringHeader) : nullptr;
  m_bRevisionLogging = other.m_bRevisionLogging;
  m_dwStringFileEnd = other.m_dwStringFileEnd;
  return *this;
}

// The string file's header carries the name too and has to follow a change.
void CArchDat::SetName(const CString& strName) {
  CArchivFileHeader::SetName(strName);
  if (m_pStringHeader) m_pStringHeader->SetName(strName);
}

std::unique_ptr<CArchivStringHeader> CArchDat::CreateStringHeader() const {
  return std::make_unique<CArchivStringHeader>();
}

CKnlDat* CArchDat::GetChannel(INT_PTR nIndex) const {
  if (nIndex < 0 || nIndex >= m_channels.GetCount()) return nullptr;
  return static_cast<CKnlDat*>(m_channels.GetAt(m_channels.FindIndex(nIndex)));
}

// The list takes ownership, and RemoveChannelAt deletes what it holds. The channel must therefore
// come from new and belong to no other data set.
void CArchDat::AddChannel(CKnlDat* pChannel) {
  pChannel->SetArchDat(this);
  m_channels.AddTail(pChannel);
}

void CArchDat::RemoveAllChannels() { m_channels.Freigeben(); }

void CArchDat::RemoveChannelAt(INT_PTR nIndex) {
  const POSITION pos = m_channels.FindIndex(nIndex);
  if (pos == nullptr) return;
  delete m_channels.GetAt(pos);
  m_channels.RemoveAt(pos);
}

// The index is a hint and is tried first, so that among channels of the same name the one at the
// expected place wins. If it does not fit or is out of range, the first channel of that name in
// list order is returned, or null.
CKnlDat* CArchDat::FindChannelByName(const CString& strName, INT_PTR nIndex) const {
  const auto named = [&strName](const CKnlDat* pChannel) {
    CString strChannel;
    pChannel->GetName(strChannel);
    return strChannel == strName;
  };
  if (CKnlDat* pChannel = GetChannel(nIndex); pChannel != nullptr && named(pChannel)) return pChannel;
  for (POSITION pos = m_channels.GetHeadPosition(); pos != nullptr;) {
    auto* pChannel = static_cast<CKnlDat*>(m_channels.GetNext(pos));
    if (named(pChannel)) return pChannel;
  }
  return nullptr;
}

// Compares addresses, not contents: an equal copy of a channel is not found and gives -1.
INT_PTR CArchDat::FindChannelIndex(const CKnlDat* pChannel) const {
  INT_PTR nIndex = 0;
  for (POSITION pos = m_channels.GetHeadPosition(); pos != nullptr; ++nIndex)
    if (m_channels.GetNext(pos) == pChannel) return nIndex;
  return -1;
}

// Accepts the file now on disk as the known one without reading it, so that IsChangedOnDisk
// reports what happens after this call.
void CArchDat::TakeDiskStatus() {
  const CArchivFile file(m_pProjekt, FALSE, GetName(), TRUE);
  TakeFileStatus(file.GetValueFilePath());
}

void CArchDat::ClearRecords() {
  for (POSITION pos = m_channels.GetHeadPosition(); pos != nullptr;)
    static_cast<CKnlDat*>(m_channels.GetNext(pos))->RemoveAllValues();
}

// Makes one empty channel for each archived variable, in the archive's order. FillGaps and
// UpdateRunningArchive walk channels and variables side by side and depend on that order. One text
// channel is enough to call for a string file; a string header already there is kept.
BOOL CArchDat::InitFromArchive(const QV_CArchiv& archiv) {
  RemoveAllChannels();
  SetFromArchive(archiv);
  BOOL bTexts = FALSE;
  for (POSITION pos = archiv.GetHeadPosition(); pos != nullptr;) {
    auto pChannel = std::make_unique<CKnlDat>(this, *static_cast<const QV_CVarArv*>(archiv.GetNext(pos)));
    bTexts = bTexts || pChannel->m_bText;
    m_channels.AddTail(pChannel.release());
  }
  SetStringFile(bTexts);
  if (bTexts && !m_pStringHeader) {
    m_pStringHeader = CreateStringHeader();
    m_pStringHeader->SetName(GetName());
  }
  SetVariableCount(static_cast<WORD>(m_channels.GetCount()));
  return TRUE;
}

// Device and inode belong to the stamp because a save renames a new file over the old one. A
// replacement of equal size within the same second would look unchanged by size and whole seconds
// alone. No value means that the file could not be queried.
std::optional<CArchDat::CDiskStamp> CArchDat::StampOf(const CString& strPath) {
  struct stat st {};
  if (::stat(vyn::MapPath(strPath.View()).c_str(), &st) != 0) return std::nullopt;
  return CDiskStamp{static_cast<ULONGLONG>(st.st_dev), static_cast<ULONGLONG>(st.st_ino),
                    static_cast<ULONGLONG>(st.st_size), static_cast<LONGLONG>(st.st_mtim.tv_sec),
                    static_cast<LONGLONG>(st.st_mtim.tv_nsec)};
}

void CArchDat::TakeFileStatus(const CString& strPath) {
  // The version first: a change between the two calls then shows as a change later.
  const std::optional<CDiskStamp> stamp = StampOf(strPath);
  CFileStatus status{};
  // If either query fails, the earlier status and stamp both stay, so the two keep describing the
  // same state.
  if (!stamp || !QV_FileSystem::GetStatus(strPath, status)) return;
  m_fileStatus = status;
  m_diskStamp = stamp;
}

int CArchDat::ReadArchivFile(const CString& strName) {
  RemoveAllChannels();
  CArchivFile file(m_pProjekt, m_nArchivIndex != 0, strName, FALSE);
  // Has to come before the stamp and the opening: after a stop between the two renames, the old
  // value file would otherwise be read together with the new string file.
  file.FinishInterruptedSave();
  // The status before the read: what is written meanwhile shows as a change on disk.
  TakeFileStatus(file.GetValueFilePath());
  if (!file.OpenValueFile(nullptr, CFile::modeRead)) return kMissing;
  // From here on the value file exists: whatever cannot be read is damage, not absence.
  const auto damaged = [&] {
    LogFile(u"Archive file damaged: ", file.GetValueFilePath());
    return kDamaged;
  };
  // The value file is read as it is parsed, a piece at a time; the string file, which the
  // records point into, whole.
  CBufferedRead valueFile(file);
  CArvMemFile stringMemory(kGrowBytes);
  BOOL bStrings = FALSE;
  try {
    // The header is read here to learn whether a string file belongs to it; ParseFile reads it
    // once more from the same buffered file. Exceptions from a short file end as damage too.
    if (valueFile.GetLength() > 0xFFFFFFFFULL || !ReadFromFile(valueFile)) return damaged();
    bStrings = HasStringFile();
    if (bStrings && (!file.OpenStringFile(nullptr, CFile::modeRead) || !ReadWhole(*file.GetStringFile(), stringMemory)))
      return damaged();
  } catch (CException* e) {
    e->Delete();
    return damaged();
  }
  return ParseArchivFile(valueFile, bStrings ? &stringMemory : nullptr);
}

// The length of the string file is remembered because BuildFile puts new texts behind it. After
// damage the list may still hold the channels read up to that point, so callers must go by the
// result and not by the channel count.
int CArchDat::ParseArchivFile(CFile& valueFile, CFile* pStringFile) {
  RemoveAllChannels();
  m_dwStringFileEnd = pStringFile != nullptr ? static_cast<DWORD>(pStringFile->GetLength()) : 0;
  if (ParseFile(valueFile, pStringFile)) return kRead;
  LogFile(u"Archive file damaged: ", GetName());
  return kDamaged;
}

BOOL CArchDat::ParseFile(CFile& valueFile, CFile* pStringFile) {
  if (!ReadFromFile(valueFile)) return FALSE;
  // The channels begin where the stored header size says, not where parsing the header happened to
  // stop.
  valueFile.Seek(GetStoredHeaderSize(), CFile::begin);
  if (pStringFile != nullptr) {
    if (!m_pStringHeader) m_pStringHeader = CreateStringHeader();
    if (!m_pStringHeader->Read(*pStringFile)) return FALSE;
  }
  // Each entry takes at least its fixed part: a count beyond the bytes left is damage.
  if (static_cast<ULONGLONG>(GetVariableCount()) * CKnlRecord::kFixedSize > archiv_bytes::BytesLeft(valueFile))
    return FALSE;
  // Borrowed pointers in file order, while m_channels owns the channels. BuildFile passes the same
  // running index to WriteValues, so the order links the records with their channels.
  CArray<CKnlDat*, CKnlDat*> channels;
  for (WORD i = 0; i < GetVariableCount(); ++i) {
    auto pChannel = std::make_unique<CKnlDat>(m_pProjekt, this);
    if (!pChannel->Read(valueFile)) return FALSE;
    channels.Add(pChannel.get());
    m_channels.AddTail(pChannel.release());
  }
  // A cut last record and lost texts are logged but do not fail the read: the remaining records
  // are kept and the file counts as read.
  const CKnlDat::CReadResult result = CKnlDat::ReadValues(m_pProjekt, channels, valueFile, pStringFile);
  if (!result.bValid) return FALSE;
  const CString strName = GetName();
  if (result.bTorn) LogFile(u"Archive file ends in a cut record, which was dropped: ", strName);
  if (result.bTextLost) LogFile(u"Archive texts missing from the string file were read empty: ", strName);
  return TRUE;
}

// Writes the header, then the channel headers, then the records, which is the order ParseFile
// expects. The variable count must be set before the header goes out, because the reader takes the
// number of channels from it.
BOOL CArchDat::BuildFile(CFile& valueFile, CFile* pStringFile) {
  ResetSizes();
  SetVariableCount(static_cast<WORD>(m_channels.GetCount()));
  if (!WriteToFile(valueFile)) return FALSE;
  if (pStringFile != nullptr) {
    if (!m_pStringHeader) {
      m_pStringHeader = CreateStringHeader();
      m_pStringHeader->SetName(GetName());
    }
    if (!m_pStringHeader->Write(*pStringFile)) return FALSE;
  }
  for (POSITION pos = m_channels.GetHeadPosition(); pos != nullptr;)
    if (!static_cast<CKnlDat*>(m_channels.GetNext(pos))->WriteHeader(valueFile)) return FALSE;
  // Kept texts go back to their places; new ones behind the string file as it was read.
  DWORD dwTextEnd = std::max<DWORD>(m_dwStringFileEnd, CArchivStringHeader::kHeaderSize);
  // All channels share dwTextEnd through its address, so the texts of one follow those of the one
  // before. After reading a string file of 5000 bytes new texts start at 5000; in a new data set
  // they start right behind the string header.
  WORD nIndex = 0;
  for (POSITION pos = m_channels.GetHeadPosition(); pos != nullptr; ++nIndex) {
    auto* pChannel = static_cast<CKnlDat*>(m_channels.GetNext(pos));
    if (!pChannel->WriteValues(0, nIndex, valueFile, pStringFile, FALSE, &dwTextEnd)) return FALSE;
  }
  return TRUE;
}

// Returns 0 for success and 1 for failure, the reverse of a BOOL. Names containing "-SQL" are
// refused before anything is built. Both files are first made in memory, so an error while
// building leaves the files on disk as they were.
int CArchDat::WriteArchivFile(const CString& strName) {
  if (strName.Find(u"-SQL") >= 0) return 1;
  CArvMemFile valueMemory(kGrowBytes);
  CArvMemFile stringMemory(kGrowBytes);
  const BOOL bStrings = HasStringFile();
  try {
    if (!BuildFile(valueMemory, bStrings ? &stringMemory : nullptr)) return 1;
  } catch (CException* e) {
    e->Delete();
    return 1;
  }
  CArchivFile file(m_pProjekt, FALSE, strName, FALSE);
  if (!(bStrings ? SavePair(file, valueMemory, stringMemory) : SaveWhole(file.GetValueFilePath(), valueMemory)))
    return 1;
  // What was just written is the new state: the next save appends texts behind this length, and
  // the fresh stamp keeps our own write from showing up as a foreign change.
  m_dwStringFileEnd = bStrings ? static_cast<DWORD>(stringMemory.GetLength()) : 0;
  TakeFileStatus(file.GetValueFilePath());
  // Events are posted once the data is on disk. After a failed write they stay queued for the next
  // attempt.
  PostRevisionEvents();
  // The standby writes the same file of its data folder; a copy elsewhere (an export) has its
  // own message.
  if (archiv_net::IsRedundantServer(m_pProjekt) && file.IsInDataFolder()) {
    QV_CArchivSchreiben message(m_pProjekt, file.GetValueFileName(), this);
    archiv_net::Send({archiv_net::Message::ArchivSchreiben, m_pProjekt, nullptr, strName, 0, &message});
  }
  return 0;
}

// The stream holds three times, size, attribute, a filler byte, the number of characters and then
// the name in two-byte characters without a terminator. Both directions must keep this order.
void CArchDat::SerializeFileStatus(CArchive& ar) {
  QV_OldCTimeSerialize(ar, m_fileStatus.m_ctime);
  QV_OldCTimeSerialize(ar, m_fileStatus.m_mtime);
  QV_OldCTimeSerialize(ar, m_fileStatus.m_atime);
  BYTE nPadding = 0;
  if (ar.IsStoring()) {
    const auto nChars = static_cast<DWORD>(CString(m_fileStatus.m_szFullName).GetLength());
    ar << m_fileStatus.m_size << m_fileStatus.m_attribute << nPadding << nChars;
    ar.Write(m_fileStatus.m_szFullName, nChars * 2);
    return;
  }
  DWORD nChars = 0;
  // The stamp is not part of the stream, and the old one would describe another file. Without it
  // IsChangedOnDisk compares time and size instead.
  m_diskStamp.reset();
  ar >> m_fileStatus.m_size >> m_fileStatus.m_attribute >> nPadding >> nChars;
  // A count of MAX_PATH or more is refused before the read, and the buffer is filled with zeros,
  // so the name still ends in a terminator.
  if (nChars >= MAX_PATH) AfxThrowArchiveException(CArchiveException::badIndex);
  std::fill(std::begin(m_fileStatus.m_szFullName), std::end(m_fileStatus.m_szFullName), u'\0');
  if (ar.Read(m_fileStatus.m_szFullName, nChars * 2) != nChars * 2) AfxThrowArchiveException(CArchiveException::endOfFile);
}

void CArchDat::Serialize(CArchive& ar) {
  if (ar.IsLoading()) {
    // The project comes first when loading, because the version block below is made with its
    // version. Without a context the present project stays.
    if (const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar))
      m_pProjekt = dynamic_cast<CProjektRT*>(pContext->GetProjekt());
    RemoveAllChannels();
    m_revisionEvents.Freigeben();
  }
  QV_CVersion version(kArchDatSubVersion, m_pProjekt != nullptr ? m_pProjekt->GetVersion() : 0);
  version.Serialize(ar);
  CArchivFileHeader::Serialize(ar);
  m_channels.Serialize(ar);
  SerializeFileStatus(ar);
  if (ar.IsStoring()) {
    ar << m_bModified << m_nArchivIndex << static_cast<BYTE>(m_bRevisionLogging ? 1 : 0);
  } else {
    BYTE bLogging = 0;
    ar >> m_bModified >> m_nArchivIndex >> bLogging;
    m_bRevisionLogging = bLogging != 0;
    // The channels were created by the list while loading and are now pointed at the data set that
    // holds them.
    for (POSITION pos = m_channels.GetHeadPosition(); pos != nullptr;)
      static_cast<CKnlDat*>(m_channels.GetNext(pos))->SetArchDat(this);
  }
  m_revisionEvents.Serialize(ar);
}

// Fits the channels to a changed archive definition and keeps the records of those that still
// match. If an archive with A, B and C becomes C, A and D, then C and A move over with their
// records, D starts empty and B is left behind in the spare list. A different time gap or cyclic
// mode starts over with empty channels.
BOOL CArchDat::AdaptToArchive(QV_CArchiv& archiv) {
  if (archiv.m_dwTimeGap != GetTimeGap() || archiv.IsCyclic() != IsCyclicFlag()) return InitFromArchive(archiv);
  QV_CObList spare;
  spare.SetElementClass(RUNTIME_CLASS(CKnlDat));
  while (!m_channels.IsEmpty()) spare.AddTail(m_channels.RemoveHead());
  BOOL bTexts = FALSE;
  for (POSITION pos = archiv.GetHeadPosition(); pos != nullptr;) {
    auto& variable = *static_cast<QV_CVarArv*>(archiv.GetNext(pos));
    CKnlDat* pTaken = nullptr;
    for (POSITION at = spare.GetHeadPosition(); at != nullptr && pTaken == nullptr;) {
      // GetNext moves the position on before the match is known, so the current one is kept for
      // the removal.
      const POSITION here = at;
      auto* pChannel = static_cast<CKnlDat*>(spare.GetNext(at));
      if (!Fits(*pChannel, variable)) continue;
      // A channel taken is out of the running, so two identical variables get two different
      // channels.
      spare.RemoveAt(here);
      pTaken = pChannel;
    }
    if (pTaken == nullptr) pTaken = new CKnlDat(this, variable);
    bTexts = bTexts || pTaken->m_bText;
    m_channels.AddTail(pTaken);
  }
  SetStringFile(bTexts);
  if (bTexts && !m_pStringHeader) {
    m_pStringHeader = CreateStringHeader();
    m_pStringHeader->SetName(GetName());
  }
  SetVariableCount(static_cast<WORD>(m_channels.GetCount()));
  return TRUE;
}

void CArchDat::DeleteArchivFile(const CString& strName) { CArchivFile(m_pProjekt, FALSE, strName, FALSE).Delete(); }

// The result is cut to 32 bits, and 0 stands both for an empty file and for one that could not be
// opened.
DWORD CArchDat::GetArchivFileLength(const CString& strName) {
  CArchivFile file(m_pProjekt, m_nArchivIndex != 0, strName, FALSE);
  if (!file.Open(nullptr, nullptr, CFile::modeReadWrite)) return 0;
  return static_cast<DWORD>(file.GetLength());
}

// On a network client the answer is always no, as it is for a data set whose modification time is
// 0, the mark LoadOrCreate gives to one it has just created. A file that has disappeared counts as
// changed.
BOOL CArchDat::IsChangedOnDisk() const {
  if (m_pProjekt != nullptr && m_pProjekt->IsNetClientSide()) return FALSE;
  if (m_fileStatus.m_mtime.GetTime() == 0) return FALSE;
  const CArchivFile file(m_pProjekt, FALSE, GetName(), TRUE);
  const CString strPath = file.GetValueFilePath();
  if (m_diskStamp) {
    const std::optional<CDiskStamp> stamp = StampOf(strPath);
    return !stamp || !(*stamp == *m_diskStamp);
  }
  CFileStatus status{};
  if (!QV_FileSystem::GetStatus(strPath, status)) return TRUE;
  return status.m_mtime.GetTime() != m_fileStatus.m_mtime.GetTime() || status.m_size != m_fileStatus.m_size;
}

// Loads the file that covers time t, or lays out a new one in memory if it is missing. FALSE means
// that a file exists but cannot be read; it is then not replaced by an empty one.
BOOL CArchDat::LoadOrCreate(const CString& strArchiv, DWORD t, BOOL bRunning) {
  RemoveAllChannels();
  QV_CArchiv* pArchiv =
      m_pProjekt != nullptr ? CArchivDaten::FindArchiv(m_pProjekt->GetArchivVerw(), strArchiv) : nullptr;
  // The caller's bRunning counts only when the archive is known to the project.
  const BOOL bCountsRunning = pArchiv != nullptr && (pArchiv->IsRunning() || bRunning);
  const CString strName = strArchiv.Left(257);
  // For an unknown archive the channel list stays empty. The modification time 0 marks the data as
  // not yet on disk.
  const auto create = [&](const CString& strFile) {
    if (pArchiv != nullptr) InitFromArchive(*pArchiv);
    SetName(strFile);
    m_fileStatus.m_mtime = CTime(0);
  };
  DWORD dwCycle = 0;
  DWORD dwCycleStart = 0;
  DWORD dwModus = 0;
  if (!CArchivDaten::GetArchivCycle(m_pProjekt, strName, dwCycle, dwCycleStart, dwModus)) {
    const int nResult = ReadArchivFile(strName);
    if (nResult == kRead) {
      // An archive without a cycle has one file with an open end, and its start may move back but
      // not forward: a start of 1000 and t = 900 give 900.
      SetStartTime(std::min(GetStartTime(), t));
    } else if (nResult == kMissing) {
      create(strName);
      SetStartTime(t);
    } else {
      return FALSE;
    }
    SetEndTime(kOpenEnd);
    return TRUE;
  }
  const DWORD dwEnd = CArchivDaten::ComputeArchivFileEnd(t, dwCycle, dwCycleStart, dwModus);
  CString strFile = strName;
  // With a period end of 5000, a running archive uses the plain name while the clock shows 4000
  // and the name built from 5000 once it shows 6000. An archive that is not running gets the built
  // name in both cases.
  if (dwEnd <= Now() || !bCountsRunning) BuildClosedArchivFileName(strName, dwEnd, strFile);
  const int nResult = ReadArchivFile(strFile);
  if (nResult == kMissing) {
    create(strFile);
    // Start time 0 asks SetPeriodTimes to work the start out from the name or the clock.
    SetStartTime(0);
  } else if (nResult != kRead) {
    return FALSE;
  }
  SetPeriodTimes(dwCycle, dwModus, dwCycleStart);
  return TRUE;
}

// Fills in start and end where they are still 0; times already read from the file are kept.
void CArchDat::SetPeriodTimes(DWORD dwCycle, DWORD dwModus, DWORD dwCycleStart) {
  using namespace archiv_period;
  const DWORD dwStep = PeriodStep(dwCycle, dwModus);
  if (GetStartTime() == 0) {
    DWORD dwEnd = 0;
    const CString strName = GetName();
    // The first two characters name the archive, and the rest is parsed for the period's end. A
    // plain two-character name, or one that does not parse, takes the end of the period running
    // now; the start then lies one step before that end.
    if (strName.GetLength() > 2 && !ParseArchivFileStem(strName.Mid(2), dwEnd)) dwEnd = 0;
    if (dwEnd == 0) dwEnd = CArchivDaten::ComputeArchivFileEnd(Now(), dwCycle, dwCycleStart, dwModus);
    SetStartTime(static_cast<DWORD>(c_TimeVerringern(dwEnd, dwStep)));
  }
  if (GetEndTime() != 0) return;
  if ((dwModus & kModusPeriodArchive) == 0) {
    SetEndTime(Now());
    return;
  }
  LONGLONG end = c_TimeErhoehen(GetStartTime(), dwStep);
  if (dwStep == QV_TIME_STEP_MONTH || dwStep == QV_TIME_STEP_YEAR) {
    SYSTEMTIME st{};
    dos_ZeitLocalTime(end, &st);
    // For steps of a month or a year the end is cut to the full minute: 12:00:07 becomes 12:00:00.
    end -= st.wSecond;
  }
  SetEndTime(static_cast<DWORD>(end));
}

// Adds up a file with dRecords records in each channel. For 100 records and two channels, one of
// them text, that is the header, both channel sizes, 200 record sizes, 100 text sizes and one
// string header.
double CArchDat::EstimateSize(double dRecords) const {
  double dSize = static_cast<double>(GetHeaderSize());
  BOOL bTexts = FALSE;
  for (POSITION pos = m_channels.GetHeadPosition(); pos != nullptr;) {
    const auto* pChannel = static_cast<const CKnlDat*>(m_channels.GetNext(pos));
    dSize += pChannel->GetSize() + CArchivRecord::kRecordSize * dRecords;
    CVariableBase* pVariable = pChannel->GetVariable();
    if (pVariable == nullptr || !pVariable->IsStringValue()) continue;
    // A string variable keeps its string length in its spare word.
    CArchivStringRec text;
    text.SetLength(pVariable->GetSpareWord());
    dSize += dRecords * text.GetSize();
    bTexts = TRUE;
  }
  if (bTexts) dSize += CArchivStringHeader::kHeaderSize;
  return dSize;
}

// Adds substitute records for the points after dwFrom up to and including dwTo. With a gap of 60,
// from 1000 to 1180, these are 1060, 1120 and 1180. An archive that is not cyclic has no fixed
// points and is left as it is.
BOOL CArchDat::FillGaps(QV_CArchiv& archiv, DWORD dwFrom, DWORD dwTo) {
  if (!archiv.IsCyclic()) return TRUE;
  POSITION posVariable = archiv.GetHeadPosition();
  for (POSITION pos = m_channels.GetHeadPosition(); pos != nullptr && posVariable != nullptr;) {
    auto* pChannel = static_cast<CKnlDat*>(m_channels.GetNext(pos));
    CVariableRT* pVariable = static_cast<QV_CVarArv*>(archiv.GetNext(posVariable))->GetVariable();
    // Both lists have already moved on by one here, so skipping a variable keeps the pairs in
    // step.
    if (pVariable == nullptr) continue;
    CArchivRecord record;
    record.SetFromVariable(pVariable, 0);
    record.SetStatus(CArchivRecord::kStatusSubstitute);
    DWORD dwStep = archiv.IsMonthlyCycle() ? c_TimeMonatsSek(nullptr, dwFrom) : archiv.m_dwTimeGap;
    // Without a step there are no points to fill.
    if (dwStep == 0) continue;
    for (auto t = static_cast<DWORD>(c_TimeErhoehen(dwFrom, dwStep)); t <= dwTo && t > dwFrom;) {
      record.SetTime(t);
      // The status is set anew for each point, so that what SetDstStatus added for one does not
      // carry over to the next.
      record.SetStatus(CArchivRecord::kStatusSubstitute);
      SetDstStatus(record);
      pChannel->AddValue(record);
      pChannel->SetChanged(1);
      // Months differ in length, so the step is taken again from the point just written.
      if (archiv.IsMonthlyCycle()) dwStep = c_TimeMonatsSek(nullptr, t);
      const auto next = static_cast<DWORD>(c_TimeErhoehen(t, dwStep));
      // Times are 32 bits wide: 4294967290 plus 60 would come out as 54, and without this stop the
      // loop would go on from there.
      if (next <= t) break;
      t = next;
    }
  }
  return TRUE;
}

// The calculation is cut to a signed byte like the channel's own, so 255 finds a channel holding
// -1. The same variable may be archived with several calculations, so the link alone is not
// enough.
CKnlDat* CArchDat::FindChannel(const CProjektVariable& link, int nCalculation) const {
  for (POSITION pos = m_channels.GetHeadPosition(); pos != nullptr;) {
    auto* pChannel = static_cast<CKnlDat*>(m_channels.GetNext(pos));
    if (pChannel->m_Variable.IsEqual(link) && pChannel->m_nCalculation == static_cast<signed char>(nCalculation))
      return pChannel;
  }
  return nullptr;
}

CString CArchDat::ExportLine(const CKnlDat& channel, const CArchivRecord& record, const CString& strFormat) const {
  const CExportSettings& settings = ExportSettings(m_pProjekt);
  const auto column = [&](char16_t cLetter) -> CString {
    TCHAR szBuffer[64] = {};
    // Setting this bit turns capital letters into small ones, so "DZW" and "dzw" give the same
    // columns.
    switch (cLetter | 0x20) {
      case u'd':
        c_TimeDatum(szBuffer, record.GetTime());
        return szBuffer;
      case u'z': {
        c_TimeZeit(szBuffer, record.GetTime());
        CString strTime = szBuffer;
        if (m_pProjekt != nullptr && m_pProjekt->IsMilliSekHistory()) {
          CString strMilli;
          strMilli.Format(u".%d", record.GetMilliseconds());
          strTime += strMilli;
        }
        return strTime;
      }
      case u'w': {
        if (record.IsText()) return record.GetText();
        // The number of digits comes from a setting, so the buffer is sized for it instead of
        // being fixed.
        std::vector<TCHAR> value(QV_FlotostrChars(settings.nDigits));
        FunktionFlotostr(record.GetValue(), value.data(), settings.nDigits);
        return value.data();
      }
      case u's': {
        CString strStatus;
        // Texts appear from the lowest bit upwards, each followed by a blank, and the whole is cut
        // to kMaxStatusChars. Without a project there are no texts and the column is empty.
        for (int nBit = 0; nBit < 64; ++nBit) {
          if (((record.GetStatus() >> nBit) & 1) == 0 || !IsShownStatusBit(nBit) || m_pProjekt == nullptr) continue;
          TCHAR szBit[64] = {};
          m_pProjekt->GetStatusBitText(szBit, 63, nBit, FALSE);
          strStatus += szBit;
          strStatus += u" ";
        }
        return strStatus.Left(kMaxStatusChars);
      }
      case u'v': {
        CString strName;
        channel.GetLongName(strName);
        return strName;
      }
      case u'i':
        return channel.GetVariable() != nullptr ? channel.GetVariable()->GetTagname() : CString();
      case u'u':
        return channel.GetVariable() != nullptr ? channel.GetVariable()->GetUnit() : CString();
      default:
        return CString();
    }
  };
  CString strLine;
  for (int i = 0; i < strFormat.GetLength(); ++i) {
    strLine += column(strFormat[i]);
    // The separator stands between columns and not after the last: "dzw" gives two. An unknown
    // letter leaves its column empty but keeps its separator, so the later columns stay in place.
    if (i + 1 < strFormat.GetLength()) strLine += settings.cSeparator;
  }
  return strLine;
}

BOOL CArchDat::ExportText(const CString& strFile, const CString& strFormat, BOOL bUnicode) {
  const UINT nTranslate = bUnicode ? QV_CStdioFile::translateUnicode : QV_CStdioFile::translateAnsi;
  QV_CStdioFile file;
  CFileException error;
  // The first attempt opens an existing file for appending. If another process has it open, the
  // export gives up; after other errors, such as a missing file, the second attempt creates it.
  if (!file.Open(strFile, CFile::modeReadWrite | CFile::shareExclusive, nTranslate, &error)) {
    if (error.m_lOsError == static_cast<LONG>(kErrorSharingViolation)) return FALSE;
    if (!file.Open(strFile, CFile::modeCreate | CFile::modeReadWrite | CFile::shareDenyNone, nTranslate, nullptr))
      return FALSE;
  }
  try {
    file.SeekToEnd();
    for (POSITION pos = m_channels.GetHeadPosition(); pos != nullptr;) {
      const auto* pChannel = static_cast<const CKnlDat*>(m_channels.GetNext(pos));
      // The records are written one by one, so a failure part way leaves the earlier lines in the
      // file and returns FALSE.
      pChannel->VisitRecords(
          [&](const CArchivRecord& record) { file.WriteString(ExportLine(*pChannel, record, strFormat) + u"\r\n"); });
    }
    file.Close();
  } catch (CException* e) {
    e->Delete();
    return FALSE;
  }
  return TRUE;
}

// Takes sum, extremes and count over from the loaded records into the variables of the archive
// named by the first two characters of the file name. Channels and variables are paired by
// position.
void CArchDat::UpdateRunningArchive() {
  QV_CArchiv* pArchiv =
      m_pProjekt != nullptr ? CArchivDaten::FindArchiv(m_pProjekt->GetArchivVerw(), GetName().Left(2)) : nullptr;
  if (pArchiv == nullptr) return;
  const BOOL bExtremeTimes = (pArchiv->GetFlags() & 0x80000000u) == 0;
  INT_PTR nPosition = 0;
  for (POSITION pos = m_channels.GetHeadPosition(); pos != nullptr; ++nPosition) {
    auto* pChannel = static_cast<CKnlDat*>(m_channels.GetNext(pos));
    if (nPosition >= pArchiv->GetCount()) return;
    // An empty channel leaves the variable's state alone instead of overwriting it with zeros.
    if (pChannel->GetValueCount() == 0) continue;
    QV_CVarArv* pVariable = pArchiv->GetVariable(nPosition);
    // The definition may have changed since the file was written, so a pair must also agree in
    // variable and calculation.
    if (!pVariable->m_Variable.IsEqual(pChannel->m_Variable) ||
        pVariable->m_nCalculation != static_cast<BYTE>(pChannel->m_nCalculation))
      continue;
    DWORD nCount = 0;
    pChannel->VisitRecords([&](const CArchivRecord& record) {
      // The status filter, when active, decides which records enter the count.
      if (!pArchiv->IsStatusFilterActive() || pArchiv->IsStatusAccepted(record.GetStatus())) ++nCount;
    });
    CArchivRecord sum;
    CArchivRecord minimum;
    CArchivRecord maximum;
    pChannel->CalcSum(sum);
    pChannel->CalcMin(minimum);
    pChannel->CalcMax(maximum);
    CBerVar& state = pVariable->m_BerVar;
    state.m_dSum = sum.GetValue();
    // Values are replaced, while status bits are added to those already there, so earlier bits
    // remain set.
    state.m_nStatus |= sum.GetStatus();
    state.m_dMin = minimum.GetValue();
    state.m_nMinStatus |= minimum.GetStatus();
    state.m_dMax = maximum.GetValue();
    state.m_nMaxStatus |= maximum.GetStatus();
    if (bExtremeTimes) {
      state.m_nMinTime = minimum.GetTime();
      state.m_nMaxTime = maximum.GetTime();
    }
    state.m_nCount = nCount;
  }
}

// The record's time as "day.month.year hour:minute:second".
CString CArchDat::RevisionTime(const CWertDat& record) {
  // The record's time is turned into local time, and the parts are not padded: 07:04:09 reads
  // 7:4:9.
  SYSTEMTIME st{};
  dos_ZeitLocalTime(record.GetTime(), &st);
  CString strTime;
  strTime.Format(u"%u.%u.%u %u:%u:%u", st.wDay, st.wMonth, st.wYear, st.wHour, st.wMinute, st.wSecond);
  return strTime;
}

// A text record's text, else the value as its running variable formats it.
CString CArchDat::RevisionValue(const CWertDat& record) {
  CString strValue = record.GetText();
  const CKnlDat* pChannel = record.GetKanal();
  // Without a variable to format it, a number keeps whatever the record gives as its text.
  if (pChannel != nullptr && pChannel->m_bText == 0 && pChannel->GetVariable() != nullptr)
    pChannel->GetVariable()->FormatValue(strValue, record.GetValue());
  return strValue;
}

// Queues the event; PostRevisionEvents sends it after the file has been written. Nothing is
// recorded when logging is off or the record has no channel with a runtime variable.
void CArchDat::LogRevision(const CWertDat& record, const CString& strText) {
  if (!m_bRevisionLogging || record.GetKanal() == nullptr) return;
  auto* pVariable = dynamic_cast<CVariableRT*>(record.GetKanal()->GetVariable());
  if (pVariable == nullptr) return;
  m_revisionEvents.AddTail(new CCelSystem(m_pProjekt, strText, pVariable, nullptr));
}

void CArchDat::LogRecordDeleted(const CWertDat& record) {
  CString strFormat;
  strFormat.LoadString(IDS_ARCHIV_VALUE_DELETED);
  CString strText;
  strText.Format(strFormat, GetName().GetString(), RevisionTime(record).GetString(),
                 RevisionValue(record).GetString());
  LogRevision(record, strText);
}

void CArchDat::LogRecordRemoved(const CWertDat& record) { LogRecordDeleted(record); }

void CArchDat::LogRecordChanged(const CWertDat& oldRecord, const CWertDat& newRecord) {
  CString strFormat;
  strFormat.LoadString(IDS_ARCHIV_VALUE_CHANGED);
  CString strText;
  // The text resource must take five strings in this order: file name, old time, old value, new
  // time, new value.
  strText.Format(strFormat, GetName().GetString(), RevisionTime(oldRecord).GetString(),
                 RevisionValue(oldRecord).GetString(), RevisionTime(newRecord).GetString(),
                 RevisionValue(newRecord).GetString());
  // The new record may not belong to a channel yet; the old one then supplies the variable.
  LogRevision(newRecord.GetKanal() != nullptr ? newRecord : oldRecord, strText);
}

const CCelSystem* CArchDat::GetRevisionEvent(INT_PTR nIndex) const {
  const POSITION pos = m_revisionEvents.FindIndex(nIndex);
  return pos != nullptr ? static_cast<const CCelSystem*>(m_revisionEvents.GetAt(pos)) : nullptr;
}

void CArchDat::PostRevisionEvents() {
  while (!m_revisionEvents.IsEmpty()) {
    // Events go out oldest first. Each leaves the list before it is posted and is deleted at the
    // end of its round.
    std::unique_ptr<CCelSystem> pEvent(static_cast<CCelSystem*>(m_revisionEvents.RemoveHead()));
    pEvent->Post(FALSE, FALSE);
  }
}
