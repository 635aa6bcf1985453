// Value delivery through the connection list: which values are stored and which skipped, the
// log of unknown channels, poke acknowledgements, dependent variables, lists deferred while a
// delivery runs, and a value list arriving through the advise sink.
#include <gtest/gtest.h>

#include "../../ReaMa/tests/TestMatrix.h"
#include "ArchiveBytes.h"
#include "VerbindungTesting.h"
#include "qvtools/DSelect_1_N.h"
#include "qvtools/QV_MemFile.h"
#include "qvtools/QV_ObjectFile.h"
#include "qvtools/QV_SafeArray.h"
#include "qvtools/QV_Serialize.h"
#include "vynor/Bilder/UsageCounter.h"
#include "vynor/Dynele32/EleObj.h"
#include "vynor/Projekt/ProjektReload.h"
#include "vynor/Projekt/ProjektModules.h"
#include "vynor/Treiber/DrvAdviseSink.h"
#include "vynor/ZeitFkt/ZeitFkt.h"

using namespace treiber_test;

namespace {

constexpr char kUnknownChannel[] = "VERBIND: Kanal mit der Kanal-Nummer existiert nicht";
constexpr char kTimeStampZero[] = "VERBIND: Treiber liefert einen Wert mit dem Zeitstempel 0 (=ung\xFCltig)";  // Windows-1252 in the record

// A screen element that records the values handed to it and its state changes.
class ValueElement : public CEleObj {
 public:
  void OnNewValue(CVariableRT* pVariable) override {
    double dValue = 0;
    if (pVariable != nullptr && pVariable->GetValue(dValue, -1)) values.push_back(dValue);
  }
  void OnBlink() override { ++nStateChanges; }
  std::vector<double> values;
  int nStateChanges = 0;
};

class DeliveryTest : public ConnectionTest {
 protected:
  Heard heard;
  CVerbindung* pGeneral = nullptr;

  void SetUp() override {
    ConnectionTest::SetUp();
    pGeneral = Make(VERB_KIND_GENERAL, u"Watch", &heard);
  }
  CVariableRT* Advised(DWORD dwId) {
    CVariableRT* pVariable = AddVariable(dwId);
    Vars one{pVariable};
    EXPECT_TRUE(pGeneral->Advise(&one, TRUE));
    return pVariable;
  }
  double Stored(const CVariableRT* pVariable) { return pVariable->GetStoredValue().COleVariantToDouble(); }
  // The bytes a driver sends for the list, in the project's version.
  Bytes StoredList(SL& list) {
    QV_CMemFile file(1024);
    QV_CSerialize context(nullptr, QV_CSerialize::NilUuid, projekt->GetVersion());
    EXPECT_TRUE(c_funktionSerializeObjectInFile(&file, &list, &context));
    return FileBytes(file);
  }
  HRESULT SinkGets(const Bytes& bytes) {
    QV_CSafeArray array;
    array.CreateOneDim(VT_UI1, static_cast<DWORD>(bytes.size()), bytes.data());
    return driver->GetAdviseSink()->Exchange(0, DRIVER_CODE_VALUE_LIST, &array);
  }
};

}  // namespace

TEST_F(DeliveryTest, SkippedValuesAreNotStored) {
  CVariableRT* pAdvised = Advised(1);
  CVariableRT* pKda = Advised(2);
  pKda->SetFlag(VARPAR_IS_KDA_ACTIV, TRUE);
  CVariableRT* pLonely = AddVariable(3);  // no connection
  CVariableRT* pStandby = Advised(4);
  pStandby->SetFlag(VARPAR_STANDBY, TRUE);
  struct Case {
    const char* name;
    CVariableRT* pVariable;
    BOOL bFromDriver;
    BOOL bStored;
  } cases[] = {
      {"advised", pAdvised, TRUE, TRUE},        {"KDA active", pKda, TRUE, FALSE},
      {"no connection", pLonely, TRUE, FALSE},  {"Standby from a driver", pStandby, TRUE, FALSE},
      {"Standby from the network", pStandby, FALSE, TRUE},
  };
  double dValue = 10.0;
  for (const Case& c : cases) {
    dValue += 1.0;
    std::unique_ptr<SL> pValues = List({Value(c.pVariable->GetId(), dValue)});
    EXPECT_TRUE(liste->DeliverValues(pValues.get(), c.bFromDriver)) << c.name;
    EXPECT_EQ(Stored(c.pVariable) == dValue, c.bStored != 0) << c.name;
  }
}

