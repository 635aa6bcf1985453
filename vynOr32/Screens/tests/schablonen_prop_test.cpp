// The frames' properties: the description entry by entry, reads and writes by name with their
// refusals, the alarm status line frame's read-only description, and the unchanged copy that
// setters keep while the holder records changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ScreensTesting.h"
#include "platform/com_olevariant.h"
#include "qvtools/QV_MemFile.h"
#include "vynor/Prop/PropEntryColor.h"
#include "vynor/Prop/PropEntryMemFile.h"
#include "vynor/Screens/AlarmTemplate.h"
#include "vynor/Screens/MonitorAdmin.h"
#include "vynor/Screens/TemplateList.h"

using namespace projekt_test;
using namespace screens_test;

namespace {

// One line of a property description. Rows of the expected tables carry the name; rows collected
// by EntriesOf leave it null, and ExpectEntries compares names from the list itself.
struct EntryRow {
  const char16_t* pszName;
  WORD wType;
  DWORD dwId;
  DWORD dwGroup;
  DWORD dwFlags;
};

// Marks an entry at the top level. Other rows name the dwId of a PROPTYPE_KNOTEN row as their
// group, for instance 22884 lies below 22851.
constexpr DWORD kNone = PROP_NO_GROUP;

// The frame's description as it must be, in order.
const std::vector<EntryRow> kFrameEntries = {
    {u"GRP_General", PROPTYPE_KNOTEN, 22851, kNone, 1},
    {u"GRP_BackgroundPicture", PROPTYPE_KNOTEN, 22884, 22851, 1},
    {u"GRP_Position", PROPTYPE_KNOTEN, 22883, kNone, 1},
    {u"GRP_TemplateReference", PROPTYPE_KNOTEN, 22885, 22883, 1},
    {u"GRP_PrimaryReference", PROPTYPE_KNOTEN, 22886, 22883, 1},
    {u"GRP_AlternativeReference", PROPTYPE_KNOTEN, 22887, 22883, 1},
    {u"GRP_FreeTemplateShape", PROPTYPE_KNOTEN, 22888, kNone, 1},
    {u"GRP_Frame", PROPTYPE_KNOTEN, 22882, kNone, 1},
    {u"Style", VT_UI4, 22857, kNone, 0x0E},
    {u"ModifiedCnt", VT_UI4, 22034, kNone, 0x08},
    {u"TemplateName", VT_BSTR, 22852, 22851, 0x11F},
    {u"BackgroundColor", PROPTYPE_COLOR, 22858, 22851, 0x11F},
    {u"ShowForeground", VT_BOOL, 22861, 22851, 0x1F},
    {u"CloseOnClickOutside", VT_BOOL, 22893, 22851, 0x1F},
    {u"IgnoreCloseOnClick", VT_BOOL, 22896, 22851, 0x1F},
    {u"SystemModelGroup", PROPTYPE_AKZ, 25521, 22851, 0x1F},
    {u"UseFreeForming", VT_BOOL, 22894, 22888, 0x11F},
    {u"DefineFreeForm", PROPTYPE_MEMFILE, 22895, 22888, 0x1F},
    {u"PosLeft", VT_I4, 22854, 22883, 0x11F},
    {u"PosTop", VT_I4, 22853, 22883, 0x11F},
    {u"PosRight", VT_I4, 22855, 22883, 0x11F},
    {u"PosBottom", VT_I4, 22856, 22883, 0x11F},
    {u"PosRelative", VT_I2, 22870, 22883, 0},
    {u"PosType", VT_I2, 22872, 22883, 0x1F},
    {u"RefVert", VT_I2, 22873, 22885, 0x1F},
    {u"RefHorz", VT_I2, 22874, 22885, 0x1F},
    {u"AltRefVert", VT_I2, 22879, 22885, 0x1F},
    {u"AltRefHorz", VT_I2, 22880, 22885, 0x1F},
    {u"PosVert", VT_I2, 22875, 22886, 0x1F},
    {u"PosHorz", VT_I2, 22876, 22886, 0x1F},
    {u"PixelVert", VT_I4, 22877, 22886, 0x1F},
    {u"PixelHorz", VT_I4, 22878, 22886, 0x1F},
    {u"AltPosVert", VT_I2, 22881, 22887, 0x1F},
    {u"AltPosHorz", VT_I2, 22890, 22887, 0x1F},
    {u"AltPixelVert", VT_I4, 22891, 22887, 0x1F},
    {u"AltPixelHorz", VT_I4, 22892, 22887, 0x1F},
    {u"BackgroundPicture", PROPTYPE_FILE, 22859, 22884, 0x1F},
    {u"BackgroundPictureStyle", VT_I2, 22860, 22884, 0x1F},
    {u"BorderStyle", VT_I2, 22865, 22882, 0x17},
    {u"ShowTitle", VT_BOOL, 22862, 22882, 0x17},
    {u"ShowSysMenu", VT_BOOL, 22863, 22882, 0x17},
    {u"ShowMinimize", VT_BOOL, 22864, 22882, 0x17},
};

// Collects the holder's entries in list order and checks on the way that each can also be found by
// its name.
std::vector<EntryRow> EntriesOf(CPropBase& holder) {
  std::vector<EntryRow> rows;
  CPropEntryList* pList = holder.GetPropList();
  for (POSITION pos = pList->GetHeadPosition(); pos != nullptr;) {
    CPropEntryBase* pEntry = pList->GetNext(pos);
    rows.push_back({nullptr, pEntry->GetVarType(), pEntry->GetId(), pEntry->GetGroup(), pEntry->GetFlags()});
    // The lookup must return this very entry. If two entries shared a name, at least one of them
    // would fail here.
    EXPECT_EQ(holder.FindPropByName(pEntry->GetName()), pEntry) << Utf8(pEntry->GetName());
  }
  return rows;
}

// Compares order as well as content: row i of the table is held against the i-th entry of the
// list, so an inserted or moved entry shows up as a mismatch.
void ExpectEntries(CPropBase& holder, const std::vector<EntryRow>& expected) {
  const std::vector<EntryRow> actual = EntriesOf(holder);
  // The loop below indexes actual and advances pos by the expected count, so unequal lengths have
  // to end the comparison here. The assertion leaves only this function; the calling test goes on.
  ASSERT_EQ(actual.size(), expected.size());
  CPropEntryList* pList = holder.GetPropList();
  POSITION pos = pList->GetHeadPosition();
  for (size_t i = 0; i < expected.size(); ++i) {
    const CString name = pList->GetNext(pos)->GetName();
    SCOPED_TRACE(Utf8(expected[i].pszName));
    EXPECT_EQ(name, CString(expected[i].pszName));
    EXPECT_EQ(actual[i].wType, expected[i].wType);
    EXPECT_EQ(actual[i].dwId, expected[i].dwId);
    EXPECT_EQ(actual[i].dwGroup, expected[i].dwGroup);
    EXPECT_EQ(actual[i].dwFlags, expected[i].dwFlags);
  }
}

// Reads through the public by-name access and checks its result code, so a caller that expects a
// refusal has to pass that code.
COleVariant Read(CPropBase& holder, const char16_t* pszName, tagPropError expected = PROP_OK) {
  COleVariant value;
  EXPECT_EQ(PropGetByName(&holder, pszName, &value), expected) << Utf8(pszName);
  return value;
}

// Brings each numeric property to a LONG so that one comparison fits all types. A VT_BOOL that is
// true converts to -1, which is why the tests expect -1 for switched-on flags.
LONG ReadNumber(CPropBase& holder, const char16_t* pszName) {
  COleVariant value = Read(holder, pszName);
  COleVariant number;
  EXPECT_TRUE(SUCCEEDED(VariantChangeType(&number, &value, 0, VT_I4))) << Utf8(pszName);
  return number.lVal;
}

// Whether the property reports itself enabled.
bool IsEnabled(CPropBase& holder, const char16_t* pszName) {
  // The answer comes from GetParam on the live holder, so it follows the holder's current values
  // and can differ from the fixed flags in the description.
  CPropEntryBase* pEntry = holder.FindPropByName(pszName);
  EXPECT_NE(pEntry, nullptr) << Utf8(pszName);
  CPropParam state;
  pEntry->GetParam(&holder, &state);
  return state.IsEnabled() != 0;
}

// A write through the entry in the given access state.
tagPropError WriteIn(CPropBase& holder, DWORD dwState, const char16_t* pszName, const COleVariant& value) {
  // The guard covers the whole write, and the value goes directly to the entry, not through
  // PropSetByName. The tests use state 1 for recording changes and 8 for loading frames.
  CPropStateGuard guard(&holder, dwState);
  return holder.FindPropByName(pszName)->SetVariant(&holder, value);
}

// Gives each test a project with its own template list and one frame in it, named "_Main", with
// the rectangle (10, 20, 300, 200). Tests that depend on these start values name them again in
// their expectations.
class FrameProps : public ::testing::Test {
 protected:
  FrameProps() : m_projekt(MakeProject(m_root)), m_list(m_projekt.get()) {
    // The monitor administration is shared beyond this fixture, so its setting is saved here and
    // put back by the destructor; otherwise it would leak into later tests.
    m_bFit = GetMonitorAdmin().m_bFitToDevice;
    GetMonitorAdmin().m_bFitToDevice = 1;
    // The list is attached before the frame gets its name, because the rename test expects to find
    // the frame in m_list by that name.
    m_projekt->SetTemplateList(&m_list);
    m_pFrame = new CSchablonenPrototyp(m_projekt.get());
    m_pFrame->SetName(u"_Main", TRUE);
    m_pFrame->SetFrameRect(CRect(10, 20, 300, 200));
  }
  ~FrameProps() override {
    // Members are destroyed in reverse order, so m_list goes before m_projekt. Detaching it first
    // keeps the project from holding a pointer to a destroyed list.
    m_projekt->SetTemplateList(nullptr);
    GetMonitorAdmin().m_bFitToDevice = m_bFit;
  }

