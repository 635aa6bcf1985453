// Writing recipe-group recipes: what each action puts into the write values, and the write
// through a recording variable manager, with and without acknowledgements, with the system
// variables that tell the result.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "RgmTesting.h"
#include "platform/afx_cmnctrl.h"
#include "qvtools/QV_TimeFunctions.h"
#include "qvtools/QV_Variant.h"
#include "qvtools/SL.h"
#include "qvtools/WP_WS.h"
#include "vynor/Projekt/ProjektModules.h"
#include "vynor/RGM/ObRezepturenBase.h"
#include "vynor/vynFunctions/FktRezeptManager.h"
#include "vynor/Treiber/Verbindung.h"
#include "vynor/Users/UserListe.h"

namespace {

using namespace rgm_test;
using variablen_test::LoadFor;
using variablen_test::StoredFor;

// "channel:command=number" of a write value; an array's elements joined by ",".
std::string Describe(WP& write) {
  // The command is the numeric set command, so a combined command shows as one number: 2 and 32
  // together print as 34.
  std::string text = std::to_string(write.GetKanalNummer()) + ":" + std::to_string(write.GetSetCommand()) + "=";
  // A scalar counts as one element, read at index 0, so both kinds go through the same loop.
  const LONG nCount = write.bIsArray() ? static_cast<LONG>(write.dwGetArrSize()) : 1;
  for (LONG i = 0; i < nCount; ++i) {
    char element[32];
    // %g drops trailing zeros, which is why the expected strings say 40 and 12.5 rather than
    // 40.000000 and 12.500000.
    std::snprintf(element, sizeof element, "%g", write.COleVariantToDouble(i));
    text += (i ? "," : "") + std::string(element);
  }
  return text;
}

// A variable manager that records the lists it is given, refuses them on request and, when
// asked, acknowledges each written value (with or without success) at once.
class RecordingVerw : public StoredValueVerw {
 public:
  explicit RecordingVerw(CProjekt* pProjekt) : StoredValueVerw(pProjekt) {}
  // The steps run in a fixed order: record, re-enter, refuse, acknowledge. A refused list is
  // therefore still found in `written`, and a refused list gets no acknowledgement.
  BOOL WriteValueList(SL& values) override {
    for (POSITION pos = values.GetHeadPosition(); pos != nullptr;) {
      auto* pWrite = static_cast<WP*>(values.GetNext(pos));
      written.push_back(Describe(*pWrite));
    }
    // The nested write starts while the outer WriteRecipe is still inside this call. `reenter`
    // stays set, so only the recipe's own refusal keeps the two from calling each other without
    // end.
    if (reenter && pRecipe != nullptr) {
      LONG nState = 0;
      reentered = pRecipe->WriteRecipe(nState, u"again");
    }
    if (refuse) return FALSE;
    // Acknowledgements run on the caller's stack, so they have arrived before WriteRecipe gets
    // control back. Without a recipe there is nobody to notify and the loop does not start.
    for (POSITION pos = values.GetHeadPosition(); pos != nullptr && pRecipe != nullptr;) {
      const auto* pWrite = static_cast<const WP*>(values.GetNext(pos));
      // Channel numbers are compared with -1 by default, which matches none of the variables used
      // here.
      const bool bWithout = acknowledgeWithout == static_cast<int>(pWrite->GetKanalNummer());
      // With `acknowledge` off, the channel named in `acknowledgeWithout` still gets its callback,
      // and the other channels get none. This is how a test leaves one variable waiting while
      // another is answered.
      if (!acknowledge && !bWithout) continue;
      CVariableRT* pVariable = FindVariableRT(pWrite->GetKanalNummer());
      // Bit 40 is set in both kinds of acknowledgement; bit 41 is added for success and left out
      // for the channel that is to fail. The status must be in place before the callback below,
      // which gets nothing but the variable to judge by.
      pVariable->GetWert()->SetStatus((1ull << 40) | (bWithout ? 0 : 1ull << 41));
      // The recipe travels as an integer cookie, so the pointer must be that of a live CObRezept.
      CObRezept::OnWriteAcknowledged(reinterpret_cast<DWORD_PTR>(pRecipe), pVariable);
    }
    return TRUE;
  }
  std::vector<std::string> written;
  bool refuse = false;
  bool acknowledge = false;
  int acknowledgeWithout = -1;
  bool reenter = false;
  // Starts at -1, neither TRUE nor FALSE, so a test can tell a refused nested write from one that
  // did not happen.
  BOOL reentered = -1;
  // Not owned. Recipe() sets it for the recipes it makes; a test that builds its recipe through a
  // group has to set it itself if it wants acknowledgements.
  CObRezept* pRecipe = nullptr;
};

// The system driver of the project records the system variables it is given.
class SystemValues {
 public:
  // The whole module table is copied before the body changes the system driver's entry, so the
  // destructor can put back what was there.
  explicit SystemValues(CProjektRT& projekt) : m_projekt(projekt), m_saved(GetProjektModules()) {
    CSysMathEntry& entry = GetProjektModules().sysMath;
    // Starting from an empty entry leaves just the two functions set below; nothing of the former
    // driver stays mixed in.
    entry = CSysMathEntry{};
    // The driver object is only a non-null address. The recorder below ignores it, so the int
    // behind it is not used as a CSysMathGlobal.
    entry.pfnCreate = [](CProjektRT&) { return reinterpret_cast<CSysMathGlobal*>(&Dummy()); };
    // A lambda can become a plain function pointer only without captures, so it reaches its list
    // through the static Values() instead of through this object.
    entry.pfnSystemWertSetzenVariantNetz = [](CSysMathGlobal&, WORD wNumber, const VARIANT& value) -> BOOL {
      QV_CVariant copy(value);
      // Numbers and texts are both turned into strings, so a state and a recipe name are recorded
      // alike, as in "89=0" and "90=R". The work is done on a copy because the caller's VARIANT is
      // const.
      copy.ChangeType(VT_BSTR);
      const CString text = copy.bstrVal;
      Values().push_back(std::to_string(wNumber) + "=" + vyn::Utf16ToUtf8(text.GetString()));
      return TRUE;
    };
    // The entry must be filled before the driver is created from it. The list is cleared
    // afterwards, so neither an earlier test's values nor anything written during creation is left
    // in it.
    m_projekt.CreateSysMath(FALSE);
    Values().clear();
  }
  // The driver is deleted while the replaced entry is still in the table; only then does the saved
  // table return.
  ~SystemValues() {
    m_projekt.DeleteSysMath(FALSE);
    GetProjektModules() = m_saved;
  }
  // A copy would delete the driver and restore the table a second time.
  SystemValues(const SystemValues&) = delete;
  SystemValues& operator=(const SystemValues&) = delete;
  static std::vector<std::string>& Values() {
    static std::vector<std::string> values;
    return values;
  }

