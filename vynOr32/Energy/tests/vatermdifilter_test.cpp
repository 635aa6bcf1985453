// The command screens' filters: their record laid out by hand (the 60-byte block and the short
// block of 6201 sub-version 1), copies, parameter texts, published properties and the lock
// evaluation of their fields.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../Dynele32/tests/DynEleVarTesting.h"
#include "ArchiveBytes.h"
#include "platform/com_olevariant.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Variant.h"
#include "vynor/Energy/VaterMDIFilter.h"
#include "vynor/Prop/PropEntryBase.h"
#include "vynor/vynFunctions/FktBild.h"

namespace {

using archive_bytes::Lay;

std::string Utf8(const CString& text) { return vyn::Utf16ToUtf8(text.GetString()); }

// A tag, the base filter's record and a link record, each of one version.
Lay& Tag(Lay& lay, WORD wVersion, WORD wSub) { return lay.w(wVersion).w(wSub); }
// A link is its tag 6500 and 3, one byte 0 and the variable's id. Id 0 stands for an empty link.
Lay& Link(Lay& lay, DWORD dwId) { return lay.w(6500).w(3).b(0).dw(dwId); }

// The block of a filter whose fields the tests fill: every field its own value.
Bytes FilledBlock() {
  // The fields add up to 60 bytes: command details at 0, RIStateLock at 12, CmdTimeOut at 16, the
  // gap at 18, ModifyStatusBits at 20, RIStateLockMask at 24, LockInvert at 28, the reserved bytes
  // at 30, Detail at 56 and LockGlobal at 58.
  Lay lay;
  lay.w(0x0101).w(0x0202).w(0x0303).w(0x0404).w(0x0505).w(0x0606);  // the six command details
  lay.dw(0x11223344);                                              // RIStateLock
  lay.w(30);                                                       // CmdTimeOut
  // The gap brings the next DWORD to offset 20, a multiple of 4. Its bytes are not zero here, so a
  // writer that fills it with zeros is noticed.
  lay.b(0xA1).b(0xA2);                                             // the gap, kept
  lay.dw(0x080002FF);                                              // ModifyStatusBits
  lay.dw(0x0000FFFF);                                              // RIStateLockMask
  lay.w(0x0005);                                                   // LockInvert
  // The values run from 0xC0 to 0xD9, so a reserved byte that is shifted or dropped can be told by
  // its number.
  for (int n = 0; n < 26; ++n) lay.b(static_cast<BYTE>(0xC0 + n));  // reserved, kept
  lay.w(0x00F0);                                                   // Detail
  lay.w(0x0007);                                                   // LockGlobal
  return lay;
}

class VaterMDIFilterTest : public dynele_test::LinkTest {
 protected:
  // Variables with the ids 10 and 11, the numbers that appear in the stored links. The tests use
  // the pointers to check which variable a link found.
  CVariableRT* pA = nullptr;
  CVariableRT* pB = nullptr;

  void SetUp() override {
    LinkTest::SetUp();
    pA = &Variable(10, u"A", u"Tag A");
    pB = &Variable(11, u"B", u"Tag B");
  }

