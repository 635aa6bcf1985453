/*
 * Drives the store of internal variables through first start, restart, reading of an image,
 * writes, advises and delivery, and then checks which variables come up advised because a matrix
 * watches them. Plant supplies the project and its variables. The store is built on that project
 * with RecordRoad as its delivery callback, and Initialisieren gives the variables their objects
 * before a test writes or advises. What gets delivered is read back through Road(), which the
 * steps share, so a test clears it before it counts the next deliveries.
 */
#include <gtest/gtest.h>

#include <thread>

#include "../../ReaMa/tests/TestMatrix.h"
#include "ArchiveBytes.h"
#include "SysMathTesting.h"
#include "platform/afx_time.h"
#include "qvtools/DrvCmdInit.h"
#include "vynor/Sy_Ma32/InternVarVerw.h"
#include "vynor/Sy_Ma32/SystemTreiber.h"

using namespace sysmath_test;

namespace {

// Allocates the write with new and hands it to the caller. The tests pass it straight to
// CDrvCmdPokeValue::Add and never delete it themselves.
WP* Write(DWORD channel, const QV_CVariant& value, DWORD command = 0, DWORD seconds = 0, WORD ms = 0) {
  auto* pWrite = new WP();
  pWrite->GetSetKanalNummer() = channel;
  pWrite->GetSetWert() = value;
  pWrite->GetSetCommand() = command;
  pWrite->SetTimeSek(seconds);
  pWrite->SetTimeMilliSek(ms);
  return pWrite;
}

QV_CVariant Num(double d) {
  QV_CVariant v;
  v = d;
  return v;
}

// Holds five variables that differ in the mode, the fourth argument of Intern: 0 takes the default
// value, 1 the configured one, 2 the saved one. The project lives in the fixture, so a test can
// destroy one store and build a second on the same project, as a restart does.
class InternVarRun : public testing::Test {
 protected:
  InternVarRun() {
    // The configured 9 differs from the default 2.5, so a result of 2.5 proves that mode 0 ignores
    // the configured number.
    m_plant.Intern(1, QV_TYPE_LREAL, true, 0, 9)->SetInitialValue(u"2.5");  // default value
    m_plant.Intern(2, QV_TYPE_LREAL, true, 1, 7);                         // configured initial number
    m_plant.Intern(3, QV_TYPE_STRING, true, 0, 0, u"unused");             // empty text
    m_plant.Intern(4, QV_TYPE_STRING, true, 1, 0, u"Hallo");              // configured text
    m_plant.Intern(5, QV_TYPE_LREAL, true, 2, 11);                        // remanent
  }
  // Advises every variable and forgets what that delivered.
  void AdviseAll(CInternVarVerw& verw) {
    // The first advise of a variable delivers its current value at once, so Road() has to be
    // emptied afterwards or a test would count these deliveries as its own.
    for (DWORD id = 1; id <= 5; ++id) verw.InternAdvise(static_cast<CVariableRT*>(m_plant.verw().GetVariableById(id)), true);
    Road().clear();
  }

