// Allocations: the entry record at versions 1, 2, 4 and 5, "zuweisung.cmp" byte by byte and
// every cut of it, the list's naming and keys, the trigger rules, the copy's range conversion,
// and the automation collection.
#include <gtest/gtest.h>

#include <fstream>

#include "ErrorLogCapture.h"
#include "ProjektRTTesting.h"
#include "../../Variablen/tests/VariablenTesting.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Treiber/Trb.h"
#include "vynor/Treiber/Verbindung.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/Zuweisung/Zuweisung.h"
#include "vynor/vynFunctions/InterlockSwitch.h"
#include "qvtools/WP_WS.h"
#include "vynor/Projekt/ProjektModules.h"
#include "vynor/Sy_Ma32/RtStatistik.h"

using namespace projekt_test;

namespace {

using variablen_test::Lay;
using variablen_test::LoadFor;
using variablen_test::StoredFor;

// The header of a compiled module file: version, stamp word, save counter, flags, reserve.
Bytes Header() { return Lay().dw(6500).dw(0).dw(1).dw(0).bytes(Bytes(48, 0x00)); }

// Truncating matters to the tests that write the same path again and again: a shorter content must
// not keep the tail of a longer one before it.
void WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The members depend on their order: the project is made from m_root, and m_verw and m_list from
// the project. They are destroyed in reverse, so the variables and the list go while the project
// still lives.
class ZuweisungTest : public ::testing::Test {
 protected:
  ZuweisungTest() : m_projekt(m_root.Make(RTRoot::Demo())), m_verw(m_projekt.get()), m_list(m_projekt.get()) {
    BOOL bOut = FALSE;
    EXPECT_TRUE(m_projekt->CheckVersion(FALSE, bOut));
    m_projekt->SetVarVerw(&m_verw);
  }
  // m_verw is destroyed before m_projekt, so the project has to let go of the pointer first or it
  // would keep one to a dead object.
  ~ZuweisungTest() override { m_projekt->SetVarVerw(nullptr); }

  // The fixture owns the variable through m_variables, so the returned pointer holds until the
  // test ends. The variable is not entered in m_verw.
  CVariableRT* Variable(DWORD dwId) {
    auto* pVariable = new CVariableRT(m_projekt.get(), dwId, nullptr, 0, 0);
    m_variables.emplace_back(pVariable);
    return pVariable;
  }
  // The time defaults to a value other than 0 because MakeCopy yields nothing for a source whose
  // time is 0.
  static void SetValue(CVariableRT* pVariable, double dValue, DWORD dwSeconds = 100) {
    pVariable->GetWert()->SetWert(dValue, false, 0);
    pVariable->GetWert()->SetTimeSek(dwSeconds);
  }
  // Takes the link's bytes from its own serialization, so the entry layouts below need not spell
  // out how a CProjektVariable is stored.
  Bytes Link(DWORD dwId) {
    CProjektVariable link(m_projekt.get(), dwId, nullptr);
    return StoredFor(m_projekt.get(), link);
  }
  // The header goes in front here, so a test that cuts or damages its content still writes a whole
  // header.
  void WriteAllocations(const Bytes& content) { WriteFile(m_root.File(RTRoot::Demo(), "zuweisung.cmp"), Lay().bytes(Header()).bytes(content)); }

