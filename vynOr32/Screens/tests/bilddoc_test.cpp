// The screen document: its stream byte by byte with the version conditions, every cut of it,
// header-only reading, element lists that refuse other objects, the run-time adaptation to the
// frame, lookups, setters, connecting and deferred deletion, and the screen history.
#include <gtest/gtest.h>

#include "BildTesting.h"
#include "qvtools/QV_Serialize.h"
#include "vynor/Screens/MonitorAdmin.h"
#include "vynor/Screens/ScreenSubstitution.h"
#include "vynor/Screens/TemplateList.h"

using namespace projekt_test;
using namespace screens_test;

// Builds screen streams by hand and compares them with what CBildDoc reads and stores, then
// repeats the work with real screen files, and last with documents put together in memory. The two
// macros register the test classes, so that the archive can create them by name. ScreenStream
// tests run Serialize directly as the configuration side; ScreenFile tests go through Compile and
// LoadBild, where the project's frames change the loaded screen. The fit flag, the application
// kind and the history list are global state, which has to be put back after use.
IMPLEMENT_SERIAL(TestElement, CEleObj, 0)
IMPLEMENT_SERIAL(TestSymbol, CEleSymb, 0)

namespace {

const ScreenRecordBytes kRecord{u"Start", u"_Main", CRect(0, 0, 8192, 8192), 0x00C00000, 3, 0x0001};

// The stream of a full document of version 6500 sub-version 14 after the tag: the given record,
// the picture modes, the position flag, the design rectangle, the title, the links, the option
// word, no owned objects, one element, no extra objects and the navigation orders.
Bytes FullStream(const Bytes& record) {
  // The order is fixed, as the archive holds no field names. The three values after the record are
  // stretch, tile and center. The tail reads: no owned objects, one element with its class tag, no
  // extra objects, two horizontal ids (3 and 1) and no vertical ones.
  return Word(6500) + Word(14) + record + Dword(1) + Dword(0) + Dword(1) + Wide(u"back.bmp") + Dword(1) +
         Rect(0, 0, 100, 50) + Wide(u"Title") + FunctionLink(5) + FunctionLink(0) + EmptyVariableLink() + Dword(7) +
         Word(0) + Word(1) + kTestElementClass + ElementRecord(CRect(1, 2, 30, 40), u"E1", 9) + Word(0) + Dword(2) +
         Dword(3) + Dword(1) + Dword(0);
}

// Reads the bytes into the document through a context of version 6500, without a project.
void LoadStream(CBildDoc& doc, const Bytes& bytes, BOOL bHeaderOnly = FALSE) {
  Loaded(bytes, [&](CArchive& ar) {
    CSerializeBild data(bHeaderOnly);
    // Serialize is handed the archive alone, so the context has to be set up before the call and
    // stay alive until it returns.
    QV_CSerialize context(&ar, nullptr, QV_CSerialize::NilUuid, 6500, &doc, &data);
    doc.Serialize(ar);
    // Leftover bytes mean that a field was skipped or read too short, even where the values
    // checked later look right.
    EXPECT_EQ(ar.GetBytesLeft(), 0u);
  });
}

Bytes StoreStream(CBildDoc& doc) {
  return Stored([&](CArchive& ar) {
    CSerializeBild data;
    QV_CSerialize context(&ar, nullptr, QV_CSerialize::NilUuid, 6500, &doc, &data);
    doc.Serialize(ar);
  });
}

// The stream tests run as the configuration side, where loading adapts nothing to a frame, and
// with stored positions left as they are.
class ScreenStream : public ::testing::Test {
 protected:
  ScreenStream() : m_bFit(GetMonitorAdmin().m_bFitToDevice) { GetMonitorAdmin().m_bFitToDevice = 0; }
  ~ScreenStream() override { GetMonitorAdmin().m_bFitToDevice = m_bFit; }

  // Held as a member, so the kind applies to the whole body of a test.
  KindScope m_kind{APPLICATION_KIND_CONFIGURATION};
  SHORT m_bFit;
};

}  // namespace

