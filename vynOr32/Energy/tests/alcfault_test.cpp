// The line colouring's fault processing: indicators evaluated from their inputs, time-outs and
// acknowledgements, and the ground-fault and short-circuit areas of small nets worked out by
// hand. Time comes from the engine's tick source, set by the tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ALCTesting.h"
#include "vynor/Energy/ALCEngine.h"
#include "vynor/Energy/ALCSettings.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Treiber/Verbindung.h"

namespace {

using alc_test::kClosed;
using alc_test::kNone;
using alc_test::kOpen;
using alc_test::kUndefined;
using alc_test::SetValue;
using alc_test::States;

// The inputs of the first indicator (ground fault and short circuit) and of a second one.
constexpr DWORD kTrg = 31, kFwd = 32, kRev = 33, kDisp = 34;
// The ids only name variables; the link an id is put into decides its role. The short-circuit area
// test below uses kTrg, kFwd and kTrg2 as short-circuit inputs.
constexpr DWORD kShortTrg = 35, kShortFwd = 36, kShortRev = 37, kShortDisp = 38;
constexpr DWORD kTrg2 = 40, kFwd2 = 41, kRev2 = 42, kDisp2 = 43;
// SetUp() creates a variable for each id listed here. Input() dereferences what the lookup returns
// without a check, so an id that a test delivers must be in this list.
constexpr DWORD kInputs[] = {kTrg, kFwd, kRev, kDisp, kShortTrg, kShortFwd, kShortRev, kShortDisp,
                             kTrg2, kFwd2, kRev2, kDisp2};

// The display values: forward, reverse, undetermined.
constexpr DWORD kF = 1, kR = 2, kFR = 3, kU = 4;

// One call of the display writer. The default comparison lets a test compare the whole sequence of
// writes, order included, with a literal list.
struct Written {
  DWORD dwVariable;
  double dValue;
  bool operator==(const Written&) const = default;
};

// Fixture for nets with fault indicators. Ground() and Short() link inputs to an edge, Deliver()
// plays the fault connection, and the engine's clock and display output are replaced by Tick() and
// Write(). Two clocks are in play: s_dwTick in milliseconds drives the time-out, the time stamp of
// a value in seconds drives the trigger filter.
class ALCFaultTest : public alc_test::ALCNetTest {
 protected:
  // Static because the engine is given plain function pointers, which carry no fixture object. The
  // values therefore outlive a test, and SetUp() must reset them.
  static inline DWORD s_dwTick = 0;
  static inline std::vector<Written> s_written;
  static DWORD Tick() { return s_dwTick; }
  // Stands in for the real output: checks the mode and the text, then records the variable's id
  // and the value. Nothing reaches the display variable itself, so tests look at s_written.
  static BYTE Write(WORD wMode, CVariableRT* pVariable, double dValue, LPCWSTR pszText) {
    EXPECT_EQ(wMode, 1);
    EXPECT_EQ(std::u16string(pszText), u"");
    s_written.push_back({pVariable->GetId(), dValue});
    return 1;
  }

  void SetUp() override {
    ALCNetTest::SetUp();
    s_dwTick = 0xFFFFFC00;  // the time-out also holds across the tick count's wrap
    s_written.clear();
    engine.SetTickSource(&Tick);
    engine.SetDisplayWriter(&Write);
    // With every input at 0 at the start, the first 1 delivered by a test is a rising edge.
    for (DWORD dwId : kInputs) SetValue(Variable(dwId, u"I", u""), 0.0);
  }