  RTRoot m_root;
  RTRoot::ProjektRT m_projekt;
  CVarVerw m_verw;
  CZuweisListe m_list;
  std::vector<std::unique_ptr<CVariableRT>> m_variables;
};

TEST_F(ZuweisungTest, AnEntryIsReadAtVersions1To5AndAlwaysWrittenAt5) {
  struct Fall {
    WORD wVersion;
    Bytes bytes;
    const char16_t* pszName;
    DWORD dwId;
    DWORD dwTrigger;
    WORD wTriggerType;
  };
  // Version 1 stores source and target as bare 32-bit ids. From version 2 a byte tells whether a
  // link follows: 1 and the link, or a lone 0. Version 4 adds name, id, trigger link and trigger
  // type, and version 5 one more word at the end. A dwTrigger of 0 in a row means that the trigger
  // must be empty.
  const Fall faelle[] = {
      {1, Lay().w(1).dw(7).dw(8), u"", 0, 0, 0},
      {2, Lay().w(2).b(1).bytes(Link(7)).b(1).bytes(Link(8)), u"", 0, 0, 0},
      {4, Lay().w(4).b(1).bytes(Link(7)).b(1).bytes(Link(8)).s(u"Copy").dw(3).b(1).bytes(Link(9)).w(1), u"Copy", 3, 9,
       1},
      {5, Lay().w(5).b(1).bytes(Link(7)).b(1).bytes(Link(8)).s(u"Copy").dw(3).b(0).w(0).w(0), u"Copy", 3, 0, 0},
  };
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(fall.wVersion);
    CZuweisSW entry;
    LoadFor(m_projekt.get(), entry, fall.bytes);
    EXPECT_EQ(entry.GetProjekt(), m_projekt.get());
    EXPECT_EQ(entry.GetSource().GetId(), 7u);
    EXPECT_EQ(entry.GetTarget().GetId(), 8u);
    EXPECT_EQ(entry.GetName(), CString(fall.pszName));
    EXPECT_EQ(entry.GetID(), fall.dwId);
    EXPECT_EQ(entry.GetTrigger().IsEmpty(), fall.dwTrigger == 0);
    if (fall.dwTrigger != 0) {
      EXPECT_EQ(entry.GetTrigger().GetId(), fall.dwTrigger);
    }
    EXPECT_EQ(entry.GetTriggerType(), fall.wTriggerType);
    // Older rows cannot match their stored bytes, since an entry is written with version word 5
    // whatever version it was read from.
    if (fall.wVersion == 5) {
      EXPECT_EQ(StoredFor(m_projekt.get(), entry), fall.bytes);
    }
  }
}

TEST_F(ZuweisungTest, TheFileIsTheNameMapThenTheListVersionAndADamagedFileIsDiscardedWhole) {
  const Bytes entry = Lay().w(5).b(1).bytes(Link(7)).b(1).bytes(Link(8)).s(u"Copy").dw(3).b(0).w(0).w(0);
  // Count 1, the key "Copy", the class record with the entry, and last the list's version 2. The
  // name stands twice, as the map's key and inside the entry.
  const Bytes content = Lay().w(1).s(u"Copy").newClass("CZuweisSW").bytes(entry).w(2);
  WriteAllocations(content);
  ASSERT_TRUE(m_list.Load());
  ASSERT_EQ(m_list.GetCount(), 1);
  EXPECT_EQ(m_list.FindById(3), m_list.GetAt(0));
  EXPECT_EQ(m_list.FindByName(u"Copy"), m_list.GetAt(0));
  // The context has to live around Serialize, on the same archive. The result equals the content
  // without the file header, so Serialize writes only the map and the version.
  EXPECT_EQ(Stored([&](CArchive& ar) {
              QV_CSerialize context(&ar, m_projekt.get(), m_projekt->GetGuid(), m_projekt->GetVersion());
              m_list.Serialize(ar);
            }),
            content);

  // At n = 0 the list still holds the entry of the good load, so the count of 0 also shows that a
  // failed load drops what was there before. The last cut lacks just one byte of the closing
  // version: the entry itself is complete and must still be discarded.
  for (size_t n = 0; n < content.size(); ++n) {
    WriteAllocations(Bytes(content.begin(), content.begin() + static_cast<std::ptrdiff_t>(n)));
    qvtest::ErrorLogCapture log;
    EXPECT_FALSE(m_list.Load()) << n;
    EXPECT_EQ(m_list.GetCount(), 0) << n;
    // The capture is new in each round, so exactly one line means one report per failed load, not
    // a sum over the cuts.
    const std::vector<std::string> lines = log.Field(49);
    ASSERT_EQ(lines.size(), 1u) << n;
    EXPECT_NE(lines[0].find("zuweisung.cmp"), std::string::npos) << lines[0];
  }
  // Both counts promise more entries than the one that follows. A count word of 0xFFFF means that
  // the real count comes after it in 32 bits, here 1000000; 0x7FFF is a plain count of 32767.
  for (const Bytes& count : {Bytes(Lay().w(0xFFFF).dw(1000000)), Bytes(Lay().w(0x7FFF))}) {
    WriteAllocations(Lay().bytes(count).s(u"Copy").newClass("CZuweisSW").bytes(entry).w(2));
    EXPECT_FALSE(m_list.Load());
    EXPECT_EQ(m_list.GetCount(), 0);
  }
  // The bytes of the entry are good, but the class record names another class, and that alone must
  // make the load fail.
  WriteAllocations(Lay().w(1).s(u"Copy").newClass("CFktBase").bytes(entry).w(2));
  EXPECT_FALSE(m_list.Load());
  EXPECT_EQ(m_list.GetCount(), 0);
}