TEST_F(DeliveryTest, UnknownChannelsAreLoggedOncePerValueAndTheRestIsDelivered) {
  CVariableRT* pVariable = Advised(1);
  projekt_test::ErrorLogCapture log;
  std::unique_ptr<SL> pValues = List({Value(77, 1.0), Value(1, 2.5), Value(78, 3.0)});
  liste->DeliverValues(pValues.get(), TRUE);
  EXPECT_EQ(Stored(pVariable), 2.5);
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{kUnknownChannel, kUnknownChannel}));
  // The connection heard of the value, then of the end of the list.
  EXPECT_EQ(heard.variables.size(), 1u);
  EXPECT_EQ(heard.variables.back(), pVariable);
}

TEST_F(DeliveryTest, ATimeStampZeroIsLoggedAPokeAcknowledgementIsNotAndLosesItsBits) {
  CVariableRT* pVariable = Advised(1);
  {
    projekt_test::ErrorLogCapture log;
    std::unique_ptr<SL> pValues = List({Value(1, 4.0, 0)});
    liste->DeliverValues(pValues.get(), TRUE);
    EXPECT_EQ(Stored(pVariable), 4.0);  // still stored
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{kTimeStampZero, kTimeStampZero}));
  }
  projekt_test::ErrorLogCapture log;
  heard.variables.clear();
  std::unique_ptr<SL> pValues = List({Value(1, 5.0, 0, QV_STATUS_POKE_ACK | (1ull << 41) | 1ull)});
  liste->DeliverValues(pValues.get(), TRUE);
  EXPECT_EQ(Stored(pVariable), 5.0);
  EXPECT_EQ(pVariable->GetStoredValue().GetStatus(), 1ull);
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_TRUE(heard.variables.empty());  // kind 3 skips poke acknowledgements
}

// The screen elements of a variable get each delivered value through their new-value operation,
// and an element whose screen advises a variable that has a value gets that value at once.
TEST_F(DeliveryTest, TheElementsOfAVariableGetEachNewValue) {
  CVariableRT* pVariable = Advised(1);
  ValueElement element;
  pVariable->AddConnectedObject(&element);
  for (double dValue : {3.0, 4.0}) {
    std::unique_ptr<SL> pValues = List({Value(1, dValue)});
    liste->DeliverValues(pValues.get(), TRUE);
  }
  EXPECT_EQ(element.values, (std::vector<double>{3.0, 4.0}));
  EXPECT_EQ(element.nStateChanges, 0);

  CVerbindung* pScreen = Make(VERB_KIND_SCREEN, u"Screen", nullptr);
  Vars one{pVariable};
  ASSERT_TRUE(pScreen->Advise(&one, TRUE));
  EXPECT_EQ(element.values, (std::vector<double>{3.0, 4.0, 4.0}));
  pVariable->RemoveConnectedObject(&element);
}

TEST_F(DeliveryTest, TheReactionMatrixAndTheDependentVariablesEvaluateANewValue) {
  reama_test::TestMatrix matrix(1), dependentMatrix(1);
  matrix.nResult = 1;
  dependentMatrix.nResult = 4;
  CVariableRT* pVariable = Advised(1);
  CVariableRT* pDependent = Advised(2);
  pVariable->SetMatrixState(new CVarMatrixState(pVariable, &matrix));
  pDependent->SetMatrixState(new CVarMatrixState(pDependent, &dependentMatrix));
  pVariable->GetDependents().Add(pDependent);

  std::unique_ptr<WS> pValue(Value(1, 1.0));
  W value(*pValue);
  EXPECT_EQ(liste->AfterValueStored(&value, pVariable), 1);  // the dependent has no value yet
  std::unique_ptr<SL> pValues = List({Value(2, 7.0)});
  liste->DeliverValues(pValues.get(), TRUE);
  dependentMatrix.evaluations.clear();
  EXPECT_EQ(liste->AfterValueStored(&value, pVariable), 5);
  EXPECT_EQ(dependentMatrix.evaluations, (std::vector<int>{1}));
  EXPECT_EQ(matrix.evaluations, (std::vector<int>{0, 0}));
  // A poke acknowledgement leaves the dependents alone.
  value.SetStatus(QV_STATUS_POKE_ACK);
  EXPECT_EQ(liste->AfterValueStored(&value, pVariable), 1);
  EXPECT_EQ(dependentMatrix.evaluations.size(), 1u);
  pVariable->SetMatrixState(nullptr);
  pDependent->SetMatrixState(nullptr);
}