  // The order of these members matters: m_projekt is made from m_root, and m_list from m_projekt,
  // so each must be declared after what it needs.
  MainSizeScope m_size;
  RTRoot m_root;
  RTRoot::ProjektRT m_projekt;
  CTemplateList m_list;
  CSchablonenPrototyp* m_pFrame = nullptr;
  SHORT m_bFit;
};

}  // namespace

TEST(FramePropDescription, TheFrameDescribesItsSettingsInOrder) {
  // The description is available from a frame made without a project, since it does not depend on
  // the frame's values.
  CSchablonenPrototyp frame;
  ExpectEntries(frame, kFrameEntries);
  // The list opens with group nodes, Style and ModifiedCnt, yet the entry first made current is
  // the name.
  EXPECT_EQ(Utf8(frame.GetCurrentEntry()->GetName()), "TemplateName");
  EXPECT_EQ(frame.FindPropByName(u"TemplateName")->GetMaxLength(), 29);
  EXPECT_EQ(frame.FindPropByName(u"TemplateName")->GetDisplayWidth(), 128);
  EXPECT_EQ(frame.FindPropByName(u"BackgroundPicture")->GetMaxLength(), 260);
  EXPECT_EQ(frame.FindPropByName(u"SystemModelGroup")->GetDisplayWidth(), 250);
  EXPECT_EQ(frame.FindPropByName(u"UseFreeForming")->GetDisplayWidth(), 120);
  EXPECT_EQ(Utf8(frame.GetPropStatic()->GetClassName()), "CSchablonenPrototyp");
  // The caller owns the created object, and GetThis leads from the property base back to the
  // concrete class.
  std::unique_ptr<CPropBase> pCreated(CSchablonenPrototyp::CreatePropBase());
  EXPECT_NE(dynamic_cast<CSchablonenPrototyp*>(pCreated->GetThis()), nullptr);
}

