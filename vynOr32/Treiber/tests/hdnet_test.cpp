// The value history on the network: the module's messages laid out by hand, read and written
// back byte for byte, damaged bodies refused; then a server, its standby and a client in one
// process over a network double that rebuilds every sent message from its bytes and hands it to
// the receiving project's module 4, as the receiving runtime does.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../../Projekt/tests/ProjektTesting.h"
#include "ArchiveBytes.h"
#include "ErrorLogCapture.h"
#include "NetDoubleTesting.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/W.h"
#include "vynor/Netz/NetModule.h"
#include "vynor/Projekt/ProjektModules.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Treiber/HDNet.h"
#include "vynor/Treiber/HDWerte.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Treiber/VerbindNet.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

using archive_bytes::Lay;
using treiber_test::NetDouble;

constexpr DWORD T = 1782892800;

// A 40-byte memory entry of an LREAL value with status 0x100000001.
Lay& Entry(Lay& lay, double dValue, DWORD dwSek, WORD wMs) {
  // The zero after the type brings the double to offset 8. Together with the seconds, the
  // milliseconds and one more zero word this line fills 24 bytes.
  lay.dw(QV_TYPE_LREAL).dw(0).d(dValue).dw(dwSek).w(wMs).w(0);
  // The status goes low half first, so 1 and 1 read back as 0x100000001. The 7 is the telegram
  // number, and the zeros fill the entry up to 40 bytes.
  return lay.dw(1).dw(1).w(7).w(0).dw(0);
}

// A value W of an LREAL at a time, status 1.
Lay& Value(Lay& lay, double dValue, DWORD dwSek) {
  return lay.w(QV_TYPE_LREAL).dw(1).dw(0).dw(dwSek).w(0).w(0).w(VT_R8).d(dValue);
}

// Loads one object and hands it to the caller as a T. The first pointer gives up its ownership
// only after the cast has succeeded; an object of another class is therefore still deleted here,
// the expectation fails and the caller gets null.
template <class T>
std::unique_ptr<T> Read(const Bytes& bytes) {
  std::unique_ptr<CObject> pObject;
  Loaded(bytes, [&](CArchive& ar) { pObject.reset(ar.ReadObject(nullptr)); });
  auto* pTyped = dynamic_cast<T*>(pObject.get());
  EXPECT_NE(pTyped, nullptr);
  if (pTyped != nullptr) pObject.release();
  return std::unique_ptr<T>(pTyped);
}

// WriteObject puts the class information ahead of the body, so the result can be compared directly
// with a layout that begins with newClass.
Bytes Written(CObject& message) {
  return Stored([&](CArchive& ar) { ar.WriteObject(&message); });
}

TEST(HDNet, TheRequestsCarryTheComputerAndTheRange) {
  Lay blocks;
  blocks.newClass("QV_CHDBloeckeAnfordernSB").s(u"SB1");
  auto pBlocks = Read<QV_CHDBloeckeAnfordernSB>(blocks);
  ASSERT_NE(pBlocks, nullptr);
  EXPECT_EQ(pBlocks->GetComputer(), u"SB1");
  EXPECT_EQ(Written(*pBlocks), blocks.get());
  // A request built without a name carries this computer's own name. The fixture relies on that,
  // because the server's answer finds its receiver under the name in the request.
  EXPECT_EQ(QV_CHDBloeckeAnfordernSB().GetComputer(), QV_CAdviseCli::OwnComputerName());

  Lay values;
  values.newClass("QV_CEintragHDAnfordern").w(0x0102).dw(0x2A).dw(T).dw(T + 60).s(u"PC2");
  auto pValues = Read<QV_CEintragHDAnfordern>(values);
  ASSERT_NE(pValues, nullptr);
  EXPECT_EQ(pValues->GetAnfrage(), 0x0102);
  EXPECT_EQ(pValues->GetVariablenId(), 0x2Au);
  EXPECT_EQ(pValues->GetVon(), T);
  EXPECT_EQ(pValues->GetBis(), T + 60);
  EXPECT_EQ(pValues->GetComputer(), u"PC2");
  EXPECT_EQ(Written(*pValues), values.get());

  Lay wert;
  wert.newClass("QV_CHDWert").dw(1).dw(2).w(3);
  auto pWert = Read<QV_CHDWert>(wert);
  ASSERT_NE(pWert, nullptr);
  EXPECT_EQ(Written(*pWert), wert.get());
}

