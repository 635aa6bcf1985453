// The automation of alarms and events as a script sees it through IDispatch: the modules Alarm
// and Cel, the collections they hand out, the entries AlarmItem and CelItem, and the events that
// reach a sink advised on a module's connection point.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "../../RiDira32/tests/DispatchIdentity.h"
#include "../../Treiber/tests/DispTesting.h"
#include "GrenzwertTesting.h"
#include "QvUiTesting.h"
#include "platform/com_connection.h"
#include "platform/com_dispatch.h"
#include "platform/com_olevariant.h"
#include "vynor/Alarme/AlarmAutomation.h"
#include "vynor/Alarme/EintragItems.h"
#include "vynor/App/VynorApp.h"

struct DAlarmEvents : public IDispatch {};
VYN_INTERFACE_IID(DAlarmEvents, IDispatch, DIID_DAlarmEvents)
struct DCelEvents : public IDispatch {};
VYN_INTERFACE_IID(DCelEvents, IDispatch, DIID_DCelEvents)

using namespace eintrag_test;
using treiber_test::CallByName;
using treiber_test::DispResult;

namespace {

// A property or a method, called as a script calls a member it reads.
void Get(IDispatch* pDispatch, const char16_t* pszName, DispResult& result,
         const std::vector<QV_CVariant>& args = {}) {
  CallByName(pDispatch, pszName, DISPATCH_METHOD | DISPATCH_PROPERTYGET, args, result);
  ASSERT_EQ(result.hr, S_OK) << vyn::Utf16ToUtf8(pszName);
}

std::u16string Text(IDispatch* pDispatch, const char16_t* pszName) {
  DispResult result;
  Get(pDispatch, pszName, result);
  return result.value.vt == VT_BSTR ? std::u16string(result.value.bstrVal) : u"<not a text>";
}

LONG Zahl(IDispatch* pDispatch, const char16_t* pszName) {
  DispResult result;
  Get(pDispatch, pszName, result);
  QV_CVariant value(result.value);
  value.ChangeType(VT_I4);
  return value.lVal;
}

// A sink of a module's events: each call records its dispatch id and the text of the entry it
// carries, read while the call runs.
template <class Events>
class Sink : public vyn::ComObject<Sink<Events>, vyn::DispatchImpl<Sink<Events>, Events>> {
 public:
  static const vyn::DispInterface& DispatchTable() {
    static const vyn::DispInterface table(vyn::InterfaceTraits<Events>::Iid(), u"Events",
                                          {Event(1, u"First"), Event(2, u"Second"), Event(3, u"Third")});
    return table;
  }
  std::vector<std::pair<DISPID, std::u16string>> calls;

 private:
  static vyn::DispMember Event(DISPID dispid, const char16_t* pszName) {
    return {dispid, pszName, DISPATCH_METHOD, VT_EMPTY, {{u"obItem", VT_DISPATCH}},
            [dispid](void* pObject, vyn::DispCall& call) {
              static_cast<Sink*>(pObject)->calls.emplace_back(dispid, Text(call.Arg(0).pdispVal, u"Text"));
              return S_OK;
            }};
  }
};

// Advises the sink on the module's event point; the cookie, 0 when refused.
DWORD Advise(IDispatch* pModul, const IID& iid, IUnknown* pSink) {
  IConnectionPointContainer* pContainer = nullptr;
  if (FAILED(pModul->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&pContainer)))) return 0;
  IConnectionPoint* pPoint = nullptr;
  DWORD dwCookie = 0;
  if (SUCCEEDED(pContainer->FindConnectionPoint(iid, &pPoint))) {
    pPoint->Advise(pSink, &dwCookie);
    pPoint->Release();
  }
  pContainer->Release();
  return dwCookie;
}

// The date of the second after noon of the tests' day with the milliseconds.
DATE Datum(int nSek, WORD wMs) { return COleDateTime(2009, 12, 20, 12, 0, nSek).m_dt + wMs / 86400000.0; }