  Plant m_plant;
};

TEST_F(InternVarRun, TheFirstStartGivesEveryVariableItsInitialValue) {
  CInternVarVerw verw(&m_plant.projekt(), &RecordRoad);
  EXPECT_EQ(verw.Initialisieren(), 1);
  struct Case {
    DWORD id;
    VARTYPE vt;
    double number;
    std::u16string text;
  } cases[] = {{1, VT_R8, 2.5, u""}, {2, VT_R8, 7, u""}, {3, VT_BSTR, 0, u""}, {4, VT_BSTR, 0, u"Hallo"},
               {5, VT_R8, 0, u""}};  // mode 2 without saved value: the default
  for (const Case& c : cases) {
    const CInternVarOb* pOb = verw.GetObjekt(c.id);
    ASSERT_NE(pOb, nullptr) << c.id;
    // The type is compared before the value because dblVal and bstrVal share storage in a variant;
    // reading the member that does not fit the type would give a meaningless result.
    EXPECT_EQ(pOb->m_value.vt, c.vt) << c.id;
    if (c.vt == VT_R8) {
      EXPECT_EQ(pOb->m_value.dblVal, c.number) << c.id;
    } else {
      EXPECT_EQ(std::u16string(pOb->m_value.bstrVal), c.text) << c.id;
    }
    EXPECT_EQ(pOb->m_ullStatus, 0x20000u) << c.id;
  }
  // Nothing is advised yet: nothing is delivered, and the pending entries drop off.
  verw.LiefereWerte();
  EXPECT_TRUE(Road().empty());
}

// The inner block stands for the first run: its end destroys the store and thereby saves. The
// second store must be built after that, or there would be no saved value to find.
TEST_F(InternVarRun, ARestartKeepsTheSavedValueOnlyInModeTwo) {
  {
    CInternVarVerw verw(&m_plant.projekt(), &RecordRoad);
    verw.Initialisieren();
    CDrvCmdPokeValue cmd;
    // Writes 101, 102 and 105 with the stamps 1600000001, 1600000002 and 1600000005. Command 0x100
    // makes the store keep the stamp that was sent.
    for (DWORD id : {1u, 2u, 5u}) cmd.Add(Write(id, Num(100 + id), 0x100, 1600000000 + id, 5));
    verw.Poke(cmd);
    // Status 0x1 differs from the 0x20000 of a fresh initial value, so the check after the restart
    // can tell a restored status from a new one.
    verw.GetObjekt(5)->SetStatus(0x1);
  }  // saves INTERNVAR.BIN
  // Added after the save, so the saved data has no entry for variable 9.
  m_plant.Intern(9, QV_TYPE_LREAL, true, 2, 0);
  CInternVarVerw verw(&m_plant.projekt(), &RecordRoad);
  verw.Initialisieren();
  // Variable 1 held 101 when the first store was destroyed; mode 0 goes back to the default all
  // the same.
  EXPECT_EQ(verw.GetObjekt(1)->m_value.dblVal, 2.5);
  EXPECT_EQ(verw.GetObjekt(1)->m_ullStatus, 0x20000u);
  EXPECT_EQ(verw.GetObjekt(2)->m_value.dblVal, 7.0);
  EXPECT_EQ(verw.GetObjekt(5)->m_value.dblVal, 105.0);
  EXPECT_EQ(verw.GetObjekt(5)->m_ullStatus, 0x1u);
  EXPECT_EQ(verw.GetObjekt(5)->m_dwSeconds, 1600000005u);
  // A new remanent variable without saved value takes its initial value.
  EXPECT_EQ(verw.GetObjekt(9)->m_value.dblVal, 0.0);
}

TEST_F(InternVarRun, ObjectsOfVariablesThatAreGoneAreDropped) {
  // An image holding variable 8, which belongs to the system driver, and variable 99, which
  // does not exist.
  CInternVarMap map;
  map[8] = new CInternVarOb(8);
  map[99] = new CInternVarOb(99);
  const Bytes image = Stored([&map](CArchive& ar) { SerializeInternVarMap(ar, map); });
  // The image already holds the serialized bytes, so the objects made with new above can be
  // released before it is read.
  DeleteInternVarObjects(map);
  m_plant.System(8, 3, QV_TYPE_STRING);
  CInternVarVerw verw(&m_plant.projekt(), &RecordRoad);
  Loaded(image, [&verw](CArchive& ar) { verw.LeseAbbild(ar, 0); });
  // The object is there after reading, which shows that it is Initialisieren, not LeseAbbild, that
  // drops it.
  ASSERT_NE(verw.GetObjekt(8), nullptr);
  verw.Initialisieren();
  EXPECT_EQ(verw.GetObjekt(8), nullptr);
  EXPECT_EQ(verw.GetObjekt(99), nullptr);
  // The image had no entry for variable 1, so its object comes from Initialisieren.
  EXPECT_NE(verw.GetObjekt(1), nullptr);
}

TEST_F(InternVarRun, WritesAndAdvisesDeliverAsTheDriverWould) {
  // The zone is set before the clock because CTime takes its fields as local time: 10:00 in Berlin
  // summer time is 08:00 UTC.
  ZoneScope zone("Europe/Berlin");
  ClockScope clock(CTime(2026, 6, 1, 10, 0, 0).GetTime());  // summer time: bit 30 clear
  CInternVarVerw verw(&m_plant.projekt(), &RecordRoad);
  verw.Initialisieren();
  CVariableRT* pFirst = static_cast<CVariableRT*>(m_plant.verw().GetVariableById(1));
  verw.LiefereWerte();  // the main thread's timer: the unadvised initial values drop off

  // The first advise delivers at once; the second delivers nothing.
  EXPECT_TRUE(verw.InternAdvise(pFirst, true));
  ASSERT_EQ(Road().size(), 1u);
  EXPECT_EQ(Road()[0].dValue, 2.5);
  EXPECT_EQ(Road()[0].ullStatus, 0x20000u);  // acting server: bit 29 cleared; summer: bit 30 clear
  // Kept for the comparison after the writes, which expects variable 1 to carry another telegram
  // number by then.
  const WORD telegram = Road()[0].wTelegram;
  Road().clear();
  EXPECT_FALSE(verw.InternAdvise(pFirst, true));
  verw.LiefereWerte();
  EXPECT_TRUE(Road().empty());
  AdviseAll(verw);

  // The rows run in order on one store, so each builds on the last: the second 3 is not delivered
  // because the value is unchanged, while 4 is. That 4 also carries a stamp, but without command
  // 0x100 the time of delivery is used. An unknown channel and an empty value deliver nothing.
  struct Case {
    DWORD channel;
    QV_CVariant value;
    DWORD command, seconds;
    bool delivered;
    DWORD stamp;  // 0: the time of delivery
  } cases[] = {
      {1, Num(3), 0x100, 1500000000, true, 1500000000}, {1, Num(3), 0, 0, false, 0},
      {1, Num(4), 0, 1500000000, true, 0},              {77, Num(5), 0, 0, false, 0},
      {2, QV_CVariant(), 0, 0, false, 0},
  };
  const auto now = static_cast<DWORD>(CTime::GetCurrentTime().GetTime());
  for (const Case& c : cases) {
    CDrvCmdPokeValue cmd;
    // Preset to a failure so that ERR_OK below proves Poke set the result, even for channel 77,
    // which does not exist.
    cmd.SetResult(CCmdDrv::ERR_FAILED);
    cmd.Add(Write(c.channel, c.value, c.command, c.seconds, 9));
    EXPECT_EQ(verw.Poke(cmd), 1);
    EXPECT_EQ(cmd.GetResult(), CCmdDrv::ERR_OK);
    verw.LiefereWerte();
    ASSERT_EQ(Road().size(), c.delivered ? 1u : 0u) << c.channel;
    if (c.delivered) {
      const DWORD expected = c.stamp ? c.stamp : now;
      // A stamp that was sent must come back exactly; a time of delivery may lie up to 60 s from
      // the time taken before the loop.
      EXPECT_NEAR(Road()[0].dwSeconds, expected, c.stamp ? 0 : 60);
    }
    Road().clear();
  }
  EXPECT_NE(verw.GetObjekt(1)->m_wTelegram, telegram);
  // The status is not changed by a write; SetzeWert sets it and queues advised variables.
  const DWORD dwStatus = 0x10;
  const QV_CVariant text = [] {
    QV_CVariant v;
    v = CString(u"neu");
    return v;
  }();
  // SetzeWert reports 1 for a known variable and 0 for an unknown one. Variable 4 was advised by
  // AdviseAll, so its new text is queued for the next LiefereWerte.
  EXPECT_EQ(verw.SetzeWert(4, &text, &dwStatus), 1);
  EXPECT_EQ(verw.SetzeWert(77, &text, nullptr), 0);
  verw.LiefereWerte();
  ASSERT_EQ(Road().size(), 1u);
  EXPECT_EQ(Road()[0].text, u"neu");
  EXPECT_EQ(Road()[0].ullStatus, 0x10u);
}

TEST_F(InternVarRun, WritesFromAnotherThreadWaitForTheMainThread) {
  CInternVarVerw verw(&m_plant.projekt(), &RecordRoad);
  verw.Initialisieren();
  AdviseAll(verw);
  // Pokes 1 to 200 into variable 2 while the main thread delivers. How many intermediate values
  // get recorded depends on the timing, so the test checks just the last one.
  std::thread writer([&verw] {
    for (int i = 1; i <= 200; ++i) {
      CDrvCmdPokeValue cmd;
      cmd.Add(Write(2, Num(i)));
      verw.Poke(cmd);
    }
  });
  for (int i = 0; i < 50; ++i) verw.LiefereWerte();
  writer.join();
  // Runs after the join, when the value 200 has certainly been written; the loop above may have
  // ended before the writer did.
  verw.LiefereWerte();
  ASSERT_FALSE(Road().empty());
  EXPECT_EQ(Road().back().dValue, 200.0);
  EXPECT_EQ(verw.GetObjekt(2)->m_value.dblVal, 200.0);
}

}  // namespace