// The server's blocks: one entry of variable 0x2A with a block of two, and the active flag.
Lay BlocksBytes(DWORD dwPosition = 1) {
  // The item count and the item's class come first and the active flag closes the message. The
  // position is a parameter so that a test can ask for one outside the ring of four, such as 9.
  Lay lay;
  lay.newClass("QV_CHDBloeckeSchickenSB").w(1).newClass("QV_CHDVarSB");
  lay.dw(0x2A).dw(dwPosition).dw(4).dw(T + 1).w(2).w(250);  // id, position, values, last s, block, last ms
  Entry(lay, 1.5, T + 1, 250);
  Entry(lay, 0.0, 0, 0);
  return lay.dw(1);
}

TEST(HDNet, TheBlocksCarryEachVariablesRingAndItsBlockOfFortyByteEntries) {
  const Lay bytes = BlocksBytes();
  auto pMessage = Read<QV_CHDBloeckeSchickenSB>(bytes);
  ASSERT_NE(pMessage, nullptr);
  EXPECT_TRUE(pMessage->GetAktiv());
  ASSERT_EQ(pMessage->GetEintraege().GetCount(), 1);
  const auto& item = *static_cast<const QV_CHDVarSB*>(pMessage->GetEintraege().GetHead());
  EXPECT_EQ(item.GetVariablenId(), 0x2Au);
  EXPECT_EQ(item.GetPosition(), 1u);
  EXPECT_EQ(item.GetAnzahlWerte(), 4u);
  EXPECT_EQ(item.GetLastSek(), T + 1);
  EXPECT_EQ(item.GetLastMs(), 250);
  // The block of two entries is smaller than the ring of four values; the two sizes are separate
  // fields of the item, and neither may be derived from the other.
  ASSERT_EQ(item.GetBlockSize(), 2);
  EXPECT_EQ(item.GetBlock()[0].Rohwert.dfWert, 1.5);
  EXPECT_EQ(item.GetBlock()[0].ui64Status, 0x100000001ull);
  EXPECT_EQ(item.GetBlock()[0].wTelegrNr, 7);
  EXPECT_EQ(Written(*pMessage), bytes.get());
}

TEST(HDNet, TheAnswerCarriesTheRequestAndTheValueArray) {
  Lay lay;
  lay.newClass("QV_CEintragHDSchicken").w(5).dw(0x2A);
  lay.w(1).b(1).b(0).w(2);  // an owning array without item class, two values
  Value(lay.b(0).newClass("W"), 1.5, T + 1);
  // 0x8003 is the archive's reference back to a class it has already named. Classes and objects
  // share one numbering: the message's class is 1, the message 2 and the class W 3, so the second
  // value repeats no class name.
  Value(lay.b(0).w(0x8003), 2.5, T + 2);
  auto pMessage = Read<QV_CEintragHDSchicken>(lay);
  ASSERT_NE(pMessage, nullptr);
  EXPECT_EQ(pMessage->GetAnfrage(), 5);
  EXPECT_EQ(pMessage->GetVariablenId(), 0x2Au);
  ASSERT_EQ(pMessage->GetValues().GetSize(), 2);
  EXPECT_EQ(pMessage->GetValues()[1]->COleVariantToDouble(), 2.5);
  EXPECT_EQ(pMessage->GetValues()[1]->GetTimeSek(), T + 2);
  EXPECT_EQ(Written(*pMessage), lay.get());
}