// The expected list is derived from the frame's table: three rows drop out, one is added at the
// end, so 42 entries become 40. A change to kFrameEntries therefore affects this test too.
TEST(FramePropDescription, TheAlarmFrameIsReadOnlyWithStandardPositionAndNoFreeShape) {
  std::vector<EntryRow> expected;
  // These identifiers lose the lowest flag bit. The four edges PosLeft to PosBottom are not among
  // them: they keep 0x11F, although the alarm frame reports them disabled through GetParam.
  const DWORD cleared[] = {22852, 22858, 22861, 22859, 22860, 22865, 22862, 22863, 22864, 22872, 22873, 22874,
                           22875, 22876, 22877, 22878, 22879, 22880, 22881, 22890, 22891, 22892, 22893};
  // Each row is copied, so clearing a flag leaves the shared table intact for the comparison with
  // the plain frame below.
  for (EntryRow row : kFrameEntries) {
    // Removes the group node 22888 itself and both entries below it, UseFreeForming and
    // DefineFreeForm.
    if (row.dwId == 22888 || row.dwGroup == 22888) continue;
    // Clears bit 0 and leaves the others, for example 0x11F becomes 0x11E and 0x17 becomes 0x16.
    if (std::find(std::begin(cleared), std::end(cleared), row.dwId) != std::end(cleared)) row.dwFlags &= ~DWORD{1};
    expected.push_back(row);
  }
  expected.push_back({u"StandardPosition", VT_BOOL, 22871, 22883, 0x03});
  CAlarmTemplate alarm;
  ExpectEntries(alarm, expected);
  EXPECT_EQ(alarm.FindPropByName(u"UseFreeForming"), nullptr);
  EXPECT_EQ(alarm.FindPropByName(u"DefineFreeForm"), nullptr);
  EXPECT_EQ(Utf8(alarm.GetPropStatic()->GetClassName()), "CAlarmTemplate");
  // The frame class keeps its own description.
  CSchablonenPrototyp frame;
  ExpectEntries(frame, kFrameEntries);
  std::unique_ptr<CPropBase> pCreated(CAlarmTemplate::CreatePropBase());
  EXPECT_NE(dynamic_cast<CAlarmTemplate*>(pCreated->GetThis()), nullptr);
}