TEST_F(DeliveryTest, AListArrivingDuringADeliveryIsStoredBeforeTheNextOne) {
  CVariableRT* pVariable = Advised(1);
  CUsageCounter& application = GetApplicationUsageCounter();
  application.AddUse(0, 0);
  std::unique_ptr<SL> pNested = List({Value(1, 1.0)});
  liste->DeliverValues(pNested.get(), TRUE);
  application.ReleaseOne(0);
  EXPECT_TRUE(pNested->IsEmpty());  // taken over
  EXPECT_NE(Stored(pVariable), 1.0);

  heard.variables.clear();
  std::unique_ptr<SL> pNext = List({Value(1, 2.0)});
  liste->DeliverValues(pNext.get(), TRUE);
  EXPECT_EQ(Stored(pVariable), 2.0);
  EXPECT_EQ(heard.variables.size(), 2u);  // the deferred value first, then the new one

  // The project's cyclic step delivers what waits too.
  application.AddUse(0, 0);
  std::unique_ptr<SL> pLater = List({Value(1, 3.0)});
  liste->DeliverValues(pLater.get(), TRUE);
  application.ReleaseOne(0);
  liste->DeliverDeferred();
  EXPECT_EQ(Stored(pVariable), 3.0);
}

TEST_F(DeliveryTest, TheSinkDeliversADriversValueListAndNotesItsStart) {
  CWinApp app{u"deliverytest"};  // its thread is the main thread
  CVariableRT* pVariable = Advised(1);
  SL list;
  list.AddTail(Value(1, 42.0));
  EXPECT_EQ(SinkGets(StoredList(list)), S_OK);
  EXPECT_EQ(Stored(pVariable), 42.0);

  liste->AwaitDriverStart(1);
  liste->AwaitDriverStart(2);
  const BYTE started[] = {3, 0, 0, 0, 1, 0, 0, 0};
  QV_CSafeArray status;
  status.CreateOneDim(VT_UI1, sizeof(started), started);
  EXPECT_EQ(driver->GetAdviseSink()->Exchange(0, DRIVER_CODE_STATUS, &status), S_OK);
  EXPECT_FALSE(liste->IsDriverStartAwaited(1));
  EXPECT_TRUE(liste->IsDriverStartAwaited(2));
}

// The sink reads a list while it delivers it: each value reaches its variable and the
// connections in the list's order, with its own stamp; a list whose bytes end early gives
// nothing, as when it was read whole before its first value was delivered.
TEST_F(DeliveryTest, TheSinkDeliversEveryValueOfAListInOrderAndNothingOfADamagedOne) {
  CWinApp app{u"deliverytest"};
  CVariableRT* pFirst = Advised(1);
  CVariableRT* pSecond = Advised(2);
  std::unique_ptr<SL> pList = List({Value(1, 1.0, 1001), Value(2, 2.0, 1002), Value(1, 3.0, 1003)});
  const Bytes whole = StoredList(*pList);
  struct Case {
    const char* name;
    size_t nCut;  // bytes missing at the end
  };
  const Case cases[] = {{"half the list", whole.size() / 2}, {"the list word's last byte", 1}};
  for (const Case& c : cases) {
    heard.variables.clear();
    const Bytes damaged(whole.begin(), whole.end() - static_cast<std::ptrdiff_t>(c.nCut));
    EXPECT_EQ(SinkGets(damaged), S_FALSE) << c.name;
    EXPECT_TRUE(heard.variables.empty()) << c.name;
    EXPECT_FALSE(pFirst->HasValue()) << c.name;
    EXPECT_FALSE(pSecond->HasValue()) << c.name;
  }
  EXPECT_EQ(SinkGets(whole), S_OK);
  EXPECT_EQ(heard.variables, (std::vector<CVariableRT*>{pFirst, pSecond, pFirst}));
  EXPECT_EQ(Stored(pFirst), 3.0);
  EXPECT_EQ(pFirst->GetStoredValue().GetTimeSek(), 1003u);
  EXPECT_EQ(Stored(pSecond), 2.0);
  EXPECT_EQ(pSecond->GetStoredValue().GetTimeSek(), 1002u);
}

