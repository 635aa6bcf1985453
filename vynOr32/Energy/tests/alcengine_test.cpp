// The line colouring: the "alc.cmp" record laid out by hand and read back, the indexes built
// from it, and the colouring of small nets worked out by hand.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../../Dynele32/tests/DynEleVarTesting.h"
#include "../../Projekt/tests/ProjektRTTesting.h"
#include "ALCTesting.h"
#include "ArchiveBytes.h"
#include "ErrorLogCapture.h"
#include "demo/DemoProject.h"
#include "qvtools/QV_Serialize.h"
#include "vynor/Dynele32/EleStatus.h"
#include "vynor/Dynele32/EleVect.h"
#include "vynor/Energy/ALCEngine.h"
#include "vynor/Energy/ALCSettings.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Treiber/Verbindung.h"
#include "vynor/Verrieg/VerriegCheck.h"
#include "vynor/vynFunctions/FktFaultLocation.h"

namespace {

using alc_test::SetValue;

using archive_bytes::Lay;

// A variable link at 6500 without GUID: tag, no-GUID flag, id.
Lay Link(DWORD dwId) { return Lay().w(6500).w(3).b(0).dw(dwId); }

// The owning list head without item class, with its count.
Lay ListHead(WORD wCount) { return Lay().w(1).b(1).b(0).w(wCount); }

using ALCEngineTest = alc_test::ALCNetTest;
using alc_test::kRed;
using alc_test::kBlue;
using alc_test::kGreen;
using alc_test::kPink;
using alc_test::kClosed;
using alc_test::kOpen;
using alc_test::kUndefined;
using alc_test::kInvalid;
using alc_test::kNone;
using alc_test::States;

}  // namespace

// --- The record ---

namespace {

// Two nodes and two edges: a feeder at node 1 and a switch from node 1 to node 2.
Lay EngineRecord() {
  // The first object of a class carries the class name, later ones a tag of 0x8000 plus the
  // class's index in the archive. Classes and objects share one count: CALCNode is 1, its two
  // objects are 2 and 3, so CALCEdge becomes 4 and the second edge is tagged 0x8004. Inserting an
  // object before the edges would shift that tag. The feeder's fault links all have id 0, while
  // the switch uses 11 to 18, so that a link read into the wrong field shows.
  return Lay()
      .w(6500).w(1)
      .bytes(ListHead(2))
      .b(0).newClass("CALCNode")
      .w(6500).w(2).dw(1).dw(77)
      .w(2).s(u"Start").s(u"Lines")  // pictures
      .w(2).dw(5).dw(6)              // element ids
      .w(2).s(u"Bus").s(u"")         // references
      .b(0).w(0x8001)
      .w(6500).w(2).dw(2).dw(0)
      .w(1).s(u"Start").w(1).dw(9).w(1).s(u"Line1")
      .bytes(ListHead(2))
      .b(0).newClass("CALCEdge")
      .w(6500).w(3).dw(1).s(u"Start").dw(3).s(u"Feed").dw(1).w(10).w(0).dw(0).dw(0).dw(1).dw(0)
      .bytes(Link(kClosed))
      .bytes(Link(0)).bytes(Link(0)).bytes(Link(0)).bytes(Link(0))
      .bytes(Link(0)).bytes(Link(0)).bytes(Link(0)).bytes(Link(0))
      .b(0).w(0x8004)
      .w(6500).w(3).dw(2).s(u"Start").dw(4).s(u"").dw(2).w(0).w(0xFFFE).dw(2).dw(1).dw(1).dw(2)
      .bytes(Link(kOpen))
      .bytes(Link(11)).bytes(Link(12)).bytes(Link(13)).bytes(Link(14))
      .bytes(Link(15)).bytes(Link(16)).bytes(Link(17)).bytes(Link(18));
}

}  // namespace

TEST_F(ALCEngineTest, TheRecordReadsNodesAndEdgesAndWritesTheSameBytesBack) {
  const Bytes bytes = EngineRecord();
  Loaded(bytes, [&](CArchive& ar) {
    // The context is put on the archive before Serialize and stays alive for the call; it supplies
    // the project and the version under which the edges' variable links are read.
    QV_CSerialize context(&ar, plant.get(), projekt_test::kGuidA, 6500);
    engine.Serialize(ar);
  });
  ASSERT_EQ(engine.GetNodes().GetCount(), 2);
  ASSERT_EQ(engine.GetEdges().GetCount(), 2);
  CALCNode* pBus = NodeById(1);
  CALCNode* pLine = NodeById(2);
  ASSERT_NE(pBus, nullptr);
  ASSERT_NE(pLine, nullptr);
  EXPECT_EQ(pBus->GetLinkId(), 77u);
  EXPECT_EQ(pBus->GetProjekt(), plant.get());
  // Pictures and element ids pair up by position: the bus is ("Start", 5) and ("Lines", 6). The
  // crossed pair ("Start", 6) therefore finds nothing, although both values occur in the record.
  EXPECT_EQ(engine.FindNode(u"Start", 5), pBus);
  EXPECT_EQ(engine.FindNode(u"Lines", 6), pBus);
  EXPECT_EQ(engine.FindNode(u"Start", 9), pLine);
  EXPECT_EQ(engine.FindNode(u"Start", 6), nullptr);
  EXPECT_EQ(engine.FindNode(u"Nowhere", 5), nullptr);
  EXPECT_EQ(engine.FindNodeByRef(u"Bus"), pBus);
  EXPECT_EQ(engine.FindNodeByRef(u"Line1"), pLine);
  // The bus has an empty second reference, which must not become a key of the index.
  EXPECT_EQ(engine.FindNodeByRef(u""), nullptr);

  CALCEdge* pFeed = engine.FindEdge(u"Start", 3);
  CALCEdge* pSwitch = engine.FindEdge(u"Start", 4);
  ASSERT_NE(pFeed, nullptr);
  ASSERT_NE(pSwitch, nullptr);
  EXPECT_EQ(engine.FindEdgeByRef(u"Feed"), pFeed);
  EXPECT_EQ(pFeed->m_nType, tpALCTypeSource);
  EXPECT_EQ(pFeed->m_nSourceID, 10);
  EXPECT_EQ(pFeed->m_pNode1, pBus);
  EXPECT_EQ(pFeed->m_pNode2, nullptr);  // node id 0 names no node
  EXPECT_EQ(pFeed->m_variable.GetId(), kClosed);
  // The record's 0xFFFE is read as a signed 16-bit number.
  EXPECT_EQ(pSwitch->m_nReverseSourceID, -2);
  EXPECT_EQ(pSwitch->m_nGroundFaultType, 2);
  EXPECT_EQ(pSwitch->m_nShortFaultType, 1);
  EXPECT_EQ(pSwitch->m_pNode1, pBus);
  EXPECT_EQ(pSwitch->m_pNode2, pLine);
  // The first and the last of the eight fault links are checked; they would be wrong if the links
  // were read in another order.
  EXPECT_EQ(pSwitch->m_groundFaultVarTrg.GetId(), 11u);
  EXPECT_EQ(pSwitch->m_shortFaultVarDisp.GetId(), 18u);
  // Loading also enters the edges at their nodes: the bus has the feeder and the switch, the line
  // just the switch.
  EXPECT_EQ(pBus->GetEdges().GetCount(), 2);
  EXPECT_EQ(pLine->GetEdges().GetCount(), 1);

  const Bytes written = Stored([&](CArchive& ar) {
    QV_CSerialize context(&ar, plant.get(), projekt_test::kGuidA, 6500);
    engine.Serialize(ar);
  });
  // Comparing whole records also covers what the checks above cannot see, such as the order of the
  // items, the class tags and the links with id 0.
  EXPECT_EQ(written, bytes);
}

