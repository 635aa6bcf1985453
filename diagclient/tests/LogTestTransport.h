// Test double of the transport's client end: every sent command is written with its class
// reference and read back, as the service would receive it, and kept; a responder may answer
// a command, the answer being delivered to the diagnosis channel as the transport does.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "diagclient/LogCmd.h"
#include "diagclient/LogSink.h"
#include "diagclient/LogTransfer.h"
#include "diagclient/LogTransport.h"

class TestTransport : public CLogTransportClient {
 public:
  using Responder = std::function<CObject*(const CLogCmd& received)>;

  explicit TestTransport(const CString& strInit) : m_strInit(strInit) {}
  ~TestTransport() override = default;

  bool IsConnected() const override { return m_bConnected; }
  bool Send(DWORD dwDataKind, const CObject* pObject) override {
    if (!m_bConnected || m_bFailSend || dwDataKind != kLogDataKind) return false;
    CMemFile file;
    {
      CArchive ar(&file, CArchive::store);
      ar.WriteObject(pObject);
    }
    file.SeekToBegin();
    std::unique_ptr<CObject> pCopy;
    {
      CArchive ar(&file, CArchive::load);
      pCopy.reset(ar.ReadObject(RUNTIME_CLASS(CLogCmd)));
    }
    const auto* pCmd = static_cast<const CLogCmd*>(pCopy.get());
    CObject* pAnswer = m_responder ? m_responder(*pCmd) : nullptr;
    {
      std::lock_guard<std::mutex> lock(m_lock);
      m_sent.push_back(std::move(pCopy));
    }
    m_changed.notify_all();
    if (pAnswer != nullptr) CLogCmd::Deliver(this, pAnswer);
    return true;
  }
  bool IsSendQueueEmpty() const override { return true; }

  // Waits (generously) until pred holds for the sent commands.
  bool WaitFor(const std::function<bool(const std::vector<std::unique_ptr<CObject>>&)>& pred) {
    std::unique_lock<std::mutex> lock(m_lock);
    return m_changed.wait_for(lock, std::chrono::seconds(20), [&] { return pred(m_sent); });
  }
  // The records of every CLogDaten sent so far, in order, as copies.
  std::vector<std::unique_ptr<CLogRec>> Records() {
    std::lock_guard<std::mutex> lock(m_lock);
    return RecordsOf(m_sent);
  }
  // Waits until at least n records of the module have been sent; those records.
  std::vector<std::unique_ptr<CLogRec>> WaitForRecords(BYTE byModul, std::size_t n) {
    std::unique_lock<std::mutex> lock(m_lock);
    m_changed.wait_for(lock, std::chrono::seconds(20), [&] { return OfModul(RecordsOf(m_sent), byModul).size() >= n; });
    return OfModul(RecordsOf(m_sent), byModul);
  }
  // The sent commands of class T, as copies.
  template <class T>
  std::vector<std::unique_ptr<T>> Sent() {
    std::lock_guard<std::mutex> lock(m_lock);
    std::vector<std::unique_ptr<T>> out;
    for (const auto& pSent : m_sent)
      if (pSent->IsKindOf(T::GetThisClass())) out.push_back(std::make_unique<T>(*static_cast<const T*>(pSent.get())));
    return out;
  }

  static std::vector<std::unique_ptr<CLogRec>> RecordsOf(const std::vector<std::unique_ptr<CObject>>& sent) {
    std::vector<std::unique_ptr<CLogRec>> recs;
    for (const auto& pSent : sent)
      if (const auto* pDaten = DYNAMIC_DOWNCAST(CLogDaten, pSent.get()))
        for (POSITION pos = pDaten->m_listRecs.GetHeadPosition(); pos != nullptr;)
          recs.push_back(std::make_unique<CLogRec>(*pDaten->m_listRecs.GetNext(pos)));
    return recs;
  }
  static std::vector<std::unique_ptr<CLogRec>> OfModul(std::vector<std::unique_ptr<CLogRec>> recs, BYTE byModul) {
    std::vector<std::unique_ptr<CLogRec>> out;
    for (auto& pRec : recs)
      if (pRec->GetModul() == byModul) out.push_back(std::move(pRec));
    return out;
  }

  CString m_strInit;
  std::atomic<bool> m_bConnected{true};
  std::atomic<bool> m_bFailSend{false};
  Responder m_responder;
  std::mutex m_lock;
  std::condition_variable m_changed;
  std::vector<std::unique_ptr<CObject>> m_sent;
};

// Installs a factory that makes TestTransports and remembers the last one; restores the
// previous factory when it goes.
class TestTransportScope {
 public:
  TestTransportScope() {
    m_previous = CLogTransfer::SetTransportFactory([this](const CString& strInit) {
      auto pTransport = std::make_unique<TestTransport>(strInit);
      pTransport->m_responder = m_responder;
      pTransport->m_bConnected = m_bStartConnected;
      m_pLast = pTransport.get();
      return std::unique_ptr<CLogTransportClient>(std::move(pTransport));
    });
  }
  ~TestTransportScope() { CLogTransfer::SetTransportFactory(std::move(m_previous)); }

  TestTransport::Responder m_responder;
  bool m_bStartConnected = true;
  std::atomic<TestTransport*> m_pLast{nullptr};

 private:
  LogTransportFactory m_previous;
};

// A sink with the given masks that logs through a test transport; it stops when it goes.
class TestSinkSetup {
 public:
  explicit TestSinkSetup(std::initializer_list<std::pair<BYTE, BYTE>> masks, CLogSink* pSink = nullptr)
      : m_pSink(pSink != nullptr ? pSink : new CLogSink) {
    for (const auto& [byModul, byMask] : masks) m_pSink->GetParam().SetModulLevel(byModul, byMask);
    started = m_pSink->StartLogging();
    pTransport = m_scope.m_pLast;
  }
  ~TestSinkSetup() { delete m_pSink; }

  CLogSink& Sink() { return *m_pSink; }

  bool started = false;
  TestTransport* pTransport = nullptr;

 private:
  TestTransportScope m_scope;
  CLogSink* m_pSink;
};