  Bytes Store(CObject& filter) {
    return Stored([&](CArchive& ar) {
      // The context ties the archive to the project, its GUID and its version, and has to exist
      // while Serialize runs. Load sets up the same one.
      QV_CSerialize context(&ar, plant.get(), plant->GetGuid(), plant->GetVersion());
      filter.Serialize(ar);
    });
  }
  void Load(CObject& filter, const Bytes& bytes) {
    Loaded(bytes, [&](CArchive& ar) {
      // A filter made without a project gets it through this context: after loading, GetProjekt
      // answers the plant.
      QV_CSerialize context(&ar, plant.get(), plant->GetGuid(), plant->GetVersion());
      filter.Serialize(ar);
    });
  }
  // A filter with command 1 on A, the response indication on B and the filled block.
  void Fill(CVaterMDIFilter& filter) {
    filter.GetLink(MDI_LINK_CMD_ON) = CProjektVariable(plant.get(), pA);
    filter.GetLink(MDI_LINK_RI) = CProjektVariable(plant.get(), pB);
    Bytes block = FilledBlock();
    BYTE raw[VaterMDIParameters::kSize];
    // The copy checks no length, so FilledBlock must give exactly kSize bytes. Anything added to
    // it beyond 60 would write past raw.
    std::copy(block.begin(), block.end(), raw);
    filter.m_para.FromBytes(raw);
  }
};

TEST_F(VaterMDIFilterTest, ANewFilterStoresSixtyZeroBytesAndTenEmptyLinksAndReadsBackEqual) {
  CSollMDIFilter filter(plant.get());
  // Giving the filter a project does not give it to the links; loading does, as the end of this
  // test shows.
  for (int n = 0; n < MDI_LINK_COUNT; ++n) EXPECT_FALSE(filter.GetLink(n).IsMitProjekt()) << n;
  Lay lay;
  // The outer tag, 6500 and 2, belongs to the filter and the inner one, 6500 and 1, to its base.
  // The links and the block follow in that order.
  Tag(lay, 6500, 2);
  Tag(lay, 6500, 1);
  for (int n = 0; n < MDI_LINK_COUNT; ++n) Link(lay, 0);
  for (UINT n = 0; n < VaterMDIParameters::kSize; ++n) lay.b(0);
  EXPECT_EQ(Store(filter), lay.get());

  CSollMDIFilter loaded;
  Load(loaded, lay);
  // The filter was made without a project, so the plant can only have come from the load.
  EXPECT_EQ(loaded.GetProjekt(), plant.get());
  EXPECT_EQ(loaded.m_para, filter.m_para);
  for (int n = 0; n < MDI_LINK_COUNT; ++n) {
    EXPECT_TRUE(loaded.GetLink(n).IsEmpty()) << n;
    // A loaded link knows its project although it names no variable.
    EXPECT_TRUE(loaded.GetLink(n).IsMitProjekt()) << n;
  }
}

TEST_F(VaterMDIFilterTest, TheBlockIsStoredFieldByFieldWithTheGapAndTheReservedBytesAsHeld) {
  CStatMDIFilter filter(plant.get());
  Fill(filter);
  Lay lay;
  Tag(lay, 6500, 2);
  Tag(lay, 6500, 1);
  // The links are written in index order with nothing to say which one it is, so the position
  // alone gives a link its meaning. Reordering the indices would attach stored variables to other
  // roles.
  Link(lay, 10);
  for (int n = 1; n < MDI_LINK_RI; ++n) Link(lay, 0);
  Link(lay, 11);
  for (int n = MDI_LINK_RI + 1; n < MDI_LINK_COUNT; ++n) Link(lay, 0);
  lay.bytes(FilledBlock());
  EXPECT_EQ(Store(filter), lay.get());

  CStatMDIFilter loaded;
  Load(loaded, lay);
  const VaterMDIParameters& p = loaded.m_para;
  EXPECT_EQ(p.wCmdDetail, (std::array<WORD, 6>{0x0101, 0x0202, 0x0303, 0x0404, 0x0505, 0x0606}));
  EXPECT_EQ(p.dwRIStateLock, 0x11223344u);
  EXPECT_EQ(p.wCmdTimeOut, 30);
  EXPECT_EQ(p.gap, (std::array<BYTE, 2>{0xA1, 0xA2}));
  EXPECT_EQ(p.dwModifyStatusBits, 0x080002FFu);
  EXPECT_EQ(p.dwRIStateLockMask, 0x0000FFFFu);
  EXPECT_EQ(p.wLockInvert, 5);
  EXPECT_EQ(p.reserved[0], 0xC0);
  EXPECT_EQ(p.reserved[25], 0xC0 + 25);
  EXPECT_EQ(p.wDetail, 0x00F0);
  EXPECT_EQ(p.wLockGlobal, 7);
  EXPECT_EQ(loaded.GetLink(MDI_LINK_CMD_ON).GetVariable(), pA);
  EXPECT_EQ(loaded.GetLink(MDI_LINK_RI).GetVariable(), pB);
  EXPECT_EQ(loaded.GetLink(MDI_LINK_CMD_OFF).GetVariable(), nullptr);
  // A load and a store give the same bytes, so neither the gap nor the reserved bytes are tidied
  // up on the way.
  EXPECT_EQ(Store(loaded), lay.get());
}

TEST_F(VaterMDIFilterTest, OnlyVersion6201SubVersion1HoldsTheShortBlockWhoseLastFourBytesAreDetailAndLockGlobal) {
  struct Case {
    WORD wVersion;
    WORD wSub;
    bool bShort;
  };
  // The short block hangs on version and sub-version together. The other rows are its neighbours:
  // 6201 with sub-version 0 and 2, and versions before and after. A comparison with "less than" in
  // place of "equal" would fail on one of them.
  const Case cases[] = {{6201, 1, true}, {6200, 2, false}, {6201, 0, false}, {6201, 2, false}, {6500, 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.wVersion) + "." + std::to_string(c.wSub));
    const Bytes full = FilledBlock();
    Lay lay;
    Tag(lay, c.wVersion, c.wSub);
    Tag(lay, 6500, 1);
    for (int n = 0; n < MDI_LINK_COUNT; ++n) Link(lay, 0);
    if (c.bShort) {
      // The 40 common bytes, then Detail and LockGlobal.
      lay.bytes(Bytes(full.begin(), full.begin() + 40));
      lay.w(0x00F0).w(0x0007);
    } else {
      lay.bytes(full);
    }
    CPEMBMDIFilter loaded;
    Load(loaded, lay);
    EXPECT_EQ(loaded.m_para.wDetail, 0x00F0);
    EXPECT_EQ(loaded.m_para.wLockGlobal, 7);
    EXPECT_EQ(loaded.m_para.wLockInvert, 5);
    BYTE raw[VaterMDIParameters::kSize];
    loaded.m_para.ToBytes(raw);
    // Bytes 40 to 55 are the 16 reserved ones that the short block lacks. They must come out as 0
    // there and as stored otherwise.
    for (UINT n = 40; n < 56; ++n) EXPECT_EQ(raw[n], c.bShort ? 0 : full[n]) << n;
  }
}

