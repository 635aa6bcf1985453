// The archive network between a client and its server inside one test: each message handed
// to the archive network is written, read back as the receiving side would, and run there.
// Requests run on the server's manager at once; answers, which the server's load thread may
// send from its own thread, run on the test's thread from a timer, so that the client's wait,
// which handles messages, receives them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "ArchivTesting.h"
#include "platform/framework.h"
#include "platform/ui.h"
#include "qvtools/QV_Serialize.h"
#include "vynor/Archiv/ArchivNet.h"
#include "vynor/Archiv/ArchivVerw.h"
#include "vynor/Archiv/QV_ArvNet.h"
#include "vynor/Projekt/ProjektModules.h"
#include "vynor/Projekt/ProjektRT.h"

namespace archiv_test {

class LoopbackNet {
 public:
  LoopbackNet(CArchivVerw& server, CArchivVerw& client) : m_server(server), m_client(client) {
    s_pThis = this;
    archiv_net::SetSendHook(&Hook);
    m_timer = ::SetTimer(nullptr, 0, 5, &Tick);
  }
  ~LoopbackNet() {
    ::KillTimer(nullptr, m_timer);
    archiv_net::SetSendHook(nullptr);
    s_pThis = nullptr;
  }
  LoopbackNet(const LoopbackNet&) = delete;
  LoopbackNet& operator=(const LoopbackNet&) = delete;

  // Requests go unanswered while clear: the client runs into its time-out.
  void SetServerAnswers(bool bAnswers) { m_bAnswers = bAnswers; }
  std::vector<archiv_net::Message> Sent() {
    const std::lock_guard guard(m_lock);
    return m_sent;
  }

 private:
  struct Pending {
    CRuntimeClass* pClass;
    Bytes bytes;
  };

  // Both sides run the same project: the server's context stands for it.
  Bytes Written(const CObject& message) const {
    CProjektRT* pProjekt = m_server.GetProjektRT();
    return Stored([&](CArchive& ar) {
      QV_CSerialize context(&ar, pProjekt, pProjekt->GetGuid(), pProjekt->GetVersion());
      const_cast<CObject&>(message).Serialize(ar);
    });
  }
  // Read on the receiving side and run as its module's handler runs it.
  static void Receive(CArchivVerw& verw, CRuntimeClass* pClass, const Bytes& bytes) {
    CProjektRT* pProjekt = verw.GetProjektRT();
    std::unique_ptr<CObject> pObject(pClass->CreateObject());
    try {
      Loaded(bytes, [&](CArchive& ar) {
        QV_CSerialize context(&ar, pProjekt, pProjekt->GetGuid(), pProjekt->GetVersion());
        pObject->Serialize(ar);
      });
    } catch (CArchiveException* e) {
      ADD_FAILURE() << pClass->m_lpszClassName << " does not read back: cause " << e->m_cause;
      e->Delete();
      return;
    }
    auto* pMessage = static_cast<QV_CArvNet*>(pObject.get());
    pMessage->SetProjekt(pProjekt);
    BOOL bDelete = TRUE;
    pMessage->KeepHook(&bDelete);
    pMessage->Execute(verw);
    if (!bDelete) pObject.release();
  }
  static bool IsAnswer(archiv_net::Message kind) {
    return kind == archiv_net::Message::ListeSchicken || kind == archiv_net::Message::NamenSchicken ||
           kind == archiv_net::Message::ListeSpeichernAntwort;
  }
  static BOOL Hook(const archiv_net::CNotice& notice) {
    LoopbackNet* pThis = s_pThis;
    if (pThis == nullptr || notice.pData == nullptr) return FALSE;
    {
      const std::lock_guard guard(pThis->m_lock);
      pThis->m_sent.push_back(notice.kind);
    }
    CRuntimeClass* pClass = notice.pData->GetRuntimeClass();
    if (IsAnswer(notice.kind)) {
      Bytes bytes = pThis->Written(*notice.pData);
      const std::lock_guard guard(pThis->m_lock);
      pThis->m_answers.push_back({pClass, std::move(bytes)});
      return TRUE;
    }
    if (pThis->m_bAnswers)
      Receive(pThis->m_server, pClass, pThis->Written(*notice.pData));
    return TRUE;
  }
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    LoopbackNet* pThis = s_pThis;
    if (pThis == nullptr) return;
    std::vector<Pending> answers;
    {
      const std::lock_guard guard(pThis->m_lock);
      answers.swap(pThis->m_answers);
    }
    for (const Pending& answer : answers) Receive(pThis->m_client, answer.pClass, answer.bytes);
  }

  static inline LoopbackNet* s_pThis = nullptr;
  // The test's thread becomes the main thread, whose waits handle messages.
  CWinApp m_app{u"loopbacknet"};
  CArchivVerw& m_server;
  CArchivVerw& m_client;
  bool m_bAnswers = true;
  UINT_PTR m_timer = 0;
  std::mutex m_lock;
  std::vector<archiv_net::Message> m_sent;
  std::vector<Pending> m_answers;
};

// The project's network, as far as the archive tests need it: a connection with the given
// role, redundant or not. It must outlive the projects that made their connection with it.
class NetRole {
 public:
  explicit NetRole(WORD wRole, BOOL bRedundant = FALSE) : m_saved(GetProjektModules().network) {
    s_wRole = wRole;
    s_bRedundant = bRedundant;
    CNetworkEntry& net = GetProjektModules().network;
    net = {};
    net.pfnCreateConnection = [](CProjektRT&, LPCWSTR, LPCWSTR, BOOL) {
      return reinterpret_cast<QV_CNetProjectAdviseSink*>(&s_connection);
    };
    net.pfnRole = [](QV_CNetProjectAdviseSink&) { return s_wRole; };
    net.pfnIsRedundant = [](QV_CNetProjectAdviseSink&) { return s_bRedundant; };
  }
  ~NetRole() { GetProjektModules().network = m_saved; }
  NetRole(const NetRole&) = delete;
  NetRole& operator=(const NetRole&) = delete;

 private:
  static inline int s_connection = 0;
  static inline WORD s_wRole = 0;
  static inline BOOL s_bRedundant = FALSE;
  CNetworkEntry m_saved;
};

}  // namespace archiv_test