TEST_F(ALCEngineTest, OlderEdgeRecordsCarryNeitherReferenceNorFaultFields) {
  struct Case {
    // Used to label failures; the version that steers the reading is the second word of the record
    // itself.
    WORD wSubVersion;
    Bytes record;
    const char16_t* pszRef;
  };
  // Version 1 goes from the element id straight to the type. Version 2 puts the reference between
  // them, and both end with the single switch variable.
  const Case cases[] = {
      {1, Lay().w(6500).w(1).dw(8).s(u"Start").dw(3).dw(2).w(11).dw(1).dw(2).bytes(Link(kClosed)), u""},
      {2, Lay().w(6500).w(2).dw(8).s(u"Start").dw(3).s(u"Ref").dw(2).w(11).dw(1).dw(2).bytes(Link(kClosed)), u"Ref"},
  };
  for (const Case& c : cases) {
    CALCEdge edge;
    Loaded(c.record, [&](CArchive& ar) {
      QV_CSerialize context(&ar, plant.get(), projekt_test::kGuidA, 6500);
      edge.Serialize(ar);
      // The read must end exactly at the end of the record, which shows that no newer field was
      // expected or skipped.
      EXPECT_EQ(ar.GetFile()->GetPosition(), ar.GetFile()->GetLength());
    });
    EXPECT_EQ(edge.m_dwId, 8u) << c.wSubVersion;
    EXPECT_EQ(edge.m_strElementRef, CString(c.pszRef)) << c.wSubVersion;
    EXPECT_EQ(edge.m_nType, tpALCTypeSwitch);
    EXPECT_EQ(edge.m_nSourceID, 11);
    // Fields that the old record lacks keep their zero values or stay empty links.
    EXPECT_EQ(edge.m_nReverseSourceID, 0);
    EXPECT_EQ(edge.m_nGroundFaultType, 0);
    EXPECT_TRUE(edge.m_groundFaultVarTrg.IsEmpty());
    // An edge read on its own knows its nodes by id; an engine is needed to turn the ids into node
    // pointers.
    EXPECT_EQ(edge.m_dwNode2, 2u);
    EXPECT_EQ(edge.m_variable.GetId(), kClosed);
  }
  // A node record older than (6500, 2) carries no references.
  CALCNode node;
  Loaded(Lay().w(6500).w(1).dw(4).dw(5).w(1).s(u"Start").w(1).dw(6), [&](CArchive& ar) { node.Serialize(ar); });
  EXPECT_EQ(node.GetId(), 4u);
  EXPECT_EQ(node.GetElementIds().GetSize(), 1);
  // After such a record the reference array is shorter than the id array, so code that walks both
  // must not assume equal lengths.
  EXPECT_EQ(node.GetElementRefs().GetSize(), 0);
}

TEST_F(ALCEngineTest, ANewProjectsRecordHoldsEmptyListsAndADamagedRecordIsRefused) {
  const Bytes empty = Lay().w(6500).w(1).bytes(ListHead(0)).bytes(ListHead(0));
  // The content for a new project is written without an engine object, and must be what an engine
  // accepts when it reads.
  EXPECT_EQ(Stored([](CArchive& ar) { CALCEngine::WriteNewContent(ar); }), empty);
  Loaded(empty, [&](CArchive& ar) { engine.Serialize(ar); });
  EXPECT_EQ(engine.GetNodes().GetCount(), 0);

  // A count far beyond the bytes left, and a record cut short.
  Bytes huge = Lay().w(6500).w(1).w(1).b(1).b(0).w(0xFFFF).dw(0x10000000);
  Bytes cut = EngineRecord();
  // The last variable link takes 9 bytes. Cutting 5 leaves its two tag words and removes the flag
  // and the id, so the record breaks off inside the last field group of the last edge.
  cut.resize(cut.size() - 5);
  for (const Bytes& bytes : {huge, cut})
    ExpectArchiveException([&] { Loaded(bytes, [&](CArchive& ar) { engine.Serialize(ar); }); });
}

TEST_F(ALCEngineTest, TheFileIsWrittenAndReadThroughTheProjectsSystemFolder) {
  Node(1).AddElement(u"Start", 5, u"Bus");
  Feeder(1, 10);
  // The net was put together by hand, so the index is built before the engine is used.
  engine.BuildIndex();
  // TRUE writes the file, FALSE reads it.
  ASSERT_TRUE(engine.LoadSave(TRUE));
  EXPECT_TRUE(root.exists("Plant/RT/FILES/vynor/system/alc.cmp"));
  // A second engine on the same project shows that the content comes from the file and not from
  // memory.
  CALCEngine loaded(plant.get(), &settings);
  ASSERT_TRUE(loaded.LoadSave(FALSE));
  ASSERT_EQ(loaded.GetNodes().GetCount(), 1);
  ASSERT_NE(loaded.FindNodeByRef(u"Bus"), nullptr);
  // The node id stored with the edge must lead to the node of the reading engine.
  EXPECT_EQ(loaded.GetEdges().GetHead()->m_pNode1, loaded.FindNodeByRef(u"Bus"));

  // A damaged file leaves the engine empty.
  const std::string path = "Plant/RT/FILES/vynor/system/alc.cmp";
  std::string content = root.read(path);
  // The engine still holds the net from the successful load, so the checks below also show that a
  // failed load drops the old content and its index.
  root.write(path, content.substr(0, content.size() - 3));
  EXPECT_FALSE(loaded.LoadSave(FALSE));
  EXPECT_EQ(loaded.GetNodes().GetCount(), 0);
  EXPECT_EQ(loaded.FindNodeByRef(u"Bus"), nullptr);
}