TEST_F(VaterMDIFilterTest, EveryCutOfTheRecordRaisesTheArchiveException) {
  CSollMDIFilter filter(plant.get());
  Fill(filter);
  const Bytes bytes = Store(filter);
  // Each length from 0 to one byte short of the whole record is tried. A cut in the last field has
  // to raise the exception too and must not pass as a record with defaults.
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    SCOPED_TRACE(n);
    // A new filter for each length, so nothing loaded from a longer piece can hide a failure.
    CSollMDIFilter loaded;
    ExpectArchiveException([&] { Load(loaded, Bytes(bytes.begin(), bytes.begin() + static_cast<long>(n))); });
  }
}

TEST_F(VaterMDIFilterTest, TheClassesAreCreatedByNameAndWrittenUnderTheirOwnClassRecords) {
  const std::pair<CRuntimeClass*, const char*> classes[] = {{RUNTIME_CLASS(CVaterMDIFilter), "CVaterMDIFilter"},
                                                            {RUNTIME_CLASS(CSollMDIFilter), "CSollMDIFilter"},
                                                            {RUNTIME_CLASS(CStatMDIFilter), "CStatMDIFilter"},
                                                            {RUNTIME_CLASS(CPEMBMDIFilter), "CPEMBMDIFilter"}};
  for (const auto& [pClass, pszName] : classes) {
    SCOPED_TRACE(pszName);
    // The object is made from the name alone, as an archive does it when it meets a class record.
    // CreateObject hands over ownership, hence the unique_ptr.
    std::unique_ptr<CObject> pObject(CRuntimeClass::FromName(pszName)->CreateObject());
    ASSERT_NE(pObject, nullptr);
    EXPECT_EQ(pObject->GetRuntimeClass(), pClass);
    EXPECT_EQ(pClass->m_wSchema, 0);
    const Bytes bytes = Stored([&](CArchive& ar) { ar.WriteObject(pObject.get()); });
    // The record starts with the class's name and schema 0. Both are part of the file format: with
    // another name or schema, stored filters would no longer match their class.
    const Bytes head = Lay().newClass(pszName, 0);
    ASSERT_GE(bytes.size(), head.size());
    // Just the beginning is compared, as the object's own data follows the class record.
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + static_cast<long>(head.size())), head);
  }
}