TEST(FramePropDescription, TheAlarmFrameReportsItsAppearanceDisabled) {
  CAlarmTemplate alarm;
  // 255 is 0x0000FF, pure red in the byte order of a COLORREF.
  EXPECT_EQ(ReadNumber(alarm, u"BackgroundColor"), 255);
  for (const char16_t* pszName : {u"TemplateName", u"BackgroundColor", u"BackgroundPicture", u"BackgroundPictureStyle",
                                  u"PosLeft", u"PosTop", u"PosRight", u"PosBottom", u"ShowForeground", u"ShowTitle",
                                  u"ShowSysMenu", u"ShowMinimize", u"BorderStyle"}) {
    EXPECT_FALSE(IsEnabled(alarm, pszName)) << Utf8(pszName);
  }
  // The disabled state is reported ahead of the unsuitable value type: on an ordinary frame a LONG
  // written to this property gives PROP_NOTAVAILABLE instead.
  EXPECT_EQ(PropSetByName(&alarm, u"BackgroundColor", COleVariant(LONG{0x00FF00})), PROP_READONLY);
  EXPECT_EQ(alarm.GetBackgroundColor(), 0x0000FFu);
  EXPECT_EQ(Utf8(CString(Read(alarm, u"TemplateName").bstrVal)), "ALARM STATUS LINE");
  EXPECT_TRUE(IsEnabled(alarm, u"StandardPosition"));
  // This is the setting that stays writable on the alarm frame, and the write must reach both the
  // object and the next read.
  EXPECT_EQ(PropSetByName(&alarm, u"StandardPosition", COleVariant(short{0}, VT_BOOL)), PROP_OK);
  EXPECT_FALSE(alarm.IsStandardPosition());
  EXPECT_EQ(ReadNumber(alarm, u"StandardPosition"), 0);
}