class Automation : public GrenzwertTest {
 protected:
  IDispatch* AlarmObjekt() const { return m_pAlarm->GetIDispatch(FALSE); }
  IDispatch* CelObjekt() const { return m_pCel->GetIDispatch(FALSE); }
  // An alarm of the lower limit comes at the second.
  CAlarm& Kommt(DWORD dwSek) {
    Deliver(0.5, dwSek);
    EXPECT_TRUE(Alarme().Melde(m_pVariable, 0, dwSek, 0));
    return *LetzterAlarm();
  }
  // The collection the module's method answers for the filter name (a reference of ours).
  IDispatch* Sammlung(IDispatch* pModul, const char16_t* pszMethode) {
    DispResult result;
    Get(pModul, pszMethode, result, {QV_CVariant(u"*")});
    IDispatch* pSammlung = result.Dispatch();
    if (pSammlung != nullptr) pSammlung->AddRef();
    return pSammlung;
  }

  CWinApp m_app{u"automation"};  // its thread is the main thread, where events are entered
};

TEST_F(Automation, ModulesCollectionsAndEntriesAnswerTheirDispatchInterfaces) {
  CAlarm& alarm = Kommt(Mittag());
  ASSERT_TRUE(Events().Melde(m_pVariable, 0, Mittag(), 0));
  auto& cel = *static_cast<CCel*>(Events().GetTail());
  IDispatch* pAlarmItems = Sammlung(AlarmObjekt(), u"AlarmItems");
  IDispatch* pCelItems = Sammlung(CelObjekt(), u"CelItems");
  const std::pair<IDispatch*, const IID*> objekte[] = {{AlarmObjekt(), &IID_IAlarm},
                                                       {CelObjekt(), &IID_ICel},
                                                       {pAlarmItems, &IID_IAlarmItems},
                                                       {pCelItems, &IID_ICelItems},
                                                       {alarm.GetIDispatch(FALSE), &IID_IAlarmItem},
                                                       {cel.GetIDispatch(FALSE), &IID_ICelItem}};
  for (const auto& [pDispatch, pIid] : objekte) {
    ridira_test::ExpectDispatchInterface(pDispatch, *pIid, "object");
    ridira_test::ExpectLibraryDispIds(pDispatch, "object");
  }
  EXPECT_EQ(Zahl(pCelItems, u"Count"), 1);
  DispResult parent;
  Get(pCelItems, u"Parent", parent);
  EXPECT_EQ(parent.Dispatch(), CelObjekt());
  pAlarmItems->Release();
  pCelItems->Release();
}

TEST_F(Automation, AlarmItemsHoldACopyOfTheListThatOutlivesTheCollection) {
  Kommt(Mittag() + 10);
  Kommt(Mittag());  // given a time before the first: first in the copy
  EXPECT_EQ(Zahl(AlarmObjekt(), u"Aktiv"), -1);  // VARIANT_TRUE
  IDispatch* pItems = Sammlung(AlarmObjekt(), u"AlarmItems");
  ASSERT_NE(pItems, nullptr);
  EXPECT_EQ(Zahl(pItems, u"Aktiv"), -1);
  EXPECT_EQ(Zahl(pItems, u"Count"), 2);
  DispResult parent;
  Get(pItems, u"Parent", parent);
  EXPECT_EQ(parent.Dispatch(), AlarmObjekt());

  Kommt(Mittag() + 20);  // a copy: later alarms are not in it
  EXPECT_EQ(Zahl(pItems, u"Count"), 2);
  struct Fall {
    double dIndex;
    DATE expected;  // 0: no object
  } faelle[] = {{0, Datum(0, 0)}, {-1, Datum(0, 0)}, {1.9, Datum(10, 0)}, {2, 0}};
  IDispatch* pErstes = nullptr;
  for (const Fall& fall : faelle) {
    DispResult item;
    Get(pItems, u"Item", item, {QV_CVariant(fall.dIndex)});
    if (fall.expected == 0) {
      EXPECT_EQ(item.Dispatch(), nullptr) << fall.dIndex;
      continue;
    }
    ASSERT_NE(item.Dispatch(), nullptr) << fall.dIndex;
    DispResult zeit;
    Get(item.Dispatch(), u"Timecomes", zeit);
    EXPECT_DOUBLE_EQ(zeit.value.date, fall.expected) << fall.dIndex;
    if (pErstes == nullptr) {
      pErstes = item.Dispatch();
      pErstes->AddRef();
    }
  }
  // The items are copies, not the module's entries.
  for (POSITION pos = Alarme().GetHeadPosition(); pos != nullptr;)
    EXPECT_NE(static_cast<CAlarm*>(Alarme().GetNext(pos))->GetIDispatch(FALSE), pErstes);
  pItems->Release();  // the item held stays readable
  EXPECT_EQ(Text(pErstes, u"Name"), u"V");
  pErstes->Release();
}