TEST(HDNet, ADamagedBodyIsRefusedBeforeItsCountsAreAllocated) {
  struct Fall {
    const char* pszName;
    Bytes bytes;
  };
  Lay block;  // a block of 65535 entries in a body of one
  // The block's length is a plain WORD, so 0xFFFF really means 65535 entries. At 40 bytes each
  // that is 2621400 bytes, while only one entry follows.
  block.newClass("QV_CHDBloeckeSchickenSB").w(1).newClass("QV_CHDVarSB").dw(1).dw(0).dw(4).dw(T).w(0xFFFF).w(0);
  Entry(block, 1.0, T, 0);
  Lay items;  // a list that promises more items than the body holds
  // In a list count, 0xFFFF is the archive's escape for a 32-bit count behind it, so this list
  // announces 100000000 items. The value array below uses the same escape for 50000000 values.
  items.newClass("QV_CHDBloeckeSchickenSB").w(0xFFFF).dw(100000000);
  Lay foreign;  // an item that is not a variable's history state
  // This body is complete, down to the active flag, and its count is right. Only the class of the
  // item can make the reading fail.
  foreign.newClass("QV_CHDBloeckeSchickenSB").w(1).newClass("QV_CHDWert").dw(1).dw(2).w(3).dw(1);
  Lay values;  // a value array that promises more values than the body holds
  values.newClass("QV_CEintragHDSchicken").w(5).dw(0x2A).w(1).b(1).b(0).w(0xFFFF).dw(50000000);
  Lay kurz;  // ends inside the range
  // After the variable's id only two bytes are left where the four bytes of the range's start
  // should be.
  kurz.newClass("QV_CEintragHDAnfordern").w(1).dw(0x2A).w(0);
  for (const Fall& fall : {Fall{"block", block}, Fall{"items", items}, Fall{"foreign item", foreign},
                           Fall{"values", values}, Fall{"short", kurz}}) {
    SCOPED_TRACE(fall.pszName);
    ExpectArchiveException([&] {
      std::unique_ptr<CObject> pObject;
      Loaded(fall.bytes, [&](CArchive& ar) { pObject.reset(ar.ReadObject(nullptr)); });
    });
  }
}

// ---- server, standby and client ----

// What a listener heard: the variable and the values' seconds after T.
class Listener : public CProjektListener {
 public:
  // Owner 0 leaves the listener with the test, which can keep it on the stack. A listener with
  // another owner is deleted by the registry and has to come from new.
  explicit Listener(DWORD dwOwner = 0) : CProjektListener(dwOwner) {}
  // Copies plain numbers out of the array, so that nothing refers to the values once the call is
  // over. Repeated answers would add to the list, which is why the tests check the number of
  // answers as well.
  BOOL OnHistoryValues(CHistoryValues& values, DWORD dwVariableId) override {
    ++nAnswers;
    dwVariable = dwVariableId;
    for (INT_PTR i = 0; i < values.GetSize(); ++i) seconds.push_back(values[i]->GetTimeSek() - T);
    return TRUE;
  }
  int nAnswers = 0;
  DWORD dwVariable = 0;
  std::vector<DWORD> seconds;
};

