// The archive files of an archive that can hold values of a period: the query, each file's
// header, and the newest-first list of them.
#pragma once

#include "platform/framework.h"
#include "qvtools/QV_ObList.h"

class CProjektRT;

class CArvFileQuery {
 public:
  CArvFileQuery() = default;
  // A null pattern means any label ("*").
  CArvFileQuery(const CString& strShortName, DWORD dwBegin, DWORD dwEnd, LPCWSTR pszPattern);
  virtual ~CArvFileQuery() = default;

  // Short name, begin, end, label pattern; the file name is rebuilt after loading.
  virtual void Serialize(CArchive& ar);

  // Whether a file of that name can hold values from the query's begin on.
  BOOL IsAfterBegin(const CString& strFileName) const;
  BOOL HasPattern() const { return m_strPattern != u"*"; }

  CString m_strShortName;
  CString m_strPattern = u"*";
  DWORD m_dwBegin = 0;
  DWORD m_dwEnd = 0;
  // The prefix, the stem of begin and ".ARX".
  CString m_strFileName;

 private:
  void BuildFileName();
};

class CArvHdr : public CObject {
  DECLARE_SERIAL(CArvHdr)

 public:
  CArvHdr() = default;
  explicit CArvHdr(const CString& strFileName) : m_strFileName(strFileName) {}
  CArvHdr(const CString& strFileName, const CString& strLabel, DWORD dwBegin, DWORD dwEnd)
      : m_strFileName(strFileName), m_strLabel(strLabel), m_dwBegin(dwBegin), m_dwEnd(dwEnd) {}
  ~CArvHdr() override = default;

  // Begin, end, file name, label.
  void Serialize(CArchive& ar) override;

  // Begin, end and label from the file's header; an open file ends now. FALSE when the
  // header cannot be read.
  BOOL ReadHeader(CProjektRT* pProjekt, const CString& strFolder);
  BOOL MatchRange(DWORD dwFrom, DWORD dwTo, const CString& strPattern) const;
  virtual BOOL Match(const CArvFileQuery& query) const;
  // The archive's open file is named by its short name alone.
  BOOL IsCurrentFile() const { return m_strFileName.GetLength() < 7; }

  CString m_strFileName;
  CString m_strLabel;
  DWORD m_dwBegin = 0;
  DWORD m_dwEnd = 0;
};

class CArvFileList {
 public:
  CArvFileList(CProjektRT* pProjekt, WORD wKind) : m_pProjekt(pProjekt), m_wKind(wKind) {}
  CArvFileList(const CArvFileList&) = delete;
  CArvFileList& operator=(const CArvFileList&) = delete;
  virtual ~CArvFileList() = default;

  // Replaces the list by the files of the archive folder (or strFolder when given) whose
  // headers match the period and the label pattern, newest first; gives their number. With
  // [ARCHEDIT] ONLY_ARV_VERSION_1 set (VYNOR6.INI, or project.ini before it) and unless
  // bForceScan asks for the folder, the files of an archive with a file period are named
  // from its periods instead (at most 300 periods, and the open file); nothing is read.
  int BuildList(const CString& strShortName, DWORD dwBegin, DWORD dwEnd, BOOL bForceScan, LPCWSTR pszPattern,
                LPCWSTR pszFolder = nullptr);

  POSITION GetHeadPosition() const { return m_list.GetHeadPosition(); }
  CArvHdr* GetNext(POSITION& pos) const { return static_cast<CArvHdr*>(m_list.GetNext(pos)); }
  INT_PTR GetCount() const { return m_list.GetCount(); }

 private:
  BOOL BuildFromPeriods(const CString& strShortName, DWORD dwBegin, DWORD dwEnd);
  void SortNewestFirst();

  CProjektRT* m_pProjekt;
  WORD m_wKind;
  QV_CObList m_list;
};