// A list entry that names no object (null in place of a node or an edge) refuses the whole
// record; from the file the engine stays empty, with one line naming the file.
TEST_F(ALCEngineTest, AListEntryWithoutAnObjectRefusesTheFile) {
  // An object tag of 0 is the archive's form of a null pointer; the count of 1 makes the reader
  // expect an object there.
  const Bytes nullNode = Lay().w(6500).w(1).bytes(ListHead(1)).b(0).w(0).bytes(ListHead(0));
  const Bytes nullEdge = Lay().w(6500).w(1).bytes(ListHead(0)).bytes(ListHead(1)).b(0).w(0);
  for (const Bytes& bytes : {nullNode, nullEdge})
    ExpectArchiveException([&] { Loaded(bytes, [&](CArchive& ar) { engine.Serialize(ar); }); });

  Node(1).AddElement(u"Start", 5, u"Bus");
  Feeder(1, 10);
  for (bool bEdge : {false, true}) {
    SCOPED_TRACE(bEdge ? "an edge" : "a node");
    // A null entry is added to a valid net, so nothing but this entry can be the reason for the
    // refusal.
    if (bEdge)
      engine.GetEdges().AddTail(static_cast<CALCEdge*>(nullptr));
    else
      engine.GetNodes().AddTail(static_cast<CALCNode*>(nullptr));
    // Writing accepts the null entry; the refusal comes when the file is read.
    ASSERT_TRUE(engine.LoadSave(TRUE));
    CALCEngine loaded(plant.get(), &settings);
    // Capturing starts after the save, so that the single line counted below belongs to the load.
    qvtest::ErrorLogCapture log;
    EXPECT_FALSE(loaded.LoadSave(FALSE));
    EXPECT_EQ(log.Field(0, false).size(), 1u);
    // The valid node stands before the null entry in the file and must not remain as a partial
    // result.
    EXPECT_EQ(loaded.GetNodes().GetCount(), 0);
    EXPECT_EQ(loaded.GetEdges().GetCount(), 0);
    EXPECT_EQ(loaded.FindNodeByRef(u"Bus"), nullptr);
    // The null entry is taken out again, so that the second round has a bad edge and no bad node.
    if (bEdge)
      engine.GetEdges().RemoveTail();
    else
      engine.GetNodes().RemoveTail();
  }
}

// --- Colouring ---

TEST_F(ALCEngineTest, AFeederColoursThroughClosedSwitchesAndStopsAtOpenAndUnreadableOnes) {
  // Source 10 goes from node 1 over the closed switch to node 2 and no further: each edge leading
  // on from node 2 is open, has no variable or is of a kind that is not crossed.
  Node(1);
  Node(2);
  Node(3);
  Node(4);
  Node(5);
  Feeder(1, 10);
  Switch(1, 2, kClosed);
  Switch(2, 3, kOpen);
  Switch(2, 4, kNone);  // no variable: open
  Edge(tpALCTypeSink, 2, 5, kClosed);  // sinks and links are not crossed
  Feeder(3, 11, kOpen);  // an open feeder feeds nothing
  Colour();
  EXPECT_EQ(LineStates(), (States{{1, {10}}, {2, {10}}, {3, {}}, {4, {}}, {5, {}}}));
  COLORREF colour = 0;
  EXPECT_TRUE(engine.GetNodeColour(NodeById(2), colour, FALSE));
  EXPECT_EQ(colour, kRed);
  EXPECT_TRUE(engine.GetNodeBackground(NodeById(2), colour, FALSE));
  // The expected background is the line colour with its 24 bits inverted.
  EXPECT_EQ(colour, kRed ^ 0xFFFFFF);
  // A node that no source reaches has no colour, and the call says so by returning FALSE.
  EXPECT_FALSE(engine.GetNodeColour(NodeById(3), colour, FALSE));
  EXPECT_TRUE(NodeById(3)->IsDead());
  // Without a dirty mark Recolour does nothing and returns FALSE, so FALSE alone does not mean
  // failure.
  EXPECT_FALSE(engine.Recolour());  // nothing changed since
}

TEST_F(ALCEngineTest, ATransformerPassesEachSidesNumberAndBlocksWhereItIsZero) {
  struct Case {
    const char* pszName;
    SHORT nFed;            // the source at node 1
    SHORT nForward;        // the transformer's number on its second side
    bool bFeedSecondSide;  // source 13 at node 2 instead
    States expected;
  };
  // With 11 forward and 12 in reverse, source 10 at node 1 becomes 11 at node 2, and source 13 at
  // node 2 becomes 12 at node 1. The grounded and undefined sources are not translated: the first
  // stops at the transformer, the second arrives as 0. In the reverse case the 0 for the first
  // source is unused.
  const Case cases[] = {
      {"forward", 10, 11, false, {{1, {10}}, {2, {11}}}},
      {"zero blocks", 10, 0, false, {{1, {10}}, {2, {}}}},
      {"grounded stops", ALC_SOURCE_GROUNDED, 11, false, {{1, {3}}, {2, {}}}},
      {"undefined passes as such", ALC_SOURCE_UNDEFINED, 11, false, {{1, {0}}, {2, {0}}}},
      {"reverse", 0, 11, true, {{1, {12}}, {2, {13}}}},
  };
  for (const Case& c : cases) {
    // The cases share one engine, so the net of the last case has to go first.
    engine.Clear();
    Node(1);
    Node(2);
    if (c.bFeedSecondSide)
      Feeder(2, 13);
    else
      Feeder(1, c.nFed);
    // The transformer is given no variable, and still passes sources on, unlike a switch without
    // one.
    Edge(tpALCTypeTrafo, 1, 2, kNone, c.nForward, 12);
    Colour();
    EXPECT_EQ(LineStates(), c.expected) << c.pszName;
  }
}