TEST_F(ScreenStream, IsWrittenFieldByFieldAndReadBack) {
  const Bytes bytes = FullStream(kRecord.Get());
  CBildDoc doc;
  LoadStream(doc, bytes);
  EXPECT_EQ(Utf8(doc.GetBildName()), "Start");
  EXPECT_EQ(doc.m_ScreenRecord.dwStyle, 0x00C00000u);
  EXPECT_EQ(doc.m_ScreenRecord.dwWordE, 3u);
  EXPECT_TRUE(doc.m_bPictureStretch);
  EXPECT_FALSE(doc.m_bPictureTile);
  EXPECT_TRUE(doc.m_bPictureCenter);
  EXPECT_EQ(Utf8(doc.m_strPicture), "back.bmp");
  EXPECT_TRUE(doc.m_bKeepPosition);
  EXPECT_EQ(doc.m_rcDesign, CRect(0, 0, 100, 50));
  EXPECT_EQ(Utf8(doc.m_strTitle), "Title");
  EXPECT_EQ(doc.m_FktOpen.GetFktNr(), 5u);
  EXPECT_EQ(doc.m_FktClose.GetFktNr(), 0u);
  EXPECT_EQ(doc.m_nOptionWord, 7);
  ASSERT_EQ(doc.m_EleList.GetCount(), 1);
  CEleObj* pElement = doc.m_EleList.GetHead();
  EXPECT_EQ(pElement->GetRectField(), CRect(1, 2, 30, 40));
  EXPECT_EQ(Utf8(pElement->m_strName), "E1");
  // Loading also sets the element's pointer back to its document.
  EXPECT_EQ(pElement->GetDocument(), &doc);
  ASSERT_EQ(doc.m_OrderH.GetSize(), 2);
  EXPECT_EQ(doc.m_OrderH[0], 3);
  EXPECT_EQ(doc.m_OrderH[1], 1);
  EXPECT_EQ(doc.m_OrderV.GetSize(), 0);

  // Storing must give the same bytes again, which covers the fields not compared above, such as
  // the range and the variable link.
  EXPECT_EQ(StoreStream(doc), bytes);
}

TEST_F(ScreenStream, OlderTagsLackTheirFields) {
  struct Case {
    WORD wVersion, wSub;
    bool bOldFile, bCenter, bKeep, bDesign, bTitle, bLinks, bScreenVar, bOptionWord, bOwned;
  };
  // The flags say which optional fields a row's stream contains. Row 0/6, for instance, has the
  // stretch and tile values and the picture name but no center value; row 6200/12 adds the
  // variable link to what 6200/11 has.
  const Case cases[] = {
      {0, 4, true, false, false, false, false, false, false, false, false},
      {0, 6, false, false, false, false, false, false, false, false, false},
      {0, 10, false, true, true, true, true, false, false, false, false},
      {6200, 11, false, true, true, true, true, true, false, false, false},
      {6200, 12, false, true, true, true, true, true, true, false, false},
      {6500, 13, false, true, true, true, true, true, true, false, true},
      {6500, 14, false, true, true, true, true, true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.wVersion << "/" << c.wSub);
    // Tags of versions before 5600 hold only the sub-version.
    Bytes bytes = (c.wVersion >= 5600 ? Word(c.wVersion) : Bytes{}) + Word(c.wSub) + kRecord.Get();
    // Just row 0/4 fails this test, so its stream goes from the record straight to the element
    // count.
    if (c.wSub >= 6 || c.wVersion > 0) {
      bytes = bytes + Dword(0) + Dword(1);
      if (c.bCenter) bytes = bytes + Dword(1);
      bytes = bytes + Wide(u"p");
    }
    if (c.bKeep) bytes = bytes + Dword(1);
    if (c.bDesign) bytes = bytes + Rect(0, 0, 0, 0);
    if (c.bTitle) bytes = bytes + Wide(u"T");
    if (c.bLinks) bytes = bytes + FunctionLink(4) + FunctionLink(6);
    if (c.bScreenVar) bytes = bytes + EmptyVariableLink();
    if (c.bOptionWord) bytes = bytes + Dword(9);
    if (c.bOwned) bytes = bytes + Word(0);
    // Closes with no elements, no extra objects and two empty navigation orders.
    bytes = bytes + Word(0) + Word(0) + Dword(0) + Dword(0);

    CBildDoc doc;
    // The context says 6500 for each row, so the choice of fields must come from the tag in the
    // stream. A field read although its row lacks it would shift what follows or run past the end.
    LoadStream(doc, bytes);
    EXPECT_EQ((doc.m_ScreenRecord.wOptions & BILD_OPTION_OLD_FILE) != 0, c.bOldFile);
    EXPECT_EQ(doc.m_bPictureCenter != 0, c.bCenter);
    EXPECT_EQ(doc.m_bKeepPosition != 0, c.bKeep);
    EXPECT_EQ(doc.m_FktOpen.GetFktNr(), c.bLinks ? 4u : 0u);
    // A stream without the option word leaves the member at 1, not at 0.
    EXPECT_EQ(doc.m_nOptionWord, c.bOptionWord ? 9 : 1);
  }
}