// Server, standby and client share one process and therefore one computer name. The double finds a
// receiver by name: "S" is the server, and the own name can lead to one project only. It leads to
// the client unless a test points it at the standby.
class HDNetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Join(server, PROJEKT_ROLE_SERVER);
    Join(standby, PROJEKT_ROLE_STANDBY);
    Join(client, PROJEKT_ROLE_CLIENT);
    net.receivers = {{u"S", &server}, {QV_CAdviseCli::OwnComputerName().GetString(), &client}};
  }
  // The projects first drop their pointers to the managers, then the managers go, and the projects
  // last, because a manager gives up its network module when it is destroyed and needs its project
  // for that.
  void TearDown() override {
    for (CProjektRT* pProjekt : {&server, &standby, &client}) pProjekt->SetVarVerw(nullptr);
    verws.clear();
    projekte.clear();
  }

  // Runs from the member initializers below, before SetUp. The INI file is written before the
  // version check. The returned reference stays valid when the vector grows, since the vector
  // holds pointers and not the projects themselves.
  CProjektRT& Make(const std::string& name) {
    root.write(projekt_test::IniPathOf(name), projekt_test::ProjectIni(projekt_test::kGuidTextA, 6500));
    const std::u16string wideName = vyn::Utf8ToUtf16(name), path = u"\\" + wideName + u"\\";
    projekte.emplace_back(new CProjektRT(wideName.c_str(), path.c_str(), FALSE));
    BOOL bOut = FALSE;
    EXPECT_TRUE(projekte.back()->CheckVersion(FALSE, bOut));
    CProjektListe::Get().AddProjekt(projekte.back().get());
    return *projekte.back();
  }
  // The project joins the network first, so that its variable manager registers module 4.
  void Join(CProjektRT& projekt, WORD wRole) {
    net.roles[&projekt] = wRole;
    ASSERT_TRUE(projekt.CreateNetObjects(u"S1", u"S2", FALSE));
    verws.push_back(std::make_unique<CVarVerw>(&projekt));
    projekt.SetVarVerw(verws.back().get());
  }
  // Gives the variable a cycle and a ring size but no history entry. Entry and block appear only
  // when the store's Init runs or when the server's blocks arrive.
  static CVariableRT* Variable(CProjektRT& projekt, DWORD dwId, DWORD dwSize) {
    auto* pVariable = new CVariableRT(&projekt, dwId, nullptr, 0, 0);
    pVariable->SetDataType(QV_TYPE_LREAL);
    CString strName;
    strName.Format(u"V%u", dwId);
    pVariable->SetName(strName);
    pVariable->SetHDUpdate(1.0f);
    pVariable->SetHDSize(dwSize);
    projekt.GetVarVerw()->AddVariable(pVariable);
    return pVariable;
  }
  // Returns null when the store has no entry for the variable. The project must have a store: a
  // client has none, and a standby can lose its own.
  static CHDWerte* EntryOf(CProjektRT& projekt, const CVariableRT* pVariable) {
    CHDWerte* pEntry = nullptr;
    projekt.GetVarVerw()->GetHistory()->Lookup(pVariable->GetId(), pEntry);
    return pEntry;
  }
  // The server's history of variable 0x2A (ring of 4, block of 4): two entries at T + 1 and
  // T + 2 in memory, recording on.
  CVariableRT* ServerHistory() {
    CVariableRT* pVariable = Variable(server, 0x2A, 4);
    CHDWerteMap& store = *server.GetVarVerw()->GetHistory();
    EXPECT_EQ(store.Init(nullptr), 1);
    _SWERT* pBlock = pVariable->GetHistoryValues();
    // Init has provided the block, so the entries can be written straight into it: 1.5 at T + 1
    // and 2.5 at T + 2. Position 2 then says that two of the four slots are used.
    for (WORD i = 0; i < 2; ++i) {
      pBlock[i].dwDatenart = QV_TYPE_LREAL;
      pBlock[i].Rohwert.dfWert = 1.5 + i;
      pBlock[i].dwTimeSek = T + 1 + i;
    }
    pVariable->SetHistoryPosition(2);
    // The 500 ms appear in no entry, so finding them at the standby proves that the last time
    // travels as a field of its own.
    EntryOf(server, pVariable)->SetLast(T + 2, 500);
    store.SetActiveFlag(TRUE);
    return pVariable;
  }
  // The order of these members matters: Make uses the root and the list of projects, so both must
  // exist before the three references are initialized.
  projekt_test::ProjektRoot root;
  NetDouble net;
  std::vector<std::unique_ptr<CProjektRT, projekt_test::ProjektRoot::Entered>> projekte;
  CProjektRT& server = Make("Server");
  CProjektRT& standby = Make("Standby");
  CProjektRT& client = Make("Client");
  std::vector<std::unique_ptr<CVarVerw>> verws;
};