TEST_F(ALCEngineTest, AnUndefinedSwitchSpreadsUndefinedFromItsFirstNodeOnly) {
  struct Case {
    DWORD dwNode1, dwNode2, dwVariable;
    States expected;
  };
  // The first two cases differ only in which end is named first. With the switch given as 2 to 1
  // the fed node is its second node, and nothing spreads back to node 2.
  const Case cases[] = {
      {1, 2, kUndefined, {{1, {10}}, {2, {0}}}},
      {2, 1, kUndefined, {{1, {10}}, {2, {}}}},
      {1, 2, kInvalid, {{1, {10}}, {2, {0}}}},  // the invalid bit makes a closed value undefined
  };
  for (const Case& c : cases) {
    engine.Clear();
    Node(1);
    Node(2);
    Feeder(1, 10);
    Switch(c.dwNode1, c.dwNode2, c.dwVariable);
    Colour();
    EXPECT_EQ(LineStates(), c.expected) << c.dwNode1 << c.dwVariable;
    // The switch was added last, so it is the tail. Its state is undefined in each case, even
    // where node 2 stays empty.
    EXPECT_EQ(engine.GetEdges().GetTail()->GetSwitchState(), ALC_SWITCH_UNDEFINED);
  }
}

TEST_F(ALCEngineTest, UndefinedBeatsAProjectSourceWithTheDefaultPriorities) {
  Node(1);
  Node(2);
  // The project source 11 is added before anything undefined can arrive, so 0 does not win by
  // being there first.
  Feeder(2, 11);
  Feeder(1, 10);
  Switch(1, 2, kUndefined);
  Colour();
  EXPECT_EQ(LineStates(), (States{{1, {10}}, {2, {0, 11}}}));
  EXPECT_TRUE(NodeById(2)->IsUndefined());
  // The start value differs from the expected 0, which proves that the call wrote the colour.
  COLORREF colour = 0x123456;
  EXPECT_TRUE(engine.GetNodeColour(NodeById(2), colour, FALSE));
  EXPECT_EQ(colour, 0u);
  EXPECT_FALSE(engine.GetNodeColour(NodeById(2), colour, TRUE));  // no second colour below 10
}

// Source 10 runs round the ring both ways, 1-2-3-4 and 1-4-3-2. Nodes 2 to 4 are each reached
// twice, but neither run enters the source's own node again, so node 1 keeps a single entry.
TEST_F(ALCEngineTest, ARingFedAtOneNodeGivesEveryOtherNodeTheSourceTwice) {
  for (DWORD dwId = 1; dwId <= 4; ++dwId) Node(dwId);
  Feeder(1, 10);
  Switch(1, 2, kClosed);
  Switch(2, 3, kClosed);
  Switch(3, 4, kClosed);
  Switch(4, 1, kClosed);
  Colour();
  EXPECT_EQ(LineStates(), (States{{1, {10}}, {2, {10, 10}}, {3, {10, 10}}, {4, {10, 10}}}));
  EXPECT_EQ(NodeById(1)->GetParallelCount(), 1);
  for (DWORD dwId = 2; dwId <= 4; ++dwId) EXPECT_EQ(NodeById(dwId)->GetParallelCount(), 2) << dwId;
  // The count includes repeated entries: one source arriving over two paths gives 2.
  EXPECT_EQ(engine.GetSourceCount(NodeById(3)), 2);
}

TEST_F(ALCEngineTest, AnEarthingSourceGroundsItsAreaUpToATransformer) {
  Node(1);
  Node(2);
  Node(3);
  Feeder(1, ALC_SOURCE_GROUNDED);
  Switch(1, 2, kClosed);
  // Both transformer numbers are non-zero, so it is the earthing that stops here and not a blocked
  // side.
  Edge(tpALCTypeTrafo, 2, 3, kNone, 11, 12);
  Colour();
  EXPECT_EQ(LineStates(), (States{{1, {3}}, {2, {3}}, {3, {}}}));
  EXPECT_TRUE(NodeById(2)->IsGrounded());
  COLORREF colour = 0;
  ASSERT_TRUE(engine.GetNodeColour(NodeById(2), colour, FALSE));
  // A COLORREF holds red in the low byte and green in the next, so this is yellow.
  EXPECT_EQ(colour, 0xFFFFu);
}

TEST_F(ALCEngineTest, SecondColoursAndEdgeColoursFollowThePriorities) {
  Node(1);
  Node(2);
  Node(3);
  Node(4);
  Feeder(1, 10);
  // The same source twice, to show that a repeated entry does not count as the second colour.
  Feeder(1, 10);
  Feeder(1, 12);
  Feeder(2, 11);
  CALCEdge& between = Switch(1, 2, kOpen);
  CALCEdge& half = Switch(3, 2, kOpen);
  CALCEdge& dead = Switch(3, 4, kOpen);
  Colour();
  EXPECT_EQ(LineStates(), (States{{1, {10, 10, 12}}, {2, {11}}, {3, {}}, {4, {}}}));
  COLORREF colour = 0;
  ASSERT_TRUE(engine.GetNodeColour(NodeById(1), colour, TRUE));
  // The second colour comes from source 12, the next one that differs from 10.
  EXPECT_EQ(colour, kGreen);
  EXPECT_FALSE(engine.GetNodeColour(NodeById(2), colour, TRUE));  // a single source
  ASSERT_TRUE(engine.GetEdgeColour(&between, colour));
  EXPECT_EQ(colour, kRed);  // 10 has the smaller priority
  // The switch lies between the dead node 3 and node 2, so it takes the colour of the one live
  // side.
  ASSERT_TRUE(engine.GetEdgeColour(&half, colour));
  EXPECT_EQ(colour, kBlue);
  ASSERT_TRUE(engine.GetEdgeBackground(&half, colour));
  EXPECT_EQ(colour, kBlue ^ 0xFFFFFF);
  EXPECT_FALSE(engine.GetEdgeColour(&dead, colour));
  // The new priority takes effect without a recolouring, because an edge's colour is worked out
  // from the settings when it is asked for.
  settings.m_priorities[11] = 1;
  ASSERT_TRUE(engine.GetEdgeColour(&between, colour));
  EXPECT_EQ(colour, kBlue);
  // A source without a colour entry has none.
  settings.m_colours.SetSize(11);
  EXPECT_FALSE(engine.GetEdgeColour(&between, colour));
}