TEST_F(ScreenStream, HeaderOnlyStopsAfterTheOwnedObjects) {
  const Bytes full = FullStream(kRecord.Get());
  // Up to and including the owned object list: tag, record, the header fields, links, option word.
  const size_t nHeader = 4 + 376 + 12 + 20 + 4 + 16 + 14 + 26 + EmptyVariableLink().size() + 4 + 2;
  CBildDoc doc;
  // The stream ends where the element count would start, so reading on would raise. The sum
  // traced: 4 for the tag, 376 for the record, 12 for the picture modes, 20 for "back.bmp" (4
  // bytes ahead of 8 two-byte characters), 4 for the position flag, 16 for the rectangle, 14 for
  // "Title", 26 for two function links, the variable link, 4 for the option word and 2 for the
  // owned count.
  LoadStream(doc, Bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(nHeader)), TRUE);
  EXPECT_EQ(Utf8(doc.m_strTitle), "Title");
  EXPECT_TRUE(doc.m_EleList.IsEmpty());
  EXPECT_EQ(doc.m_OrderH.GetSize(), 0);
}

TEST_F(ScreenStream, EveryCutRaisesTheArchiveException) {
  const Bytes full = FullStream(kRecord.Get());
  ExpectEveryCutRaises(full, [](CArchive& ar) {
    CBildDoc doc;
    // No CSerializeBild is passed here. That has to mean a full load, or cuts behind the header
    // would go unnoticed.
    QV_CSerialize context(&ar, nullptr, QV_CSerialize::NilUuid, 6500, &doc, nullptr);
    doc.Serialize(ar);
  });
  // Elements created before a cut was reached must be gone along with their document.
  EXPECT_EQ(TestElement::Living(), 0);
}

TEST_F(ScreenStream, ListsAndCountsTheFileCannotHoldAreRefused) {
  const Bytes head = Word(6500) + Word(14) + kRecord.Get() + Dword(1) + Dword(0) + Dword(1) + Wide(u"") + Dword(0) +
                     Rect(0, 0, 0, 0) + Wide(u"") + FunctionLink(0) + FunctionLink(0) + EmptyVariableLink() + Dword(1) +
                     Word(0);
  // A class seen for the first time in the archive: 0xFFFF, schema 0, the name length 16 with its
  // low byte first, then the 16 letters.
  const Bytes linkClass = Bytes{0xFF, 0xFF, 0x00, 0x00, 16, 0} +
                          Bytes{'C', 'P', 'r', 'o', 'j', 'e', 'k', 't', 'F', 'u', 'n', 'k', 't', 'i', 'o', 'n'};
  // The head stops after the owned count, so each tail begins with the element count. The first
  // two break the element list; the others pass two empty lists and break the first order.
  const Bytes tails[] = {
      Word(1) + linkClass + FunctionLink(1),  // not an element
      Word(1) + Word(0),                      // a null entry
      Word(0) + Word(0) + Dword(0xFFFFFFFF),  // a negative order count
      Word(0) + Word(0) + Dword(100000),      // more ids than bytes
  };
  for (const Bytes& tail : tails) {
    CBildDoc doc;
    ExpectArchiveException([&] { LoadStream(doc, head + tail); });
    // A refused entry must not stay behind in the list, where later code would take it for an
    // element.
    EXPECT_TRUE(doc.m_EleList.IsEmpty());
  }
}