// A value without payload (empty, null, error, int, uint) is read like a number, and the values
// behind it in the list are read and delivered as well.
TEST_F(DeliveryTest, TheSinkDeliversTheValuesBehindOneWithoutPayload) {
  CWinApp app{u"deliverytest"};
  CVariableRT* pFirst = Advised(1);
  CVariableRT* pSecond = Advised(2);
  for (const VARTYPE vt : {VT_EMPTY, VT_NULL, VT_ERROR, VT_INT, VT_UINT}) {
    heard.variables.clear();
    std::unique_ptr<SL> pList = List({Value(1, 1.0, 1001), Value(2, 2.0, 1002 + vt)});
    static_cast<VARIANT&>(static_cast<WS*>(pList->GetHead())->GetSetWert()).vt = vt;
    EXPECT_EQ(SinkGets(StoredList(*pList)), S_OK) << vt;
    EXPECT_EQ(heard.variables, (std::vector<CVariableRT*>{pFirst, pSecond})) << vt;
    EXPECT_EQ(pFirst->GetStoredValue().GetTimeSek(), 1001u) << vt;
    EXPECT_EQ(pSecond->GetStoredValue().GetTimeSek(), 1002u + vt) << vt;
    EXPECT_EQ(Stored(pSecond), 2.0) << vt;
  }
}

TEST_F(DeliveryTest, AListTheSinkGetsDuringADeliveryIsStoredBeforeTheNextOne) {
  CWinApp app{u"deliverytest"};
  CVariableRT* pVariable = Advised(1);
  std::unique_ptr<SL> pNested = List({Value(1, 1.0)});
  std::unique_ptr<SL> pNext = List({Value(1, 2.0)});
  CUsageCounter& application = GetApplicationUsageCounter();
  application.AddUse(0, 0);
  EXPECT_EQ(SinkGets(StoredList(*pNested)), S_OK);
  application.ReleaseOne(0);
  EXPECT_FALSE(pVariable->HasValue());
  EXPECT_EQ(SinkGets(StoredList(*pNext)), S_OK);
  EXPECT_EQ(Stored(pVariable), 2.0);
  EXPECT_EQ(heard.variables, (std::vector<CVariableRT*>{pVariable, pVariable}));
}

namespace {

constexpr char kSysMath[] = "sysMath";

// What the system variables were given: "<number>=<value>".
std::vector<std::string>& SystemValues() {
  static std::vector<std::string> values;
  return values;
}

}  // namespace

TEST_F(DeliveryTest, AFullSendQueueNamesItsDriverInTheSystemVariables) {
  projekt_test::RegistryScope registry;
  CProjektModules& m = GetProjektModules();
  m.sysMath = CSysMathEntry{};
  projekt_test::Record<CSysMathGlobal, CProjektRT, kSysMath>(m.sysMath);
  m.sysMath.pfnSystemWertSetzen = [](CSysMathGlobal&, WORD wNumber, DWORD dwValue, BOOL) -> BOOL {
    SystemValues().push_back(std::to_string(wNumber) + "=" + std::to_string(dwValue));
    return TRUE;
  };
  m.sysMath.pfnSystemWertSetzenVariant = [](CSysMathGlobal&, WORD wNumber, const VARIANT& value) -> BOOL {
    SystemValues().push_back(std::to_string(wNumber) + "=" + projekt_test::Utf8(CString(value.bstrVal)));
    return TRUE;
  };
  ASSERT_TRUE(projekt->CreateSysMath(FALSE));
  CWinApp app{u"statustest"};
  SystemValues().clear();
  for (BYTE byStatus : {1, 2, 0}) {
    const BYTE status[] = {byStatus, 0, 0, 0};
    QV_CSafeArray array;
    array.CreateOneDim(VT_UI1, sizeof(status), status);
    EXPECT_EQ(driver->GetAdviseSink()->Exchange(0, DRIVER_CODE_STATUS, &array), S_OK);
  }
  EXPECT_EQ(SystemValues(), (std::vector<std::string>{"76=1", "77=recdrv", "76=0", "77="}));
  projekt->DeleteSysMath(FALSE);
}