TEST_F(FrameProps, PlainSettingsAreReadAndWrittenByName) {
  struct Case {
    const char16_t* pszName;
    LONG nWritten;
    LONG nRead;
  };
  // The order counts: PosType is set to 2 before the reference, position and pixel entries, which
  // are read-only under other position types. The flags are written as 1 and read back as -1, the
  // VARIANT form of true.
  const Case cases[] = {{u"ShowForeground", 1, -1},           {u"CloseOnClickOutside", 1, -1},
                        {u"IgnoreCloseOnClick", 1, -1},       {u"UseFreeForming", 1, -1},
                        {u"PosType", 2, 2},                   {u"RefVert", 1, 1},
                        {u"RefHorz", 2, 2},                   {u"PosVert", 1, 1},
                        {u"PosHorz", 1, 1},                   {u"PixelVert", 7, 7},
                        {u"PixelHorz", 8, 8},                 {u"AltRefVert", 2, 2},
                        {u"AltRefHorz", 1, 1},                {u"AltPosVert", 1, 1},
                        {u"AltPosHorz", 1, 1},                {u"AltPixelVert", 9, 9},
                        {u"AltPixelHorz", 10, 10}};
  for (const Case& c : cases) {
    EXPECT_EQ(PropSetByName(m_pFrame, c.pszName, COleVariant(c.nWritten)), PROP_OK) << Utf8(c.pszName);
    EXPECT_EQ(ReadNumber(*m_pFrame, c.pszName), c.nRead) << Utf8(c.pszName);
  }
  // Reading back by name could hide an error shared by getter and setter, so some values are also
  // checked on the frame itself.
  EXPECT_TRUE(m_pFrame->GetShowForeground());
  EXPECT_TRUE(m_pFrame->m_bCloseOnClickOutside);
  EXPECT_EQ(m_pFrame->m_nAltPixelHorz, 10);
  // Unsigned 32-bit entries take no VARIANT; they are written as text.
  const struct {
    const char16_t* pszName;
    const char16_t* pszText;
    LONG nRead;
  } texts[] = {{u"Style", u"12582912", 0x00C00000}, {u"ModifiedCnt", u"77", 77}};
  for (const auto& t : texts) {
    // The refused write of 1 must come before SetText, so that the value read afterwards can only
    // stem from the text. 12582912 is 0x00C00000 in decimal.
    EXPECT_EQ(PropSetByName(m_pFrame, t.pszName, COleVariant(LONG{1})), PROP_NOTAVAILABLE) << Utf8(t.pszName);
    m_pFrame->FindPropByName(t.pszName)->SetText(m_pFrame, t.pszText);
    EXPECT_EQ(ReadNumber(*m_pFrame, t.pszName), t.nRead) << Utf8(t.pszName);
  }
  EXPECT_EQ(m_pFrame->GetStyle(), 0x00C00000u);
  EXPECT_EQ(m_pFrame->GetModCount(), 77u);
  // A colour is refused as a VARIANT number, so the test needs the typed entry and its setter.
  auto* pColor = dynamic_cast<CPropEntryZT_COLOR*>(m_pFrame->FindPropByName(u"BackgroundColor"));
  ASSERT_NE(pColor, nullptr);
  EXPECT_EQ(PropSetByName(m_pFrame, u"BackgroundColor", COleVariant(LONG{1})), PROP_NOTAVAILABLE);
  EXPECT_EQ(pColor->CallSetter(m_pFrame, 0x123456, 1), PROP_OK);
  EXPECT_EQ(ReadNumber(*m_pFrame, u"BackgroundColor"), 0x123456);
}

TEST_F(FrameProps, PositionReferencesAreEnabledByThePositionType) {
  const char16_t* pszReferences[] = {u"RefVert", u"RefHorz"};
  const char16_t* pszElementOnly[] = {u"AltRefVert", u"AltRefHorz", u"PosVert",    u"PosHorz",
                                      u"PixelVert",  u"PixelHorz",  u"AltPosVert", u"AltPosHorz",
                                      u"AltPixelVert", u"AltPixelHorz"};
  // Type 0 enables none of the entries, type 1 only RefVert and RefHorz, and type 2 all twelve.
  for (SHORT nType : {0, 1, 2}) {
    m_pFrame->m_nPosType = nType;
    for (const char16_t* pszName : pszReferences) EXPECT_EQ(IsEnabled(*m_pFrame, pszName), nType != 0);
    for (const char16_t* pszName : pszElementOnly) EXPECT_EQ(IsEnabled(*m_pFrame, pszName), nType == 2);
  }
  m_pFrame->m_nPosType = 0;
  EXPECT_EQ(PropSetByName(m_pFrame, u"PixelVert", COleVariant(LONG{5})), PROP_READONLY);
  // The refused write leaves the value the frame had from its construction.
  EXPECT_EQ(m_pFrame->m_nPixelVert, 2);
  CPropParam state;
  m_pFrame->m_nPosType = 2;
  // GetParam delivers the list of permitted values along with the enabled state.
  m_pFrame->FindPropByName(u"RefHorz")->GetParam(m_pFrame, &state);
  EXPECT_TRUE(state.HasChoices());
  EXPECT_EQ(state.GetChoices().GetCount(), 3);
}

TEST_F(FrameProps, TheLegacyPositionCodeIsWrittenButReadsZero) {
  // One code sets several fields at once: 4 becomes position type 1 with horizontal reference 2
  // and vertical reference 1. The code itself is not given back, so a read yields 0.
  EXPECT_EQ(PropSetByName(m_pFrame, u"PosRelative", COleVariant(short{4})), PROP_OK);
  EXPECT_EQ(m_pFrame->m_nPosType, 1);
  EXPECT_EQ(m_pFrame->m_nRefHorz, 2);
  EXPECT_EQ(m_pFrame->m_nRefVert, 1);
  EXPECT_EQ(ReadNumber(*m_pFrame, u"PosRelative"), 0);
  for (SHORT nCode : {-1, 10}) {
    EXPECT_EQ(PropSetByName(m_pFrame, u"PosRelative", COleVariant(nCode)), PROP_OUTOFLIMITS);
    // A refused code must leave the fields untouched, so the 2 set by code 4 is still there.
    EXPECT_EQ(m_pFrame->m_nRefHorz, 2);
  }
}

