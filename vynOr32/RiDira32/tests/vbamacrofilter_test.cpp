// The parameters of a macro call: the record at layout 11 (6500, with version tag and
// parameter list) and layout 10 (before), laid out by hand, the parameters' projects, copying,
// and the properties by name.
#include "vynor/RiDira32/VbaMacroFilter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../Projekt/tests/ProjektTesting.h"
#include "../../Variablen/tests/VariablenTesting.h"
#include "ArchiveBytes.h"
#include "vynor/Prop/PropEntryNode.h"

namespace {

using archive_bytes::Lay;
using variablen_test::LoadFor;
using variablen_test::StoredFor;

class VbaMacroFilterTest : public ::testing::Test {
 protected:
  projekt_test::ProjektRoot root;

  // The version goes into the project's name and into the project itself, which then decides the
  // layout of what is stored for it.
  projekt_test::ProjektRoot::Projekt Projekt(WORD wVersion) {
    return root.Make("P" + std::to_string(wVersion), projekt_test::kGuidTextA, wVersion);
  }
};

// The values differ from field to field, so a swapped or skipped field shows. m_dwReserved[1] is
// left alone and must read back as 0 between its two neighbours.
void Fill(QV_CVbaMacroFilter& call) {
  call.m_strMacroName = u"Start";
  call.m_wIsBreakOnError = 1;
  call.m_wInfo = 0x1234;
  call.m_strProjectName = u"Plant";
  call.m_dwReserved[0] = 7;
  call.m_dwReserved[2] = 0xFFFFFFFF;
  for (const char16_t* pszValue : {u"10", u"Pump 1"}) {
    auto* pParam = new CFunctionParam;
    pParam->SetParamValue(pszValue);
    call.m_parameters.AddTail(pParam);
  }
}

// The fields of Fill's record after the layout number (and tag).
Lay& Fields(Lay& lay) { return lay.s(u"Start").w(1).w(0x1234).s(u"Plant").dw(7).dw(0).dw(0xFFFFFFFF); }

// The version and a second word 11 form the tag. After the fields come the number of parameters
// and the parameters as archive objects. The first brings its class name; the second refers back
// to it with 0x8001, which is the class bit 0x8000 plus index 1.
Bytes Layout11(WORD wVersion) {
  Lay lay;
  lay.dw(11).w(wVersion).w(11);
  Fields(lay).w(2).newClass("CFunctionParam").s(u"10").w(0x8001).s(u"Pump 1");
  return lay;
}

// Ends right after the fields, with neither tag nor parameter count.
Bytes Layout10() {
  Lay lay;
  lay.dw(10);
  return Fields(lay);
}

// Each element is dereferenced as a CFunctionParam, so the list must hold no null. That is why the
// assignment test calls this on the target only.
std::vector<std::u16string> Values(const QV_CVbaMacroFilter& call) {
  std::vector<std::u16string> values;
  for (POSITION pos = call.m_parameters.GetHeadPosition(); pos != nullptr;)
    values.emplace_back(static_cast<CFunctionParam*>(call.m_parameters.GetNext(pos))->GetParamValue().GetString());
  return values;
}

// Leaves out the parameters, because whether they survive depends on the layout.
void ExpectFields(const QV_CVbaMacroFilter& call) {
  EXPECT_EQ(call.m_strMacroName, CString(u"Start"));
  EXPECT_EQ(call.m_wIsBreakOnError, 1);
  EXPECT_EQ(call.m_wInfo, 0x1234);
  EXPECT_EQ(call.m_strProjectName, CString(u"Plant"));
  EXPECT_EQ(call.m_dwReserved[0], 7u);
  EXPECT_EQ(call.m_dwReserved[1], 0u);
  EXPECT_EQ(call.m_dwReserved[2], 0xFFFFFFFFu);
}

}  // namespace

