// The message layer: kinds and their handlers, objects in messages laid out by hand, and a
// server and a client advise sink exchanging objects over loopback; the diagnosis client's
// transport end on it.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>

#include "TransportTesting.h"
#include "diagclient/LogAdviseClient.h"
#include "diagclient/LogCmd.h"
#include "vynsysd/SysAdviseSink.h"

using namespace transport_testing;

// A small serialisable object of the tests' own (a class record needs a name outside an
// unnamed namespace).
class CTransportProbe : public CObject {
  DECLARE_SERIAL(CTransportProbe)

 public:
  CTransportProbe() = default;
  explicit CTransportProbe(DWORD dwValue) : m_dwValue(dwValue) {}
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring())
      ar << m_dwValue;
    else
      ar >> m_dwValue;
  }

  DWORD m_dwValue = 0;
};

IMPLEMENT_SERIAL(CTransportProbe, CObject, 1)

namespace {

// Records what reaches it on either side, with the name of the connection it came on.
class ProbeHandler : public QV_CSysCliSrv {
 public:
  ProbeHandler(QV_CSysAdviseSink* pOwner, DWORD dwKind, bool bKeep = false)
      : QV_CSysCliSrv(pOwner, dwKind), m_bKeep(bKeep) {}

  int OnServer(CObject* pObject, BOOL& bDelete, QV_CTcpIpConnection* pConnection) override {
    return Take(pObject, bDelete, pConnection, 1);
  }
  int OnClient(CObject* pObject, BOOL& bDelete, QV_CTcpIpConnection* pConnection) override {
    return Take(pObject, bDelete, pConnection, 2);
  }

  std::size_t Count() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_values.size();
  }
  DWORD Value(std::size_t i) {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_values.at(i);
  }
  CString Connection(std::size_t i) {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_connections.at(i);
  }

  std::atomic<int> nSide{0};
  std::vector<std::unique_ptr<CObject>> kept;

 private:
  int Take(CObject* pObject, BOOL& bDelete, QV_CTcpIpConnection* pConnection, int nThisSide) {
    nSide = nThisSide;
    const auto* pProbe = DYNAMIC_DOWNCAST(CTransportProbe, pObject);
    std::lock_guard<std::mutex> lock(m_lock);
    m_values.push_back(pProbe != nullptr ? pProbe->m_dwValue : 0xFFFFFFFF);
    m_connections.push_back(pConnection != nullptr ? pConnection->GetName() : CString());
    if (m_bKeep) {
      bDelete = FALSE;
      kept.emplace_back(pObject);
    }
    return 7;
  }

  bool m_bKeep;
  std::mutex m_lock;
  std::vector<DWORD> m_values;
  std::vector<CString> m_connections;
};

CString Init(USHORT ushPort) {
  CString str;
  str.Format(u"DEVICE=TCP/IP;PORT=%u;TIMEOUT=5;HOST=127.0.0.1;", static_cast<UINT>(ushPort));
  return str;
}

QV_CTransportTcpIp& TcpIp(QV_CSysAdviseSink& sink) { return dynamic_cast<QV_CTransportTcpIp&>(*sink.GetTransport()); }

// The probe as the message layer writes it: the kind, then the object with its new-class record.
Bytes ProbeBody(DWORD dwKind, DWORD dwValue) {
  return Cat({Le32(dwKind), {0xFF, 0xFF, 0x01, 0x00, 0x0F, 0x00}, Bytes{'C', 'T', 'r', 'a', 'n', 's', 'p', 'o', 'r', 't',
                                                                        'P', 'r', 'o', 'b', 'e'},
              Le32(dwValue)});
}

}  // namespace

TEST(TransportAdvise, EachKindKeepsItsFirstHandler) {
  QV_CSysAdviseSink sink(QV_CSysAdviseSink::modeClient, u"DEVICE=NONE;");
  EXPECT_EQ(sink.GetTransport(), nullptr);
  ProbeHandler first(&sink, 0);
  ProbeHandler second(&sink, 0);
  ASSERT_NE(sink.Lookup(0), nullptr);
  EXPECT_EQ(sink.Lookup(0)->pHandler, &first);
  EXPECT_EQ(sink.Lookup(2), nullptr);
  EXPECT_FALSE(sink.Register(nullptr));
  // No transport: nothing is sent (or written).
  CTransportProbe probe(1);
  EXPECT_FALSE(sink.SendToServer(0, &probe));
  EXPECT_FALSE(sink.SendToClients(0, &probe));
  EXPECT_FALSE(sink.SendToClient(u"X", 0, &probe));
}

TEST(TransportAdvise, AnObjectTravelsAsItsKindAndItsArchiveForm) {
  WinsockScope winsock;
  RawSocket listener;
  const USHORT ushPort = listener.Listen();
  QV_CSysAdviseSink sink(QV_CSysAdviseSink::modeClient, Init(ushPort));
  RawSocket server(listener.Accept());
  ASSERT_NE(server.Get(), INVALID_SOCKET);
  // Skip the hello: its header tells its length.
  const Bytes helloHeader = server.Receive(12);
  ASSERT_EQ(helloHeader.size(), 12u);
  server.Receive(TcpIpReadLE32(helloHeader.data() + 8));

  CTransportProbe probe(0x11223344);
  ASSERT_TRUE(sink.SendToServer(2, &probe));
  const Bytes expected = Frame(ProbeBody(2, 0x11223344));
  EXPECT_EQ(server.Receive(expected.size()), expected);
  EXPECT_EQ(probe.m_dwValue, 0x11223344u);  // the object stays the caller's
}