  CProjektVariable Link(DWORD dwId) { return CProjektVariable(plant.get(), dwId, nullptr); }
  // kNone becomes a default-constructed link, which is how an indicator without that input or
  // display is expressed.
  CProjektVariable OptionalLink(DWORD dwId) { return dwId == kNone ? CProjektVariable() : Link(dwId); }
  // A ground-fault indicator on the edge with the links given (kNone: not linked).
  CALCEdge& Ground(CALCEdge& edge, LONG nType, DWORD dwTrg, DWORD dwFwd, DWORD dwRev, DWORD dwDisp = kNone) {
    // Only the configuration of the edge changes here. Tests with a display link call this before
    // Colour(), and the returned reference is the edge passed in, so the call can wrap Switch().
    edge.m_nGroundFaultType = nType;
    edge.m_groundFaultVarTrg = OptionalLink(dwTrg);
    edge.m_groundFaultVarFwd = OptionalLink(dwFwd);
    edge.m_groundFaultVarRev = OptionalLink(dwRev);
    edge.m_groundFaultVarDisp = OptionalLink(dwDisp);
    return edge;
  }
  CALCEdge& Short(CALCEdge& edge, LONG nType, DWORD dwTrg, DWORD dwFwd, DWORD dwRev, DWORD dwDisp = kNone) {
    edge.m_nShortFaultType = nType;
    edge.m_shortFaultVarTrg = OptionalLink(dwTrg);
    edge.m_shortFaultVarFwd = OptionalLink(dwFwd);
    edge.m_shortFaultVarRev = OptionalLink(dwRev);
    edge.m_shortFaultVarDisp = OptionalLink(dwDisp);
    return edge;
  }
  CVariableRT& Input(DWORD dwId) { return *static_cast<CVariableRT*>(plant->GetVarVerw()->GetVariableById(dwId)); }
  // A new value of an indicator input, as the fault connection hands it to the engine.
  void Deliver(DWORD dwId, double dValue, DWORD dwTime = 1000) {
    // The value must be in the variable before the engine is told, because OnFaultValue() receives
    // only the variable and no value. The default time of 1000 is the same for all calls, so a
    // second rise of a ground-fault trigger needs a later time to get past the 2 s filter.
    SetValue(Input(dwId), dValue, 0, dwTime);
    engine.OnFaultValue(&Input(dwId));
  }
  void Recolour() {
    // Marking the engine dirty forces a pass even when no input has changed; otherwise Recolour()
    // returns false when nothing is due.
    engine.SetDirty();
    ASSERT_TRUE(engine.Recolour());
  }
};

// One input's new value and the display value the indicator shows afterwards.
struct Step {
  DWORD dwInput;
  double dValue;
  // Time stamp of the value in seconds, independent of s_dwTick.
  DWORD dwTime;
  // 0 means that the indicator shows nothing, either because no trigger came or because the
  // evaluation is still waiting.
  DWORD dwDisplay;
};

struct IndicatorCase {
  const char* pszName;
  bool bShort;
  LONG nType;
  // kNone leaves the input unlinked.
  DWORD dwTrg, dwFwd, dwRev;
  std::vector<Step> steps;
};

}  // namespace