TEST_F(DeliveryTest, TheStandbyBufferKeepsValuesForTheWatchdogTimeOutAndAThird) {
  CVariableRT* pKept = Advised(1);
  CVariableRT* pStandby = Advised(2);
  pStandby->SetFlag(VARPAR_STANDBY, TRUE);
  CSBWerteListe buffer(projekt.get());
  EXPECT_EQ(buffer.GetKeepSeconds(), 40u);  // the default time-out of 30 s
  const DWORD dwNow = static_cast<DWORD>(CTime::GetCurrentTime().GetTime());
  std::unique_ptr<SL> pValues =
      List({Value(1, 1.0, dwNow - 100), Value(2, 2.0, dwNow), Value(99, 3.0, dwNow), Value(1, 4.0, dwNow - 10)});
  EXPECT_TRUE(buffer.AddValues(pValues.get()));
  EXPECT_TRUE(pValues->IsEmpty());
  // The Standby variable's value goes to the server, the unknown channel is dropped, and the
  // purge at the first call leaves the recent value only.
  ASSERT_EQ(buffer.GetValues().GetCount(), 1);
  EXPECT_EQ(static_cast<WS*>(buffer.GetValues().GetHead())->COleVariantToDouble(), 4.0);
  EXPECT_NE(Stored(pKept), 4.0);  // kept, not stored

  // A driver's answer to a selection is no value to keep.
  CAddressInfo address;
  SL records;
  records.AddTail(new CDSelect_1_N(QV_TYPE_BOOL, 1, &address, 0, 0, 0));
  EXPECT_TRUE(buffer.AddValues(&records));
  EXPECT_TRUE(records.IsEmpty());
  EXPECT_EQ(buffer.GetValues().GetCount(), 1);

  // A project that is no standby has no buffer: its values stay with the caller.
  std::unique_ptr<SL> pOther = List({Value(1, 5.0)});
  EXPECT_TRUE(liste->BufferValuesSB(pOther.get()));
  EXPECT_EQ(pOther->GetCount(), 1);
  EXPECT_FALSE(liste->IsReplayingSB());
}

// The standby's take-over replays each buffered value once: a value not newer than the one its
// variable holds (the server's, or the same list buffered twice) is left out, the time stamps
// counting to the millisecond; a second replay of the same values changes nothing.
TEST_F(DeliveryTest, ATakeOverReplaysEveryBufferedValueOnce) {
  CVariableRT* pA = Advised(1);
  CVariableRT* pB = Advised(2);
  const DWORD dwNow = static_cast<DWORD>(CTime::GetCurrentTime().GetTime());
  std::unique_ptr<SL> pFromServer = List({Value(1, 10.0, dwNow - 5)});
  EXPECT_TRUE(liste->DeliverValues(pFromServer.get(), FALSE));
  ASSERT_EQ(Stored(pA), 10.0);

  CSBWerteListe buffer(projekt.get());
  auto buffered = [&] {
    WS* pLater = Value(1, 14.0, dwNow - 3);
    pLater->SetTimeMilliSek(500);
    return List({Value(1, 11.0, dwNow - 20), Value(1, 12.0, dwNow - 5), Value(1, 13.0, dwNow - 3),
                 Value(1, 13.0, dwNow - 3), pLater, Value(2, 20.0, dwNow - 4), Value(2, 21.0, dwNow - 2)});
  };
  auto heardValues = [&] {
    std::vector<CVariableRT*> values;
    for (CVariableRT* pVariable : heard.variables)
      if (pVariable != nullptr) values.push_back(pVariable);
    heard.variables.clear();
    return values;
  };
  std::unique_ptr<SL> pFirst = buffered();
  ASSERT_TRUE(buffer.AddValues(pFirst.get()));
  ASSERT_EQ(buffer.GetValues().GetCount(), 7);
  heard.variables.clear();
  buffer.Replay(*liste);
  EXPECT_EQ(heardValues(), (std::vector<CVariableRT*>{pA, pA, pB, pB}));
  EXPECT_EQ(Stored(pA), 14.0);
  EXPECT_EQ(pA->GetStoredValue().GetTimeMilliSek(), 500);
  EXPECT_EQ(Stored(pB), 21.0);
  EXPECT_TRUE(buffer.GetValues().IsEmpty());
  EXPECT_FALSE(buffer.IsReplaying());

  std::unique_ptr<SL> pAgain = buffered();
  ASSERT_TRUE(buffer.AddValues(pAgain.get()));
  buffer.Replay(*liste);
  EXPECT_TRUE(heardValues().empty());
  EXPECT_EQ(Stored(pA), 14.0);
  EXPECT_EQ(Stored(pB), 21.0);
  EXPECT_TRUE(buffer.GetValues().IsEmpty());
}