TEST_F(Automation, AModuleWithoutListHandsOutAnEmptyCollection) {
  m_pCel->ListeLeeren();
  IDispatch* pItems = Sammlung(CelObjekt(), u"CelItems");
  ASSERT_NE(pItems, nullptr);
  EXPECT_EQ(Zahl(pItems, u"Count"), 0);
  DispResult item;
  Get(pItems, u"Item", item, {QV_CVariant(0.0)});
  EXPECT_EQ(item.Dispatch(), nullptr);
  pItems->Release();
  m_pCel->LadeRingDatei();
}

TEST_F(Automation, AnAlarmItemShowsItsAlarmReadOnly) {
  m_pVariable->SetTagname(u"Pumpe");
  CAlarm& alarm = Kommt(Mittag());
  alarm.m_Wert.SetStatus(0x100000005ull);
  alarm.m_Wert.SetTimeMilliSek(250);
  alarm.m_dWert = 12.5;
  alarm.m_tGeht = Mittag() + 5;
  alarm.m_wMsGeht = 500;
  alarm.m_tQuit = Mittag() + 6;
  alarm.m_tReaktiviert = Mittag() + 7;
  alarm.m_wMsReaktiviert = 600;
  alarm.m_qwStatusReaktiviert = 0x200000009ull;
  alarm.m_wAnzReaktiviert = 3;
  std::u16string(u"Max").copy(alarm.m_szUser, 3);
  std::u16string(u"PC").copy(alarm.m_szComputer, 2);
  std::u16string(u"Note").copy(alarm.m_szText, 4);
  IDispatch* pItem = alarm.GetIDispatch(FALSE);

  const std::pair<const char16_t*, std::u16string> texte[] = {
      {u"Name", u"V"},     {u"Tagname", u"Pumpe"}, {u"Projectname", u"P1"}, {u"Text", u"Low"},
      {u"User", u"Max"},   {u"Computer", u"PC"},   {u"Usertext", u"Note"}};
  for (const auto& [pszName, expected] : texte) EXPECT_EQ(Text(pItem, pszName), expected) << vyn::Utf16ToUtf8(pszName);
  const std::pair<const char16_t*, LONG> zahlen[] = {{u"Status", 5},           {u"Statusreactivated", 9},
                                                     {u"Countreactivated", 3}, {u"AlarmGroup", 3},
                                                     {u"AlarmClass", 4}};
  for (const auto& [pszName, expected] : zahlen) EXPECT_EQ(Zahl(pItem, pszName), expected) << vyn::Utf16ToUtf8(pszName);
  const std::pair<const char16_t*, DATE> daten[] = {{u"Timecomes", Datum(0, 250)},
                                                    {u"Timegoes", Datum(5, 500)},
                                                    {u"Timequitted", Datum(6, 0)},
                                                    {u"TimeAcknowledged", Datum(6, 0)},
                                                    {u"Timereactivated", Datum(7, 600)}};
  for (const auto& [pszName, expected] : daten) {
    DispResult result;
    Get(pItem, pszName, result);
    EXPECT_EQ(result.value.vt, VT_DATE);
    EXPECT_DOUBLE_EQ(result.value.date, expected) << vyn::Utf16ToUtf8(pszName);
  }
  DispResult wert;
  Get(pItem, u"Value", wert);
  EXPECT_EQ(wert.value.vt, VT_R8);
  EXPECT_EQ(wert.value.dblVal, 12.5);
  DispResult variable;
  Get(pItem, u"Variable", variable);
  EXPECT_EQ(variable.Dispatch(), m_pVariable->GetIDispatch(FALSE));

  DispResult schreiben;
  CallByName(pItem, u"Name", DISPATCH_PROPERTYPUT, {QV_CVariant(u"W")}, schreiben);
  EXPECT_TRUE(FAILED(schreiben.hr));
  EXPECT_EQ(Text(pItem, u"Name"), u"V");
}