TEST_F(ZuweisungTest, TwoEntriesWithOneIdKeepBothNamesAndTheFirstKeepsTheId) {
  auto entry = [&](const std::u16string& name) {
    return Lay().w(5).b(0).b(0).s(name).dw(4).b(0).w(0).w(0).get();
  };
  // An archive writes a class record once. The second entry refers back to it with 0x8001, the
  // class tag bit 0x8000 plus index 1, the first thing the archive has numbered.
  WriteAllocations(Lay().w(2).s(u"A").newClass("CZuweisSW").bytes(entry(u"A")).s(u"B").w(0x8001).bytes(entry(u"B")).w(2));
  ASSERT_TRUE(m_list.Load());
  ASSERT_EQ(m_list.GetCount(), 2);
  EXPECT_EQ(m_list.FindById(4), m_list.GetAt(0));
  EXPECT_NE(m_list.FindByName(u"A"), nullptr);
  EXPECT_NE(m_list.FindByName(u"B"), nullptr);
}

TEST_F(ZuweisungTest, CreateTakesTheFirstFreeNameAndIdAndTheNamedListNumbersFromZero) {
  CZuweisSW* pFirst = m_list.Create();
  CZuweisSW* pSecond = m_list.Create();
  EXPECT_EQ(pFirst->GetName(), CString(u"Allocation 0"));
  EXPECT_EQ(pSecond->GetName(), CString(u"Allocation 1"));
  EXPECT_EQ(pFirst->GetID(), 1u);
  EXPECT_EQ(pSecond->GetID(), 2u);
  EXPECT_TRUE(m_list.Delete(u"Allocation 0"));
  EXPECT_FALSE(m_list.Delete(u"Allocation 0"));
  // Deleting the first entry frees the name number 0 and the id 1 while "Allocation 1" keeps id 2.
  // The new entry fills that gap instead of counting on to 2 and 3.
  CZuweisSW* pThird = m_list.Create();
  EXPECT_EQ(pThird->GetName(), CString(u"Allocation 0"));
  EXPECT_EQ(pThird->GetID(), 1u);

  CZuweisListe other(m_projekt.get());
  CZuweisng named(m_projekt.get());
  named.SetName(u"L");
  named.AddTail(new CZuweisSW(m_projekt.get()));
  named.AddTail(new CZuweisSW(m_projekt.get()));
  // AddList moves the entries over and leaves the named list empty. It numbers ids and names from
  // 0, whereas Create starts its ids at 1.
  EXPECT_TRUE(other.AddList(&named));
  EXPECT_TRUE(named.IsEmpty());
  ASSERT_EQ(other.GetCount(), 2);
  EXPECT_EQ(other.FindById(0)->GetName(), CString(u"L-0"));
  EXPECT_EQ(other.FindById(1)->GetName(), CString(u"L-1"));
  EXPECT_FALSE(other.AddList(nullptr));
  // A name already held by another entry is refused, and the entry can still be renamed
  // afterwards.
  EXPECT_FALSE(other.Rename(other.FindById(0), u"L-1"));
  EXPECT_TRUE(other.Rename(other.FindById(0), u"M"));
  EXPECT_NE(other.FindByName(u"M"), nullptr);
}