namespace {

// A screen file in the demo project, loaded and stored at run time through the project's frames.
class ScreenFile : public ::testing::Test {
 protected:
  ScreenFile() : m_bFit(GetMonitorAdmin().m_bFitToDevice), m_projekt(MakeProject(m_root)) {
    GetMonitorAdmin().m_bFitToDevice = 1;
    m_frames.Compile(FALSE);
    m_projekt->SetTemplateList(&m_frames);
  }
  ~ScreenFile() override {
    // The list of frames dies before the project does, so the project must let go of it here.
    m_projekt->SetTemplateList(nullptr);
    GetMonitorAdmin().m_bFitToDevice = m_bFit;
  }

  // Writes a screen file of the record (its rectangle in pixels) and one element.
  void WriteScreen(const ScreenRecordBytes& record, const CRect& rcDesign, BOOL bKeepPosition) {
    CBildDoc doc(m_projekt.get(), nullptr, nullptr);
    doc.SetFileName(CString(record.name.c_str()) + u".ZPP");
    doc.m_ScreenRecord = record.Record();
    doc.m_rcDesign = rcDesign;
    doc.m_bKeepPosition = bKeepPosition;
    doc.m_EleList.AddTail(new TestElement(1));
    // In stored units, not pixels; the scaling test compares with these numbers.
    doc.m_EleList.GetHead()->m_rect = CRect(100, 100, 200, 200);
    // ASSERT macros return from the function they stand in, so this helper is void, and a failure
    // here does not end the calling test.
    ASSERT_TRUE(doc.Compile(TRUE));
  }

  std::string ScreenPath(const char* name) const {
    return m_root.at("P1/RT/FILES/vynor/system/pictures/" + std::string(name));
  }

  MainSizeScope m_size;
  SHORT m_bFit;
  RTRoot m_root;
  RTRoot::ProjektRT m_projekt;
  CTemplateList m_frames{m_projekt.get()};
};

}  // namespace

TEST_F(ScreenFile, StoringWritesWordCOneAndTheRecordsStyleThenTakesTheFrames) {
  // The style 0x1234 differs from the frame's, so the file and the document can be told apart
  // afterwards.
  ScreenRecordBytes record{u"S1", u"_Popup", CRect(0, 0, 800, 480), 0x1234};
  CBildDoc doc(m_projekt.get(), nullptr, nullptr);
  doc.SetFileName(u"S1.ZPP");
  doc.m_ScreenRecord = record.Record();
  ASSERT_TRUE(doc.Compile(TRUE));
  // The document changes after its record was written: it now has the frame's style and a cleared
  // word C, while the file keeps 0x1234 and 1.
  EXPECT_EQ(doc.m_ScreenRecord.dwStyle, 0x00800000u);
  EXPECT_EQ(doc.m_ScreenRecord.wWordC, 0u);

  const Bytes file = ReadFile(ScreenPath("S1.ZPP"));
  // The record follows the 64-byte file header and the 4-byte tag, so it fills bytes 68 to 443.
  ASSERT_GE(file.size(), 64u + 4 + 376);
  record.wWordC = 1;
  // Rectangles are stored in units of 8192 to the full screen, so 800 by 480 pixels become 8192 by
  // 8192.
  record.rect = CRect(0, 0, 8192, 8192);
  EXPECT_EQ(Bytes(file.begin() + 68, file.begin() + 68 + 376), record.Get());

  // A frame that the project does not have fails the store.
  doc.m_ScreenRecord = ScreenRecordBytes{u"S1", u"_None"}.Record();
  EXPECT_FALSE(doc.Compile(TRUE));
}