// A user text that fills all of its field (a value snapshot leaves no terminator) ends with the
// field; the user name behind it is no part of it.
TEST_F(Automation, AUserTextThatFillsItsFieldEndsWithTheField) {
  CAlarm& alarm = Kommt(Mittag());
  std::fill(std::begin(alarm.m_szText), std::end(alarm.m_szText), u'x');
  std::u16string(u"Max").copy(alarm.m_szUser, 3);
  EXPECT_EQ(Text(alarm.GetIDispatch(FALSE), u"Usertext"), std::u16string(80, u'x'));
}

TEST_F(Automation, ACelItemShowsItsEventReadOnly) {
  Deliver(0.5, Mittag());
  ASSERT_TRUE(Events().Melde(m_pVariable, 0, Mittag(), 0));
  auto& cel = *static_cast<CCel*>(Events().GetTail());
  cel.m_Wert.SetStatus(0x300000006ull);
  std::u16string(u"Note").copy(cel.m_szText, 4);
  IDispatch* pItem = cel.GetIDispatch(FALSE);
  const std::pair<const char16_t*, std::u16string> texte[] = {
      {u"VariableName", u"V"}, {u"Text", u"Low"}, {u"Comment", u"Note"}, {u"User", u""}};
  for (const auto& [pszName, expected] : texte) EXPECT_EQ(Text(pItem, pszName), expected) << vyn::Utf16ToUtf8(pszName);
  const std::pair<const char16_t*, LONG> zahlen[] = {{u"Status", 6}, {u"AlarmGroup", 3}, {u"AlarmClass", 4}};
  for (const auto& [pszName, expected] : zahlen) EXPECT_EQ(Zahl(pItem, pszName), expected) << vyn::Utf16ToUtf8(pszName);
  DispResult zeit;
  Get(pItem, u"Time", zeit);
  EXPECT_DOUBLE_EQ(zeit.value.date, Datum(0, 0));
  DispResult name;
  CallByName(pItem, u"Name", DISPATCH_PROPERTYGET, {}, name);  // an AlarmItem's member only
  EXPECT_EQ(name.hr, DISP_E_UNKNOWNNAME);
}

TEST_F(Automation, TheAlarmEventsReachAnAdvisedSinkUntilItUnadvises) {
  auto* pSink = new Sink<DAlarmEvents>;
  const DWORD dwCookie = Advise(AlarmObjekt(), DIID_DAlarmEvents, pSink);
  ASSERT_NE(dwCookie, 0u);
  IConnectionPointContainer* pContainer = nullptr;
  ASSERT_EQ(AlarmObjekt()->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&pContainer)), S_OK);
  IConnectionPoint* pPoint = nullptr;
  EXPECT_EQ(pContainer->FindConnectionPoint(DIID_DCelEvents, &pPoint), CONNECT_E_NOCONNECTION);

  CAlarm& alarm = Kommt(Mittag());
  alarm.ExternalAddRef();
  ASSERT_TRUE(Alarme().MeldeGeht(m_pVariable, 0, Mittag() + 5, 0));
  DispResult quit;
  Get(alarm.GetIDispatch(FALSE), u"Quit", quit);
  EXPECT_EQ(pSink->calls, (std::vector<std::pair<DISPID, std::u16string>>{
                              {DISPID_ALARM_COMES, u"Low"}, {DISPID_ALARM_GOES, u"Low"}, {DISPID_ALARM_QUITTED, u"Low"}}));

  ASSERT_EQ(pContainer->FindConnectionPoint(DIID_DAlarmEvents, &pPoint), S_OK);
  EXPECT_EQ(pPoint->Unadvise(dwCookie), S_OK);
  pPoint->Release();
  pContainer->Release();
  Kommt(Mittag() + 9);
  EXPECT_EQ(pSink->calls.size(), 3u);
  alarm.ExternalRelease();
  pSink->Release();
}

