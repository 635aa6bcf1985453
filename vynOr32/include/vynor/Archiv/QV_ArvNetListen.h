// The archive network's list requests between a client and its server (module 5): the
// archive data of a filter, loaded on the server by a load thread of its own, and the file
// list of an archive folder; each with its answer, which the waiting client takes by the
// listener id it registered under.
#pragma once

#include <atomic>
#include <list>
#include <memory>

#include "platform/framework.h"
#include "qvtools/QV_ObList.h"
#include "qvtools/QV_Thread.h"
#include "vynor/Archiv/ArvFileList.h"
#include "vynor/Archiv/QV_ArvNet.h"

class CFilter;

// Client to server: load the archive data of the filter (sub-version 1).
class QV_CListeAnfordern : public QV_CArvNet {
  DECLARE_SERIAL(QV_CListeAnfordern)

 public:
  QV_CListeAnfordern();
  // The filter stays the sender's.
  QV_CListeAnfordern(CProjekt* pProjekt, WORD wListenerId, CFilter* pFilter, const CString& strComputer);
  ~QV_CListeAnfordern() override;

  // The listener id, the filter as an object, the requesting computer.
  void Serialize(CArchive& ar) override;
  // The message outlives its dispatch: its load thread answers.
  void KeepHook(BOOL* pbDelete) override;
  // A kept message goes to the manager's running loads, which start its load thread; FALSE
  // for a message that was not kept.
  BOOL Execute(CArchivVerw& verw) override;

  // The load thread's work: the filter's files loaded here and, unless the thread was asked
  // to end meanwhile, sent to the requesting computer. TRUE when the load succeeded.
  BOOL LoadAndAnswer(const QV_CThread& thread);

  WORD m_wListenerId = 0;
  CFilter* m_pFilter = nullptr;
  CString m_strComputer;
  QV_CThread m_thread;

 private:
  BOOL m_bOwnsFilter = FALSE;
  BOOL m_bKept = FALSE;
};

// Server to client: the files loaded for a request (sub-version 1).
class QV_CListeSchicken : public QV_CArvNet {
  DECLARE_SERIAL(QV_CListeSchicken)

 public:
  QV_CListeSchicken() = default;
  // The files stay the sender's.
  QV_CListeSchicken(CProjekt* pProjekt, WORD wListenerId, const QV_CObList* pFiles);

  // The listener id, the files as a plain object list.
  void Serialize(CArchive& ar) override;
  // The waiting archive data takes the files; FALSE when nobody waits under the id.
  BOOL Execute(CArchivVerw& verw) override;

  WORD m_wListenerId = 0;
  // The files received; they go to the listener that takes them.
  QV_CObList m_files;

 private:
  const QV_CObList* m_pSent = nullptr;
};

// Client to server: the file list of an archive folder for a query (sub-version 1).
class QV_CNamenAnfordern : public QV_CArvNet {
  DECLARE_SERIAL(QV_CNamenAnfordern)

 public:
  QV_CNamenAnfordern() = default;
  QV_CNamenAnfordern(CProjekt* pProjekt, WORD wListenerId, INT nKind, const CString& strComputer,
                     const CArvFileQuery& query);

  // The listener id, the folder kind, the requesting computer, the query.
  void Serialize(CArchive& ar) override;
  // Scans the server's folder for the query and answers the computer with the list.
  BOOL Execute(CArchivVerw& verw) override;

  WORD m_wListenerId = 0;
  // 0 the archive folder, otherwise the backup folder.
  INT m_nKind = 0;
  CString m_strComputer;
  CArvFileQuery m_query;
};

// Server to client: the file headers found for a file-list request (sub-version 1).
class QV_CNamenSchicken : public QV_CArvNet {
  DECLARE_SERIAL(QV_CNamenSchicken)

 public:
  QV_CNamenSchicken() { m_headers.SetElementClass(RUNTIME_CLASS(CArvHdr)); }
  QV_CNamenSchicken(CProjekt* pProjekt, WORD wListenerId);

  // The listener id, the headers as a plain object list.
  void Serialize(CArchive& ar) override;
  // The waiting file list takes the headers; FALSE when nobody waits under the id.
  BOOL Execute(CArchivVerw& verw) override;

  WORD m_wListenerId = 0;
  QV_CObList m_headers;
};

// The server's running loads of client requests: each request with its load thread. A
// finished one is deleted when the next starts; the destructor asks every thread to end and
// waits for it, so no load outlives the archive manager.
class CArvListLoads {
 public:
  CArvListLoads() = default;
  CArvListLoads(const CArvListLoads&) = delete;
  CArvListLoads& operator=(const CArvListLoads&) = delete;
  ~CArvListLoads();

  // Takes the request and starts its load thread; FALSE (the request deleted) when no
  // thread can be made.
  BOOL Start(std::unique_ptr<QV_CListeAnfordern> pRequest);
  // Asks every load thread to end, waits for it and deletes its request; none answers.
  void EndAll();
  // The loads still held (finished ones until the next start).
  std::size_t GetCount() const;

 private:
  struct CLoad {
    std::unique_ptr<QV_CListeAnfordern> pRequest;
    std::atomic<bool> bDone{false};
  };
  static UINT LoadThread(LPVOID pThread);
  void DeleteFinished();

  mutable CCriticalSection m_lock;
  std::list<CLoad> m_loads;
};