 private:
  static int& Dummy() {
    static int n = 0;
    return n;
  }
  CProjektRT& m_projekt;
  CProjektModules m_saved;
};

class WriteTest : public RgmTest {
 protected:
  WriteTest() : m_verw(&Projekt()) { Projekt().SetVarVerw(&m_verw); }
  // This body runs before the members are destroyed, so the projects go while the variable manager
  // they point to still exists.
  ~WriteTest() override { DropProjekte(); }

  // A recipe "R" of group "G" with one value per (variable, action, raw number or text, offset).
  struct Entry {
    CVariableRT* pVariable;
    LONG nType;
    double dValue;
    const char16_t* pszText;
    LONG nOffset;
  };
  // Builds the recipe and prepares its writes, so that WriteRecipe has only to send them. The
  // former recipe is destroyed by the reset, which makes references from an earlier call invalid.
  CObRezept* Recipe(std::initializer_list<Entry> entries) {
    m_pRecipe.reset(new CObRezept(&Projekt(), u"R"));
    // The number 7 comes back in the published values "91=7" and "94=7".
    m_pRecipe->SetRecipeNumber(7, FALSE);
    _timeb now{};
    // One time stamp is taken for the whole recipe, so its values are all prepared with the same
    // time.
    dos_Zeit_ftime(&now);
    for (const Entry& e : entries) {
      auto* pWert = new CObWert(&Projekt(), nullptr, e.pVariable->GetId(), e.nOffset, e.nType);
      pWert->SetValue(e.dValue, FALSE);
      pWert->SetStringValue(e.pszText, FALSE);
      m_pRecipe->AppendValue(pWert);
      // Done after the value is appended, since the write values are collected in the recipe.
      // Values of one variable share them, so the order of the entries matters.
      pWert->PrepareWrite(*m_pRecipe, now);
    }
    m_verw.pRecipe = m_pRecipe.get();
    return m_pRecipe.get();
  }