TEST(TransportAdvise, ServerAndClientSinksExchangeObjects) {
  WinsockScope winsock;
  std::unique_ptr<ProbeHandler> pServerHandler, pClientHandler;
  QV_CSysAdviseSink server(QV_CSysAdviseSink::modeServer, Init(0), [&](QV_CSysAdviseSink& sink) {
    pServerHandler = std::make_unique<ProbeHandler>(&sink, 7, true);
  });
  const USHORT ushPort = TcpIp(server).GetListenPort();
  ASSERT_NE(ushPort, 0);
  QV_CSysAdviseSink client(QV_CSysAdviseSink::modeClient, Init(ushPort), [&](QV_CSysAdviseSink& sink) {
    pClientHandler = std::make_unique<ProbeHandler>(&sink, 7);
  });

  CTransportProbe unhandled(1), up(42), down(43);
  EXPECT_TRUE(client.SendToServer(9, &unhandled));  // no handler for kind 9 there: dropped
  EXPECT_TRUE(client.SendToServer(7, &up));
  ASSERT_TRUE(WaitUntil([&] { return pServerHandler->Count() == 1; }));
  EXPECT_EQ(pServerHandler->Value(0), 42u);
  EXPECT_EQ(pServerHandler->nSide.load(), 1);
  ASSERT_EQ(pServerHandler->kept.size(), 1u);  // a handler that clears the flag keeps the object
  const CString strClient = pServerHandler->Connection(0);
  EXPECT_TRUE(HasName(TcpIp(server), strClient));

  EXPECT_TRUE(server.SendToClient(strClient, 7, &down));
  EXPECT_FALSE(server.SendToClient(u"NOBODY", 7, &down));
  EXPECT_TRUE(server.SendToClients(7, &up));
  ASSERT_TRUE(WaitUntil([&] { return pClientHandler->Count() == 2; }));
  EXPECT_EQ(pClientHandler->Value(0), 43u);
  EXPECT_EQ(pClientHandler->Value(1), 42u);
  EXPECT_EQ(pClientHandler->nSide.load(), 2);
  EXPECT_EQ(pServerHandler->Count(), 1u);
}

TEST(TransportAdvise, UnreadableObjectsAreDropped) {
  WinsockScope winsock;
  std::unique_ptr<ProbeHandler> pHandler;
  QV_CSysAdviseSink server(QV_CSysAdviseSink::modeServer, Init(0), [&](QV_CSysAdviseSink& sink) {
    pHandler = std::make_unique<ProbeHandler>(&sink, 7);
  });
  RawSocket partner;
  ASSERT_TRUE(partner.Connect(TcpIp(server).GetListenPort()));
  ASSERT_TRUE(partner.Send(Frame(Cat({{0xFF, 0xFF, 0xFF, 0xFF}, Narrow0("raw")}))));
  const Bytes good = ProbeBody(7, 5);
  // A class without a class record, a truncated object, a kind alone.
  ASSERT_TRUE(partner.Send(Frame(Cat({Le32(7), {0xFF, 0xFF, 0x01, 0x00, 0x06, 0x00}, Bytes{'N', 'o', 'S', 'u', 'c', 'h'}}))));
  ASSERT_TRUE(partner.Send(Frame(Bytes(good.begin(), good.end() - 2))));
  ASSERT_TRUE(partner.Send(Frame(Le32(7))));
  ASSERT_TRUE(partner.Send(Frame(good)));
  ASSERT_TRUE(WaitUntil([&] { return pHandler->Count() == 1; }));
  EXPECT_EQ(pHandler->Value(0), 5u);
  EXPECT_TRUE(pHandler->Connection(0) == CString(u"RAW"));
}

TEST(TransportAdvise, DiagnosisClientEndSendsCommandsOfKind2) {
  WinsockScope winsock;
  std::unique_ptr<ProbeHandler> pHandler;
  QV_CSysAdviseSink server(QV_CSysAdviseSink::modeServer, Init(0), [&](QV_CSysAdviseSink& sink) {
    pHandler = std::make_unique<ProbeHandler>(&sink, kLogDataKind, true);
  });
  CLogAdviseClient client(Init(TcpIp(server).GetListenPort()));
  ASSERT_TRUE(WaitUntil([&] { return client.IsConnected(); }));
  const CLogCliEnd end(0x1234, 0x56);
  ASSERT_TRUE(client.Send(kLogDataKind, &end));
  ASSERT_TRUE(WaitUntil([&] { return pHandler->Count() == 1; }));
  ASSERT_EQ(pHandler->kept.size(), 1u);
  const auto* pEnd = DYNAMIC_DOWNCAST(CLogCliEnd, pHandler->kept[0].get());
  ASSERT_NE(pEnd, nullptr);
  EXPECT_EQ(pEnd->m_dwProcID, 0x1234u);
  EXPECT_EQ(pEnd->m_dwSinkID, 0x56u);
  EXPECT_TRUE(WaitUntil([&] { return client.IsSendQueueEmpty(); }));
}