// While the standby replays, the time functions run nothing; after each pass they schedule
// themselves anew from the current time, so that what fell due during the take-over does not run
// late.
TEST_F(DeliveryTest, ATakeOverSchedulesTheTimeFunctionsAnewAfterItsReplay) {
  Advised(1);
  const DWORD dwNow = static_cast<DWORD>(CTime::GetCurrentTime().GetTime());
  CZeitFktVerw zeitFkt(projekt.get());
  auto* pCyclic = new CZeitFkt;
  pCyclic->SetType(ZEITFKT_TYPE_CYCLIC);
  pCyclic->SetStart(dwNow - 3600);
  pCyclic->SetInterval(60);
  pCyclic->SetNextExecution(dwNow - 30);  // fell due during the take-over
  zeitFkt.Add(pCyclic);
  projekt->SetTimeFunctionModule(&zeitFkt);
  CSBWerteListe buffer(projekt.get());
  std::unique_ptr<SL> pValues = List({Value(1, 1.0, dwNow - 1)});
  ASSERT_TRUE(buffer.AddValues(pValues.get()));
  buffer.Replay(*liste);
  projekt->SetTimeFunctionModule(nullptr);
  EXPECT_GE(pCyclic->GetNextExecution(), dwNow);
  EXPECT_LE(pCyclic->GetNextExecution(), dwNow + 120);
}

namespace {

WS* ValueAtMs(DWORD dwKanal, double dValue, DWORD dwSeconds, WORD wMilliSeconds) {
  WS* pValue = Value(dwKanal, dValue, dwSeconds);
  pValue->SetTimeMilliSek(wMilliSeconds);
  return pValue;
}

// The buffer's channels and values, oldest first.
std::vector<std::pair<DWORD, double>> Buffered(CSBWerteListe& buffer) {
  std::vector<std::pair<DWORD, double>> values;
  for (POSITION pos = buffer.GetValues().GetHeadPosition(); pos != nullptr;) {
    const auto* pValue = static_cast<const WS*>(buffer.GetValues().GetNext(pos));
    values.emplace_back(pValue->GetKanalNummer(), pValue->COleVariantToDouble());
  }
  return values;
}

}  // namespace

// A reload's written-back values join the standby buffer so that the replay never ends a channel
// on an older value: each goes in front of its channel's first later value, else to the end; one
// of a time stamp already buffered for its channel, of an unknown or of a Standby variable stays
// out. The given list keeps its values.
TEST_F(DeliveryTest, AReloadsValuesJoinTheStandbyBufferWithoutPassingAFresherValueOfTheirChannel) {
  for (DWORD dwId : {1u, 2u, 3u, 4u}) Advised(dwId);
  Advised(6)->SetFlag(VARPAR_STANDBY, TRUE);
  CSBWerteListe buffer(projekt.get());
  const DWORD t = static_cast<DWORD>(CTime::GetCurrentTime().GetTime());
  for (WS* pValue : {ValueAtMs(1, 10, t - 5, 0), ValueAtMs(2, 20, t - 3, 0), ValueAtMs(1, 11, t - 1, 0),
                     ValueAtMs(3, 30, t - 2, 500)})
    buffer.GetValues().AddTail(pValue);

  std::unique_ptr<SL> pReload = List({
      ValueAtMs(1, 12, t - 3, 0),    // between 10 and 11
      ValueAtMs(2, 21, t - 3, 0),    // the time stamp of 20
      ValueAtMs(3, 31, t - 2, 100),  // 400 ms before 30
      ValueAtMs(4, 40, t - 4, 0),    // nothing buffered
      ValueAtMs(1, 13, t, 0),        // later than every value of its channel
      ValueAtMs(99, 9, t, 0),        // unknown
      ValueAtMs(6, 60, t, 0),        // a Standby variable
  });
  buffer.MergeValues(*pReload);
  const std::vector<std::pair<DWORD, double>> expected = {{1, 10}, {2, 20}, {1, 12}, {1, 11}, {3, 31},
                                                          {3, 30}, {4, 40}, {1, 13}};
  EXPECT_EQ(Buffered(buffer), expected);
  EXPECT_EQ(pReload->GetCount(), 7);
}