// The copies an evaluation makes: the sources copied from, in order.
class RecordingTable : public CZuweisRT {
 public:
  using CZuweisRT::CZuweisRT;
  // Nothing reaches the target. The source's value is read at the moment of the call, so the
  // record shows both how often and with which value a copy was due.
  void Copy(CVariableRT*, CVariableRT* pSource) override { copies.push_back(pSource->GetWert()->COleVariantToDouble(0)); }
  std::vector<double> copies;
};

TEST_F(ZuweisungTest, TheTriggerTypesCopyOnTheEdgeOrWhileTheTriggerIsNotZero) {
  CVariableRT* pSource = Variable(1);
  CVariableRT* pTarget = Variable(2);
  CVariableRT* pTrigger = Variable(3);
  struct Schritt {
    CVariableRT* pChanged;
    double dValue;
  };
  struct Fall {
    const char* pszName;
    bool bTrigger;
    WORD wType;
    std::vector<Schritt> steps;
    std::vector<double> copies;  // the source values copied
  };
  SetValue(pSource, 42);
  // Edge: of the trigger values 0, 5, 7, 0, 1 only 0 to 5 and 0 to 1 copy; 5 to 7 stays above
  // zero. Level: 5 and 7 each copy 42, the source's change copies 43 while the trigger is 7, and
  // 44 is not copied because the trigger is 0 again. Without a trigger, each change of the source
  // copies.
  const Fall faelle[] = {
      {"edge", true, ZUWEIS_TRIGGER_EDGE, {{pTrigger, 0}, {pTrigger, 5}, {pTrigger, 7}, {pTrigger, 0}, {pTrigger, 1}},
       {42, 42}},
      {"edge ignores the source", true, ZUWEIS_TRIGGER_EDGE, {{pTrigger, 5}, {pSource, 43}}, {42}},
      {"level", true, ZUWEIS_TRIGGER_LEVEL,
       {{pTrigger, 0}, {pTrigger, 5}, {pTrigger, 7}, {pSource, 43}, {pTrigger, 0}, {pSource, 44}},
       {42, 42, 43}},
      {"no trigger", false, ZUWEIS_TRIGGER_EDGE, {{pSource, 1}, {pSource, 2}}, {1, 2}},
  };
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(fall.pszName);
    // The variables are shared by the rows, so the source is reset. The trigger keeps its last
    // value, 1 after the first row, yet the next row's 5 counts as an edge: a new item does not
    // start from the variable's old value.
    SetValue(pSource, 42);
    RecordingTable table(m_projekt.get());
    auto pItem = std::make_unique<CZuweisRTItem>();
    pItem->pSource = pSource;
    pItem->pTarget = pTarget;
    pItem->pTrigger = fall.bTrigger ? pTrigger : nullptr;
    pItem->wTriggerType = fall.wType;
    table.AddItem(std::move(pItem));
    for (const Schritt& step : fall.steps) {
      // The value must be in the variable before the change is reported, because the table is told
      // only which variable changed.
      SetValue(step.pChanged, step.dValue);
      table.OnValueChanged(step.pChanged);
    }
    EXPECT_EQ(table.copies, fall.copies);
  }
}