// An advancing type reads the directions when the trigger rises; a lagging type waits for a
// direction that rises after it. A ground fault with neither direction shows kFR and one with both
// shows kU, while a short circuit with both keeps the direction it had. The tick stands still
// here, so no time-out can resolve a waiting trigger.
TEST_F(ALCFaultTest, IndicatorsTakeTheirDirectionFromTheirInputsByType) {
  // In the 2 s case the rise at 1000 gives kFR. The rise at 1002 is ignored although forward is
  // set by then, so kFR stays; the rise at 1005 is evaluated and gives kF. The last short-circuit
  // case rises again after only 1 s, at 1001, and is evaluated all the same.
  const IndicatorCase cases[] = {
      {"advancing ground fault, forward before the trigger", false, tpALCGroundFaultTypeTransAdv, kTrg, kFwd, kRev,
       {{kFwd, 1, 1000, 0}, {kTrg, 1, 1000, kF}}},
      {"advancing ground fault, reverse", false, tpALCGroundFaultTypePermAdv, kTrg, kFwd, kRev,
       {{kRev, 1, 1000, 0}, {kTrg, 1, 1000, kR}}},
      {"advancing ground fault, neither input", false, tpALCGroundFaultTypeTransAdv, kTrg, kFwd, kRev,
       {{kTrg, 1, 1000, kFR}}},
      {"advancing ground fault, both inputs", false, tpALCGroundFaultTypeTransAdv, kTrg, kFwd, kRev,
       {{kFwd, 1, 1000, 0}, {kRev, 1, 1000, 0}, {kTrg, 1, 1000, kU}}},
      {"lagging ground fault, the input after the trigger", false, tpALCGroundFaultTypeTransLag, kTrg, kFwd, kRev,
       {{kTrg, 1, 1000, 0}, {kRev, 1, 1000, kR}}},
      {"lagging ground fault, an input going back completes nothing", false, tpALCGroundFaultTypePermLag, kTrg, kFwd,
       kRev, {{kFwd, 1, 1000, 0}, {kTrg, 1, 1000, 0}, {kFwd, 0, 1000, 0}, {kFwd, 1, 1000, kF}}},
      {"ground fault without direction inputs: the trigger decides", false, tpALCGroundFaultTypeTransLag, kTrg, kNone,
       kNone, {{kTrg, 1, 1000, kFR}}},
      {"ground fault without trigger: an input triggers", false, tpALCGroundFaultTypeTransAdv, kNone, kFwd, kRev,
       {{kFwd, 1, 1000, kF}}},
      {"a rising trigger within 2 s of the previous one starts no evaluation", false, tpALCGroundFaultTypePermAdv,
       kTrg, kFwd, kRev,
       {{kTrg, 1, 1000, kFR},
        {kTrg, 0, 1001, kFR},
        {kFwd, 1, 1001, kFR},
        {kTrg, 1, 1002, kFR},
        {kTrg, 0, 1002, kFR},
        {kTrg, 1, 1005, kF}}},
      {"advancing short circuit, forward", true, tpALCShortFaultTypePermAdv, kShortTrg, kShortFwd, kShortRev,
       {{kShortFwd, 1, 1000, 0}, {kShortTrg, 1, 1000, kF}}},
      {"lagging short circuit, reverse after the trigger", true, tpALCShortFaultTypePermLag, kShortTrg, kShortFwd,
       kShortRev, {{kShortTrg, 1, 1000, 0}, {kShortRev, 1, 1000, kR}}},
      {"short circuit, both inputs leave the direction", true, tpALCShortFaultTypePermAdv, kShortTrg, kShortFwd,
       kShortRev,
       {{kShortFwd, 1, 1000, 0}, {kShortTrg, 1, 1000, kF}, {kShortTrg, 0, 1000, kF}, {kShortRev, 1, 1000, kF},
        {kShortTrg, 1, 1000, kF}}},
      {"short circuits are not filtered", true, tpALCShortFaultTypePermAdv, kShortTrg, kShortFwd, kShortRev,
       {{kShortTrg, 1, 1000, kFR}, {kShortTrg, 0, 1000, kFR}, {kShortFwd, 1, 1000, kFR}, {kShortTrg, 1, 1001, kF}}},
  };
  Node(1);
  Node(2);
  CALCEdge& edge = Switch(1, 2, kClosed);
  // The index is built once, before any input is linked. The cases relink the edge without
  // rebuilding it, so the test relies on the engine finding an indicator through the edge's
  // current links.
  engine.BuildIndex();
  for (const IndicatorCase& c : cases) {
    edge.Assign(CALCEdge());  // no configuration, no fault state
    // Assigning an empty edge also overwrites its type, so the switch type has to be set again.
    edge.m_nType = tpALCTypeSwitch;
    if (c.bShort)
      Short(edge, c.nType, c.dwTrg, c.dwFwd, c.dwRev);
    else
      Ground(edge, c.nType, c.dwTrg, c.dwFwd, c.dwRev);
    // Resets the variables without telling the engine. Going through Deliver() would run the
    // indicator logic and could leave state behind before the first step.
    for (DWORD dwId : kInputs) SetValue(Input(dwId), 0.0);
    for (size_t i = 0; i < c.steps.size(); ++i) {
      const Step& step = c.steps[i];
      Deliver(step.dwInput, step.dValue, step.dwTime);
      const CALCFaultIndication& fault = c.bShort ? edge.GetShortFault() : edge.GetGroundFault();
      // Checked after every step, so a direction that appears too early fails as well as one that
      // never comes.
      EXPECT_EQ(fault.GetDisplayValue(), step.dwDisplay) << c.pszName << ", step " << i;
    }
  }
}