TEST_F(HDNetTest, TheVariableManagerRegistersModuleFourAndGivesItUpWhenItGoes) {
  const CNetModuleInfo* pInfo = net.Module(client, NETMODULE_DRIVER);
  ASSERT_NE(pInfo, nullptr);
  EXPECT_EQ(pInfo->m_pMessageClass, RUNTIME_CLASS(QV_CNetVar));
  EXPECT_NE(pInfo->m_pfnServer, nullptr);
  EXPECT_NE(pInfo->m_pfnClient, nullptr);
  EXPECT_EQ(pInfo->m_pfnStandby, nullptr);
  EXPECT_EQ(pInfo->m_pfnStatusClient, nullptr);
  EXPECT_NE(pInfo->m_pfnStatusStandby, nullptr);
  client.SetVarVerw(nullptr);
  // SetUp joins the client last, so the last manager in the list is the client's.
  verws.back().reset();
  EXPECT_EQ(net.Module(client, NETMODULE_DRIVER), nullptr);
  // A reload's temporary manager leaves the module alone.
  CVarVerw temporary(&server, TRUE);
  EXPECT_NE(net.Module(server, NETMODULE_DRIVER), nullptr);
}

TEST_F(HDNetTest, AtTheEndOfItsFileComparisonTheStandbyTakesTheServersBlocks) {
  const CVariableRT* pServerVariable = ServerHistory();
  CVariableRT* pVariable = Variable(standby, 0x2A, 4);
  // The request carries the own computer name, so without this line the server's blocks would go
  // to the client. The double delivers within the call, and the whole exchange is over when Status
  // returns.
  net.receivers[QV_CAdviseCli::OwnComputerName().GetString()] = &standby;
  ASSERT_NE(standby.GetVarVerw()->GetHistory(), nullptr);
  EXPECT_EQ(net.Status(standby, NETMODULE_DRIVER, Status_SBDateiVergleichEnde), TRUE);
  EXPECT_EQ(net.SentClasses(), (std::vector<std::string>{"QV_CHDBloeckeAnfordernSB", "QV_CHDBloeckeSchickenSB"}));
  EXPECT_EQ(net.sent[0].target, u"S");
  EXPECT_EQ(net.sent[0].wModule, NETMODULE_DRIVER);

  // The standby's store was never initialized with this variable, so the entry, the flag and the
  // block checked here can only come from the message.
  CHDWerte* pEntry = EntryOf(standby, pVariable);
  ASSERT_NE(pEntry, nullptr);
  EXPECT_NE(pVariable->GetFlag(HD_VARIABLE_FLAG), 0);
  EXPECT_EQ(pEntry->GetLastSek(), T + 2);
  EXPECT_EQ(pEntry->GetLastMs(), 500);
  EXPECT_TRUE(standby.GetVarVerw()->GetHistory()->IsActive());
  EXPECT_EQ(pVariable->GetHistoryPosition(), 2u);
  EXPECT_EQ(pVariable->GetHistoryBlockSize(), 4);
  ASSERT_NE(pVariable->GetHistoryValues(), nullptr);
  // Both projects live in one process, where a pointer shared by mistake would show the right
  // values too. The standby must have a block of its own.
  EXPECT_NE(pVariable->GetHistoryValues(), pServerVariable->GetHistoryValues());
  EXPECT_EQ(pVariable->GetHistoryValues()[1].Rohwert.dfWert, 2.5);
  EXPECT_EQ(pVariable->GetHistoryValues()[1].dwTimeSek, T + 2);
  // The server's blocks are its own still.
  EXPECT_EQ(pServerVariable->GetHistoryValues()[1].Rohwert.dfWert, 2.5);
}