  RecordingVerw m_verw;
  CObRezeptPtr m_pRecipe;
};

TEST_F(WriteTest, EachActionSendsItsCommandsAndValues) {
  CProjektRT& p = Projekt();
  struct Case {
    LONG nType;
    std::vector<std::string> written;
  };
  // Types 3 and 6 are pairs: 3 sends what 1 and 2 send, 6 what 4 and 5 send, the switching command
  // before the value. Command 32 carries 0 or 1 for ALT_VAL and command 64 for OFF, as the user
  // status test shows. Types 11 and 12 write nothing here, like 0.
  const Case cases[] = {
      {0, {}},
      {1, {"1:32=0"}},
      {2, {"1:1=12.5"}},
      {3, {"1:32=0", "1:1=12.5"}},
      {4, {"1:32=1"}},
      {5, {"1:16=12.5"}},
      {6, {"1:32=1", "1:16=12.5"}},
      {7, {"1:64=1"}},
      {8, {"1:64=0"}},
      {11, {}},
      {12, {}},
  };
  Variable(p, 1, u"Level", 0.0, 100.0);
  for (const Case& c : cases) {
    // The recorder appends, so without this each case would also see the lists of the cases before
    // it.
    m_verw.written.clear();
    Recipe({{static_cast<CVariableRT*>(p.GetVarVerw()->FindVariableRT(1)), c.nType, 12.5, u"", -1}});
    LONG nState = 0;
    EXPECT_TRUE(m_pRecipe->WriteRecipe(nState, u"G")) << c.nType;
    // A recipe with nothing to send also ends in state 1: an empty write counts as a success.
    EXPECT_EQ(nState, 1) << c.nType;
    EXPECT_EQ(m_verw.written, c.written) << c.nType;
  }
}

TEST_F(WriteTest, AUserStatusWritesTheStatusBitsItsTextNames) {
  CProjektRT& p = Projekt();
  // The names M1, M2 and so on come from the project's status texts, so these must be read before
  // a text can be turned into bits.
  ASSERT_TRUE(p.ReadStatusTexts());
  CVariableRT& level = Variable(p, 1, u"Level", 0.0, 100.0);
  // The names count from 1 and the bits from 0: M3 is bit 2 and M6 is bit 5.
  const auto bit = [](int n) { return 1ULL << n; };
  struct Case {
    const char16_t* text;
    ULONGLONG ullMask, ullStatus;
    std::vector<std::string> written;
  };
  // The mask tells which bits to touch and the status what they become: "M3=1,M6=0" has bits 2 and
  // 5 in the mask but only bit 2 in the status. Commands are combined where one write value can
  // carry both: "M1=1,ALT_VAL=0" gives 2 + 32 = 34, and its number 0 is the state for ALT_VAL.
  const Case cases[] = {
      // Bits 0 to 15 as status and mask; no value, no second write value.
      {u"M3=1,M6=0", bit(2) | bit(5), bit(2), {"1:2=0"}},
      {u"OFF=1", 0, 0, {"1:64=1"}},
      {u"ALT_VAL=1", 0, 0, {"1:32=1"}},
      // With OFF, ALT_VAL goes into the second write value.
      {u"OFF=0,ALT_VAL=1", 0, 0, {"1:64=0", "1:32=1"}},
      {u"M1=1,ALT_VAL=0", bit(0), bit(0), {"1:34=0"}},
      // A text that names no bit writes nothing.
      {u"nothing", 0, 0, {}},
  };
  for (const Case& c : cases) {
    m_verw.written.clear();
    Recipe({{&level, CObWert::kUserStatus, 0.0, c.text, -1}});
    // Pending writes are counted per variable, not per write value: "OFF=0,ALT_VAL=1" sends two
    // write values but counts as 1.
    EXPECT_EQ(m_pRecipe->GetPendingWriteCount(), c.written.empty() ? 0 : 1) << vyn::Utf16ToUtf8(c.text);
    if (!c.written.empty()) {
      // Preset to TRUE so that the FALSE expected below proves that the call found the write value
      // made during preparation and did not make a new one.
      BOOL bCreated = TRUE;
      _timeb now{};
      const WP* pPrimary = m_pRecipe->GetWriteValue(level, bCreated, now);
      EXPECT_FALSE(bCreated);
      EXPECT_EQ(pPrimary->GetStatusMaske(), c.ullMask) << vyn::Utf16ToUtf8(c.text);
      // The status bits of the text; the time stamp's own bits lie above them.
      EXPECT_EQ(pPrimary->GetStatus() & 0xFFFF, c.ullStatus) << vyn::Utf16ToUtf8(c.text);
    }
    LONG nState = 0;
    EXPECT_TRUE(m_pRecipe->WriteRecipe(nState, u"G"));
    EXPECT_EQ(m_verw.written, c.written) << vyn::Utf16ToUtf8(c.text);
  }
}

TEST_F(WriteTest, AUserStatusWritesItsBitsIntoTheWriteValuesOthersOfItsVariableMade) {
  CProjektRT& p = Projekt();
  ASSERT_TRUE(p.ReadStatusTexts());
  CVariableRT& array = Variable(p, 2, u"Arr", 0.0, 100.0);
  // Three elements: the modify value goes to element 1. The status value names element 2 but
  // leaves the numbers as they are.
  array.SetArraySizeOld(3);
  // The modify value made the write value; the status's commands replace its command.
  Recipe({{&array, 2, 7.0, u"", 1}, {&array, CObWert::kUserStatus, 0.0, u"M2=1", 2}});
  LONG nState = 0;
  ASSERT_TRUE(m_pRecipe->WriteRecipe(nState, u"G"));
  // The modify value alone would give "2:1=0,7,0". M2 brings command 2 in place of 1, while the 7
  // already entered stays.
  EXPECT_EQ(m_verw.written, (std::vector<std::string>{"2:2=0,7,0"}));
}

TEST_F(WriteTest, AUserStatusReadBackNamesTheSetBits) {
  std::string ini = "[STATUS]\r\n";
  const std::string longText(100, 'X');
  // Each short name is one letter and 100 X, so it has 101 characters; with "=1" it becomes 103.
  // The part after the semicolon does not appear in the text read back.
  for (int n = 0; n < 10; ++n) ini += "STATUS" + std::to_string(n) + "=" + char('A' + n) + longText + ";Long\r\n";
  CProjektRT& p = Projekt();
  CProjektRT& wide = Projekt("Wide", 6500, ini);
  ASSERT_TRUE(p.ReadStatusTexts());
  ASSERT_TRUE(wide.ReadStatusTexts());
  const auto bit = [](int n) { return 1ULL << n; };
  struct Case {
    CProjektRT* pProjekt;
    ULONGLONG ullStatus;
    std::string text;
  };
  std::string nine;
  // Nine texts of 103 characters with eight commas make 935. A tenth with its comma would make
  // 1039, so it is left out whole rather than cut off.
  for (int n = 0; n < 9; ++n) nine += (n ? "," : "") + std::string(1, char('A' + n)) + longText + "=1";
  // The second case shows that INVALID (bit 18) is listed by its bare name, while OFF (bit 20) and
  // ALT_VAL (bit 27) get "=1". Bits that are not set are not listed as "=0".
  const Case cases[] = {
      {&p, bit(2) | bit(5), "M3=1,M6=1"},
      {&p, bit(18) | bit(20) | bit(27), "INVALID,OFF=1,ALT_VAL=1"},
      // Never listed, and nothing of the high word.
      {&p, bit(21) | bit(22) | bit(26) | bit(28) | bit(30) | bit(31) | bit(40), ""},
      {&p, bit(0) | bit(63), "M1=1"},
      // Ten texts of 103 characters: the tenth would pass 999 characters.
      {&wide, 0x3FF, nine},
  };
  for (const Case& c : cases) {
    CObWert value(c.pProjekt, nullptr, 1, -1, CObWert::kUserStatus);
    value.SetStatusText(c.ullStatus);
    EXPECT_EQ(vyn::Utf16ToUtf8(value.GetStringValue().GetString()), c.text) << c.ullStatus;
    EXPECT_EQ(value.GetCommittedString(), CString()) << "kept for the store's report";
  }
}

TEST_F(WriteTest, ALinkedValueMakesAWriteOfItsNumberOrTextIntoItsSourceVariable) {
  CProjektRT& p = Projekt();
  CVariableRT& level = Variable(p, 1, u"Level");
  CVariableRT& source = Variable(p, 3, u"Src");
  source.SetArraySizeOld(4);
  CVariableRT& text = Variable(p, 4, u"Txt", 0.0, 0.0, QV_TYPE_STRING);
  struct Case {
    LONG nType;
    CVariableRT* pSource;
    LONG nSourceOffset;
    std::string written;  // none: no write value
  };
  // The source offset picks the element and the others stay 0; -1 on an array fills the first
  // element. A text variable gets the text instead of the number. Without the link type, or
  // without a source variable, there is no write value.
  const Case cases[] = {
      {CObWert::kLinkToVariable, &source, 2, "3:1=0,0,12.5,0"},
      {CObWert::kLinkToVariable, &source, -1, "3:1=12.5,0,0,0"},
      {CObWert::kLinkToVariable, &text, -1, "abc"},
      {CObWert::kModify, &source, 2, ""},
      {CObWert::kLinkToVariable, nullptr, -1, ""},
  };
  for (const Case& c : cases) {
    CObWert value(&p, nullptr, level.GetId(), -1, c.nType);
    // Number and text are both filled, so the type of the source variable alone decides which one
    // is written.
    value.SetValue(12.5, FALSE);
    value.SetStringValue(u"abc", FALSE);
    if (c.pSource != nullptr) value.SetLink(CObWert::kSource, CProjektVariable(&p, c.pSource));
    value.SetOffset(CObWert::kSource, c.nSourceOffset);
    // The caller owns the write value; it is not put into a recipe's list.
    std::unique_ptr<WP> pWrite = value.CreateSourceWriteValue();
    if (c.written.empty()) {
      EXPECT_EQ(pWrite, nullptr) << c.nType;
      continue;
    }
    ASSERT_NE(pWrite, nullptr) << c.written;
    // The write is addressed to the source variable, not to Level, which the value itself belongs
    // to.
    EXPECT_EQ(pWrite->GetVarName(), c.pSource->GetName());
    // Describe() turns elements into numbers, so the text has to be read separately.
    if (c.pSource == &text) {
      CString written;
      pWrite->COleVariantToCString(written, 0);
      EXPECT_EQ(pWrite->GetSetCommand(), 1u);
      EXPECT_EQ(vyn::Utf16ToUtf8(written.GetString()), c.written);
    } else {
      EXPECT_EQ(Describe(*pWrite), c.written);
    }
  }
}

TEST_F(WriteTest, ValuesOfOneArrayVariableShareTheWriteValuesOfTheFirst) {
  CProjektRT& p = Projekt();
  CVariableRT& array = Variable(p, 2, u"Arr", 0.0, 100.0);
  array.SetArraySizeOld(6);
  Recipe({{&array, 3, 4.0, u"", 3}, {&array, 2, 5.0, u"", 5}, {&array, 3, 6.0, u"", 1}});
  LONG nState = 0;
  ASSERT_TRUE(m_pRecipe->WriteRecipe(nState, u"G"));
  // The first value, of type 3, makes two write values, with commands 32 and 1. The 4 and the 6 go
  // to elements 3 and 1 of the second. The type 2 value enters the first one, so its 5 stands at
  // element 5 beside command 32.
  EXPECT_EQ(m_verw.written, (std::vector<std::string>{"2:32=0,0,0,0,0,5", "2:1=0,6,0,4,0,0"}));
}

TEST_F(WriteTest, TheResultIsPublishedAndARefusedListIsAFailedWrite) {
  CProjektRT& p = Projekt();
  // Declared in the test body, it is gone before the fixture drops the projects, and its
  // destructor still finds the project.
  SystemValues system(p);
  CVariableRT& level = Variable(p, 1, u"Level");
  Recipe({{&level, 2, 10.0, u"", -1}});
  LONG nState = 0;
  ASSERT_TRUE(m_pRecipe->WriteRecipe(nState, u"Simulation"));
  EXPECT_EQ(nState, 1);
  // A sent recipe counts as modified because sending changes it too: it now holds the time it was
  // sent.
  EXPECT_TRUE(m_pRecipe->IsModified());
  EXPECT_EQ(m_pRecipe->m_timeSent.GetStatus(), COleDateTime::valid);
  // 89 and 92 go to 0 before the names and the number, and get the result last. Whoever waits for
  // the result therefore finds the recipe name, group name and number of this write already in
  // place.
  EXPECT_EQ(SystemValues::Values(), (std::vector<std::string>{"89=0", "92=0", "90=R", "93=R", "95=Simulation",
                                                              "96=Simulation", "91=7", "94=7", "89=1", "92=1"}));

  SystemValues::Values().clear();
  m_verw.refuse = true;
  // A new recipe is needed here: the first one is already modified, so it could not show that a
  // refused write leaves the mark off.
  Recipe({{&level, 2, 10.0, u"", -1}});
  EXPECT_FALSE(m_pRecipe->WriteRecipe(nState, u"Simulation"));
  EXPECT_EQ(nState, 3);
  EXPECT_FALSE(m_pRecipe->IsModified());
  // The published result is the same number that WriteRecipe hands back in its state.
  EXPECT_EQ(SystemValues::Values().back(), "92=3");
}

}  // namespace