TEST_F(ZuweisungTest, TheCopyConvertsThroughTheMeasuringRangeAndSkipsWhatItMustNot) {
  CVariableRT* pSource = Variable(1);
  CVariableRT* pTarget = Variable(2);
  pSource->SetSignalMax(1000);
  pSource->SetRangeMax(100);
  pTarget->SetSignalMax(10000);
  pTarget->SetRangeMax(100);
  SetValue(pSource, 500, 77);
  pSource->GetWert()->SetStatus(0x1234);
  // The target comes first. 500 of the source's 1000 is half its signal span, or 50 in the
  // measuring range of 100; half of the target's 10000 gives 5000. The copy carries the target's
  // id as channel number but the source's status and time.
  std::unique_ptr<WP> pCopy = CZuweisRT::MakeCopy(pTarget, pSource);
  ASSERT_NE(pCopy, nullptr);
  EXPECT_DOUBLE_EQ(pCopy->COleVariantToDouble(0), 5000.0);
  EXPECT_EQ(pCopy->GetKanalNummer(), 2u);
  EXPECT_EQ(pCopy->GetStatus(), 0x1234u);
  EXPECT_EQ(pCopy->GetTimeSek(), 77u);
  EXPECT_EQ(pCopy->GetSetCommand(), 0x181u);

  // A variable is not copied onto itself.
  EXPECT_EQ(CZuweisRT::MakeCopy(pSource, pSource), nullptr);
  GetInterlockSwitch() = 0;
  EXPECT_EQ(CZuweisRT::MakeCopy(pTarget, pSource), nullptr);
  // The switch is global, so it must be on again here; otherwise the check below would get its
  // null from the switch and not from the time of 0.
  GetInterlockSwitch() = 1;
  SetValue(pSource, 500, 0);
  EXPECT_EQ(CZuweisRT::MakeCopy(pTarget, pSource), nullptr);
}

TEST_F(ZuweisungTest, TheCollectionFindsCreatesAndDeletes) {
  m_list.Create();
  IDispatch* pList = m_list.GetIDispatch(FALSE);
  auto call = [&](DISPID id, WORD wFlags, std::vector<VARIANT> args, COleVariant& result) {
    // The result is reused and may hold a string or an object from the call before, which has to
    // be released first.
    VariantClear(&result);
    return variablen_test::Call(pList, id, wFlags, std::move(args), &result);
  };
  COleVariant result;
  ASSERT_EQ(call(2, DISPATCH_PROPERTYGET, {}, result), S_OK);
  EXPECT_EQ(result.lVal, 1);
  ASSERT_EQ(call(3, DISPATCH_METHOD, {COleVariant(u"Allocation 0")}, result), S_OK);
  EXPECT_EQ(result.pdispVal, m_list.GetAt(0)->GetIDispatch(FALSE));
  // The number is not matched against ids: the only entry has id 1, and still 1 finds nothing.
  ASSERT_EQ(call(3, DISPATCH_METHOD, {COleVariant(static_cast<LONG>(1))}, result), S_OK);
  EXPECT_TRUE(result.vt == VT_EMPTY || result.pdispVal == nullptr);
  // The taken name causes the exception, not the unknown variables: the next call also names an
  // unknown variable and succeeds, leaving the source empty.
  EXPECT_EQ(call(4, DISPATCH_METHOD, {COleVariant(u"Allocation 0"), COleVariant(u"x"), COleVariant(u"y")}, result),
            DISP_E_EXCEPTION);
  ASSERT_EQ(call(4, DISPATCH_METHOD, {COleVariant(u"New"), COleVariant(u"nothing"), COleVariant(u"")}, result), S_OK);
  CZuweisSW* pNew = m_list.FindByName(u"New");
  ASSERT_NE(pNew, nullptr);
  EXPECT_TRUE(pNew->GetSource().IsEmpty());
  // With this method a taken name is no error; the call succeeds and merely returns no object,
  // unlike method 4 above.
  EXPECT_EQ(call(5, DISPATCH_METHOD, {COleVariant(u"New"), COleVariant(1L), COleVariant(2L)}, result), S_OK);
  EXPECT_TRUE(result.vt == VT_EMPTY || result.pdispVal == nullptr);
  EXPECT_EQ(call(5, DISPATCH_METHOD, {COleVariant(u"Other"), COleVariant(1L), COleVariant(999L)}, result),
            DISP_E_EXCEPTION);
  // The failed call must not leave a half-made entry in the list.
  EXPECT_EQ(m_list.FindByName(u"Other"), nullptr);
  for (DISPID id : {7, 8}) {
    ASSERT_EQ(call(id, DISPATCH_METHOD, {COleVariant(u"x")}, result), S_OK);
    EXPECT_EQ(result.boolVal, VARIANT_FALSE);
  }
  ASSERT_EQ(call(6, DISPATCH_METHOD, {COleVariant(u"New")}, result), S_OK);
  EXPECT_EQ(result.boolVal, VARIANT_TRUE);
  EXPECT_EQ(m_list.GetCount(), 1);

  IDispatch* pEntry = m_list.GetAt(0)->GetIDispatch(FALSE);
  VariantClear(&result);
  ASSERT_EQ(variablen_test::Call(pEntry, 3, DISPATCH_PROPERTYGET, {}, &result), S_OK);
  EXPECT_EQ(CString(result.bstrVal), CString(u"Allocation 0"));
  VariantClear(&result);
  ASSERT_EQ(variablen_test::Call(pEntry, 6, DISPATCH_METHOD, {COleVariant(u"Nowhere"), COleVariant(1L)}, &result),
            S_OK);
  EXPECT_EQ(result.boolVal, VARIANT_FALSE);
}

}  // namespace