// At the end of a reload the context hands its values to the standby buffer of the project's
// connection list; a list without one (no standby) takes nothing.
TEST_F(DeliveryTest, TheReloadContextHandsItsValuesToTheStandbyBufferWhenThereIsOne) {
  Advised(1);
  CReloadContext context(projekt.get());
  context.GetReAdviseValues().AddTail(Value(1, 5.0));
  context.ReAdviseStandby();
  EXPECT_EQ(liste->GetSBWerteListe(), nullptr);
  liste->CreateSBWerteListe();
  context.ReAdviseStandby();
  ASSERT_EQ(Buffered(*liste->GetSBWerteListe()), (std::vector<std::pair<DWORD, double>>{{1, 5.0}}));
  EXPECT_EQ(context.GetReAdviseValues().GetCount(), 1);
}

TEST_F(DeliveryTest, StandbyVariablesShowThatNoServerDeliversThem) {
  CVariableRT* pPlain = Advised(1);
  CVariableRT* pStandby = Advised(2);
  pStandby->SetFlag(VARPAR_STANDBY, TRUE);
  verw->AddVariable(pStandby);  // listed again, now as a Standby variable
  heard.variables.clear();
  EXPECT_TRUE(liste->MarkAllVariablesNoServer());
  EXPECT_NE(pStandby->GetStoredValue().GetStatus() & (1ull << 29), 0u);
  EXPECT_NE(pStandby->GetStoredValue().GetTimeSek(), 0u);
  EXPECT_EQ(Stored(pStandby), 0.0);
  EXPECT_EQ(pPlain->GetStoredValue().GetStatus(), 0u);
  EXPECT_EQ(heard.variables, (std::vector<CVariableRT*>{pStandby}));
}

// A connection's reaction to one value of a list may remove a variable whose value comes later
// in the same list: that value is not stored anywhere, its channel counts as unknown, and the
// values after it are delivered.
TEST_F(DeliveryTest, AVariableRemovedWhileItsListIsDeliveredGetsNoValue) {
  struct Remover {
    CVerbindung* pConnection = nullptr;
    CVarVerw* pVerw = nullptr;
    CVariableRT* pFirst = nullptr;
    CVariableRT* pDoomed = nullptr;
    static void Callback(DWORD_PTR dwContext, CVariableRT* pVariable) {
      auto& self = *reinterpret_cast<Remover*>(dwContext);
      if (pVariable == nullptr || pVariable != self.pFirst || self.pDoomed == nullptr) return;
      Vars doomed{self.pDoomed};
      self.pConnection->UnAdvise(&doomed, TRUE);
      self.pVerw->RemoveVariable(self.pDoomed);
      delete self.pDoomed;
      self.pDoomed = nullptr;
    }
  } remover;
  std::vector<CVariableRT*> variables;
  for (DWORD dwId = 1; dwId <= 40; ++dwId) variables.push_back(AddVariable(dwId));
  remover.pConnection = CVerbindung::CreateVerbindung(liste, VERB_KIND_GENERAL, u"Remover",
                                                      reinterpret_cast<DWORD_PTR>(&remover), &Remover::Callback, nullptr);
  CVarRTArray all;
  for (CVariableRT* pVariable : variables) all.Add(pVariable);
  ASSERT_TRUE(remover.pConnection->Advise(&all, TRUE));
  remover.pVerw = verw.get();
  remover.pFirst = variables[0];
  remover.pDoomed = variables[9];  // within the distance that delivery looks ahead

  auto pValues = std::make_unique<SL>();
  for (DWORD dwId = 1; dwId <= 40; ++dwId) pValues->AddTail(Value(dwId, 100.0 + dwId));
  projekt_test::ErrorLogCapture log;
  EXPECT_TRUE(liste->DeliverValues(pValues.get(), TRUE));
  EXPECT_EQ(remover.pDoomed, nullptr);
  EXPECT_EQ(verw->FindVariableRT(10), nullptr);
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{kUnknownChannel}));
  for (DWORD dwId = 1; dwId <= 40; ++dwId) {
    if (dwId == 10) continue;
    EXPECT_EQ(Stored(verw->FindVariableRT(dwId)), 100.0 + dwId) << dwId;
  }
}