TEST_F(ALCEngineTest, AnUnreadableSwitchPostponesTheRecolouring) {
  CVariableRT& unread = Variable(20, u"Unread", u"");
  (void)unread;
  Node(1);
  Node(2);
  Feeder(1, 10);
  Switch(1, 2, 20);
  // Index and dirty mark are set separately here, because the answer of the first Recolour is what
  // is being tested.
  engine.BuildIndex();
  engine.SetDirty();
  EXPECT_FALSE(engine.Recolour());
  // The mark tells a postponed recolouring from one with nothing to do, as both return FALSE. It
  // also makes the next call try again.
  EXPECT_TRUE(engine.IsDirty());
  SetValue(unread, 1.0, 0);
  EXPECT_TRUE(engine.Recolour());
  EXPECT_EQ(LineStates(), (States{{1, {10}}, {2, {10}}}));
}

// The chain has 199,999 switches in a row, so a colouring that called itself once per switch would
// go that many calls deep.
TEST_F(ALCEngineTest, ALongFeederChainIsColouredWithoutExhaustingTheStack) {
  constexpr DWORD kLength = 200000;
  for (DWORD dwId = 1; dwId <= kLength; ++dwId) Node(dwId);
  Feeder(1, 10);
  for (DWORD dwId = 1; dwId < kLength; ++dwId) Switch(dwId, dwId + 1, kClosed);
  Colour();
  // In a chain without a ring the source arrives once, even at the far end.
  EXPECT_EQ(NodeById(kLength)->GetParallelCount(), 1);
  COLORREF colour = 0;
  ASSERT_TRUE(engine.GetNodeColour(NodeById(kLength), colour, FALSE));
  EXPECT_EQ(colour, kRed);
}

TEST_F(ALCEngineTest, ASimulationCopyHasItsOwnTopologyAndNeverReadsVariables) {
  Node(1);
  Node(2);
  Feeder(1, 10);
  CALCEdge& breaker = Switch(1, 2, kOpen);
  breaker.m_strPicture = u"Start";
  breaker.m_dwElementID = 4;
  Colour();
  // The copy starts without settings and takes over those of the original in CopyForSimulation.
  CALCEngine simulation(plant.get(), nullptr);
  simulation.CopyForSimulation(engine);
  EXPECT_TRUE(simulation.IsPassive());
  EXPECT_TRUE(simulation.IsDirty());
  EXPECT_EQ(simulation.GetSettings(), &settings);
  CALCEdge* pCopied = simulation.FindEdge(u"Start", 4);
  ASSERT_NE(pCopied, nullptr);
  // The copy must be an object of its own, or switching it would change the running net.
  ASSERT_NE(pCopied, &breaker);
  EXPECT_TRUE(pCopied->m_variable.IsEqual(breaker.m_variable));
  // The switch state is copied, though the line states are not, so the copy starts from the
  // plant's present switch positions.
  EXPECT_EQ(pCopied->GetSwitchState(), ALC_SWITCH_OPEN);
  EXPECT_TRUE(pCopied->m_pNode2->IsDead());  // line states are not copied
  // The copy keeps the state it is given: it does not read the open breaker's variable.
  pCopied->SetSwitchState(ALC_SWITCH_CLOSED);
  // With the breaker closed in the copy, source 10 reaches its node 2; the node of the original
  // stays dead.
  ASSERT_TRUE(simulation.Recolour());
  EXPECT_FALSE(pCopied->m_pNode2->IsDead());
  EXPECT_TRUE(breaker.m_pNode2->IsDead());
}

TEST_F(ALCEngineTest, ShapesFindTheirNodeOrEdgeByNameAndAStaleLinkAnswersNothing) {
  Node(1).AddElement(u"Start", 5, u"Bus");
  Node(2);
  Feeder(1, 10).m_strElementRef = u"Feed";
  Colour();
  CEleVect shape;
  EXPECT_EQ(engine.RegisterElement(&shape, u"Bus"), engine.FindNodeByRef(u"Bus"));
  EXPECT_EQ(engine.RegisterElement(&shape, u"Feed"), engine.FindEdgeByRef(u"Feed"));
  EXPECT_EQ(engine.RegisterElement(&shape, u"Nothing"), nullptr);
  EXPECT_EQ(engine.RegisterElement(&shape, u""), nullptr);  // no screen, element id 0
  EXPECT_EQ(engine.RegisterNodeElement(nullptr, u"Bus"), nullptr);
  // Unregistering with a null record is allowed, as after a search that found nothing.
  engine.UnregisterElement(&shape, nullptr);
  CALCNode* pNode = engine.FindNodeByRef(u"Bus");
  COLORREF colour = 0;
  ASSERT_TRUE(engine.GetLineColor(pNode, colour, FALSE));
  EXPECT_EQ(colour, kRed);
  // TRUE asks for the second colour, which a node with a single source does not have.
  EXPECT_FALSE(engine.GetLineColor(pNode, colour, TRUE));
  CALCEdge* pFeed = engine.FindEdgeByRef(u"Feed");
  ASSERT_TRUE(engine.GetFillColor(pFeed, colour, FALSE));
  EXPECT_EQ(colour, kRed ^ 0xFFFFFF);
  EXPECT_FALSE(engine.GetFillColor(pFeed, colour, TRUE));
  EXPECT_EQ(engine.GetSourceCount(pFeed), 1);
  // This link belongs to no net; the engine must answer it without treating it as a node or an
  // edge.
  CALCTopologyLink stale;
  EXPECT_FALSE(engine.GetLineColor(&stale, colour, FALSE));
  EXPECT_EQ(engine.GetSourceCount(&stale), 0);
  engine.Clear();
  // The pointer may no longer be followed after Clear, so the engine must give this answer without
  // reading the object.
  EXPECT_EQ(engine.GetSourceCount(pNode), 0);  // the node is gone
}