TEST_F(Automation, CelItemComesForEveryEventThatIsNotMovedOut) {
  auto* pSink = new Sink<DCelEvents>;
  ASSERT_NE(Advise(CelObjekt(), DIID_DCelEvents, pSink), 0u);
  Deliver(0.5, Mittag());
  ASSERT_TRUE(Events().Melde(m_pVariable, 0, Mittag(), 0));
  auto& cel = *static_cast<CCel*>(Events().GetTail());
  cel.SetZustand(ZUSTAND_VERDRAENGT);
  m_pCel->EintragGeaendert(&cel);
  EXPECT_EQ(pSink->calls, (std::vector<std::pair<DISPID, std::u16string>>{{DISPID_CEL_ITEM_COMES, u"Low"}}));

  // An event marked to go at once (upper bits 3) is announced, then moved out unannounced
  // (its coming announced it first).
  ASSERT_TRUE(Events().Melde(m_pVariable, 0, Mittag() + 1, 0));
  auto& sofort = *static_cast<CCel*>(Events().GetTail());
  sofort.m_byZustand = static_cast<BYTE>(0x60 | ZUSTAND_KOMMT);
  m_pCel->EintragGeaendert(&sofort);
  EXPECT_EQ(pSink->calls.size(), 3u);
  EXPECT_EQ(Events().GetTail(), &cel);
  pSink->Release();
}

TEST_F(Automation, QuitAndDeleteActThroughTheAlarmModuleUnderItsRules) {
  m_pAlarm->m_bQuitInCel = TRUE;
  CAlarm& alarm = Kommt(Mittag());
  alarm.m_dwFlags |= ALARM_FLAG_LOESCHEN;  // stays until it is deleted
  alarm.ExternalAddRef();
  IDispatch* pItem = alarm.GetIDispatch(FALSE);
  m_pAlarm->m_bRechtLoeschen = TRUE;
  auto aufruf = [&](const char16_t* pszName) {
    DispResult result;
    Get(pItem, pszName, result);
    return result.value.boolVal;
  };
  EXPECT_EQ(aufruf(u"Delete"), VARIANT_TRUE);  // the module acts on it: an active alarm stays
  ASSERT_TRUE(Alarme().MeldeGeht(m_pVariable, 0, Mittag() + 5, 0));
  EXPECT_EQ(aufruf(u"Acknowledged"), VARIANT_TRUE);
  EXPECT_NE(alarm.m_tQuit, 0u);
  EXPECT_EQ(std::u16string(alarm.m_szUser), u"0000");  // the acting user without user list
  EXPECT_EQ(static_cast<CCel*>(Events().GetTail())->m_byArt, 16);  // the acknowledgement event
  EXPECT_EQ(Alarme().GetCount(), 1);

  m_pAlarm->m_bRechtLoeschen = FALSE;  // without the right to delete nothing goes
  EXPECT_EQ(aufruf(u"Delete"), VARIANT_TRUE);
  EXPECT_EQ(Alarme().GetCount(), 1);
  m_pAlarm->m_bRechtLoeschen = TRUE;
  EXPECT_EQ(aufruf(u"Delete"), VARIANT_TRUE);
  EXPECT_EQ(Alarme().GetCount(), 0);
  EXPECT_EQ(alarm.GetZustand(), ZUSTAND_GELOESCHT);

  m_pProjekt->SetAlarmModules(nullptr, m_pCel.get());  // without alarm module
  EXPECT_EQ(aufruf(u"Quit"), VARIANT_FALSE);
  EXPECT_EQ(aufruf(u"Delete"), VARIANT_FALSE);
  m_pProjekt->SetAlarmModules(m_pAlarm.get(), m_pCel.get());
  alarm.ExternalRelease();
}

TEST_F(Automation, ScriptsWriteSystemEventsWithAndWithoutAKnownVariable) {
  DispResult result;
  CallByName(CelObjekt(), u"WriteCelString", DISPATCH_METHOD, {QV_CVariant(u"Hello")}, result);
  ASSERT_EQ(result.hr, S_OK);
  struct Fall {
    const char16_t* pszVariable;
    CVariableRT* pExpected;
  } faelle[] = {{u"V", m_pVariable}, {u"Nope", nullptr}};
  for (const Fall& fall : faelle) {
    DispResult ex;
    Get(CelObjekt(), u"WriteCelStringEx", ex,
        {QV_CVariant(u"Extra"), QV_CVariant(fall.pszVariable), QV_CVariant(static_cast<LONG>(3)),
         QV_CVariant(static_cast<LONG>(4)), QV_CVariant(2.5), QV_CVariant(static_cast<LONG>(-1))});
    EXPECT_EQ(ex.value.boolVal, VARIANT_TRUE);
    const auto& cel = *static_cast<CCel*>(Events().GetTail());
    EXPECT_EQ(cel.m_strText, u"Extra");
    EXPECT_EQ(cel.GetVariable(), fall.pExpected);
    EXPECT_EQ(cel.m_wGruppe, 3);
    EXPECT_EQ(cel.m_wKlasse, 4);
    EXPECT_EQ(cel.m_dWert, 2.5);
    EXPECT_EQ(cel.m_Wert.GetStatus(), 0xFFFFFFFFull);  // the upper half 0
  }
  ASSERT_EQ(Events().GetCount(), 3);
  EXPECT_EQ(static_cast<CCel*>(Events().GetHead())->m_strText, u"Hello");
}