namespace {

TEST(SysMathMatrix, LocalVariablesThatAMatrixWatchesAreAdvisedFromTheStart) {
  // The factory makes the plant use a MatrixVarVerw as its variable manager, which is what makes
  // the static_cast on the next line valid.
  Plant plant("", [](CProjekt* pProjekt) -> CVarVerw* { return new reama_test::MatrixVarVerw(pProjekt); });
  auto& verw = static_cast<reama_test::MatrixVarVerw&>(plant.verw());
  verw.Add(5, 1, MATRIX_OPTION_BIT4);
  verw.Add(6, 1, MATRIX_OPTION_BIT0);
  // Ties a variable to the matrix whose number is given and returns it, so the table below can
  // create and mark a variable in one expression.
  const auto watch = [](CVariableRT* pVariable, DWORD dwRema) {
    pVariable->SetFlag(VARPAR_IS_REMA_ACTIV, TRUE);
    pVariable->SetRema(dwRema);
    return pVariable;
  };
  struct Case {
    CVariableRT* pVariable;
    bool advised;
  } cases[] = {
      {watch(plant.System(1, 3, QV_TYPE_STRING), 5), true},   // local, option 0x10
      {watch(plant.System(2, 3, QV_TYPE_STRING), 6), false},  // the matrix does not ask
      {watch(plant.System(3, 47, QV_TYPE_UDINT), 5), false},  // not local
      {plant.System(4, 3, QV_TYPE_STRING), false},            // no matrix
      {watch(plant.Intern(5, QV_TYPE_LREAL, true, 0, 0), 5), true},
      {watch(plant.Intern(6, QV_TYPE_LREAL, false, 0, 0), 5), false},
  };
  // The variables exist and are marked before either driver is initialised. The test never calls
  // InternAdvise, so the advised flag can only come from the two Initialisieren calls.
  CSystemTreiber treiber(&plant.projekt(), &RecordRoad);
  treiber.Initialisieren();
  CInternVarVerw intern(&plant.projekt(), &RecordRoad);
  intern.Initialisieren();
  for (const Case& c : cases)
    EXPECT_EQ((c.pVariable->GetRunFlags() & VARRT_ADVISED) != 0, c.advised) << c.pVariable->GetId();
}

}  // namespace