TEST_F(ALCEngineTest, AStartedEngineWatchesItsSwitchVariablesAndAReloadReadsTheFileAgain) {
  CVerbindungsListe connections(plant.get());
  // The list has to be in the project before Start, where the engine enters its connection.
  plant->SetVerbindungsListe(&connections);
  Node(1);
  Node(2);
  Feeder(1, 10);
  Switch(1, 2, kOpen);
  Colour();
  // Saved now, so that Reload finds this net in the file.
  ASSERT_TRUE(engine.LoadSave(TRUE));
  engine.Start();
  // Asking for the same kind and name returns the connection that Start made; its context, checked
  // below, identifies the engine.
  CVerbindung* pConnection = CVerbindung::CreateVerbindung(&connections, VERB_KIND_GENERAL, u"ALC_Top", 0, nullptr,
                                                           nullptr);
  ASSERT_NE(pConnection, nullptr);
  EXPECT_EQ(pConnection->GetContext(), reinterpret_cast<DWORD_PTR>(&engine));
  // Calling the connection directly stands for a delivered value. It marks the engine dirty but
  // does not recolour by itself.
  pConnection->OnNewValue(static_cast<CVariableRT*>(plant->GetVarVerw()->GetVariableById(kOpen)));
  EXPECT_TRUE(engine.IsDirty());
  ASSERT_TRUE(engine.Recolour());
  engine.Stop();

  // A reload reads the file written above and starts again; the line states follow at the
  // next recolouring.
  ASSERT_TRUE(engine.Reload());
  // Two nodes, not four: the reload replaces the old net.
  EXPECT_EQ(engine.GetNodes().GetCount(), 2);
  EXPECT_TRUE(engine.IsDirty());
  ASSERT_TRUE(engine.Recolour());
  EXPECT_EQ(LineStates(), (States{{1, {10}}, {2, {}}}));
  // Clearing removes the connection; an engine of a configured project does not reload.
  engine.Clear();
  // FALSE means that no connection of this name was left to remove.
  EXPECT_FALSE(CVerbindung::RemoveVerbindung(&connections, VERB_KIND_GENERAL, u"ALC_Top"));
  // The list is local to this test, so the plant must let go of it first.
  plant->SetVerbindungsListe(nullptr);
  CALCEngine configured(other.get(), &settings);
  EXPECT_FALSE(configured.Reload());
}

namespace {

// A project whose screens show the fixture's line colouring.
class ShownProjekt : public CProjekt {
 public:
  // The project borrows an engine that belongs to the fixture. The destructor takes the pointer
  // out again before the base class's destructor runs.
  explicit ShownProjekt(CALCEngine* pEngine) : CProjekt(u"Shown", u"\\Shown\\", FALSE) { m_pALCEngine = pEngine; }
  ~ShownProjekt() override { m_pALCEngine = nullptr; }
};

}  // namespace

TEST_F(ALCEngineTest, AStatusElementShowingAnEdgeTakesTheEdgesColoursAtEachRecolouring) {
  Node(1);
  Node(2);
  Feeder(1, 10);
  Switch(1, 2, kOpen).m_strElementRef = u"Breaker";
  Colour();
  ShownProjekt shown(&engine);
  CBildDoc doc(&shown, nullptr, nullptr);
  {
    // The inner block ends the elements before the document and the project, and lets the last
    // recolouring run without them.
    CEle_Status element;
    element.SetDocument(&doc);
    element.m_wDisplayMode = ELESTATUS_MODE_TEXT;
    element.m_wTopologyLink = 1;
    element.m_strTopologyName = u"Breaker";
    CStatusElemZustand row;
    // This flag on at least one row is what makes the element take part; the second element below
    // has the same link without it.
    row.m_byFlags = STATUSZ_TOPOLOGY_COLOR;
    element.GetRows().Add(row);
    // A status element without a row in topology colours takes no part.
    CEle_Status plain;
    plain.SetDocument(&doc);
    plain.m_wTopologyLink = 1;
    plain.m_strTopologyName = u"Breaker";
    plain.GetRows().Add(CStatusElemZustand());
    ASSERT_TRUE(plain.ConnectVariables());
    EXPECT_EQ(plain.GetTopologyRecord(), nullptr);

    ASSERT_TRUE(element.ConnectVariables());
    ASSERT_EQ(element.GetTopologyRecord(), engine.FindEdgeByRef(u"Breaker"));
    // Connecting finds the edge, but the colours arrive with the next recolouring.
    EXPECT_FALSE(element.IsTopologyValid());
    // The net itself is unchanged, so without the mark Recolour would return at once and the
    // element would hear nothing.
    engine.SetDirty();
    ASSERT_TRUE(engine.Recolour());
    EXPECT_TRUE(element.IsTopologyValid());
    // The breaker is open, and the colour is that of source 10 on its live side.
    EXPECT_EQ(element.GetTopologyLineColor(), kRed);
    EXPECT_EQ(element.GetTopologyFillColor(), kRed ^ 0xFFFFFF);
    // A new source colour reaches the element at the next recolouring.
    settings.SetSourceColours(10, kBlue, kGreen);
    engine.SetDirty();
    ASSERT_TRUE(engine.Recolour());
    EXPECT_EQ(element.GetTopologyLineColor(), kBlue);
    EXPECT_EQ(element.GetTopologyFillColor(), kGreen);
    // Without the feeder the edge has no colour.
    engine.GetEdges().GetHead()->m_variable = CProjektVariable(plant.get(), kOpen, nullptr);
    engine.SetDirty();
    ASSERT_TRUE(engine.Recolour());
    EXPECT_FALSE(element.IsTopologyValid());
    EXPECT_TRUE(element.OnTopologyChanged());
  }
  // The element left the line colouring when it went.
  engine.SetDirty();
  // The engine must not call the destroyed elements here.
  EXPECT_TRUE(engine.Recolour());
}

// --- In the running project ---

TEST(ALCProject, ARunningProjectMakesSettingsEngineAndCheckAndRecoloursInItsTick) {
  projekt_test::RTRoot root;
  auto projekt = root.Make(projekt_test::RTRoot::Demo(
      {{u"ALC", u"SOURCE_CNT", u"11"}, {u"ALC", u"SOURCE_NAME10", u"Feed"}, {u"ALC", u"SOURCE_COLOUR10", u"255"}}));
  ASSERT_TRUE(projekt_test::LoadAsApplication(*projekt));
  CALCSettings* pSettings = projekt->GetALCSettings();
  CALCEngine* pEngine = projekt->GetALCEngine();
  ASSERT_NE(pSettings, nullptr);
  ASSERT_NE(pEngine, nullptr);
  ASSERT_NE(projekt->GetALCTopCheck(), nullptr);
  // A count of 11 gives indices 0 to 10, so the source 10 configured above is the last entry.
  ASSERT_EQ(pSettings->m_names.GetSize(), 11);
  EXPECT_EQ(pSettings->m_names[10], CString(u"Feed"));
  // The setting is a decimal text: 255 is 0xFF, full red.
  EXPECT_EQ(pSettings->m_colours[10], 0xFFu);
  EXPECT_EQ(pEngine->GetSettings(), pSettings);
  EXPECT_EQ(pEngine->GetNodes().GetCount(), 0);  // the project has no "alc.cmp"
  EXPECT_TRUE(pEngine->IsDirty());
  // A fresh engine starts dirty and the first timer tick clears the mark, even for a net without
  // nodes.
  projekt->OnTimer();
  EXPECT_FALSE(pEngine->IsDirty());
}