// Both indicators are lagging, so each trigger waits for a direction. They start 1000 ms apart to
// show that each has its own deadline.
TEST_F(ALCFaultTest, ATriggerWhoseDirectionNeverComesIsResolvedAfter2000msAsBothDirections) {
  Node(1);
  Node(2);
  CALCEdge& edge = Ground(Switch(1, 2, kClosed), tpALCGroundFaultTypePermLag, kTrg, kFwd, kRev, kDisp);
  Short(edge, tpALCShortFaultTypePermLag, kShortTrg, kShortFwd, kShortRev, kShortDisp);
  Colour();
  Deliver(kTrg, 1);
  s_dwTick += 1000;
  Deliver(kShortTrg, 1);
  EXPECT_TRUE(edge.GetGroundFault().m_bPending);
  // A waiting trigger writes nothing; the display is written only once the indication is
  // evaluated.
  EXPECT_TRUE(s_written.empty());
  s_dwTick += 999;
  // 1999 ms after the ground-fault trigger nothing is due and nothing is dirty, so no pass takes
  // place.
  EXPECT_FALSE(engine.Recolour());
  EXPECT_TRUE(edge.GetGroundFault().m_bPending);
  // The tick started 1024 ms before the wrap, so it now reads 976. The unsigned difference 976 -
  // 0xFFFFFC00 is still 2000, whereas comparing against a computed end time would go wrong at the
  // wrap.
  s_dwTick += 1;  // 2000 ms after the ground-fault trigger: evaluated and recoloured at once
  EXPECT_TRUE(engine.Recolour());
  EXPECT_EQ(edge.GetGroundFault().GetDisplayValue(), kFR);
  // The short-circuit trigger is only 1000 ms old at this point and keeps waiting.
  EXPECT_EQ(edge.GetShortFault().GetDisplayValue(), 0u);
  s_dwTick += 1000;
  EXPECT_TRUE(engine.Recolour());
  EXPECT_EQ(edge.GetShortFault().GetDisplayValue(), kFR);
  EXPECT_FALSE(edge.GetShortFault().m_bPending);
  // Each change writes both displays.
  EXPECT_EQ(s_written, (std::vector<Written>{{kDisp, 3}, {kShortDisp, 0}, {kDisp, 3}, {kShortDisp, 3}}));
  s_dwTick += 5000;
  EXPECT_FALSE(engine.Recolour());  // nothing pending any more
}