TEST_F(VbaMacroFilterTest, From6500TheRecordCarriesItsTagAndTheParametersAndBeforeNeither) {
  struct Case {
    WORD wVersion;
    Bytes bytes;
    std::vector<std::u16string> parameters;
  };
  const std::vector<std::u16string> both = {u"10", u"Pump 1"};
  // 6499 lies just below the limit. The stored call has two parameters in every case, so the older
  // layouts must drop them and read back an empty list.
  const Case cases[] = {
      {6500, Layout11(6500), both}, {6499, Layout10(), {}}, {6220, Layout10(), {}}, {1, Layout10(), {}}};
  for (const Case& c : cases) {
    auto p = Projekt(c.wVersion);
    QV_CVbaMacroFilter call;
    Fill(call);
    EXPECT_EQ(StoredFor(p.get(), call), c.bytes) << c.wVersion;
    QV_CVbaMacroFilter read;
    LoadFor(p.get(), read, c.bytes);
    ExpectFields(read);
    EXPECT_EQ(Values(read), c.parameters) << c.wVersion;
  }
}

TEST_F(VbaMacroFilterTest, WithoutContextTheRecordIsLayout11AndTheLayoutReadDecidesOnTheList) {
  QV_CVbaMacroFilter call;
  Fill(call);
  // Stored without a project, the record is written as for version 6500.
  EXPECT_EQ(Stored([&](CArchive& ar) { call.Serialize(ar); }), Layout11(6500));

  // A layout 10 record is read as such under any project: no tag, no list.
  auto p = Projekt(6500);
  QV_CVbaMacroFilter older;
  LoadFor(p.get(), older, Layout10());
  ExpectFields(older);
  EXPECT_TRUE(Values(older).empty());
  // Layout 11 with a tag older than 6500 has no list either.
  Lay lay;
  // No count follows the fields, so an attempt to read the list would run past the end of the
  // bytes.
  lay.dw(11).w(6400).w(11);
  QV_CVbaMacroFilter tagged;
  LoadFor(p.get(), tagged, Fields(lay));
  ExpectFields(tagged);
  EXPECT_TRUE(Values(tagged).empty());
}

TEST_F(VbaMacroFilterTest, AReadParameterTakesTheArchivesProjectAndADamagedRecordIsRefused) {
  auto p = Projekt(6500);
  QV_CVbaMacroFilter read;
  LoadFor(p.get(), read, Layout11(6500));
  ASSERT_EQ(read.m_parameters.GetCount(), 2);
  EXPECT_EQ(static_cast<CFunctionParam*>(read.m_parameters.GetHead())->GetPropProject(), p.get());

  const Bytes whole = Layout11(6500);
  // Tries every shorter length, from no bytes to one byte short. The full length is left out
  // because it is valid.
  for (std::size_t nCut = 0; nCut < whole.size(); ++nCut) {
    QV_CVbaMacroFilter cut;
    ExpectArchiveException([&] { LoadFor(p.get(), cut, Bytes(whole.begin(), whole.begin() + nCut)); });
  }
  // A parameter of another class is refused.
  Lay other;
  other.dw(11).w(6500).w(11);
  // The foreign object is complete and well formed, so only its class can be the reason for the
  // refusal.
  Fields(other).w(1).newClass("QV_CVbaMacroFilter").bytes(Layout10());
  QV_CVbaMacroFilter wrong;
  ExpectArchiveException([&] { LoadFor(p.get(), wrong, other); });
}

TEST_F(VbaMacroFilterTest, AssignmentCopiesTheParametersOnlyAndCopiesTakeTheSourcesProject) {
  auto p = Projekt(6500);
  QV_CVbaMacroFilter source;
  Fill(source);
  // Replaces the first parameter by an empty one that belongs to the project, so its value changes
  // from "10" to "".
  static_cast<CFunctionParam*>(source.m_parameters.GetHead())->Assign(CFunctionParam(p.get(), CFunctionParam()));
  // The cast picks the AddTail overload for a single object. Assignment has to skip this null
  // element: the target ends up with two parameters, and the one it held before is gone.
  source.m_parameters.AddTail(static_cast<CObject*>(nullptr));
  QV_CVbaMacroFilter target;
  target.m_parameters.AddTail(new CFunctionParam);
  target = source;
  ExpectFields(target);
  EXPECT_EQ(Values(target), (std::vector<std::u16string>{u"", u"Pump 1"}));
  EXPECT_EQ(static_cast<CFunctionParam*>(target.m_parameters.GetHead())->GetPropProject(), p.get());
  // The pointers must differ, since each list has its own objects.
  EXPECT_NE(target.m_parameters.GetHead(), source.m_parameters.GetHead());
}