TEST_F(ScreenFile, RunTimeLoadingTakesTheFramesRectangleStyleAndRangeAndScalesTheElements) {
  struct Case {
    const char16_t* frame;
    CRect design;
    BOOL bKeep;
    CRect expectedRect;
  };
  // The first two rows take the frame's rectangle in place of the record's 400 by 240 pixels. The
  // third keeps its own through the position flag, and its empty design rectangle leaves the
  // elements unscaled.
  const Case cases[] = {
      {u"_Popup", CRect(0, 0, 4096, 4096), FALSE, CRect(200, 120, 600, 360)},
      {u"_Main", CRect(0, 0, 8192, 8192), FALSE, CRect(0, 0, 800, 480)},
      {u"_Main", CRect(0, 0, 0, 0), TRUE, CRect(0, 0, 400, 240)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.frame));
    ScreenRecordBytes record{u"S2", c.frame, CRect(0, 0, 400, 240), 0};
    record.range[0] = -5.0;
    record.range[3] = 77.0;
    WriteScreen(record, c.design, c.bKeep);
    CBildDoc doc(m_projekt.get(), nullptr, nullptr);
    doc.SetFileName(u"S2.ZPP");
    ASSERT_TRUE(doc.LoadBild(FALSE));
    EXPECT_EQ(CRect(doc.m_ScreenRecord.rcFrame), c.expectedRect);
    CSchablonenPrototyp* pFrame = nullptr;
    ASSERT_TRUE(m_frames.Lookup(c.frame, pFrame));
    EXPECT_EQ(doc.m_ScreenRecord.dwStyle, pFrame->GetStyle());
    // Here the data flows the other way: loading copies the screen's range into the frame.
    EXPECT_EQ(pFrame->m_record.dX0, -5.0);
    EXPECT_EQ(pFrame->m_record.dY1, 77.0);
    // The design rectangle is used up by the scaling. As an empty one means no scaling, the
    // elements cannot be scaled by it a second time.
    EXPECT_TRUE(doc.m_rcDesign.IsRectEmpty());

    // The factors: the screen's pixels less the frame's borders, in stored units, over the design.
    CRect inner(c.expectedRect);
    int dx = GetSystemMetrics(SM_CXBORDER), dy = GetSystemMetrics(SM_CYBORDER);
    // A title bar takes height only where the style has WS_DLGFRAME (0x00400000); the style
    // 0x00800000 of "_Popup" lacks it.
    if ((pFrame->GetStyle() & WS_DLGFRAME) != 0) dy += GetSystemMetrics(SM_CYCAPTION);
    inner.right -= dx;
    inner.bottom -= dy;
    // Converted after the borders are taken off, because those are pixels. Without borders the
    // popup's 400 of 800 pixels would be 4096 units, a factor of exactly 1 over its design width
    // of 4096; the border brings it slightly below.
    CMonitorAdmin::FromDevice(m_projekt.get(), inner);
    CRect expected(100, 100, 200, 200);
    if (!c.design.IsRectEmpty()) {
      const double sx = static_cast<double>(inner.Width()) / c.design.Width();
      const double sy = static_cast<double>(inner.Height()) / c.design.Height();
      // The casts cut off the fraction of each edge separately. A factor of 0.9975 would turn 100
      // into 99 and 200 into 199, so rounding here would give other edges.
      expected = CRect(static_cast<LONG>(100 * sx), static_cast<LONG>(100 * sy), static_cast<LONG>(200 * sx),
                       static_cast<LONG>(200 * sy));
    }
    ASSERT_EQ(doc.m_EleList.GetCount(), 1);
    EXPECT_EQ(doc.m_EleList.GetHead()->GetRectField(), expected);
  }
}

TEST_F(ScreenFile, AFrameNameTheProjectLacksFailsTheRunTimeLoad) {
  for (const std::u16string& frame : {std::u16string(u"_None"), std::u16string()}) {
    // Written with a frame that exists, since Compile refuses an unknown one; the name is then
    // replaced in the file.
    WriteScreen(ScreenRecordBytes{u"S3", u"_Main"}, CRect(), FALSE);
    Bytes file = ReadFile(ScreenPath("S3.ZPP"));
    // The frame name takes bytes 312 to 371 of the record. The whole field is zeroed first, so
    // that the empty name does not leave "_Main" standing.
    std::fill(file.begin() + 64 + 4 + 312, file.begin() + 64 + 4 + 372, 0x00);
    PutText(file, 64 + 4 + 312, frame);
    WriteFile(ScreenPath("S3.ZPP"), file);
    CBildDoc doc(m_projekt.get(), nullptr, nullptr);
    doc.SetFileName(u"S3.ZPP");
    EXPECT_FALSE(doc.LoadBild(FALSE));
    // The configuration side adapts nothing and so loads it.
    KindScope kind(APPLICATION_KIND_CONFIGURATION);
    CBildDoc config(m_projekt.get(), nullptr, nullptr);
    config.SetFileName(u"S3.ZPP");
    EXPECT_TRUE(config.LoadBild(FALSE));
  }
  CBildDoc missing(m_projekt.get(), nullptr, nullptr);
  missing.SetFileName(u"Missing.ZPP");
  EXPECT_FALSE(missing.LoadBild(TRUE));
  EXPECT_EQ(TestElement::Living(), 0);
}