// An acknowledgement that meets a set trigger is remembered per indicator and carried out when
// that trigger falls. One that meets a clear trigger acts at once.
TEST_F(ALCFaultTest, AnAcknowledgementWhileTheTriggerIsSetWaitsUntilItClears) {
  Node(1);
  Node(2);
  Node(3);
  CALCEdge& first = Ground(Switch(1, 2, kClosed), tpALCGroundFaultTypeTransAdv, kTrg, kFwd, kRev, kDisp);
  CALCEdge& second = Ground(Switch(2, 3, kClosed), tpALCGroundFaultTypeTransAdv, kTrg2, kFwd2, kRev2, kDisp2);
  Colour();
  Deliver(kTrg, 1);
  Deliver(kTrg2, 1);
  ASSERT_EQ(first.GetGroundFault().GetDisplayValue(), kFR);
  ASSERT_EQ(second.GetGroundFault().GetDisplayValue(), kFR);
  // Clears the dirty mark left by the two triggers, so that the IsDirty() checks below see only
  // what the acknowledgements cause.
  ASSERT_TRUE(engine.Recolour());
  s_written.clear();

  // Short circuits only: the ground faults stay. An empty link concerns every edge; the
  // triggers are still set, so the indications wait.
  engine.AckFaults(FALSE, TRUE, CProjektVariable());
  // The first flag selects ground faults, the second short circuits.
  engine.AckFaults(TRUE, FALSE, CProjektVariable());
  EXPECT_FALSE(engine.IsDirty());
  EXPECT_EQ(first.GetGroundFault().GetDisplayValue(), kFR);
  // The falling trigger carries out the waiting acknowledgement for this edge alone; the second
  // edge's trigger is still set.
  Deliver(kTrg, 0);
  EXPECT_EQ(first.GetGroundFault().GetDisplayValue(), 0u);
  EXPECT_EQ(second.GetGroundFault().GetDisplayValue(), kFR);
  EXPECT_TRUE(engine.IsDirty());
  Deliver(kTrg2, 0);
  EXPECT_EQ(second.GetGroundFault().GetDisplayValue(), 0u);
  EXPECT_EQ(s_written, (std::vector<Written>{{kDisp, 0}, {kDisp2, 0}}));

  // With the trigger clear an acknowledgement clears at once, and only the edges of its input.
  Deliver(kTrg, 1, 2000);
  // Time 2000 is far beyond the 2 s filter. With the default time of 1000 these rises would count
  // as repeats of the first ones and start no evaluation.
  Deliver(kTrg2, 1, 2000);
  Deliver(kTrg, 0, 2000);
  // No acknowledgement is waiting now, so a falling trigger leaves the indication standing.
  Deliver(kTrg2, 0, 2000);
  ASSERT_TRUE(engine.Recolour());
  // A direction input identifies the indicator just as its trigger does.
  engine.AckFaults(TRUE, FALSE, Link(kFwd));
  EXPECT_EQ(first.GetGroundFault().GetDisplayValue(), 0u);
  EXPECT_EQ(second.GetGroundFault().GetDisplayValue(), kFR);
  EXPECT_TRUE(engine.IsDirty());
  engine.AckFaults(TRUE, FALSE, Link(kShortTrg));  // an input of no ground-fault indicator
  EXPECT_EQ(second.GetGroundFault().GetDisplayValue(), kFR);
}

// The net is 1-2-3-4 with a branch 2-5, fed at node 1; the indicators sit on 1-2 and 2-3. In the
// expected states 10 is the feeding source and 1 the ground fault.
TEST_F(ALCFaultTest, InPartModeTheSectionBehindTheLastIndicatorPointingToItLatchesTheGroundFault) {
  for (DWORD dwId = 1; dwId <= 5; ++dwId) Node(dwId);
  Feeder(1, 10);
  Ground(Switch(1, 2, kClosed), tpALCGroundFaultTypeTransAdv, kTrg, kFwd, kRev);
  Switch(2, 5, kClosed);
  Ground(Switch(2, 3, kClosed), tpALCGroundFaultTypeTransAdv, kTrg2, kFwd2, kRev2);
  Switch(3, 4, kClosed);
  Colour();
  EXPECT_EQ(LineStates(), (States{{1, {10}}, {2, {10}}, {3, {10}}, {4, {10}}, {5, {10}}}));

  // The first indicator points forward, the second shows nothing: the area is node 2 and what
  // lies behind it up to the second indicator.
  Deliver(kFwd, 1);
  Deliver(kTrg, 1);
  ASSERT_TRUE(engine.Recolour());
  EXPECT_EQ(LineStates(), (States{{1, {10}}, {2, {1, 10}}, {3, {10}}, {4, {10}}, {5, {1, 10}}}));
  COLORREF colour = 0;
  // Node 2 carries both state 1 and state 10; the ground fault must win over the source's colour.
  ASSERT_TRUE(engine.GetNodeColour(NodeById(2), colour, FALSE));
  EXPECT_EQ(colour, 0xFF00u);  // GROUND FAULT's green

  // The second indicator points further: the area moves behind it, and the fed nodes left
  // behind lose their latch.
  Deliver(kFwd2, 1);
  Deliver(kTrg2, 1);
  ASSERT_TRUE(engine.Recolour());
  EXPECT_EQ(LineStates(), (States{{1, {10}}, {2, {10}}, {3, {1, 10}}, {4, {1, 10}}, {5, {10}}}));
  // The latch survives recolourings.
  Recolour();
  EXPECT_TRUE(NodeById(4)->m_bGroundFaultLatched);
}