TEST_F(HDNetTest, ABlockForAnUnknownVariableOrPastItsRingIsDropped) {
  Variable(standby, 0x2B, 4);
  auto pMessage = Read<QV_CHDBloeckeSchickenSB>(BlocksBytes());  // variable 0x2A only
  ASSERT_NE(pMessage, nullptr);
  pMessage->SetProjekt(&standby);
  // Execute reports TRUE although nothing was taken over: a block for an unknown variable is
  // skipped and is no failure of the message.
  EXPECT_TRUE(pMessage->Execute(*standby.GetVarVerw()));
  EXPECT_EQ(standby.GetVarVerw()->GetHistory()->GetCount(), 0);

  CVariableRT* pVariable = Variable(standby, 0x2A, 4);
  pMessage = Read<QV_CHDBloeckeSchickenSB>(BlocksBytes(9));  // position 9 of a ring of four
  ASSERT_NE(pMessage, nullptr);
  pMessage->SetProjekt(&standby);
  qvtest::ErrorLogCapture log;
  EXPECT_TRUE(pMessage->Execute(*standby.GetVarVerw()));
  // The position is checked before anything is changed for the variable: no entry, no block and no
  // flag may remain from the refused item, and one log entry reports it.
  EXPECT_EQ(EntryOf(standby, pVariable), nullptr);
  EXPECT_EQ(pVariable->GetHistoryValues(), nullptr);
  EXPECT_EQ(pVariable->GetFlag(HD_VARIABLE_FLAG), 0);
  EXPECT_EQ(log.Field(49).size(), 1u);
}

TEST_F(HDNetTest, AServerWithoutEntriesMakesTheStandbyDropItsStore) {
  net.receivers[QV_CAdviseCli::OwnComputerName().GetString()] = &standby;
  ASSERT_NE(server.GetVarVerw()->GetHistory(), nullptr);
  EXPECT_EQ(net.Status(standby, NETMODULE_DRIVER, Status_SBDateiVergleichEnde), TRUE);
  // An answer without entries removes the store itself and not just its contents, so code that
  // runs at a standby has to expect null here.
  EXPECT_EQ(standby.GetVarVerw()->GetHistory(), nullptr);
}

TEST_F(HDNetTest, TheStandbysStatusesEmptyItsStoreAndFetchTheHistoryFiles) {
  CHDWerteMap& store = *standby.GetVarVerw()->GetHistory();
  CVariableRT* pVariable = Variable(standby, 0x2A, 4);
  store.SetEntry(0x2A, new CHDWerte(pVariable));
  store.SetActiveFlag(TRUE);
  EXPECT_EQ(net.Status(standby, NETMODULE_DRIVER, Status_ServerToSb_Beginn), TRUE);
  // Here, in contrast, the store object stays and is only emptied and switched off; the reference
  // taken above remains usable.
  EXPECT_EQ(store.GetCount(), 0);
  EXPECT_FALSE(store.IsActive());

  EXPECT_EQ(net.Status(standby, NETMODULE_DRIVER, Status_SBDateiAbgleich), TRUE);
  EXPECT_EQ(net.fetches, (std::vector<std::string>{"*.HDD in %COMPUTERNAME%\\Standby", "*.RET in %COMPUTERNAME%\\Standby",
                                                   "*.SIMUL in %COMPUTERNAME%\\Standby", "load 4"}));
  net.fetches.clear();
  net.bFetches = FALSE;
  qvtest::ErrorLogCapture log;
  // A failed fetch is only logged and the status still counts as handled. With the network state 0
  // further down, the status returns FALSE and no fetch is even tried.
  EXPECT_EQ(net.Status(standby, NETMODULE_DRIVER, Status_SBDateiAbgleich), TRUE);
  EXPECT_EQ(log.Field(39), (std::vector<std::string>{"Fehler beim HD Datei-Abgleich!"}));
  net.nState = 0;
  net.fetches.clear();
  EXPECT_EQ(net.Status(standby, NETMODULE_DRIVER, Status_SBDateiAbgleich), FALSE);
  EXPECT_TRUE(net.fetches.empty());
}

