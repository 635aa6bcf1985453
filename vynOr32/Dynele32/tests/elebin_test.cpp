// The binary element: its record, its connection rules with their diagnosis records, the symbol
// colours from the variable's states and the state text in pixels.
#include "vynor/Dynele32/EleBin.h"

#include <gtest/gtest.h>

#include "ErrorLogCapture.h"
#include "PictureTesting.h"
#include "ProcessTesting.h"

using namespace dynele_test;
using namespace screens_test;

namespace {

// A matrix with one group whose state 0 is red and whose state 1 is green and hidden. Every other
// index yields null, which gives the tests their case without a state.
class TwoStates : public reama_test::TestMatrix {
 public:
  TwoStates() : TestMatrix(0) {
    // Colours are COLORREFs with red in the low byte, so 0x0000FF is red and 0x00FF00 is green.
    red.color = 0x0000FF;
    green.color = 0x00FF00;
    green.flags = ZUSTAND_FLAG_HIDDEN;
  }
  class State : public reama_test::TestState {
   public:
    LONG GetColor() const override { return color; }
    DWORD GetFlags() const override { return flags; }
    LONG color = 0;
    DWORD flags = 0;
  };
  int GetGroupCount() const override { return 1; }
  CZustand* GetGroupState(int, int nState) const override {
    // The states are members and stay owned by the matrix; the cast is needed because this const
    // method has to return a non-const pointer.
    return nState == 0 ? const_cast<State*>(&red) : nState == 1 ? const_cast<State*>(&green) : nullptr;
  }
  void FormatStateText(DWORD dwKey, CVariableRT&, double, CString& text) const override {
    text = dwKey == 0 ? u"Off" : u"On";
  }
  State red, green;
};

class EleBinTest : public ProcessTest {
 protected:
  void SetUp() override {
    ProcessTest::SetUp();
    verw.matrices[5] = std::make_unique<TwoStates>();
    pPump = &Scaled(1, u"Pump");
    // The number has to be the key under which the matrix was put into verw.matrices above.
    pPump->SetRema(5);
    pPump->SetFlag(VARPAR_IS_REMA_ACTIV, TRUE);
    pPump->GetMatrixState()->AttachMatrix(pPump);
    Link(element, pPump);
    // This matches the number of the symbol below; a test that wants no symbol changes it.
    element.m_nShortE = 7;
    element.SetForeColor(0x123456);
    Enter(symbol);
  }
  void TearDown() override {
    // The element is a member and outlives TearDown, so its links are released here, ahead of the
    // base fixture's own teardown.
    element.GetLinks().Freigeben();
    doc.m_EleList.RemoveAll();
    ProcessTest::TearDown();
  }
  // Sets the key directly, so a test picks the state without depending on the variable's value.
  void InState(LONG nKey) { VarMatrixStateAccess::SetKeys(*pPump->GetMatrixState(), nKey, 0); }

  RecordingSymbol symbol{7};
  CEleBin element;
  CVariableRT* pPump = nullptr;
};

}  // namespace

TEST(EleBinRecord, TheTagComesBeforeTheBaseRecord) {
  const Bytes record = Word(6500) + Word(6) + DynBaseRecord(6500);
  CEleBin element;
  LoadRecord(element, record, 6500);
  EXPECT_EQ(StoreRecord(element, 6500), record);
  ExpectEveryCutOf<CEleBin>(record, 6500);
  EXPECT_EQ(element.GetElementType(), 7);
  // The framework writes this class name into an archive ahead of an object and looks it up again
  // on loading, so it must not change.
  EXPECT_EQ(CRuntimeClass::FromName("CEleBin"), RUNTIME_CLASS(CEleBin));
}

TEST_F(EleBinTest, ConnectingFindsTheSymbolOrLogsItsAbsenceAndRefusesASecondLink) {
  qvtest::ErrorLogCapture log;
  ASSERT_TRUE(element.ConnectVariables());
  EXPECT_EQ(element.GetSymbol(), &symbol);
  EXPECT_TRUE(symbol.bDirty);
  EXPECT_TRUE(log.Field(49).empty());

  // Connecting again with an unknown number must also clear the pointer found by the first call.
  element.m_nShortE = 8;
  EXPECT_TRUE(element.ConnectVariables());  // stays: it shows its text without a symbol
  EXPECT_EQ(element.GetSymbol(), nullptr);
  EXPECT_EQ(log.Field(3), std::vector<std::string>{"..\\vynOr32\\Dynele32\\ELEBIN"});
  EXPECT_EQ(log.Field(4), std::vector<std::string>{"130"});
  EXPECT_EQ(log.Field(49), std::vector<std::string>{"Symbol existiert nicht"});

  // Exactly one link is accepted: two are refused here, and none is refused for the unlinked
  // element below.
  element.GetLinks().Add(new CDynEleVar(plant.get(), pPump));
  EXPECT_FALSE(element.ConnectVariables());
  EXPECT_EQ(log.Field(49).size(), 1u);  // dropped without a record
  CEleBin unlinked;
  EXPECT_FALSE(unlinked.ConnectVariables());
}

TEST_F(EleBinTest, TheStateColoursTheSymbol) {
  ASSERT_TRUE(element.ConnectVariables());
  SetValue(*pPump, 1);
  // The high word of nKey is the state's index: 0x00010000 picks state 1, and 0x00050000 asks for
  // state 5, which the matrix lacks. A colour of -1 stands for the symbol's own.
  struct Case {
    const char* what;
    LONG nKey;
    WORD wFlags;
    LONG fill, line;
    BOOL bShown;
  } cases[] = {
      {"a state colours fill and lines", 0, 0, 0x0000FF, 0x0000FF, TRUE},
      {"a hidden state hides the symbol", 0x00010000, 0, 0x00FF00, 0x00FF00, FALSE},
      {"lines only: the fill takes the colour", 0, ELEBIN_LINES_ONLY, 0x0000FF, -1, TRUE},
      {"no state: the symbol's own colours", 0x00050000, 0, -1, -1, TRUE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InState(c.nKey);
    element.m_wFlags = c.wFlags;
    // The symbol is shared by the rows and its counter runs on, so each row checks for exactly one
    // more invalidation.
    const int nBefore = symbol.nInvalidated;
    element.OnNewValue(pPump);
    EXPECT_EQ(symbol.fill, c.fill);
    EXPECT_EQ(symbol.line, c.line);
    EXPECT_EQ(symbol.bShown, c.bShown);
    EXPECT_EQ(symbol.nInvalidated, nBefore + 1);
  }
}

TEST_F(EleBinTest, TheStateTextIsDrawnOnceTheVariableHasAValue) {
  element.m_wFlags = ELEBIN_STATE_TEXT;
  element.m_rect = CRect(0, 0, 24, 24);
  element.SetForeColor(kBlue);
  ASSERT_TRUE(element.ConnectVariables());
  // Draws into a fresh picture each time and counts the pixels that are no longer white, whatever
  // their colour.
  const auto inked = [&] {
    Picture picture;
    element.Draw(picture.dc(), FALSE);
    int n = 0;
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 24; ++x) n += picture.dc()->GetPixel(x, y) != kWhite;
    return n;
  };
  EXPECT_EQ(inked(), 0);  // no value yet
  SetValue(*pPump, 1);
  InState(0);
  EXPECT_GT(inked(), 10);  // "Off" in the state's red
}