// An edge may not meet or pass the opposite one. With right at 300, left 300 would give an empty
// width and is refused, while 299 leaves one pixel and is accepted.
TEST_F(FrameProps, PositionSettersRefuseAnEmptyOrReversedRectangle) {
  struct Case {
    const char16_t* pszName;
    LONG nValue;
    tagPropError result;
    CRect rect;
  };
  // The rows build on one another: each starts from the rectangle the row before it left behind,
  // and a refused row repeats that rectangle. Reordering them would change the expected results.
  const Case cases[] = {
      {u"PosLeft", 300, PROP_OUTOFLIMITS, CRect(10, 20, 300, 200)},
      {u"PosLeft", 299, PROP_OK, CRect(299, 20, 300, 200)},
      {u"PosRight", 299, PROP_OUTOFLIMITS, CRect(299, 20, 300, 200)},
      {u"PosRight", 640, PROP_OK, CRect(299, 20, 640, 200)},
      {u"PosTop", 200, PROP_OUTOFLIMITS, CRect(299, 20, 640, 200)},
      {u"PosTop", 0, PROP_OK, CRect(299, 0, 640, 200)},
      {u"PosBottom", 0, PROP_OUTOFLIMITS, CRect(299, 0, 640, 200)},
      {u"PosBottom", 480, PROP_OK, CRect(299, 0, 640, 480)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PropSetByName(m_pFrame, c.pszName, COleVariant(c.nValue)), c.result) << Utf8(c.pszName) << c.nValue;
    EXPECT_EQ(m_pFrame->GetFrameRect(), c.rect) << Utf8(c.pszName) << c.nValue;
  }
  // While frames are loaded no check is made.
  EXPECT_EQ(WriteIn(*m_pFrame, 8, u"PosLeft", COleVariant(LONG{700})), PROP_OK);
  // 700 lies beyond the right edge at 640, so the rectangle is reversed at this point and the same
  // write would otherwise be refused.
  EXPECT_EQ(m_pFrame->GetFrameRect().left, 700);
}

TEST_F(FrameProps, BorderStyleAndTheStyleBitsWithTheirDependencies) {
  // Border and sizing together read as border style 1.
  m_pFrame->SetStyle(TEMPLATE_STYLE_BORDER | TEMPLATE_STYLE_TITLE | TEMPLATE_STYLE_SIZING);
  EXPECT_EQ(ReadNumber(*m_pFrame, u"BorderStyle"), 1);
  EXPECT_EQ(PropSetByName(m_pFrame, u"BorderStyle", COleVariant(short{2})), PROP_OK);
  // Style 2 removes only the sizing bit; the title bit is not part of the border style and stays.
  EXPECT_EQ(m_pFrame->GetStyle(), TEMPLATE_STYLE_BORDER | TEMPLATE_STYLE_TITLE);
  EXPECT_EQ(PropSetByName(m_pFrame, u"BorderStyle", COleVariant(short{3})), PROP_OUTOFLIMITS);
  EXPECT_EQ(m_pFrame->GetStyle(), TEMPLATE_STYLE_BORDER | TEMPLATE_STYLE_TITLE);
  EXPECT_TRUE(IsEnabled(*m_pFrame, u"ShowSysMenu"));
  // The switches form a chain: the system menu is available with a title, and the minimize button
  // only once the system menu is on, as the next steps show.
  EXPECT_FALSE(IsEnabled(*m_pFrame, u"ShowMinimize"));
  EXPECT_EQ(PropSetByName(m_pFrame, u"ShowSysMenu", COleVariant(short{-1}, VT_BOOL)), PROP_OK);
  EXPECT_TRUE(IsEnabled(*m_pFrame, u"ShowMinimize"));
  EXPECT_EQ(PropSetByName(m_pFrame, u"ShowMinimize", COleVariant(short{-1}, VT_BOOL)), PROP_OK);
  EXPECT_EQ(m_pFrame->GetStyle(),
            TEMPLATE_STYLE_BORDER | TEMPLATE_STYLE_TITLE | TEMPLATE_STYLE_SYSMENU | TEMPLATE_STYLE_MINIMIZE);
  EXPECT_EQ(PropSetByName(m_pFrame, u"BorderStyle", COleVariant(short{0})), PROP_OK);
  EXPECT_EQ(ReadNumber(*m_pFrame, u"BorderStyle"), 0);
  // Without a border all three switches are locked, and even writing 0 is refused.
  for (const char16_t* pszName : {u"ShowTitle", u"ShowSysMenu", u"ShowMinimize"}) {
    EXPECT_FALSE(IsEnabled(*m_pFrame, pszName)) << Utf8(pszName);
    EXPECT_EQ(PropSetByName(m_pFrame, pszName, COleVariant(short{0}, VT_BOOL)), PROP_READONLY);
  }
  // Removing the border does not clear the title bit, so ShowTitle still reads as true although it
  // is disabled.
  EXPECT_EQ(ReadNumber(*m_pFrame, u"ShowTitle"), -1);
}