namespace {

TEST_F(WriteTest, ASynchronousWriteWaitsForEveryAcknowledgement) {
  CProjektRT& p = Projekt();
  // The project gets only the raw pointer. It is reset at the end of the test, before the list is
  // destroyed.
  auto pConnections = std::make_unique<CVerbindungsListe>(&p);
  p.SetVerbindungsListe(pConnections.get());
  CVariableRT& level = Variable(p, 1, u"Level");
  CVariableRT& speed = Variable(p, 2, u"Speed");
  struct Case {
    const char* what;
    bool bAcknowledge;
    int nWithout;
    LONG nState;
  };
  // The state tells the outcomes apart: 1 when all were acknowledged with success, 3 when one came
  // without it, 6 when the wait ran out.
  const Case cases[] = {
      {"all succeed", true, -1, 1},
      {"one fails", true, 1, 3},
      {"none comes", false, -1, 6},
  };
  for (const Case& c : cases) {
    Recipe({{&level, 2, 10.0, u"", -1}, {&speed, 2, 20.0, u"", -1}});
    m_pRecipe->SetWriteSync(TRUE);
    // A short timeout, because the last case waits until it has passed.
    m_pRecipe->SetWriteTimeout(50);
    m_verw.acknowledge = c.bAcknowledge;
    m_verw.acknowledgeWithout = c.nWithout;
    LONG nState = 0;
    // The return value is TRUE even for a failed or missing acknowledgement, since the driver took
    // the list. Callers of a synchronous write have to look at the state.
    EXPECT_TRUE(m_pRecipe->WriteRecipe(nState, u"G")) << c.what;
    EXPECT_EQ(nState, c.nState) << c.what;
    EXPECT_TRUE(m_pRecipe->IsModified()) << c.what;
    // Nothing stays pending after a timeout either, so unanswered writes do not carry over into
    // the next one.
    EXPECT_EQ(m_pRecipe->GetPendingWriteCount(), 0) << c.what;
  }
  p.SetVerbindungsListe(nullptr);
}

TEST_F(WriteTest, ADriverThatRefusesFailsASynchronousWriteToo) {
  CProjektRT& p = Projekt();
  auto pConnections = std::make_unique<CVerbindungsListe>(&p);
  p.SetVerbindungsListe(pConnections.get());
  CVariableRT& level = Variable(p, 1, u"Level");
  Recipe({{&level, 2, 10.0, u"", -1}});
  m_pRecipe->SetWriteSync(TRUE);
  m_pRecipe->SetWriteTimeout(50);
  m_verw.refuse = true;
  LONG nState = 0;
  // The refusal ends the write with state 3 and not with the timeout's 6, and here the return
  // value is FALSE as well.
  EXPECT_FALSE(m_pRecipe->WriteRecipe(nState, u"G"));
  EXPECT_EQ(nState, 3);
  EXPECT_FALSE(m_pRecipe->IsModified());
  p.SetVerbindungsListe(nullptr);
}

}  // namespace

namespace {

TEST_F(WriteTest, ASecondWriteOfTheRecipeWhileOneRunsIsRefused) {
  CVariableRT& level = Variable(Projekt(), 1, u"Level");
  Recipe({{&level, 2, 10.0, u"", -1}});
  m_verw.reenter = true;
  LONG nState = 0;
  EXPECT_TRUE(m_pRecipe->WriteRecipe(nState, u"G"));
  EXPECT_EQ(m_verw.reentered, FALSE);
  // One entry means that the nested call was turned away before it reached the manager, while the
  // outer write went on and succeeded.
  EXPECT_EQ(m_verw.written.size(), 1u);
}

}  // namespace

namespace {

TEST_F(WriteTest, AGroupExecutesItsRecipeOverItsVariablesAndDropsTheVanishedOnes) {
  CProjektRT& p = Projekt();
  SystemValues system(p);
  CVariableRT& level = Variable(p, 1, u"Level");
  CVariableRT& closed = Variable(p, 2, u"Closed");
  closed.SetFlag(VARPAR_IN_OUT, FALSE);
  CVariableRT& gone = Variable(p, 3, u"Gone");
  CObRezepturenBase base(&p);
  CObRezepturenPtr group = base.CreateGroup(u"G", FALSE);
  ASSERT_TRUE(group);
  for (CVariableRT* pVariable : {&level, &closed, &gone}) ASSERT_TRUE(group->AddChannel(Kanal(p, *pVariable)));
  // The group takes the recipe over; the raw pointer is used from here on just to fill it.
  auto* pRecipe = new CObRezept(&p, u"R");
  group->AppendRecipe(pRecipe);
  // The recipe was made in memory and not read from its file, so it has to be marked as loaded by
  // hand.
  pRecipe->SetLoaded(TRUE);
  pRecipe->FindOrCreateValue(u"Level")->SetValue(40.0, FALSE);
  pRecipe->FindOrCreateValue(u"Closed")->SetValue(50.0, FALSE);
  CObWert* pSwitch = pRecipe->FindOrCreateValue(u"Gone");
  ASSERT_NE(pSwitch, nullptr);
  // Values are created only for variables of the group; an unknown name gives null and adds
  // nothing.
  EXPECT_EQ(pRecipe->FindOrCreateValue(u"NoSuch"), nullptr);
  // Saved while all three variables are still there, so that the count of 2 read back later shows
  // that executing the recipe rewrote the file.
  ASSERT_TRUE(base.SaveGroup(*group, FALSE, FALSE));
  // The manager has to let go of the variable before it is deleted, or a lookup by the group would
  // reach freed memory.
  p.GetVarVerw()->RemoveVariable(&gone);
  delete &gone;

  LONG nState = 0;
  ASSERT_TRUE(group->ExecuteRecipe(u"R", nState));
  EXPECT_EQ(nState, 1);
  // The closed variable takes no spontaneous value; the vanished one left the group and its file.
  EXPECT_EQ(m_verw.written, (std::vector<std::string>{"1:1=40"}));
  EXPECT_EQ(group->GetVariableCount(), 2);
  // Loaded afresh from the store, because the group in memory would not show whether the file was
  // changed.
  CObRezepturenPtr stored = base.LoadGroup(u"G", FALSE);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->GetVariableCount(), 2);
  EXPECT_EQ(SystemValues::Values().back(), "92=1");
  EXPECT_FALSE(group->ExecuteRecipe(u"Missing", nState));
}