TEST_F(VaterMDIFilterTest, AssignCopiesLinksBlockAndContextButNothingFromItselfOrFromNull) {
  CSollMDIFilter source(plant.get());
  Fill(source);
  source.SetRuntimeContext(1, 2, 3, 4);
  // Source and target are of different classes, so what Assign copies is what the filters share
  // through their common base.
  CStatMDIFilter target;
  target.Assign(&source);
  EXPECT_EQ(target.GetProjekt(), plant.get());
  EXPECT_EQ(target.m_para, source.m_para);
  EXPECT_EQ(target.GetLink(MDI_LINK_CMD_ON).GetVariable(), pA);
  EXPECT_EQ(target.GetRuntimeContext(), (std::array<DWORD, 4>{1, 2, 3, 4}));

  const VaterMDIParameters before = target.m_para;
  // Neither call may clear anything: with null there is nothing to copy, and with the filter
  // itself source and target are the same object. Block, link and context are compared with their
  // state before.
  target.Assign(nullptr);
  target.Assign(&target);
  EXPECT_EQ(target.m_para, before);
  EXPECT_EQ(target.GetLink(MDI_LINK_RI).GetVariable(), pB);
  EXPECT_EQ(target.GetRuntimeContext(), (std::array<DWORD, 4>{1, 2, 3, 4}));

  // A copy is made as Assign makes it; the context is never stored.
  CVaterMDIFilter copy(source);
  EXPECT_EQ(copy.GetRuntimeContext(), source.GetRuntimeContext());
  EXPECT_EQ(copy.m_para, source.m_para);
  CSollMDIFilter reread;
  Load(reread, Store(source));
  // Four zeros after a round trip, although the source held 1, 2, 3 and 4.
  EXPECT_EQ(reread.GetRuntimeContext(), (std::array<DWORD, 4>{0, 0, 0, 0}));
}

TEST_F(VaterMDIFilterTest, ParameterTextsListTheCommandVariablesOrTheResponseVariable) {
  struct Case {
    CRuntimeClass* pClass;
    bool bWithFilter;
    const char* pszExpected;
  };
  const Case cases[] = {{RUNTIME_CLASS(CSollMDIFilter), true, "x [A, B, , , ]"},
                        {RUNTIME_CLASS(CPEMBMDIFilter), true, "x [A, B, , , ]"},
                        {RUNTIME_CLASS(CStatMDIFilter), true, "x [B]"},
                        {RUNTIME_CLASS(CSollMDIFilter), false, "x [???]"},
                        {RUNTIME_CLASS(CStatMDIFilter), false, "x [???]"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pClass->m_lpszClassName);
    CFktBild function(plant.get());
    ASSERT_TRUE(function.CreateFilter(plant.get(), c.pClass));
    auto* pFilter = static_cast<CVaterMDIFilter*>(function.GetFilter());
    pFilter->GetLink(MDI_LINK_CMD_ON) = CProjektVariable(plant.get(), pA);
    pFilter->GetLink(MDI_LINK_CMD_OFF) = CProjektVariable(plant.get(), pB);
    // The response variable is set in each case, so its absence from the command filters' text
    // shows that they do not list it.
    pFilter->GetLink(MDI_LINK_RI) = CProjektVariable(plant.get(), pB);
    CFktBild empty(plant.get());
    CString text(u"x");
    EXPECT_TRUE(pFilter->Parameter(text, c.bWithFilter ? &function : &empty));
    // The text is appended to what was there, here "x". The command list has five places, and a
    // place without a variable stays empty between its commas.
    EXPECT_EQ(Utf8(text), c.pszExpected);
  }
  // The command screen's filter with command 1 alone, through the function's own text.
  CFktBild function(plant.get());
  ASSERT_TRUE(function.CreateFilter(plant.get(), RUNTIME_CLASS(CSollMDIFilter)));
  static_cast<CVaterMDIFilter*>(function.GetFilter())->GetLink(MDI_LINK_CMD_ON) = CProjektVariable(plant.get(), pA);
  CString text;
  function.GetFilter()->Parameter(text, &function);
  EXPECT_EQ(Utf8(text), " [A, , , , ]");
}

// "Name:id" of each declared entry, in order; the flags when they are not 6.
std::vector<std::string> Table(CPropBase& holder) {
  std::vector<std::string> names;
  CPropEntryList* pList = holder.GetPropList();
  // A holder without a list gives an empty table, which then fails the comparison instead of
  // ending the test run.
  if (pList == nullptr) return names;
  for (POSITION pos = pList->GetHeadPosition(); pos != nullptr;) {
    const CPropEntryBase* pEntry = pList->GetNext(pos);
    std::string text = Utf8(pEntry->GetName()) + ":" + std::to_string(pEntry->GetId());
    if (pEntry->GetFlags() != 6) text += "/" + std::to_string(pEntry->GetFlags());
    // The group is checked here, so it holds for the entries of all tables compared below.
    EXPECT_EQ(pEntry->GetGroup(), PROP_NO_GROUP) << text;
    names.push_back(text);
  }
  return names;
}