TEST_F(FrameProps, TheBackgroundPictureStyleNeedsAPicture) {
  // Stored directly in the record, since the property is disabled as long as there is no picture.
  m_pFrame->m_record.cBackgroundPictureStyle = 2;
  EXPECT_EQ(ReadNumber(*m_pFrame, u"BackgroundPictureStyle"), -1);
  EXPECT_FALSE(IsEnabled(*m_pFrame, u"BackgroundPictureStyle"));
  EXPECT_EQ(PropSetByName(m_pFrame, u"BackgroundPicture", COleVariant(u"back.bmp")), PROP_OK);
  EXPECT_EQ(Utf8(m_pFrame->GetBackgroundPicture()), "back.bmp");
  EXPECT_EQ(Utf8(CString(Read(*m_pFrame, u"BackgroundPicture").bstrVal)), "back.bmp");
  // The 2 stored at the start was kept all along; the -1 read earlier only stood for the missing
  // picture.
  EXPECT_EQ(ReadNumber(*m_pFrame, u"BackgroundPictureStyle"), 2);
  EXPECT_EQ(PropSetByName(m_pFrame, u"BackgroundPictureStyle", COleVariant(short{3})), PROP_OK);
  EXPECT_EQ(m_pFrame->m_record.cBackgroundPictureStyle, 3);
}

TEST_F(FrameProps, TheNameIsShownWithoutPrefixAndRenamesTheFrameInItsList) {
  // The frame's stored name is "_Main"; reading the property leaves out the leading underscore.
  EXPECT_EQ(Utf8(CString(Read(*m_pFrame, u"TemplateName").bstrVal)), "Main");
  auto* pOther = new CSchablonenPrototyp(m_projekt.get());
  // Naming the second frame enters it in the list, which is what makes "Popup" a duplicate in the
  // next step.
  pOther->SetName(u"_Popup", TRUE);
  EXPECT_EQ(PropSetByName(m_pFrame, u"TemplateName", COleVariant(u"Popup")), PROP_OUTOFLIMITS);
  // The frame's own current name is refused as well, because it is already taken in the list.
  EXPECT_EQ(PropSetByName(m_pFrame, u"TemplateName", COleVariant(u"Main")), PROP_OUTOFLIMITS);
  EXPECT_EQ(Utf8(m_pFrame->GetName()), "_Main");
  // A prefix ending in an underscore is replaced, not kept: "g_Overview" becomes "_Overview" and
  // not "_g_Overview".
  EXPECT_EQ(PropSetByName(m_pFrame, u"TemplateName", COleVariant(u"g_Overview")), PROP_OK);
  EXPECT_EQ(Utf8(m_pFrame->GetName()), "_Overview");
  CSchablonenPrototyp* pFound = nullptr;
  // The list finds frames by name, so a rename has to move the entry: the new name leads to the
  // same object and the old one to nothing.
  EXPECT_TRUE(m_list.Lookup(u"_Overview", pFound));
  EXPECT_EQ(pFound, m_pFrame);
  EXPECT_FALSE(m_list.Lookup(u"_Main", pFound));
  // "@" names are refused while changes are recorded; automation may set them.
  EXPECT_EQ(WriteIn(*m_pFrame, 1, u"TemplateName", COleVariant(u"@X")), PROP_OUTOFLIMITS);
  EXPECT_EQ(PropSetByName(m_pFrame, u"TemplateName", COleVariant(u"@X")), PROP_OK);
  EXPECT_EQ(Utf8(m_pFrame->GetName()), "_@X");
}