TEST_F(WriteTest, AReadWithoutVariablesFailsAtOnceAndSaysSo) {
  CProjektRT& p = Projekt();
  SystemValues system(p);
  CObRezeptPtr pRecipe(new CObRezept(&p, u"R"));
  // No variable has channel 77, so there is nothing to ask for and the read gives up without
  // waiting: 179 and 180 go from 0 straight to 2.
  pRecipe->AppendValue(new CObWert(&p, nullptr, 77, -1, 2));
  EXPECT_FALSE(pRecipe->ReadValues(FALSE, FALSE));
  EXPECT_EQ(SystemValues::Values(), (std::vector<std::string>{"179=0", "180=0", "179=2", "180=2"}));
}

// A group "G" of the variables with a loaded recipe "R", made by a collection that has a
// progress bar of 0 to 100 in steps of 1.
class GroupWriteTest : public WriteTest {
 protected:
  // Gives back a reference to a recipe owned by m_group, valid as long as the group keeps it. The
  // window and the bar are real ones, so that the tests can read the progress from the bar's
  // position.
  CObRezept& GroupRecipe(std::initializer_list<CVariableRT*> variables) {
    m_group = m_base.CreateGroup(u"G", FALSE);
    EXPECT_TRUE(m_group);
    for (CVariableRT* pVariable : variables) EXPECT_TRUE(m_group->AddChannel(Kanal(Projekt(), *pVariable)));
    auto* pRecipe = new CObRezept(&Projekt(), u"R");
    m_group->AppendRecipe(pRecipe);
    pRecipe->SetLoaded(TRUE);
    EXPECT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), u"rgm", WS_POPUP, 0, 0, 200, 50, nullptr, nullptr));
    // The bar is a child window, so the parent must have been created before it.
    EXPECT_TRUE(m_bar.Create(WS_CHILD, RECT{0, 0, 100, 20}, &m_parent, 1));
    m_bar.SetRange32(0, 100);
    m_bar.SetStep(1);
    m_base.SetProgressBar(&m_bar);
    return *pRecipe;
  }
  struct Names : CStringList {
    Names(std::initializer_list<const char16_t*> texts) {
      for (const char16_t* psz : texts) AddTail(psz);
    }
  };

  CWinApp m_app{u"rgmread"};  // the read's wait pumps this thread's messages
  CObRezepturenBase m_base{&Projekt()};
  // Declared after m_base and so destroyed before it.
  CObRezepturenPtr m_group;
  CWnd m_parent;
  CProgressCtrl m_bar;
};

TEST_F(GroupWriteTest, TheNamedValuesAreWrittenInTheListsOrderAndStepTheProgress) {
  CProjektRT& p = Projekt();
  CVariableRT& level = Variable(p, 1, u"Level");
  CVariableRT& closed = Variable(p, 2, u"Closed");
  closed.SetFlag(VARPAR_IN_OUT, FALSE);
  CVariableRT& speed = Variable(p, 3, u"Speed");
  CObRezept& recipe = GroupRecipe({&level, &closed, &speed});
  recipe.FindOrCreateValue(u"Level")->SetValue(10.0, FALSE);
  // The same kind of closed variable is left out when the whole recipe is executed; here it is
  // written because the list names it.
  recipe.FindOrCreateValue(u"Closed")->SetValue(20.0, FALSE);
  SystemValues system(p);

  LONG nState = 0;
  // The list names its values: no variable is left out for not being open for writing.
  ASSERT_TRUE(m_group->ExecuteRecipeValues(u"R", Names({u"Speed", u"Closed", u"NoSuch"}), nState));
  EXPECT_EQ(nState, 1);
  // The order is that of the names, not that of the variables in the group. Speed was given no
  // number and goes out as 0, and the unknown name is passed over without failing the write.
  EXPECT_EQ(m_verw.written, (std::vector<std::string>{"3:1=0", "2:1=20"}));
  // One step for each value written; NoSuch moves nothing.
  EXPECT_EQ(m_bar.GetPos(), 2);
  EXPECT_EQ(SystemValues::Values().back(), "92=1");

  SystemValues::Values().clear();
  EXPECT_FALSE(m_group->ExecuteRecipeValues(u"Missing", Names({u"Level"}), nState));
  EXPECT_FALSE(m_group->ReadRecipeValues(u"Missing", Names({u"Level"})));
  // A recipe that is not found ends the call before anything is published, so the system variables
  // keep the result of the write before.
  EXPECT_TRUE(SystemValues::Values().empty());
}

TEST_F(GroupWriteTest, ASynchronousWriteStepsTheProgressPerAcknowledgement) {
  CProjektRT& p = Projekt();
  auto pConnections = std::make_unique<CVerbindungsListe>(&p);
  p.SetVerbindungsListe(pConnections.get());
  CVariableRT& level = Variable(p, 1, u"Level");
  CVariableRT& speed = Variable(p, 2, u"Speed");
  CObRezept& recipe = GroupRecipe({&level, &speed});
  recipe.SetWriteSync(TRUE);
  recipe.SetWriteTimeout(50);
  // This recipe does not come from Recipe(), so the manager has to be told whom to acknowledge to.
  m_verw.pRecipe = &recipe;
  // `acknowledge` stays off: Speed is answered without success and Level is not answered at all.
  m_verw.acknowledgeWithout = 2;
  LONG nState = 0;
  ASSERT_TRUE(m_group->ExecuteRecipeValues(u"R", Names({u"Level", u"Speed"}), nState));
  // The missing answer outweighs the failed one: 6 is reported and not 3.
  EXPECT_EQ(nState, 6);  // Level stays unacknowledged
  // The step is for Speed, whose acknowledgement counts for the progress although it reports no
  // success.
  EXPECT_EQ(m_bar.GetPos(), 1);
  p.SetVerbindungsListe(nullptr);
}

// The variables' current values.
void SetValues(std::initializer_list<std::pair<CVariableRT*, double>> values, ULONGLONG ullStatus = 0) {
  for (const auto& [pVariable, dValue] : values) {
    *pVariable->GetWert() = W(QV_TYPE_REAL, dValue);
    // Set after the assignment above, which replaces the whole value and would overwrite a status
    // set earlier.
    pVariable->GetWert()->SetStatus(ullStatus);
  }
}