TEST_F(VaterMDIFilterTest, EachClassPublishesItsKeysAfterTheBaseInTheTablesOrder) {
  CSollMDIFilter soll;
  CStatMDIFilter stat;
  CPEMBMDIFilter pemb;
  CVaterMDIFilter vater;
  // A key has the same id in each class that publishes it, and a class leaves out what it does not
  // use. Here 24858, ModifyStatusBits, and 24861, LockGlobal, are missing.
  EXPECT_EQ(Table(soll), (std::vector<std::string>{
                             "Dummy:23982/0",         "VariableCmdON:24839",   "VariableCmdOFF:24840",
                             "VariableCmd3:24841",    "VariableCmd4:24842",    "VariableCmd5:24843",
                             "VariableSetPoint:24844", "VariableRI:24845",     "VariableLock1:24846",
                             "VariableLock2:24847",   "VariableLock3:24848",   "CmdDetailON:24849",
                             "CmdDetailOFF:24850",    "CmdDetail3:24851",      "CmdDetail4:24852",
                             "CmdDetail5:24853",      "CmdDetailSetPoint:24854", "RIStateLock:24855",
                             "RIStateLockMask:24856", "CmdTimeOut:24857",      "LockInvert:24859",
                             "Detail:24860"}));
  EXPECT_EQ(Table(stat), (std::vector<std::string>{"Dummy:23982/0", "VariableRI:24845", "VariableLock1:24846",
                                                   "VariableLock2:24847", "VariableLock3:24848", "RIStateLock:24855",
                                                   "RIStateLockMask:24856", "ModifyStatusBits:24858",
                                                   "LockInvert:24859", "Detail:24860"}));
  EXPECT_EQ(Table(pemb), (std::vector<std::string>{"Dummy:23982/0", "VariableCmdON:24839", "VariableCmdOFF:24840",
                                                   "VariableRI:24845", "VariableLock1:24846", "VariableLock2:24847",
                                                   "VariableLock3:24848", "CmdDetailON:24849", "CmdDetailOFF:24850",
                                                   "RIStateLock:24855", "RIStateLockMask:24856", "CmdTimeOut:24857",
                                                   "LockInvert:24859", "Detail:24860", "LockGlobal:24861"}));
  // The common base publishes the screen filter's entries only.
  EXPECT_EQ(Table(vater), (std::vector<std::string>{"Dummy:23982/0"}));
  // The current entry of a new filter is the first of its list.
  EXPECT_EQ(soll.GetCurrentEntry(), soll.FindPropByName(u"Dummy"));
}

void Write(CPropBase& holder, const char16_t* pszKey, LONG nValue) {
  CPropEntryBase* pEntry = holder.FindPropByName(pszKey);
  // An ASSERT leaves this helper but not the test that called it, so the caller goes on to its own
  // comparison, which fails as well.
  ASSERT_NE(pEntry, nullptr);
  CString text;
  text.Format(u"%d", nValue);
  pEntry->SetText(&holder, text);
}