namespace {

// The project's connections, values delivered through them, and allocation 1 -> 2.
class ZuweisungLifeTest : public ZuweisungTest {
 protected:
  // The connection list is given to the project before the driver and the variables are added.
  // These variables go into m_verw, unlike those of Variable(), so the allocation's links can find
  // them by id.
  void SetUp() override {
    m_projekt->SetVerbindungsListe(m_pConnections);
    auto* pTrb = new CTrb(m_projekt.get(), u"EMU", u"Emu");
    pTrb->SetDriverId(1);
    m_verw.AddTrb(pTrb);
    for (DWORD dwId : {1u, 2u}) {
      auto* pVariable = new CVariableRT(m_projekt.get(), dwId, nullptr, 1, 0);
      m_verw.AddVariable(pVariable);
    }
  }
  // The list goes first because its evaluation holds connections in m_pConnections. The project
  // forgets the pointer before the delete, and deleting null does nothing when a test has already
  // deleted the connections.
  void TearDown() override {
    m_list.RemoveAll();
    m_projekt->SetVerbindungsListe(nullptr);
    delete m_pConnections;
  }
  CVariableRT* Var(DWORD dwId) const { return m_verw.FindVariableRT(dwId); }
  Bytes Allocation() {
    const Bytes entry = Lay().w(5).b(1).bytes(Link(1)).b(1).bytes(Link(2)).s(u"Copy").dw(3).b(0).w(0).w(0);
    return Lay().w(1).s(u"Copy").newClass("CZuweisSW").bytes(entry).w(2);
  }
  // The value enters through the connection list and not by a direct OnValueChanged, so it can
  // reach the table only over the connection it advised.
  void Deliver(DWORD dwId, double dValue) {
    auto* pValue = new WS(QV_TYPE_LREAL, dwId, nullptr, 0, dValue, 1);
    pValue->SetTimeSek(1000);
    SL values;
    values.AddTail(pValue);
    m_pConnections->DeliverValues(&values, TRUE);
  }