// Unlike part mode, neither the direction shown nor a silent indicator limits the area: node 1
// before the first indicator and nodes 3 and 4 behind the second belong to it.
TEST_F(ALCFaultTest, InFullModeEverythingConnectedToAnIndicatingSwitchUpToATransformerIsTheArea) {
  for (DWORD dwId = 1; dwId <= 8; ++dwId) Node(dwId);
  Feeder(1, 10);
  Ground(Switch(1, 2, kClosed), tpALCGroundFaultTypeTransAdv, kTrg, kFwd, kRev);
  Switch(2, 5, kClosed);
  Ground(Switch(2, 3, kClosed), tpALCGroundFaultTypeTransAdv, kTrg2, kFwd2, kRev2);
  Switch(3, 4, kClosed);
  // The transformer supplies node 6 with source 11 and ends the area, so node 6 stays free of
  // state 1.
  Edge(tpALCTypeTrafo, 4, 6, kNone, 11);
  Switch(5, 7, kOpen);
  // The undefined switch still conducts the area: node 8 gets state 0 for the undefined position
  // and 1 for the fault, while node 7 behind the open switch gets nothing.
  Switch(3, 8, kUndefined);
  engine.SetGroundFaultMode(tpALCGroundFaultModeFull);
  EXPECT_EQ(engine.GetGroundFaultMode(), tpALCGroundFaultModeFull);
  Colour();
  Deliver(kFwd, 1);
  Deliver(kTrg, 1);
  ASSERT_TRUE(engine.Recolour());
  EXPECT_EQ(LineStates(), (States{{1, {1, 10}},
                                  {2, {1, 10}},
                                  {3, {1, 10}},
                                  {4, {1, 10}},
                                  {5, {1, 10}},
                                  {6, {11}},
                                  {7, {}},
                                  {8, {0, 1}}}));

  // Back to part mode: every latch is cleared, node 8 (fed by no project source) included, and
  // the area is bounded by the second indicator again.
  engine.SetGroundFaultMode(tpALCGroundFaultModePart);
  EXPECT_TRUE(engine.IsDirty());
  // No input is delivered again; the new area comes from the indication that is still standing.
  ASSERT_TRUE(engine.Recolour());
  EXPECT_EQ(LineStates(), (States{{1, {10}},
                                  {2, {1, 10}},
                                  {3, {10}},
                                  {4, {10}},
                                  {5, {1, 10}},
                                  {6, {11}},
                                  {7, {}},
                                  {8, {0}}}));
}

