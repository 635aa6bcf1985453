// The archive files of an archive that can hold values of a period: the query, each file's
// header, and the newest-first list of them.
#pragma once

#include "platform/framework.h"
#include "qvtools/DeleteWatch.h"
#include "qvtools/QV_ObList.h"
#include "vynor/Projekt/ProjektListener.h"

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

// A listener, so that the server's answer to a client's request finds it by its id.
class CArvFileList : public CProjektListener {
 public:
  CArvFileList(CProjektRT* pProjekt, WORD wKind) : m_pProjekt(pProjekt), m_wKind(wKind) {}
  CArvFileList(const CArvFileList&) = delete;
  CArvFileList& operator=(const CArvFileList&) = delete;
  ~CArvFileList() override = default;

  // Replaces the list by the files of the archive folder (or strFolder when given) whose
  // headers match the period and the label pattern, newest first; gives their number. With
  // [ARCHEDIT] ONLY_ARV_VERSION_1 set (VYNOR6.INI, or project.ini before it) and unless
  // bForceScan asks for the folder, the files of an archive with a file period are named
  // from its periods instead (at most 300 periods, and the open file); nothing is read.
  // A client asks its server for the list unless [ARCHIV] CLIENTS_LOAD_LOCAL is set; then
  // the number is that of the headers that arrived (0 when none did). A request that cannot
  // go out lists the client's own folder.
  int BuildList(const CString& strShortName, DWORD dwBegin, DWORD dwEnd, BOOL bForceScan, LPCWSTR pszPattern,
                LPCWSTR pszFolder = nullptr);
  // The folder's files that match the query (the server's answer to a client's request).
  int ScanFolder(const CArvFileQuery& query, LPCWSTR pszFolder);

  POSITION GetHeadPosition() const { return m_list.GetHeadPosition(); }
  CArvHdr* GetNext(POSITION& pos) const { return static_cast<CArvHdr*>(m_list.GetNext(pos)); }
  INT_PTR GetCount() const { return m_list.GetCount(); }
  // Takes the headers out of the given list, in its order, in place of its own.
  void SetList(QV_CObList& headers);
  // Hands its headers to the given list, appended in order, and keeps none.
  void DetachList(QV_CObList& headers);

 private:
  BOOL BuildFromPeriods(const CString& strShortName, DWORD dwBegin, DWORD dwEnd);
  // The number of headers that arrived (0 without answer), or -1 when no request went out.
  int RequestFromServer(const CArvFileQuery& query);
  void SortNewestFirst();

  CDeleteWatch m_deleteWatch;
  CProjektRT* m_pProjekt;
  WORD m_wKind;
  BOOL m_bWaiting = FALSE;
  QV_CObList m_list;
};