// An application whose start-up made its thread switch on this thread, the main thread.
class AppMitThreadSwitch : public CVynorApp {
 public:
  AppMitThreadSwitch() { StartupRoutine(); }
  ~AppMitThreadSwitch() override { ReleaseStartupObjects(); }
};

// Pumps this thread's messages until the condition holds; false after a minute.
bool PumpeBis(const std::function<bool()>& bedingung) {
  const auto ende = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!bedingung()) {
    if (std::chrono::steady_clock::now() > ende) return false;
    qvui_test::Drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

class AutomationThreads : public GrenzwertTest {
 protected:
  IDispatch* AlarmObjekt() const { return m_pAlarm->GetIDispatch(FALSE); }
  // A script on a thread of its own: the collection of every alarm, each acknowledged and
  // deleted; the number of calls that answered TRUE.
  int QuittiereUndLoescheAlle() {
    DispResult sammlung;
    CallByName(AlarmObjekt(), u"AlarmItems", DISPATCH_METHOD, {QV_CVariant(u"*")}, sammlung);
    IDispatch* pItems = sammlung.Dispatch();
    if (pItems == nullptr) return 0;
    DispResult anzahl;
    CallByName(pItems, u"Count", DISPATCH_PROPERTYGET, {}, anzahl);
    int nWahr = 0;
    for (LONG i = 1; anzahl.value.vt == VT_I4 && i <= anzahl.value.lVal; ++i) {
      DispResult item;
      CallByName(pItems, u"Item", DISPATCH_METHOD, {QV_CVariant(i)}, item);
      if (item.Dispatch() == nullptr) continue;
      for (const char16_t* pszName : {u"Quit", u"Delete"}) {
        DispResult result;
        CallByName(item.Dispatch(), pszName, DISPATCH_METHOD, {}, result);
        if (result.hr == S_OK && result.value.boolVal == VARIANT_TRUE) ++nWahr;
      }
    }
    return nWahr;
  }

  AppMitThreadSwitch m_app;
};

// While the main thread lets alarms come and go, a second thread takes the collections and
// acknowledges and deletes their alarms: each of those calls is made on the main thread.
TEST_F(AutomationThreads, QuitDeleteAndTheCollectionsOfAnotherThreadRunOnTheMainThread) {
  ASSERT_NE(m_app.GetThreadSwitch(), nullptr);
  m_pAlarm->m_bRechtLoeschen = TRUE;
  std::atomic<bool> bStop{false};
  std::atomic<int> nRunden{0};
  std::atomic<int> nWahr{0};
  std::atomic<bool> bEnde{false};
  std::thread skript([&] {
    while (!bStop) {
      nWahr += QuittiereUndLoescheAlle();
      ++nRunden;
    }
    bEnde = true;
  });
  for (DWORD i = 0; i < 200; ++i) {
    EXPECT_TRUE(Alarme().Melde(m_pVariable, 0, Mittag() + i, 0));
    if (i % 2 == 0) {
      EXPECT_TRUE(Alarme().MeldeGeht(m_pVariable, 0, Mittag() + i, 500));
    }
    qvui_test::Drain();
  }
  const int nBis = nRunden + 2;  // two more rounds, which see the last alarms
  EXPECT_TRUE(PumpeBis([&] { return nRunden >= nBis; }));
  bStop = true;
  // The script's last round still hands its calls over.
  const bool bEndet = PumpeBis([&] { return bEnde.load(); });
  skript.join();
  EXPECT_TRUE(bEndet);
  EXPECT_GT(nWahr.load(), 0);
  EXPECT_EQ(m_pAlarm->m_nNebenThread.load(), 0);
}

}  // namespace