// During the search a transient indicator ignores its trigger and a permanent one still works, but
// the area it yields is not latched.
TEST_F(ALCFaultTest, TheEarthFaultSearchHoldsTransientIndicatorsAndLatchesAndItsEndRecolours) {
  for (DWORD dwId = 1; dwId <= 3; ++dwId) Node(dwId);
  Feeder(1, 10);
  CALCEdge& transient = Ground(Switch(1, 2, kClosed), tpALCGroundFaultTypeTransAdv, kTrg, kFwd, kRev);
  CALCEdge& permanent = Ground(Switch(2, 3, kClosed), tpALCGroundFaultTypePermAdv, kTrg2, kFwd2, kRev2);
  Colour();
  engine.StartEarthFaultSearch();
  EXPECT_TRUE(engine.IsEarthFaultSearchActive());
  EXPECT_TRUE(transient.IsSearchSuppressed());
  EXPECT_FALSE(permanent.IsSearchSuppressed());
  Deliver(kFwd, 1);
  Deliver(kTrg, 1);
  EXPECT_EQ(transient.GetGroundFault().GetDisplayValue(), 0u);
  // Not pending means the trigger is dropped rather than postponed, so no time-out can bring it
  // back later.
  EXPECT_FALSE(transient.GetGroundFault().m_bPending);
  Deliver(kFwd2, 1);
  Deliver(kTrg2, 1);
  EXPECT_EQ(permanent.GetGroundFault().GetDisplayValue(), kF);
  ASSERT_TRUE(engine.Recolour());
  // The area is worked out during the search too; only the latch, and with it state 1, is held
  // back.
  EXPECT_TRUE(NodeById(3)->m_bInGroundFaultArea);
  EXPECT_EQ(LineStates(), (States{{1, {10}}, {2, {10}}, {3, {10}}}));  // no latch while searching

  engine.StopEarthFaultSearch();
  EXPECT_FALSE(engine.IsEarthFaultSearchActive());
  EXPECT_FALSE(transient.IsSearchSuppressed());
  EXPECT_TRUE(engine.IsDirty());
  ASSERT_TRUE(engine.Recolour());
  // The permanent indication is still standing, so the first pass after the search latches node 3.
  EXPECT_EQ(LineStates(), (States{{1, {10}}, {2, {10}}, {3, {1, 10}}}));
}

// State 2 is the short circuit. Unlike a ground fault in part mode, the area does not move on to
// the last indicator: nodes 2 and 3 stay in it although the indicator on 3-6 points further.
TEST_F(ALCFaultTest, AShortCircuitIsBehindTheIndicatorsPointingToItUpToTheNextIndicator) {
  for (DWORD dwId = 1; dwId <= 6; ++dwId) Node(dwId);
  Feeder(1, 10);
  Short(Switch(1, 2, kClosed), tpALCShortFaultTypePermAdv, kShortTrg, kShortFwd, kShortRev, kShortDisp);
  Switch(2, 3, kClosed);
  // This indicator is never triggered, yet its presence ends the area before node 4.
  Short(Switch(3, 4, kClosed), tpALCShortFaultTypePermAdv, kTrg2, kNone, kNone);
  Switch(4, 5, kOpen);
  // An open switch that shows a short-circuit direction passes it.
  Short(Switch(3, 6, kOpen), tpALCShortFaultTypePermAdv, kTrg, kFwd, kNone);
  Colour();
  Deliver(kShortFwd, 1);
  Deliver(kShortTrg, 1);
  Deliver(kFwd, 1);
  Deliver(kTrg, 1);
  ASSERT_TRUE(engine.Recolour());
  EXPECT_EQ(LineStates(), (States{{1, {10}}, {2, {2, 10}}, {3, {2, 10}}, {4, {10}}, {5, {}}, {6, {2}}}));
  COLORREF colour = 0;
  ASSERT_TRUE(engine.GetNodeColour(NodeById(2), colour, FALSE));
  EXPECT_EQ(colour, 0xFFu);  // SHORT FAULT's red

  // The first indication acknowledged: its fed nodes lose the latch; the dead node 6 keeps its
  // latch even after its own indication is acknowledged, until a project source feeds it.
  Deliver(kShortTrg, 0);
  // The trigger has already fallen, so this acknowledgement acts at once. Below the order is
  // reversed: the acknowledgement waits for kTrg to fall.
  engine.AckFaults(FALSE, TRUE, Link(kShortTrg));
  ASSERT_TRUE(engine.Recolour());
  EXPECT_EQ(LineStates(), (States{{1, {10}}, {2, {10}}, {3, {10}}, {4, {10}}, {5, {}}, {6, {2}}}));
  engine.AckFaults(FALSE, TRUE, CProjektVariable());
  Deliver(kTrg, 0);
  ASSERT_TRUE(engine.Recolour());
  EXPECT_EQ(LineStates(), (States{{1, {10}}, {2, {10}}, {3, {10}}, {4, {10}}, {5, {}}, {6, {2}}}));
  // Only the first indicator has a display linked, so the changes of the one on 3-6 write nothing.
  EXPECT_EQ(s_written, (std::vector<Written>{{kShortDisp, 1}, {kShortDisp, 0}}));
}

