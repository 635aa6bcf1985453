// The version tag that nearly every Serialize of the system writes first: the project
// version the data belongs to and the revision (sub-version) of the class's own layout.
// Versions are major * 1000 + minor * 10 + build; 6500 is the current one.
#pragma once

#include "platform/framework.h"

inline constexpr WORD QV_VERSION_CURRENT = 6500;
// The first version whose tags hold two words; older data holds only the sub-version, and a
// tag of an older version is stored so.
inline constexpr WORD QV_VERSION_TWO_WORDS = 5600;

class QV_CVersion {
 public:
  QV_CVersion(WORD wSubVersion, WORD wVersion);
  // wAbVersion: the first project version in which the class writes a tag at all.
  QV_CVersion(WORD wSubVersion, WORD wAbVersion, WORD wVersion);
  QV_CVersion(const QV_CVersion& other) = default;
  QV_CVersion& operator=(const QV_CVersion& other) = default;
  virtual ~QV_CVersion() = default;

  // Version 0 stands for the current version.
  void InitVersion(WORD wSubVersion, WORD wVersion);
  void SetVersion(WORD wVersion, WORD wSubVersion);
  WORD GetVersion() const { return m_wVersion; }
  WORD GetSubVersion() const { return m_wSubVersion; }
  WORD GetAbVersion() const { return m_wAbVersion; }

  // True when the tag is newer than wVersion, or equal to it with at least wSubVersion.
  BOOL IstVersion(WORD wVersion, WORD wSubVersion) const;
  BOOL IstVersion(WORD wMajor, WORD wMinor, WORD wBuild, WORD wSubVersion) const;

  // The tag with a 16-bit version, or with a 32-bit version (SerializeDW).
  virtual void Serialize(CArchive& ar);
  virtual void SerializeDW(CArchive& ar);
  // The length of the 16-bit tag at p, which holds at least four bytes, as Serialize reads it
  // for a class that writes a tag in every version: the sub-version alone, or from version 5600
  // on both words.
  static UINT TagBytes(const BYTE* p) {
    const WORD wVersion = static_cast<WORD>(p[0] | p[1] << 8);
    return wVersion >= QV_VERSION_TWO_WORDS ? 4 : 2;
  }
  // The tag's words directly on a file, without the from-version test.
  virtual void InDatei(CFile* pFile, BOOL bStore);

 private:
  bool HasNoTag() const;
  bool IsTwoWordTag() const;
  void TakeReadVersion(WORD wVersion, WORD wNextWord);

  WORD m_wVersion = QV_VERSION_CURRENT;
  WORD m_wSubVersion = 0;
  WORD m_wAbVersion = 0;
};