// The read connection's callback for the variables, soon, from the pump of the read's wait.
struct Delivery {
  CObRezept* pRecipe = nullptr;
  std::vector<CVariableRT*> variables;
};
Delivery& Deliveries() {
  // Static because the timer callback cannot capture anything. It holds one delivery at a time,
  // and a second DeliverSoon replaces the first.
  static Delivery delivery;
  return delivery;
}
// Has to be called before the read starts. The timer has no window, so its callback runs when this
// thread dispatches messages, which happens inside the read's wait. The recipe must still exist at
// that moment.
void DeliverSoon(CObRezept& recipe, std::initializer_list<CVariableRT*> variables) {
  Deliveries() = Delivery{&recipe, variables};
  SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR nId, DWORD) {
    // Windows timers repeat, so this one is stopped at its first call. The id comes from the
    // callback because a timer without a window gets its id from the system.
    KillTimer(nullptr, nId);
    for (CVariableRT* pVariable : Deliveries().variables)
      CObRezept::OnValueRead(reinterpret_cast<DWORD_PTR>(Deliveries().pRecipe), pVariable);
  });
}

TEST_F(GroupWriteTest, ANamedReadTakesOnlyTheNamedValuesAndIgnoresLaterDeliveries) {
  CProjektRT& p = Projekt();
  CVariableRT& level = Variable(p, 1, u"Level");
  CVariableRT& speed = Variable(p, 2, u"Speed");
  CObRezept& recipe = GroupRecipe({&level, &speed});
  CObWert* pLevel = recipe.FindOrCreateValue(u"Level");
  pLevel->SetValue(5.0, FALSE);
  CObWert* pSpeed = recipe.FindOrCreateValue(u"Speed");
  pSpeed->SetType(CObWert::kLinkToVariable, FALSE);
  SystemValues system(p);
  SetValues({{&level, 11.0}, {&speed, 42.0}});
  // Level is delivered as well although it is not asked for, to show that the read picks by name
  // and not by what arrives.
  DeliverSoon(recipe, {&level, &speed});

  ASSERT_TRUE(recipe.ReadNamedValues(Names({u"Speed"}), TRUE));
  EXPECT_DOUBLE_EQ(pSpeed->GetValue(), 42.0);
  EXPECT_EQ(pSpeed->GetType(), CObWert::kModify);  // the link was reset
  EXPECT_EQ(pSpeed->GetPreviousType(), -1);
  EXPECT_DOUBLE_EQ(pLevel->GetValue(), 5.0);
  EXPECT_EQ(m_bar.GetPos(), 1);
  // 179 and 180 are set to 0 at the start and to 1 once the named value has come.
  EXPECT_EQ(SystemValues::Values(), (std::vector<std::string>{"179=0", "180=0", "179=1", "180=1"}));
  SetValues({{&speed, 99.0}});
  // The read is over, so this callback finds nobody waiting and the 99 is dropped.
  CObRezept::OnValueRead(reinterpret_cast<DWORD_PTR>(&recipe), &speed);
  EXPECT_DOUBLE_EQ(pSpeed->GetValue(), 42.0);
}

TEST_F(GroupWriteTest, AGroupReadOfNamedValuesTellsAnInvalidValue) {
  CProjektRT& p = Projekt();
  CVariableRT& level = Variable(p, 1, u"Level");
  CVariableRT& speed = Variable(p, 2, u"Speed");
  CObRezept& recipe = GroupRecipe({&level, &speed});
  SystemValues system(p);
  // Bit 18 is the one that reads back as INVALID in the status texts.
  SetValues({{&level, 11.0}, {&speed, 42.0}}, 1ull << 18);
  DeliverSoon(recipe, {&level, &speed});

  // Every value came, one of them invalid: read, but the status says failed.
  ASSERT_TRUE(m_group->ReadRecipeValues(u"R", Names({u"Level", u"Speed"})));
  // An invalid value is still taken over. Only the published 2 tells it from a good read, since
  // the call itself returns TRUE.
  EXPECT_DOUBLE_EQ(recipe.FindValue(u"Level")->GetValue(), 11.0);
  EXPECT_EQ(m_bar.GetPos(), 2);
  EXPECT_EQ(SystemValues::Values().back(), "180=2");
}

// What the controller held before a write goes into a copy in the group; the recipe stays.
TEST_F(GroupWriteTest, ACopyInTheGroupReadsTheControllersValuesApartFromTheRecipe) {
  CProjektRT& p = Projekt();
  CVariableRT& level = Variable(p, 1, u"Level");
  CVariableRT& speed = Variable(p, 2, u"Speed");
  CObRezept& recipe = GroupRecipe({&level, &speed});
  recipe.FindOrCreateValue(u"Level")->SetValue(5.0, FALSE);
  recipe.FindOrCreateValue(u"Speed")->SetValue(7.0, FALSE);
  // The caller owns the copy. It knows its group, so it can find the variables, but it is not in
  // the group's list: the recipe count stays 1 and the name R may occur twice.
  CObRezeptPtr copy = recipe.CopyInGroup();
  ASSERT_TRUE(copy);
  EXPECT_NE(copy.get(), &recipe);
  EXPECT_EQ(copy->GetGroup(), m_group.get());
  EXPECT_EQ(copy->GetName(), CString(u"R"));
  EXPECT_EQ(m_group->GetRecipeCount(), 1);
  SystemValues system(p);
  SetValues({{&level, 11.0}, {&speed, 42.0}});
  // The delivery is addressed to the copy; its pointer is the cookie the callback gets.
  DeliverSoon(*copy, {&level, &speed});
  ASSERT_TRUE(copy->ReadNamedValues(Names({u"Level"}), TRUE));
  EXPECT_DOUBLE_EQ(copy->FindValue(u"Level")->GetValue(), 11.0);
  // Not named in the read, so it keeps the 7 that was copied from the recipe.
  EXPECT_DOUBLE_EQ(copy->FindValue(u"Speed")->GetValue(), 7.0);
  EXPECT_DOUBLE_EQ(recipe.FindValue(u"Level")->GetValue(), 5.0);
}

}  // namespace