  CVerbindungsListe* m_pConnections = new CVerbindungsListe(m_projekt.get());
};

TEST_F(ZuweisungLifeTest, TheTableAdvisesItsSourcesAndIsStoppedBeforeRemoveAllOrReloadDeletesIt) {
  WriteAllocations(Allocation());
  EXPECT_TRUE(m_list.Reload());
  ASSERT_NE(m_list.GetEvaluation(), nullptr);
  // Reload has already built the evaluation, and a second one is refused while it exists.
  EXPECT_FALSE(m_list.CreateEvaluation());
  EXPECT_EQ(m_list.GetEvaluation()->GetItemCount(), 1u);
  // Only the source is advised: the allocation has no trigger, and a change of the target concerns
  // nobody.
  EXPECT_TRUE(m_list.GetEvaluation()->IsAdvised(Var(1)));
  EXPECT_FALSE(m_list.GetEvaluation()->IsAdvised(Var(2)));
  EXPECT_TRUE(Var(1)->HasConnections());
  Deliver(1, 5);

  // A reload builds a new table; the old one's connection has left the variable.
  EXPECT_TRUE(m_list.Reload());
  EXPECT_EQ(m_list.GetEvaluation()->GetItemCount(), 1u);
  Deliver(1, 6);
  m_list.RemoveAll();
  EXPECT_EQ(m_list.GetEvaluation(), nullptr);
  EXPECT_FALSE(Var(1)->HasConnections());
  // With the table deleted, this delivery would call into freed memory if its connection were
  // still on the variable.
  Deliver(1, 7);

  const Bytes full = Allocation();
  // The three bytes are the list's version word and one byte of the entry's last word.
  WriteAllocations(Bytes(full.begin(), full.end() - 3));
  EXPECT_FALSE(m_list.Reload());
  EXPECT_EQ(m_list.GetCount(), 0);
}

TEST_F(ZuweisungLifeTest, AConnectionListThatGoesFirstLeavesTheTableNothingToDelete) {
  WriteAllocations(Allocation());
  ASSERT_TRUE(m_list.Reload());
  // The member is set to null after the delete so that TearDown does not delete the list again.
  // StopEvaluation then has to cope with connections that are already gone.
  m_projekt->SetVerbindungsListe(nullptr);
  delete m_pConnections;
  m_pConnections = nullptr;
  m_list.StopEvaluation();
  m_list.RemoveAll();
  EXPECT_EQ(m_list.GetEvaluation(), nullptr);
}

}  // namespace

namespace {

// Keeps the network entry as it was until the project, made after it, has left its network.
struct NetworkEntryKeeper {
  ~NetworkEntryKeeper() {
    GetProjektModules().network = saved;
    projekt_test::g_net = projekt_test::NetState();
  }
  CNetworkEntry saved = GetProjektModules().network;
};

// The order of the bases does the work: the keeper is constructed first and destroyed last, so it
// saves the entry before the project exists and restores it after the project is gone.
class ZuweisungRoleTest : private NetworkEntryKeeper, public ZuweisungLifeTest {};

TEST_F(ZuweisungRoleTest, AloneAndAsServerTheTableCopiesTheStandbyOnlyBuildsItAndAClientNeither) {
  WriteAllocations(Allocation());
  // The counter belongs to the whole application and keeps growing, so the test compares
  // differences and not totals.
  const auto written = [] { return GetApplicationStatistik().GetStatistic(133); };
  struct Fall {
    const char* pszRole;
    int nRole;  // -1: no network
    size_t nItems;
    DWORD dwCopies;
  } faelle[] = {
      {"alone", -1, 1, 1},
      {"server", PROJEKT_ROLE_SERVER, 1, 1},
      {"standby", PROJEKT_ROLE_STANDBY, 1, 0},
      {"client", PROJEKT_ROLE_CLIENT, 0, 0},
  };
  // The row without a network must stay first: the network objects are created at the first row
  // with a role, and no later row removes them.
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(fall.pszRole);
    if (fall.nRole >= 0 && !m_projekt->HasNetwork()) {
      projekt_test::RecordNetwork();
      ASSERT_TRUE(m_projekt->CreateNetObjects(u"S1", u"", FALSE));
    }
    // The role has to be set before Reload, which builds the table for it: a client gets no items,
    // while a standby gets its item but copies nothing.
    if (fall.nRole >= 0) projekt_test::g_net.role = static_cast<WORD>(fall.nRole);
    ASSERT_TRUE(m_list.Reload());
    ASSERT_NE(m_list.GetEvaluation(), nullptr);
    EXPECT_EQ(m_list.GetEvaluation()->GetItemCount(), fall.nItems);
    SetValue(Var(1), 5);
    const DWORD dwBefore = written();
    m_list.GetEvaluation()->OnValueChanged(Var(1));
    EXPECT_EQ(written() - dwBefore, fall.dwCopies);
    // This runs after the difference was taken, so its own copies do not count there. It returns
    // TRUE only in the roles that copy.
    EXPECT_EQ(m_list.ReevaluateAll(), fall.dwCopies != 0 ? TRUE : FALSE);
  }
}

}  // namespace