TEST_F(HDNetTest, AClientsHistoryQueryIsAnsweredByTheServerToItsListener) {
  ServerHistory();
  CVariableRT* pVariable = Variable(client, 0x2A, 4);
  ASSERT_EQ(client.GetVarVerw()->GetHistory(), nullptr);
  Listener listener;
  // The range starts at T + 2, so the server's entry at T + 1 is left out and the listener notes
  // just the 2. The client has no store and must ask the server.
  EXPECT_TRUE(client.GetVarVerw()->QueryHistory(&listener, pVariable, T + 2, T + 10));
  EXPECT_EQ(net.SentClasses(), (std::vector<std::string>{"QV_CEintragHDAnfordern", "QV_CEintragHDSchicken"}));
  EXPECT_EQ(listener.nAnswers, 1);
  EXPECT_EQ(listener.dwVariable, 0x2Au);
  EXPECT_EQ(listener.seconds, (std::vector<DWORD>{2}));
  // The registration lasted until the answer.
  EXPECT_EQ(client.GetListenerRegistry().GetCount(), 0);
}

TEST_F(HDNetTest, AListenerTheRegistryOwnsIsDeletedAfterItsAnswer) {
  ServerHistory();
  CVariableRT* pVariable = Variable(client, 0x2A, 4);
  auto* pListener = new Listener(1);
  // The answer arrives inside this call and the registry deletes the listener after it, so
  // pListener must not be used from here on.
  EXPECT_TRUE(client.GetVarVerw()->QueryHistory(pListener, pVariable, T, T + 10));
  // Deleted: the leak check of the sanitizer build would see it otherwise.
  EXPECT_EQ(client.GetListenerRegistry().GetCount(), 0);
}

TEST_F(HDNetTest, ARequestThatCannotBeSentLeavesNoListenerWaiting) {
  CVariableRT* pVariable = Variable(client, 0x2A, 4);
  net.bDelivers = FALSE;
  Listener listener;
  EXPECT_FALSE(client.GetVarVerw()->QueryHistory(&listener, pVariable, T, T + 10));
  // The registration has to be taken back when sending fails. The listener is a local object, and
  // an entry left in the registry would point to it after the test has ended.
  EXPECT_EQ(client.GetListenerRegistry().GetCount(), 0);
  EXPECT_EQ(listener.nAnswers, 0);
}

TEST_F(HDNetTest, AnswersThatFindNobodyAndRequestsForUnknownVariablesAreRefused) {
  auto pAnswer = std::make_unique<QV_CEintragHDSchicken>();
  pAnswer->SetProjekt(&client);
  // This answer was built without a request, so no listener is registered for it and it returns
  // FALSE. The request below fails for its unknown id 0x77, and the server sends no empty answer.
  EXPECT_FALSE(pAnswer->Execute(*client.GetVarVerw()));

  QV_CEintragHDAnfordern request(&server, 1, 0x77, T, T + 10);
  EXPECT_FALSE(request.Execute(*server.GetVarVerw()));
  EXPECT_TRUE(net.sent.empty());
}

TEST_F(HDNetTest, AnAnswerThatCannotBeSentIsLogged) {
  ServerHistory();
  net.bDelivers = FALSE;
  qvtest::ErrorLogCapture log;
  QV_CHDBloeckeAnfordernSB blocks;
  blocks.SetProjekt(&server);
  // Unlike the client's query, a request returns TRUE at the server even if its answer cannot be
  // delivered; the failure shows only in the log. The log texts tell the two apart: Block2 for the
  // standby's blocks, Block1 for the values.
  EXPECT_TRUE(blocks.Execute(*server.GetVarVerw()));
  QV_CEintragHDAnfordern values(&server, 1, 0x2A, T, T + 10);
  EXPECT_TRUE(values.Execute(*server.GetVarVerw()));
  const std::string computer = vyn::Utf16ToUtf8(QV_CAdviseCli::OwnComputerName().GetString());
  EXPECT_EQ(log.Field(39), (std::vector<std::string>{"SysMod Error Sende HD Block2 to Computer:'" + computer + "'!",
                                                     "SysMod Error Sende HD Block1 to Computer:'" + computer + "'!"}));
}

}  // namespace