TEST_F(VbaMacroFilterTest, ThePropertiesReadAndWriteTheFieldsByName) {
  QV_CVbaMacroFilter call;
  Fill(call);
  struct Case {
    const char16_t* pszName;
    DWORD dwId;
    const char16_t* pszWritten;
  };
  const Case cases[] = {{u"MacroName", 23586, u"Stop"},
                        {u"IsBreakOnError", 23587, u"0"},
                        {u"Info", 23588, u"77"},
                        {u"ProjectName", 23589, u"Other"}};
  for (const Case& c : cases) {
    CPropEntryBase* pEntry = call.FindPropByName(c.pszName);
    ASSERT_NE(pEntry, nullptr) << std::u16string(c.pszName).size();
    // Name and id must lead to the same entry.
    EXPECT_EQ(call.FindPropById(c.dwId), pEntry);
    pEntry->SetText(&call, c.pszWritten);
  }
  EXPECT_EQ(call.m_strMacroName, CString(u"Stop"));
  EXPECT_EQ(call.m_wIsBreakOnError, 0);
  EXPECT_EQ(call.m_wInfo, 77);
  EXPECT_EQ(call.m_strProjectName, CString(u"Other"));
  VARIANT var{};
  var.vt = VT_BOOL;
  // VARIANT_TRUE is -1, yet the field must hold 1, so the value is converted and not copied bit by
  // bit.
  var.boolVal = VARIANT_TRUE;
  EXPECT_EQ(call.FindPropByName(u"IsBreakOnError")->SetVariant(&call, var), PROP_OK);
  EXPECT_EQ(call.m_wIsBreakOnError, 1);

  auto* pNode = dynamic_cast<CPropEntryZT_KNOTEN*>(call.FindPropById(25355));
  ASSERT_NE(pNode, nullptr);
  // Both start with wrong values, so the getter has to overwrite them: index -1 asks for the count
  // alone and gives 2 and a null child.
  DWORD dwCount = 99;
  CPropBase* pChild = &call;
  pNode->CallNodeGetter(&call, -1, dwCount, pChild, nullptr);
  EXPECT_EQ(dwCount, 2u);
  EXPECT_EQ(pChild, nullptr);
  pNode->CallNodeGetter(&call, 1, dwCount, pChild, nullptr);
  EXPECT_EQ(dwCount, 0u);
  // The list holds CObject pointers, so the cast goes through CFunctionParam to reach its
  // CPropBase part at the right address.
  EXPECT_EQ(pChild, static_cast<CPropBase*>(static_cast<CFunctionParam*>(call.m_parameters.GetTail())));
  // Index 2 equals the count and is the first one past the end.
  pNode->CallNodeGetter(&call, 2, dwCount, pChild, nullptr);
  EXPECT_EQ(pChild, nullptr);

  // The index 0 does not place the new parameter: it goes to the tail and the list grows from 2 to
  // 3.
  EXPECT_EQ(pNode->CallNodeSetter(&call, 0, dwCount, pChild), PROP_OK);
  ASSERT_EQ(call.m_parameters.GetCount(), 3);
  auto* pNew = static_cast<CFunctionParam*>(call.m_parameters.GetTail());
  EXPECT_EQ(pChild, static_cast<CPropBase*>(pNew));
  EXPECT_EQ(dwCount, 0u);
  EXPECT_TRUE(pNew->IsModified());
  EXPECT_EQ(pNew->GetPropProject(), nullptr);
  EXPECT_TRUE(pNew->GetParamValue().IsEmpty());

  CPropEntryBase* pValue = pNew->FindPropByName(u"ParamValue");
  ASSERT_NE(pValue, nullptr);
  EXPECT_EQ(pNew->FindPropById(25356), pValue);
  pValue->SetText(pNew, u"42");
  EXPECT_EQ(pNew->GetParamValue(), CString(u"42"));
}