namespace {

struct CheckEnder {
  // A check is ended through Destroy and not by delete, so the smart pointer needs this deleter.
  void operator()(CVerriegCheck* p) const { p->Destroy(); }
};

}  // namespace

namespace {

// The demo project with an empty topology and a source table of 11 entries, for a test that
// builds its own net.
CDemoProject DemoWithOwnNet() {
  CDemoProject demo = MakeDemoProject(u"\\DEMO\\");
  demo.lineColouring = nullptr;
  // The demo's own ALC settings are removed first, so that the count added below is the only one
  // and none of its source entries remain.
  std::erase_if(demo.settings, [](const auto& entry) { return std::get<0>(entry) == CString(u"ALC"); });
  demo.settings.emplace_back(u"ALC", u"SOURCE_CNT", u"11");
  return demo;
}

}  // namespace

TEST(ALCProject, TheInterlockingCheckOfACommandAsksTheTopologyAndTheUnlockedAnswerGoesOn) {
  projekt_test::RTRoot root;
  auto projekt = root.Make(DemoWithOwnNet());
  ASSERT_TRUE(projekt_test::LoadAsApplication(*projekt));
  CALCEngine& engine = *projekt->GetALCEngine();
  // SimBit is the breaker, SimRamp (held at 1) closes the feeders.
  CVariableRT* pBreaker = projekt->GetVarVerw()->FindVariableRT(3);
  CVariableRT* pFeed = projekt->GetVarVerw()->FindVariableRT(1);
  ASSERT_NE(pBreaker, nullptr);
  ASSERT_NE(pFeed, nullptr);
  // The breaker starts open with 0 and the feeder variable is 1. All variables must have values,
  // since an unreadable one would postpone the recolouring.
  for (const auto& [pVariable, dValue] : {std::pair{pBreaker, 0.0}, std::pair{pFeed, 1.0}}) {
    W value(1);
    value.SetWert(dValue, false, 0);
    value.SetTimeSek(1000);
    ASSERT_TRUE(pVariable->SetValueW(&value));
  }
  // An earthed node 1 and a fed node 2 on either side of the open breaker.
  for (DWORD dwId : {1u, 2u}) {
    auto* pNode = new CALCNode(projekt.get());
    pNode->SetId(dwId);
    engine.GetNodes().AddTail(pNode);
  }
  // The order matters below: the earthed feeder is the head of the list and the breaker its tail.
  // Source 3 earths node 1, source 10 feeds node 2.
  for (const auto& [nType, dwNode1, dwNode2, nSource, pVariable] :
       {std::tuple{tpALCTypeSource, 1u, 0u, SHORT{3}, pFeed}, std::tuple{tpALCTypeSource, 2u, 0u, SHORT{10}, pFeed},
        std::tuple{tpALCTypeSwitch, 1u, 2u, SHORT{0}, pBreaker}}) {
    auto* pEdge = new CALCEdge(projekt.get());
    pEdge->m_nType = nType;
    pEdge->m_dwNode1 = dwNode1;
    pEdge->m_dwNode2 = dwNode2;
    pEdge->m_nSourceID = nSource;
    pEdge->m_variable = CProjektVariable(projekt.get(), pVariable);
    engine.GetEdges().AddTail(pEdge);
  }
  // This turns the node ids into the node pointers used by the colouring and by the two checks
  // below.
  engine.BuildIndex();
  engine.SetDirty();
  ASSERT_TRUE(engine.Recolour());
  // These two assertions secure the starting position: closing the breaker would join an earthed
  // side to a live one.
  ASSERT_TRUE(engine.GetEdges().GetHead()->m_pNode1->IsGrounded());
  ASSERT_FALSE(engine.GetEdges().GetTail()->m_pNode2->IsDead());

  // A manual correction to 1 (closing) of the breaker's variable: 900 blocks, unlockable.
  std::unique_ptr<CVerriegCheck, CheckEnder> check(
      new CVerriegCheck(VCHECK_MANUAL, pBreaker, 1.0, 1, VCHECK_LOCAL, nullptr, 10, u""));
  ASSERT_NE(check->GetTopRequest(), nullptr);
  // TRUE means that the command is blocked. After Unlock the same call returns FALSE and the
  // command may go on.
  EXPECT_TRUE(check->Check());
  EXPECT_EQ(check->GetState(), TOPCHECK_UNLOCKABLE);
  EXPECT_TRUE(check->CanUnlock());
  check->Unlock();
  EXPECT_FALSE(check->Check());
  EXPECT_EQ(check->GetState(), 1u);
  // The check is ended before the static tick runs, which must cope with its being gone.
  check.reset();
  CVerriegCheck::TimerTick();
}

TEST(ALCProject, TheSourceColourFunctionChangesTheTableInsideItsBoundsAndRecolours) {
  projekt_test::RTRoot root;
  auto projekt = root.Make(projekt_test::RTRoot::Demo({{u"ALC", u"SOURCE_CNT", u"11"}}));
  ASSERT_TRUE(projekt_test::LoadAsApplication(*projekt));
  CALCSettings& settings = *projekt->GetALCSettings();
  CALCEngine& engine = *projekt->GetALCEngine();
  struct Case {
    SHORT nSource;
    DWORD dwColour10;  // the colour of source 10 afterwards
  };
  // With 11 entries, 10 is the last valid source, while 11 and -1 lie just outside. Those two
  // rounds must leave entry 10 as the first round set it.
  for (const Case& c : {Case{10, 0x123456}, Case{11, 0x123456}, Case{-1, 0x123456}}) {
    // The tick clears the mark of the previous round, so that the dirty state seen later comes
    // from this Execute.
    projekt->OnTimer();
    ASSERT_FALSE(engine.IsDirty());
    CFktFaultLocation function(projekt.get(), FKT_TYPE_ALC_SOURCE_COLOR);
    function.SetSourceID(c.nSource);
    function.SetSourceColor(0x123456);
    function.SetSourceBackground(0x654321);
    // A source outside the table is still answered with TRUE and still asks for a recolouring.
    EXPECT_TRUE(function.Execute(nullptr, nullptr)) << c.nSource;
    EXPECT_TRUE(engine.IsDirty()) << c.nSource;
    EXPECT_EQ(settings.m_colours[10], c.dwColour10) << c.nSource;
    EXPECT_EQ(settings.m_backgrounds[10], 0x654321u) << c.nSource;
    // Writing source 11 must not enlarge the table.
    EXPECT_EQ(settings.m_colours.GetSize(), 11);
  }
}