TEST_F(ScreenFile, MembersJoinTheirSymbolAfterLoading) {
  CBildDoc doc(m_projekt.get(), nullptr, nullptr);
  doc.SetFileName(u"S4.ZPP");
  doc.m_ScreenRecord = ScreenRecordBytes{u"S4", u"_Main"}.Record();
  doc.m_EleList.AddTail(new TestSymbol(4));
  doc.m_EleList.AddTail(new TestElement(1, 4));
  // Names symbol 5, which the screen does not have; it must load all the same and end up without a
  // parent.
  doc.m_EleList.AddTail(new TestElement(2, 5));
  ASSERT_TRUE(doc.Compile(TRUE));

  CBildDoc loaded(m_projekt.get(), nullptr, nullptr);
  loaded.SetFileName(u"S4.ZPP");
  ASSERT_TRUE(loaded.LoadBild(FALSE));
  auto* pSymbol = dynamic_cast<TestSymbol*>(loaded.FindSymbolById(4));
  ASSERT_NE(pSymbol, nullptr);
  EXPECT_EQ(pSymbol->m_nFixed, 1);
  ASSERT_EQ(pSymbol->m_members.GetCount(), 1);
  EXPECT_EQ(pSymbol->m_members.GetHead(), loaded.FindElementById(1));
  EXPECT_EQ(loaded.FindElementById(1)->GetParentElement(), pSymbol);
  EXPECT_EQ(loaded.FindElementById(2)->GetParentElement(), nullptr);
}

TEST_F(ScreenFile, SymbolsThatWouldNestInACycleOrTooDeepStayOutsideAndTheScreenOpens) {
  // Symbols 1 and 2 name each other as their parent, 3 names itself; 10 to 79 form a chain
  // of 70 symbols, each inside the next.
  const auto symbol = [](WORD wNumber, WORD wParent) {
    auto* pSymbol = new CEleSymb;
    pSymbol->m_rect = CRect(10, 10, 20, 20);
    pSymbol->m_attr.SetSymbolNumber(wNumber);
    // The symbol id names the parent, the symbol number the symbol itself; the nesting is worked
    // out from this pair on loading.
    pSymbol->m_attr.SetSymbolId(wParent);
    return pSymbol;
  };
  CBildDoc doc(m_projekt.get(), nullptr, nullptr);
  doc.SetFileName(u"S5.ZPP");
  doc.m_ScreenRecord = ScreenRecordBytes{u"S5", u"_Main"}.Record();
  doc.m_EleList.AddTail(symbol(1, 2));
  doc.m_EleList.AddTail(symbol(2, 1));
  doc.m_EleList.AddTail(symbol(3, 3));
  // Symbol 10 names 11 and so on up to 78, which names 79; 79 has no parent. Fully linked, symbol
  // 10 would have 69 ancestors.
  for (WORD w = 10; w < 80; ++w) doc.m_EleList.AddTail(symbol(w, w + 1 < 80 ? w + 1 : ELE_NO_SYMBOL));
  ASSERT_TRUE(doc.Compile(TRUE));

  ErrorLogCapture log;
  CBildDoc loaded(m_projekt.get(), nullptr, nullptr);
  loaded.SetFileName(u"S5.ZPP");
  ASSERT_TRUE(loaded.LoadBild(FALSE));
  // Three symbols plus the chain of 70: a refused link costs a symbol its parent, not its place in
  // the screen.
  ASSERT_EQ(loaded.m_EleList.GetCount(), 73);
  const std::vector<std::string> lines = log.Lines();
  // One line for the whole screen, although several links were refused.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("S5"), std::string::npos) << lines[0];
  // No element is its own ancestor, none lies deeper than 64 symbols, and the lookups, margins
  // and transformations that walk the nesting end.
  for (POSITION pos = loaded.m_EleList.GetHeadPosition(); pos != nullptr;) {
    CEleObj* pElement = loaded.m_EleList.GetNext(pos);
    int nDepth = 0;
    // The bound ends the walk at 81 steps, so a cycle makes the test fail instead of running
    // forever.
    for (CEleObj* p = pElement->GetParentElement(); p != nullptr && nDepth <= 80; p = p->GetParentElement()) {
      ASSERT_NE(p, pElement);
      ++nDepth;
    }
    EXPECT_LE(nDepth, 64);
    CRect rect(0, 0, 5, 5);
    pElement->TransformRect(rect);
    pElement->GetDrawMargin();
  }
  auto* pOne = dynamic_cast<CEleSymb*>(loaded.FindSymbolById(1));
  auto* pTwo = dynamic_cast<CEleSymb*>(loaded.FindSymbolById(2));
  ASSERT_NE(pOne, nullptr);
  ASSERT_NE(pTwo, nullptr);
  // Of the two links between 1 and 2 exactly one survives; which one is left open.
  EXPECT_EQ(pOne->m_members.GetCount() + pTwo->m_members.GetCount(), 1);
  EXPECT_EQ(loaded.FindSymbolById(99), nullptr);
  EXPECT_NE(loaded.FindSymbolById(79), nullptr);
}