// The copy holds the frame as it was just before the latest recorded write. Writes outside the
// recording state create none.
TEST_F(FrameProps, WhileChangesAreRecordedSettersKeepTheUnchangedFrame) {
  EXPECT_EQ(m_pFrame->GetUnchangedCopy(), nullptr);
  EXPECT_EQ(PropSetByName(m_pFrame, u"PosLeft", COleVariant(LONG{11})), PROP_OK);
  EXPECT_EQ(m_pFrame->GetUnchangedCopy(), nullptr);
  EXPECT_EQ(WriteIn(*m_pFrame, 1, u"PosLeft", COleVariant(LONG{12})), PROP_OK);
  ASSERT_NE(m_pFrame->GetUnchangedCopy(), nullptr);
  // The copy shows 11, the value from the unrecorded write, while the frame itself already has 12.
  EXPECT_EQ(m_pFrame->GetUnchangedCopy()->GetFrameRect().left, 11);
  EXPECT_EQ(WriteIn(*m_pFrame, 1, u"TemplateName", COleVariant(u"Renamed")), PROP_OK);
  EXPECT_EQ(Utf8(m_pFrame->GetUnchangedCopy()->GetName()), "_Main");
  // The second recorded write replaced the copy: its left edge is now 12, not 11. It does not
  // preserve the state from before the first change.
  EXPECT_EQ(m_pFrame->GetUnchangedCopy()->GetFrameRect().left, 12);
  EXPECT_EQ(Utf8(m_pFrame->GetName()), "_Renamed");
}

TEST_F(FrameProps, ShapesAndEquipmentGroupsTravelAsBlocks) {
  // The shape can be edited only after free forming has been switched on for the frame.
  EXPECT_FALSE(IsEnabled(*m_pFrame, u"DefineFreeForm"));
  m_pFrame->SetUseFreeForming(TRUE);
  EXPECT_TRUE(IsEnabled(*m_pFrame, u"DefineFreeForm"));
  // Blocks pass through the typed setter and getter of the entry, hence the cast.
  auto* pEntry = dynamic_cast<CPropEntryZT_MEMFILE*>(m_pFrame->FindPropByName(u"DefineFreeForm"));
  ASSERT_NE(pEntry, nullptr);
  {
    // A block with one shape, as another frame gives it.
    QV_CMemFile block;
    CTemplateShape shape;
    shape.m_rect = CRect(1, 2, 30, 40);
    shape.m_points = {CPoint(1, 2), CPoint(3, 4)};
    CTemplateShapeList shapes(true, 10, RUNTIME_CLASS(CTemplateShape));
    shapes.AddTail(new CTemplateShape(shape));
    // The setter expects the same serialized form that ReadLinkBlock reads below, so the shapes
    // are not handed over as objects.
    ASSERT_TRUE(WriteLinkBlock(block, &shapes, m_projekt.get()));
    EXPECT_EQ(pEntry->CallSetter(m_pFrame, block, 1), PROP_OK);
  }
  // The source block and its list have gone out of scope here, so whatever the getter delivers
  // must come from the frame's own data.
  QV_CMemFile read;
  int nArg = 0;
  ASSERT_TRUE(pEntry->CallGetter(m_pFrame, read, nullptr, nArg));
  CTemplateShapeList back(true, 10, RUNTIME_CLASS(CTemplateShape));
  ASSERT_TRUE(ReadLinkBlock(read, &back, m_projekt.get()));
  ASSERT_EQ(back.GetCount(), 1);
  EXPECT_EQ(back.GetHead()->m_rect, CRect(1, 2, 30, 40));
  // Rectangle and points are separate data of a shape, so both have to survive the round trip.
  EXPECT_EQ(back.GetHead()->m_points.size(), 2u);
  // A damaged block is refused.
  QV_CMemFile damaged;
  // A single byte cannot hold a complete list, and the setter must report that instead of
  // accepting it as empty.
  damaged.Write("\x01", 1);
  EXPECT_EQ(pEntry->CallSetter(m_pFrame, damaged, 1), PROP_OUTOFLIMITS);
  // Equipment groups are editable only with a global project.
  EXPECT_EQ(IsEnabled(*m_pFrame, u"SystemModelGroup"), CProjektListe::Get().GetGlobalProjekt() != nullptr);
}