TEST(ALCProject, TheFaultFunctionsSearchForEarthFaultsAndAcknowledgeTheLinkedIndicators) {
  projekt_test::RTRoot root;
  auto projekt = root.Make(DemoWithOwnNet());
  ASSERT_TRUE(projekt_test::LoadAsApplication(*projekt));
  CALCEngine& engine = *projekt->GetALCEngine();
  EXPECT_TRUE(engine.HasFaultProcessing());
  // SimBit triggers a ground-fault and a short-circuit indicator on a transient switch.
  CVariableRT* pTrigger = projekt->GetVarVerw()->FindVariableRT(3);
  ASSERT_NE(pTrigger, nullptr);
  auto* pSwitch = new CALCEdge(projekt.get());
  pSwitch->m_nType = tpALCTypeSwitch;
  // Both indicators hang on one trigger, so a single pulse shows how the search treats each kind.
  pSwitch->m_nGroundFaultType = tpALCGroundFaultTypeTransAdv;
  pSwitch->m_groundFaultVarTrg = CProjektVariable(projekt.get(), pTrigger);
  pSwitch->m_nShortFaultType = tpALCShortFaultTypePermAdv;
  pSwitch->m_shortFaultVarTrg = pSwitch->m_groundFaultVarTrg;
  engine.GetEdges().AddTail(pSwitch);
  engine.BuildIndex();
  // Runs one fault function with the given variable link; an empty link names no particular
  // variable.
  auto run = [&](DWORD dwType, const CProjektVariable& link) {
    CFktFaultLocation function(projekt.get(), dwType);
    function.GetVariableLink().CopyFrom(link);
    EXPECT_TRUE(function.Execute(nullptr, nullptr)) << dwType;
  };
  auto deliver = [&](double dValue, DWORD dwTime) {
    W value(1);
    value.SetWert(dValue, false, 0);
    value.SetTimeSek(dwTime);
    ASSERT_TRUE(pTrigger->SetValueW(&value));
    // The engine is told of the value directly, since setting the variable does not by itself
    // stand for a driver's delivery here.
    engine.OnFaultValue(pTrigger);
  };

  run(FKT_TYPE_FAULT_SEARCH_START, CProjektVariable());
  EXPECT_TRUE(engine.IsEarthFaultSearchActive());
  deliver(1, 1000);
  EXPECT_EQ(pSwitch->GetGroundFault().GetDisplayValue(), 0u);  // held by the search
  // The earth-fault search holds back ground faults alone; the short-circuit indicator shows both
  // directions at once.
  EXPECT_EQ(pSwitch->GetShortFault().GetDisplayValue(), 3u);
  deliver(0, 1000);
  // The tick recolours and clears the dirty mark, so that the mark checked after the stop comes
  // from the stop itself.
  projekt->OnTimer();
  run(FKT_TYPE_FAULT_SEARCH_STOP, CProjektVariable());
  EXPECT_FALSE(engine.IsEarthFaultSearchActive());
  EXPECT_TRUE(engine.IsDirty());
  // A new pulse with a later time: now that the search is over, the same trigger sets the
  // ground-fault indicator, which stays at 3 after the value falls.
  deliver(1, 2000);
  deliver(0, 2000);
  ASSERT_EQ(pSwitch->GetGroundFault().GetDisplayValue(), 3u);

  // Another variable's acknowledgement leaves them; the trigger's clears one kind each.
  run(FKT_TYPE_EARTH_FAULT_ACK, CProjektVariable(projekt.get(), projekt->GetVarVerw()->FindVariableRT(1)));
  EXPECT_EQ(pSwitch->GetGroundFault().GetDisplayValue(), 3u);
  run(FKT_TYPE_EARTH_FAULT_ACK, CProjektVariable(projekt.get(), pTrigger));
  EXPECT_EQ(pSwitch->GetGroundFault().GetDisplayValue(), 0u);
  EXPECT_EQ(pSwitch->GetShortFault().GetDisplayValue(), 3u);
  // An empty link acknowledges the short-circuit indicators of all edges, whatever their trigger.
  run(FKT_TYPE_SHORT_CIRCUIT_ACK, CProjektVariable());
  EXPECT_EQ(pSwitch->GetShortFault().GetDisplayValue(), 0u);
  EXPECT_TRUE(engine.IsDirty());
}

TEST(ALCElem, TheTerminalsLieAtTheMiddleOfEachSideAndATurnedElementNamesThemTheOtherWayRound) {
  // Given reversed: normalised to (10,0)-(100,60); a third is 30 by 20, the half-widths 10.
  const CRect left(0, 20, 20, 40), top(40, -10, 70, 10), right(90, 20, 110, 40), bottom(40, 50, 70, 70);
  // The left terminal is centred on the left side x = 10, so it spans 0 to 20, and takes the
  // middle third of the height, 20 to 40. The top one is centred on y = 0 and spans x = 40 to 70.
  const CALCElem plain(CRect(100, 60, 10, 0), FALSE);
  const CALCElem turned(CRect(100, 60, 10, 0), TRUE);
  const CRect plainOrder[] = {left, top, right, bottom};
  // Turning swaps opposite sides: index i holds what index (i + 2) % 4 holds in the plain order,
  // while the rectangles stay the same.
  const CRect turnedOrder[] = {right, bottom, left, top};
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(EqualRect(&plain.m_terminals[i], &plainOrder[i])) << i;
    EXPECT_TRUE(EqualRect(&turned.m_terminals[i], &turnedOrder[i])) << i;
  }
  // A small element keeps terminals a third of its size.
  const CALCElem small(CRect(0, 0, 9, 6), FALSE);
  // For a size of 9 by 6 a third is 3 by 2. The terminal reaches 3 to either side of x = 0, not
  // 10, and covers the middle third of the height, 2 to 4.
  const CRect smallLeft(-3, 2, 3, 4);
  EXPECT_TRUE(EqualRect(&small.m_terminals[0], &smallLeft));
}