TEST_F(ALCFaultTest, AStartedEngineWatchesTheIndicatorInputsOnlyWithFaultProcessing) {
  CVerbindungsListe connections(plant.get());
  plant->SetVerbindungsListe(&connections);
  Node(1);
  Node(2);
  CALCEdge& edge = Ground(Switch(1, 2, kClosed), tpALCGroundFaultTypeTransAdv, kTrg, kNone, kNone);
  Short(Switch(1, 2, kClosed), tpALCShortFaultTypePermAdv, kShortTrg, kNone, kNone);
  Colour();
  EXPECT_TRUE(engine.HasFaultProcessing());
  engine.Start();
  // No callback and a context of 0 are passed, so the engine's address found in the context below
  // proves that this is the connection Start() made, not a new one.
  CVerbindung* pConnection =
      CVerbindung::CreateVerbindung(&connections, VERB_KIND_GENERAL, u"ALC_Fault", 0, nullptr, nullptr);
  ASSERT_NE(pConnection, nullptr);
  EXPECT_EQ(pConnection->GetContext(), reinterpret_cast<DWORD_PTR>(&engine));
  SetValue(Input(kTrg), 1.0);
  // Takes the path of a running system, from the connection to the engine, instead of calling
  // OnFaultValue() directly.
  pConnection->OnNewValue(&Input(kTrg));
  EXPECT_EQ(edge.GetGroundFault().GetDisplayValue(), kFR);
  EXPECT_TRUE(engine.IsDirty());
  engine.Stop();
  engine.Clear();
  // Nothing is left to remove under that name, so the engine has taken its connection away itself.
  EXPECT_FALSE(CVerbindung::RemoveVerbindung(&connections, VERB_KIND_GENERAL, u"ALC_Fault"));

  // Without fault processing (as a simulation copy) the inputs are not watched.
  CALCEngine plain(plant.get(), &settings, FALSE);
  // The fixture's helpers build into its own engine, so this net is put together by hand. The test
  // does not delete the node or the edge; it leaves them to the lists.
  auto* pNode = new CALCNode(plant.get());
  pNode->SetId(1);
  plain.GetNodes().AddTail(pNode);
  auto* pEdge = new CALCEdge(plant.get());
  pEdge->m_nType = tpALCTypeSwitch;
  pEdge->m_dwNode1 = 1;
  pEdge->m_variable = Link(kClosed);
  // With an indicator linked, the missing connection after Start() can only come from the
  // switched-off fault processing.
  Ground(*pEdge, tpALCGroundFaultTypeTransAdv, kTrg, kNone, kNone);
  plain.GetEdges().AddTail(pEdge);
  plain.BuildIndex();
  plain.Start();
  EXPECT_FALSE(CVerbindung::RemoveVerbindung(&connections, VERB_KIND_GENERAL, u"ALC_Fault"));
  CALCEngine simulation(plant.get(), nullptr);
  // The copy has no fault processing even though the engine it is taken from was set up with it.
  simulation.CopyForSimulation(engine);
  EXPECT_FALSE(simulation.HasFaultProcessing());
  plain.Clear();
  // The connection list is local to this test and the plant belongs to the fixture, so the plant
  // must let go of the list before it is destroyed.
  plant->SetVerbindungsListe(nullptr);
}