TEST_F(VaterMDIFilterTest, ThePropertiesReadAndWriteTheirFields) {
  CSollMDIFilter filter(plant.get());
  Fill(filter);
  struct Case {
    const char16_t* pszKey;
    LONG nWritten;
    // Picks the field straight from the block, so one row checks reading and writing against the
    // same place and not against each other.
    std::function<LONG(const VaterMDIParameters&)> field;
  };
  const Case cases[] = {
      {u"CmdDetailON", 11, [](const VaterMDIParameters& p) { return LONG{p.wCmdDetail[0]}; }},
      {u"CmdDetail4", 12, [](const VaterMDIParameters& p) { return LONG{p.wCmdDetail[3]}; }},
      {u"CmdDetailSetPoint", 13, [](const VaterMDIParameters& p) { return LONG{p.wCmdDetail[5]}; }},
      {u"RIStateLock", 14, [](const VaterMDIParameters& p) { return static_cast<LONG>(p.dwRIStateLock); }},
      {u"RIStateLockMask", 15, [](const VaterMDIParameters& p) { return static_cast<LONG>(p.dwRIStateLockMask); }},
      {u"CmdTimeOut", 16, [](const VaterMDIParameters& p) { return LONG{p.wCmdTimeOut}; }},
      {u"LockInvert", 17, [](const VaterMDIParameters& p) { return LONG{p.wLockInvert}; }},
      {u"Detail", 18, [](const VaterMDIParameters& p) { return LONG{p.wDetail}; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(vyn::Utf16ToUtf8(c.pszKey));
    COleVariant read;
    ASSERT_EQ(PropGetByName(&filter, c.pszKey, &read), PROP_OK);
    // The value filled in earlier is read first: CmdDetailON gives 0x0101, that is 257. Writing
    // then has to replace it with 11.
    EXPECT_EQ(c.field(filter.m_para), static_cast<LONG>(c_funktionVariantToDouble(&read)));
    // The numbers are written as the property sheets write them, as text.
    Write(filter, c.pszKey, c.nWritten);
    EXPECT_EQ(c.field(filter.m_para), c.nWritten);
  }
  // A link property takes the variable's name and finds the variable in the filter's project, so
  // the filter must have been given one.
  EXPECT_EQ(PropSetByName(&filter, u"VariableLock2", COleVariant(u"A")), PROP_OK);
  EXPECT_EQ(filter.GetLink(MDI_LINK_LOCK_2).GetVariable(), pA);
  // ModifyStatusBits and LockGlobal are not the command screen's.
  COleVariant read;
  EXPECT_NE(PropGetByName(&filter, u"ModifyStatusBits", &read), PROP_OK);
  EXPECT_NE(PropGetByName(&filter, u"LockGlobal", &read), PROP_OK);
  CStatMDIFilter stat(plant.get());
  // The text is read as a decimal number: "10" becomes 0x0A, where a hexadecimal reading would
  // give 0x10.
  Write(stat, u"ModifyStatusBits", 10);
  EXPECT_EQ(stat.m_para.dwModifyStatusBits, 0x0Au);
  CPEMBMDIFilter pemb(plant.get());
  Write(pemb, u"LockGlobal", 3);
  EXPECT_EQ(pemb.m_para.wLockGlobal, 3);
}

TEST_F(VaterMDIFilterTest, AResponseIndicationLocksWhenAMaskedBitHasTheLockingValue) {
  struct Case {
    // The response locks when (status XOR lock) has a 0 in at least one masked bit. With lock 1
    // and mask 3, status 2 gives XOR 3, both bits differ and nothing locks; status 3 gives XOR 2,
    // bit 0 agrees and it locks. Mask 0 leaves no bit to agree.
    DWORD dwLock, dwMask;
    // The status is 64 bits wide, lock and mask 32. A bit above 31 has no counterpart and must not
    // count as bit 0.
    ULONGLONG ullStatus;
    BOOL bLocks;
  };
  const Case cases[] = {
      {0x0000, 0x0000, 0x0000, FALSE},            // no bit looked at
      {0x0001, 0x0003, 0x0002, FALSE},            // both masked bits differ from the pattern
      {0x0001, 0x0003, 0x0003, TRUE},             // bit 0 equals the pattern
      {0x0000, 0x0001, 0x0000, TRUE},             // a clear bit that the pattern wants clear
      {0x0001, 0x0001, 0x1'0000'0000ULL, FALSE},  // the high half is not looked at
      {0x8000'0000, 0x8000'0000, 0x8000'0000, TRUE},
  };
  CVaterMDIFilter filter;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ullStatus);
    filter.m_para.dwRIStateLock = c.dwLock;
    filter.m_para.dwRIStateLockMask = c.dwMask;
    EXPECT_EQ(filter.IsResponseLocking(c.ullStatus), c.bLocks);
  }
}

TEST_F(VaterMDIFilterTest, ALockVariableLocksWhenTrueOrWhenFalseWithItsInvertBit) {
  CVaterMDIFilter filter;
  // Bit n - 1 belongs to lock variable n, so 0x0002 turns the second one round: it locks when
  // FALSE.
  filter.m_para.wLockInvert = 0x0002;  // lock variable 2 inverted
  struct Case {
    // Lock variables are numbered from 1 to 3. For 0 and 4 the answer is FALSE even with the value
    // TRUE, so a number outside the range does not lock.
    int nLock;
    BOOL bValue;
    BOOL bLocks;
  };
  const Case cases[] = {{1, TRUE, TRUE},  {1, FALSE, FALSE}, {2, TRUE, FALSE}, {2, FALSE, TRUE},
                        {3, TRUE, TRUE},  {0, TRUE, FALSE},  {4, TRUE, FALSE}};
  for (const Case& c : cases) EXPECT_EQ(filter.IsLockSet(c.nLock, c.bValue), c.bLocks) << c.nLock << " " << c.bValue;
}

}  // namespace