TEST(BildDoc, LookupsSettersAndNotifications) {
  CBildDoc doc;
  auto* pSymbol = new TestSymbol(0xFFF0);
  doc.m_EleList.AddTail(new TestElement(1));
  doc.m_EleList.AddTail(pSymbol);
  // A second element with id 1: the lookups below must return the first in list order.
  doc.m_EleList.AddTail(new TestElement(1));
  doc.m_EleList.GetHead()->m_strName = u"Pump";
  EXPECT_EQ(doc.FindElementById(1), doc.m_EleList.GetHead());
  EXPECT_EQ(doc.FindElementByName(u"Pump"), doc.m_EleList.GetHead());
  // Names are compared with regard to case.
  EXPECT_EQ(doc.FindElementByName(u"pump"), nullptr);
  POSITION pos = nullptr;
  EXPECT_EQ(doc.FindElementByOrderId(1, &pos), doc.m_EleList.GetHead());
  EXPECT_EQ(pos, doc.m_EleList.GetHeadPosition());
  // Ids from 0xFFF0 up are never searched.
  EXPECT_EQ(doc.FindSymbolById(0xFFF0), nullptr);
  // The id changes while the symbol is already in the list, so the lookup has to go by the current
  // id.
  pSymbol->m_wId = 12;
  EXPECT_EQ(doc.FindSymbolById(12), pSymbol);

  CEleObj* pFirst = doc.m_EleList.GetHead();
  // Set by hand, because these elements were added directly and not loaded.
  pFirst->SetDocument(&doc);
  // The second argument is a bit mask: 1 is the first state, 2 the second, 3 both.
  doc.SetElementState(1, 2, FALSE);  // only the second state
  EXPECT_TRUE(pFirst->m_bEnabled);
  EXPECT_FALSE(pFirst->m_bSecondEnabled);
  doc.SetElementState(1, 1, FALSE);
  EXPECT_FALSE(pFirst->m_bEnabled);
  doc.ShowElementById(1, FALSE);
  EXPECT_FALSE(pFirst->m_bVisible);
  // Hiding an element leaves its area in the document's list of rectangles to redraw.
  EXPECT_TRUE(doc.m_UpdateRects.GetCount() > 0);
  doc.SetElementState(99, 3, FALSE);  // no element: nothing happens
}