namespace {

TEST_F(WriteTest, TheRecipeGroupFunctionSendsTheNamedRecipeAndTellsItsOutcome) {
  CProjektRT& p = Projekt();
  SystemValues system(p);
  CVariableRT& level = Variable(p, 1, u"Level", 0.0, 1000.0);
  CObRezepturenBase base(&p);
  CObRezepturenPtr group = base.CreateGroup(u"Simulation", FALSE);
  ASSERT_TRUE(group);
  ASSERT_TRUE(group->AddChannel(Kanal(p, level)));
  auto* pRecipe = new CObRezept(&p, u"High");
  group->AppendRecipe(pRecipe);
  pRecipe->SetLoaded(TRUE);
  pRecipe->SetModified(TRUE);
  pRecipe->FindOrCreateValue(u"Level")->SetValue(900.0, FALSE);
  // The function works on the stored group, so the recipe has to be in its file before Execute.
  ASSERT_TRUE(base.SaveGroup(*group, FALSE, FALSE));

  CFktRezeptManager function(&p);
  function.GetFilter().m_strRecGroup = u"Simulation";
  function.GetFilter().m_strRecipe = u"High";
  CString text;
  function.GetParamText(text);
  EXPECT_EQ(text, CString(u"ST [Simulation->High]"));
  EXPECT_EQ(XCFktBase::Create(&p, FKT_TYPE_RECIPE_GROUP_MANAGER, FALSE), nullptr);

  EXPECT_TRUE(function.Execute(nullptr, nullptr));
  EXPECT_EQ(m_verw.written, (std::vector<std::string>{"1:1=900"}));
  // 181 is set to -1 first, and the outcome follows last in 182: 0 for success, 4 for a failure.
  EXPECT_EQ(SystemValues::Values().front(), "181=-1");
  EXPECT_EQ(SystemValues::Values().back(), "182=0");

  m_verw.refuse = true;
  EXPECT_FALSE(function.Execute(nullptr, nullptr));
  EXPECT_EQ(SystemValues::Values().back(), "182=4");
  function.GetFilter().m_strRecipe = u"Missing";
  // The driver accepts again, so the failure below can only come from the recipe that does not
  // exist.
  m_verw.refuse = false;
  EXPECT_FALSE(function.Execute(nullptr, nullptr));
  EXPECT_EQ(SystemValues::Values().back(), "182=4");
}

// The function's operations on a stored group "G" over Level with the recipe "Mix" (Level 40).
class FunctionTest : public WriteTest {
 protected:
  // Leaves everything in the store and lets its own group object go at the end. The tests then see
  // what the function loads and saves by itself.
  void SetUp() override {
    CProjektRT& p = Projekt();
    p.SetUserListe(&m_users);
    CVariableRT& level = Variable(p, 1, u"Level", 0.0, 1000.0);
    CObRezepturenPtr group = m_base.CreateGroup(u"G", FALSE);
    ASSERT_TRUE(group);
    ASSERT_TRUE(group->AddChannel(Kanal(p, level)));
    ASSERT_TRUE(group->SaveVariables(group->GetVariables(), FALSE));
    // Number 5 is the highest in use, so the next new recipe is expected to get 6.
    CObRezept* pMix = group->CreateRecipe(u"Mix", 5, FALSE, FALSE, nullptr);
    ASSERT_NE(pMix, nullptr);
    pMix->FindValue(u"Level")->SetValue(40.0, FALSE);
    ASSERT_TRUE(group->SaveRecipes(u"Mix", FALSE, FALSE));
    m_function.GetFilter().m_strRecGroup = u"G";
    m_function.GetFilter().m_strRecipe = u"Mix";
  }
  // m_users is destroyed before the base fixture drops the projects, so the project must not keep
  // the pointer until then.
  void TearDown() override { Projekt().SetUserListe(nullptr); }

  // The stored recipe's Level, or -1 when it is not there.
  double StoredLevel(const char16_t* pszRecipe, LONG* pNumber = nullptr) {
    CObRezepturenPtr group = m_base.LoadGroup(u"G", FALSE);
    CObRezept* pRecipe = group ? group->FindRecipe(pszRecipe, TRUE, FALSE) : nullptr;
    if (pRecipe == nullptr || pRecipe->FindValue(u"Level") == nullptr) return -1.0;
    if (pNumber != nullptr) *pNumber = pRecipe->GetRecipeNumber();
    return pRecipe->FindValue(u"Level")->GetValue();
  }
  BOOL Run(DWORD dwModus) {
    // Only the mode changes; group, recipe and target stay as the test or an earlier run left
    // them.
    m_function.GetFilter().m_dwModus = dwModus;
    return m_function.Execute(nullptr, nullptr);
  }

