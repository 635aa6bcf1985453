#include "qvtools/QV_Version.h"

#include "qvtools/QV_RecordWriter.h"

QV_CVersion::QV_CVersion(WORD wSubVersion, WORD wVersion) { InitVersion(wSubVersion, wVersion); }

QV_CVersion::QV_CVersion(WORD wSubVersion, WORD wAbVersion, WORD wVersion) : m_wAbVersion(wAbVersion) {
  InitVersion(wSubVersion, wVersion);
}

void QV_CVersion::InitVersion(WORD wSubVersion, WORD wVersion) {
  m_wVersion = wVersion ? wVersion : QV_VERSION_CURRENT;
  m_wSubVersion = wSubVersion;
}

void QV_CVersion::SetVersion(WORD wVersion, WORD wSubVersion) {
  m_wVersion = wVersion;
  m_wSubVersion = wSubVersion;
}

BOOL QV_CVersion::IstVersion(WORD wVersion, WORD wSubVersion) const {
  if (m_wVersion != wVersion) return m_wVersion > wVersion;
  return m_wSubVersion >= wSubVersion;
}

BOOL QV_CVersion::IstVersion(WORD wMajor, WORD wMinor, WORD wBuild, WORD wSubVersion) const {
  return IstVersion(static_cast<WORD>(wMajor * 1000u + wMinor * 10u + wBuild), wSubVersion);
}

namespace {

// The two rules of the tag, in this file so that Serialize applies them inline, without a call
// per record (the members below give them to the other readers and writers).
// Data of a project version older than the class's first tag holds no tag.
bool NoTag(WORD wAbVersion, WORD wVersion) { return wAbVersion != 0 && wVersion < wAbVersion; }
// Older data holds the sub-version alone, which its readers take back as version 0.
bool TwoWordTag(WORD wVersion) { return wVersion >= QV_VERSION_TWO_WORDS; }

}  // namespace

bool QV_CVersion::HasNoTag() const { return NoTag(m_wAbVersion, m_wVersion); }

bool QV_CVersion::IsTwoWordTag() const { return TwoWordTag(m_wVersion); }

void QV_CVersion::Serialize(CArchive& ar) {
  if (NoTag(m_wAbVersion, m_wVersion)) return;
  if (ar.IsStoring()) {
    QV_CRecordWriter<4> tag(ar);
    if (TwoWordTag(m_wVersion)) tag << m_wVersion;
    tag << m_wSubVersion;
    tag.Commit();
    return;
  }
  WORD wVersion;
  ar >> wVersion;
  WORD wSubVersion = 0;
  if (wVersion >= QV_VERSION_TWO_WORDS) ar >> wSubVersion;
  TakeReadVersion(wVersion, wSubVersion);
}

void QV_CVersion::SerializeDW(CArchive& ar) {
  if (HasNoTag()) return;
  if (ar.IsStoring()) {
    if (IsTwoWordTag())
      ar << static_cast<DWORD>(m_wVersion) << m_wSubVersion;
    else
      ar << static_cast<DWORD>(m_wSubVersion);
    return;
  }
  DWORD dwVersion;
  ar >> dwVersion;
  const WORD wVersion = static_cast<WORD>(dwVersion);
  WORD wSubVersion = 0;
  if (wVersion >= QV_VERSION_TWO_WORDS) ar >> wSubVersion;
  TakeReadVersion(wVersion, wSubVersion);
}

// A first word below 5600 is the sub-version of data older than the two-word tags.
void QV_CVersion::TakeReadVersion(WORD wVersion, WORD wNextWord) {
  if (wVersion < QV_VERSION_TWO_WORDS) {
    m_wVersion = 0;
    m_wSubVersion = wVersion;
  } else {
    m_wVersion = wVersion;
    m_wSubVersion = wNextWord;
  }
}

namespace {

void writeWord(CFile* pFile, WORD w) {
  const BYTE bytes[2] = {static_cast<BYTE>(w), static_cast<BYTE>(w >> 8)};
  pFile->Write(bytes, 2);
}

// A file that ends inside the tag is reported like any read past the end of a file.
WORD readWord(CFile* pFile) {
  BYTE bytes[2];
  if (pFile->Read(bytes, 2) != 2) AfxThrowFileException(CFileException::endOfFile);
  return static_cast<WORD>(bytes[0] | (bytes[1] << 8));
}

}  // namespace

void QV_CVersion::InDatei(CFile* pFile, BOOL bStore) {
  if (bStore) {
    if (IsTwoWordTag()) writeWord(pFile, m_wVersion);
    writeWord(pFile, m_wSubVersion);
    return;
  }
  const WORD wVersion = readWord(pFile);
  TakeReadVersion(wVersion, wVersion >= QV_VERSION_TWO_WORDS ? readWord(pFile) : 0);
}