TEST(BildDoc, ElementsThatFailToConnectAreDroppedAndDeletionWaitsForTheEnd) {
  const int nBefore = TestElement::Living();
  {
    CBildDoc doc;
    auto* pSymbol = new TestSymbol(3);
    auto* pFailing = new TestElement(7, 3);
    pFailing->m_bConnects = FALSE;
    doc.m_EleList.AddTail(pSymbol);
    doc.m_EleList.AddTail(pFailing);
    doc.m_EleList.AddTail(new TestElement(8));
    // Joined by hand, as no load has worked out the parents here.
    pSymbol->m_members.AddTail(pFailing);
    struct KeepAll : CScreenSubstitution {
      CVariableRT* SubstituteVariable(CVariableRT* pVariable) override { return pVariable; }
    } rules;
    // Has to be set before InitAfterCreate, which uses the rules and then drops its pointer to
    // them.
    doc.SetSubstitution(&rules);
    doc.InitAfterCreate();
    EXPECT_EQ(doc.GetSubstitution(), nullptr);  // the rules apply only while connecting
    EXPECT_EQ(doc.FindElementById(7), nullptr);
    // The dropped element must leave its symbol's member list too, or the symbol would keep a
    // pointer to a deleted object.
    EXPECT_TRUE(pSymbol->m_members.IsEmpty());
    EXPECT_EQ(doc.m_EleList.GetCount(), 2);
    ASSERT_EQ(doc.m_DynEleList.GetCount(), 1);  // the symbol; a plain element takes no input
    EXPECT_EQ(doc.m_DynEleList.GetHead(), pSymbol);
    // Element 8 is the one left; the symbol does not count here.
    EXPECT_EQ(TestElement::Living(), nBefore + 1);
  }
  auto* pDoc = new CBildDoc;
  auto* pElement = new TestElement(1);
  // The element asks for the deletion in the middle of connecting. Carried out at once, it would
  // free the list that InitAfterCreate is still walking, so the document must outlast the loop and
  // may not be touched after the call.
  pElement->m_pDeleteWhileConnecting = pDoc;
  pDoc->m_EleList.AddTail(pElement);
  pDoc->InitAfterCreate();  // deletes the document at its end
  EXPECT_EQ(TestElement::Living(), nBefore);
}

TEST(BildDoc, TheHistoryKeepsItsLimitAndRecordsByFunctionOrByName) {
  MainSizeScope size;
  RTRoot root;
  auto projekt = root.Make(RTRoot::Demo({{u"FUNKTIONEN", u"ZURUECK_ANZAHL", u"3"}}));
  CBildHistoryList history;
  // The global pointer refers to a local object, so it has to be reset before the test ends.
  SetBildHistoryList(&history);
  auto record = [&](const char16_t* pszName, const char16_t* pszFrame, DWORD dwFkt) {
    CBildDoc doc(projekt.get(), nullptr, nullptr);
    doc.m_ScreenRecord = ScreenRecordBytes{pszName, pszFrame}.Record();
    doc.m_nSwitchFktNr = dwFkt;
    // Function number and project belong together: both are set or neither is.
    doc.m_pSwitchProjekt = dwFkt != 0 ? projekt.get() : nullptr;
    doc.RecordHistory(2);
  };
  record(u"A", u"_Main", 0);
  record(u"NoFrame", u"", 0);  // a screen without frame records nothing
  record(u"B", u"_Main", 0);
  record(u"C", u"_Main", 0);
  record(u"D", u"_Main", 0);
  SetBildBackNavigation(TRUE);
  record(u"Back", u"_Main", 0);
  SetBildBackNavigation(FALSE);
  record(u"E", u"_Main", 42);
  std::vector<std::string> names;
  for (POSITION pos = history.GetHeadPosition(); pos != nullptr;) {
    const CBildHistoryEntry* pEntry = history.GetEntry(pos);
    // Moves pos on, so the entry has to be fetched before this call.
    history.GetNext(pos);
    names.push_back(Utf8(pEntry->m_strBild) + "/" + std::to_string(pEntry->m_dwFktNr));
    EXPECT_EQ(pEntry->m_nMonitor, 2);
    EXPECT_EQ(pEntry->m_pProjekt, projekt.get());
  }
  // With a limit of 3, D pushes out A and the last entry pushes out B. "NoFrame" and "Back" leave
  // no trace. The switch by function 42 is kept by its number with an empty name, hence "/42".
  EXPECT_EQ(names, (std::vector<std::string>{"C/0", "D/0", "/42"}));
  SetBildHistoryList(nullptr);
  record(u"F", u"_Main", 0);  // no list: no history
}