  CUserListe m_users{&Projekt()};
  CObRezepturenBase m_base{&Projekt()};
  CFktRezeptManager m_function{&Projekt()};
};

TEST_F(FunctionTest, CopyingIntoTheRecipeItselfNeedsNoGroup) {
  SystemValues system(Projekt());
  // The group does not exist, which proves that source and target are compared before the group is
  // loaded.
  m_function.GetFilter().m_strRecGroup = u"Missing";
  m_function.GetFilter().m_strTargetRecipe = u"Mix";
  EXPECT_TRUE(Run(CRezeptFilter::kCopy));
  EXPECT_EQ(SystemValues::Values().back(), "182=0");
  // An empty target taken from a variable fails once the group is loaded.
  m_function.GetFilter().m_strRecGroup = u"G";
  m_function.GetFilter().m_strTargetRecipe = u"";
  // This flag makes the difference: without it an empty target gets an automatic name, as the next
  // test shows.
  m_function.GetFilter().m_bWithNumber = 1;
  EXPECT_FALSE(Run(CRezeptFilter::kCopy));
  EXPECT_EQ(SystemValues::Values().back(), "182=4");
}

TEST_F(FunctionTest, ACopyIntoANewTargetDuplicatesTheSourceWithTheNextNumber) {
  SystemValues system(Projekt());
  m_function.GetFilter().m_strTargetRecipe = u"Other";
  ASSERT_TRUE(Run(CRezeptFilter::kCopy));
  LONG nNumber = 0;
  EXPECT_EQ(StoredLevel(u"Other", &nNumber), 40.0);
  // The 6 is one above the 5 of Mix.
  EXPECT_EQ(nNumber, 6);
  // Into an existing target the values are taken over; a level nobody holds refuses it.
  {
    CObRezepturenPtr group = m_base.LoadGroup(u"G", FALSE);
    ASSERT_TRUE(group);
    CObRezept* pMix = group->FindRecipe(u"Mix", TRUE, FALSE);
    pMix->FindValue(u"Level")->SetValue(70.0, FALSE);
    pMix->SetModified(TRUE);
    // Both changes are saved together, so the refused copy below has a different value, 70, that
    // it could have taken over.
    group->FindRecipe(u"Other", TRUE, FALSE)->SetPWLevel(5);
    group->FindRecipe(u"Other", TRUE, FALSE)->SetModified(TRUE);
    ASSERT_TRUE(group->SaveRecipes(CString(), FALSE, FALSE));
  }
  EXPECT_FALSE(Run(CRezeptFilter::kCopy));
  // A refusal for the level is reported as 1, apart from the general failure 4.
  EXPECT_EQ(SystemValues::Values().back(), "182=1");
  {
    CObRezepturenPtr group = m_base.LoadGroup(u"G", FALSE);
    group->FindRecipe(u"Other", TRUE, FALSE)->SetPWLevel(0);
    group->FindRecipe(u"Other", TRUE, FALSE)->SetModified(TRUE);
    ASSERT_TRUE(group->SaveRecipes(CString(), FALSE, FALSE));
  }
  // With the level back at 0 the same copy goes through, so the level was the only obstacle.
  ASSERT_TRUE(Run(CRezeptFilter::kCopy));
  EXPECT_EQ(StoredLevel(u"Other"), 70.0);
  // An empty target gets the first free automatic name.
  m_function.GetFilter().m_strTargetRecipe = u"";
  ASSERT_TRUE(Run(CRezeptFilter::kCopy));
  EXPECT_EQ(StoredLevel(u"Recipe 0"), 70.0);
}

TEST_F(FunctionTest, ACopyNumbersItsNewTargetFromTheProjectsCounter) {
  SystemValues system(Projekt());
  // A number handed out already (to a recipe not stored yet) is not handed out again.
  EXPECT_EQ(Projekt().GetObRezepturenBase()->NewRecipeNumber(), 6);
  m_function.GetFilter().m_strTargetRecipe = u"Other";
  ASSERT_TRUE(Run(CRezeptFilter::kCopy));
  LONG nNumber = 0;
  EXPECT_EQ(StoredLevel(u"Other", &nNumber), 40.0);
  // The 6 is used up by the call above although no recipe carries it, so the copy gets 7 and the
  // next caller 8. Going by the highest stored number, which is 5, would have given 6 twice.
  EXPECT_EQ(nNumber, 7);
  EXPECT_EQ(Projekt().GetObRezepturenBase()->NewRecipeNumber(), 8);
}

TEST_F(FunctionTest, ADuplicateTakesTheFirstFreeNumberedNameAndStaysWhenTheTeachFails) {
  SystemValues system(Projekt());
  // A group without variables: the teach has nothing to read and fails at once.
  CObRezepturenPtr empty = m_base.CreateGroup(u"E", FALSE);
  ASSERT_TRUE(empty);
  ASSERT_NE(empty->CreateRecipe(u"Mix", 1, FALSE, FALSE, nullptr), nullptr);
  m_function.GetFilter().m_strRecGroup = u"E";
  EXPECT_FALSE(Run(CRezeptFilter::kDuplicate));
  EXPECT_EQ(SystemValues::Values().back(), "182=4");
  // The first run left Mix0 behind in spite of its failure, so this one has to take Mix1.
  EXPECT_FALSE(Run(CRezeptFilter::kDuplicate));
  CObRezepturenPtr stored = m_base.LoadGroup(u"E", FALSE);
  ASSERT_TRUE(stored);
  CStringList names;
  stored->GetRecipeNames(names);
  EXPECT_EQ(names.GetCount(), 3);
  EXPECT_NE(stored->FindRecipeByName(u"Mix0"), nullptr);
  EXPECT_NE(stored->FindRecipeByName(u"Mix1"), nullptr);
  // A duplicate keeps the number of its source, here 1, unlike a copy into a new target.
  EXPECT_EQ(stored->FindRecipeByName(u"Mix1")->GetRecipeNumber(), 1);
  m_function.GetFilter().m_strRecipe = u"Missing";
  EXPECT_FALSE(Run(CRezeptFilter::kDuplicate));
  // A source that does not exist adds nothing: the count is still Mix, Mix0 and Mix1.
  EXPECT_EQ(m_base.LoadGroup(u"E", FALSE)->GetRecipeCount(), 3);
}

// Values whose stored class name is damaged do not load: the recipe is neither sent (nothing
// reaches the driver, the function reports its failure) nor taught, and no save writes over
// its file.
TEST_F(FunctionTest, ARecipeWhoseValuesCannotBeReadIsNeitherSentNorSavedOver) {
  std::string bytes = root.read(RgmFolder() + "/G/Mix.rcp");
  const size_t nClass = bytes.find("CObWert");
  ASSERT_NE(nClass, std::string::npos);
  // Index 6 is the last letter of the seven in the class name. The length stays the same, so the
  // rest of the file keeps its place and only the class is unknown.
  bytes[nClass + 6] = 'X';
  root.write(RgmFolder() + "/G/Mix.rcp", bytes);
  SystemValues system(Projekt());
  for (DWORD dwModus : {CRezeptFilter::kSend, CRezeptFilter::kTeach}) {
    m_verw.written.clear();
    EXPECT_FALSE(Run(dwModus)) << dwModus;
    EXPECT_TRUE(m_verw.written.empty()) << dwModus;
    EXPECT_EQ(SystemValues::Values().back(), "182=4") << dwModus;
  }
  CObRezepturenPtr group = m_base.LoadGroup(u"G", FALSE);
  ASSERT_TRUE(group);
  EXPECT_EQ(group->FindRecipe(u"Mix", TRUE, FALSE), nullptr);
  // The recipe is still listed by name but stays unloaded. FindRecipe, asked to load it, gives
  // null instead.
  EXPECT_FALSE(group->FindRecipeByName(u"Mix")->IsLoaded());
  // Marked as modified so that the saves below have a reason to write it.
  group->FindRecipeByName(u"Mix")->SetModified(TRUE);
  EXPECT_FALSE(group->SaveRecipes(u"Mix", FALSE, FALSE));
  // Saving by name reports the failure, while saving the whole group passes over the unloaded
  // recipe and succeeds. In both cases the damaged bytes stay in the file as they were.
  EXPECT_TRUE(group->SaveRecipes(CString(), FALSE, FALSE));
  EXPECT_EQ(root.read(RgmFolder() + "/G/Mix.rcp"), bytes);
}

TEST_F(FunctionTest, AnImportStoresTheRecipeOfTheFileAndFormatsOtherThanTextFail) {
  SystemValues system(Projekt());
  m_function.GetFilter().m_strExportFile = u"\\export\\Mix";
  ASSERT_TRUE(Run(CRezeptFilter::kExport));
  {
    CObRezepturenPtr group = m_base.LoadGroup(u"G", FALSE);
    // The recipe has to be gone from the store first; otherwise the 40 found after the import
    // could be the old one.
    ASSERT_TRUE(group->DeleteRecipe(u"Mix", FALSE, nullptr));
  }
  EXPECT_EQ(StoredLevel(u"Mix"), -1.0);
  ASSERT_TRUE(Run(CRezeptFilter::kImport));
  EXPECT_EQ(SystemValues::Values().back(), "182=0");
  EXPECT_EQ(StoredLevel(u"Mix"), 40.0);
  // The format left at its default worked in both directions above; with 1 neither import nor
  // export does.
  m_function.GetFilter().m_dwExportExt = 1;
  EXPECT_FALSE(Run(CRezeptFilter::kImport));
  EXPECT_EQ(SystemValues::Values().back(), "182=4");
  EXPECT_FALSE(Run(CRezeptFilter::kExport));
  EXPECT_EQ(SystemValues::Values().back(), "182=4");
}

TEST_F(WriteTest, TheFunctionKeepsItsParameterRecord) {
  CProjektRT& p = Projekt();
  CFktRezeptManager function(&p);
  function.GetFilter().m_strRecGroup = u"G";
  function.GetFilter().m_dwModus = CRezeptFilter::kTeach;
  CFktRezeptManager read(&p);
  // The second function starts with its own defaults, so the group and mode found in it can only
  // come from the stored record.
  LoadFor(&p, read, StoredFor(&p, function));
  EXPECT_EQ(read.GetFilter().m_strRecGroup, CString(u"G"));
  EXPECT_EQ(read.GetFilter().m_dwModus, CRezeptFilter::kTeach);
  CFktRezeptManager copy(&p);
  copy.Assign(&function);
  EXPECT_EQ(copy.GetFilter().m_dwModus, CRezeptFilter::kTeach);
}

}  // namespace
