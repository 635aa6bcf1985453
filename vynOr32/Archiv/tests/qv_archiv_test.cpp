/*
 * Checks the stored form of archives, their archived variables and the manager that maps archives
 * by short name, and then their access by property name and through IDispatch. Fill and
 * ArchivBytes belong together: one sets an archive's fields, the other lays the same values as
 * bytes, and the tests compare the two in both directions. Older records are laid separately, to
 * show what loading derives when fields are absent. Tests of the stored form need a project, whose
 * version selects the layout.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../Projekt/tests/ProjektTesting.h"
#include "../../Treiber/tests/DispTesting.h"
#include "ArchivTesting.h"
#include "vynor/Archiv/ArchivVerw.h"
#include "vynor/Archiv/QV_Archiv.h"
#include "vynor/Archiv/QV_VarArv.h"

namespace {

using archiv_test::Lay;
using variablen_test::LoadFor;
using variablen_test::StoredFor;

class ArchivCmp : public ::testing::Test {
 protected:
  // The settings are appended to the project's ini text as they are, so a caller has to supply the
  // section header too. The running number keeps the names apart when a test makes several
  // projects of one version, as the legacy settings test does.
  projekt_test::ProjektRoot::Projekt Projekt(WORD wVersion, const std::string& archivSettings = "") {
    const std::string name = "P" + std::to_string(wVersion) + std::to_string(++m_nCount);
    return root.Make(name, name, projekt_test::ProjectIni(projekt_test::kGuidTextA, wVersion) + archivSettings);
  }
  projekt_test::ProjektRoot root;
  int m_nCount = 0;
};

// Each value here has its counterpart in ArchivBytes or VarArvBytes, so a change in one place
// needs the same change in the other.
void Fill(QV_CArchiv& archiv, CProjekt* pProjekt) {
  archiv.m_strShortName = u"SR";
  archiv.m_strLongName = u"Ramp";
  archiv.m_dwFileFormat = 0x09;
  archiv.m_strFormat = u"F";
  archiv.m_dwTimeGap = 1;
  archiv.m_dwOffset = 2;
  archiv.m_nCyclic = 0x01;
  archiv.m_wCount = 3;
  archiv.m_dwBeginTime = 3600;
  archiv.m_dwLastIndex = 1;
  archiv.m_FktStart.SetFktNr(5);
  archiv.m_FktEnd.SetFktNr(6);
  archiv.m_nModus = 0x801;
  archiv.m_dwCycleStart = 7;
  archiv.m_dwCycle = 3600;
  archiv.m_strDataSource = u"D";
  archiv.m_LinkedArchives.AddTail(CString(u"AB"));
  archiv.m_FollowUpArchives.AddTail(CString(u"CD"));
  // Gives 0x12 in the record. Setting the flags also sets the two status masks, here to 0x30000,
  // which the record holds from 6500 on.
  archiv.SetFlags(0x02 | 0x10);
  archiv.m_ChargeVar.SetId(8);
  archiv.m_EventVar.SetId(9);
  archiv.m_bUnicode = TRUE;
  archiv.m_bIsChargeIdx = TRUE;
  // Differs from the archive's own Unicode option on purpose, so that a reader which takes one for
  // the other is noticed.
  archiv.m_bAuslUnicode = FALSE;
  auto* pVariable = new QV_CVarArv(pProjekt);
  pVariable->m_dwIndex = 1;
  pVariable->m_dwIndexSource = 2;
  pVariable->m_strShortName = u"AB";
  pVariable->m_strSourceVar = u"T1";
  pVariable->m_nCalculation = '2';
  pVariable->m_nSourceCalc = 0;
  pVariable->m_Variable.SetId(11);
  archiv.AddTail(pVariable);
}

// The link is stored by its own class in the project's version, so the archive tests depend on its
// place in the record but not on its layout.
Bytes LinkBytes(CProjekt* pProjekt, DWORD dwId) {
  CProjektVariable link(pProjekt);
  link.SetId(dwId);
  return StoredFor(pProjekt, link);
}

// The same for a function, which has a record of its own from 6200 on.
Bytes FunctionBytes(CProjekt* pProjekt, DWORD dwNr) {
  CProjektFunktion function(pProjekt);
  function.SetFktNr(dwNr);
  return StoredFor(pProjekt, function);
}

// The archived variable in its current form, for the project's version.
Lay VarArvBytes(CProjekt* pProjekt) {
  Lay lay;
  // The tag is two words, the project's version and the sub-version 3; the two calculation codes
  // are single bytes.
  lay.w(pProjekt->GetVersion()).w(3).dw(1).dw(2).s(u"AB").s(u"T1").b('2').b(0).bytes(LinkBytes(pProjekt, 11));
  return lay;
}

// Lays the record of the archive from Fill for the project's version. Fields that came or went at
// 6200 and 6500 hang on the version; the order of the calls is the order of the bytes.
Lay ArchivBytes(CProjekt* pProjekt) {
  const WORD wVersion = pProjekt->GetVersion();
  Lay lay;
  // The archived variables come first, as a counted list of objects with their class, and only
  // then the archive's own tag with sub-version 11.
  lay.w(1).newClass("QV_CVarArv").bytes(VarArvBytes(pProjekt));
  lay.w(wVersion).w(11).s(u"SR").s(u"Ramp");
  if (wVersion < 6500) lay.s(u"").s(u"");  // two obsolete empty texts
  lay.dw(0x09).s(u"F").dw(1).dw(2).b(0x01).w(3).dw(3600);
  if (wVersion < 6500) lay.dw(0);
  lay.dw(1);
  // Start and end function are nested records from 6200 on; before that, only their plain numbers
  // 5 and 6.
  if (wVersion >= 6200)
    lay.bytes(FunctionBytes(pProjekt, 5)).bytes(FunctionBytes(pProjekt, 6));
  else
    lay.dw(5).dw(6);
  // The empty text after "D" is the short name of a source archive. It must stay empty here,
  // because an archive with a source loses its offset on loading. Each of the two name lists
  // starts with its count.
  lay.dw(0x801).dw(7).dw(3600).s(u"D").s(u"").w(1).s(u"AB").w(1).s(u"CD").dw(0x12).w(0);
  lay.bytes(LinkBytes(pProjekt, 8)).bytes(LinkBytes(pProjekt, 9)).b(1);
  // The charge index option and the evacuation's Unicode option, one byte each; older records end
  // before them.
  if (wVersion >= 6200) lay.b(1).b(0);
  // The two 64-bit status masks, each as two DWORDs with the low one first.
  if (wVersion >= 6500) lay.dw(0x30000).dw(0).dw(0x30000).dw(0).w(0);
  return lay;
}

TEST_F(ArchivCmp, AnArchiveRecordHoldsItsFieldsForEachProjectVersion) {
  // One version on each side of the gates at 6200 and 6500.
  for (WORD wVersion : {6500, 6100, 6200}) {
    SCOPED_TRACE(wVersion);
    auto pProjekt = Projekt(wVersion);
    QV_CArchiv archiv(pProjekt.get());
    Fill(archiv, pProjekt.get());
    const Bytes expected = ArchivBytes(pProjekt.get());
    EXPECT_EQ(StoredFor(pProjekt.get(), archiv), expected);

    // Constructed without a project; loading has to pass it on to the archive and to its
    // variables.
    QV_CArchiv read;
    LoadFor(pProjekt.get(), read, expected);
    EXPECT_EQ(read.GetProjekt(), pProjekt.get());
    EXPECT_EQ(read.m_strShortName, CString(u"SR"));
    EXPECT_EQ(read.m_dwOffset, 2u);
    EXPECT_EQ(read.m_FktEnd.GetFktNr(), 6u);
    EXPECT_EQ(read.m_nModus, 0x801);
    EXPECT_EQ(read.m_FollowUpArchives.GetHead(), CString(u"CD"));
    EXPECT_EQ(read.GetFlags(), 0x12u);
    // Only the 6500 record contains this mask. For 6100 and 6200 the same value has to come from
    // the flags 0x12.
    EXPECT_EQ(read.GetStateActiveF(), 0x30000u);
    EXPECT_EQ(read.m_EventVar.GetId(), 9u);
    EXPECT_EQ(read.m_bIsChargeIdx, wVersion >= 6200);
    // Before 6200 the evacuation's Unicode option follows the archive's.
    EXPECT_EQ(read.m_bAuslUnicode, wVersion < 6200);
    ASSERT_EQ(read.GetCount(), 1);
    EXPECT_EQ(read.GetVariable(0)->m_strSourceVar, CString(u"T1"));
    EXPECT_EQ(read.GetVariable(0)->m_Variable.GetId(), 11u);
    EXPECT_EQ(read.GetVariable(0)->GetProjekt(), pProjekt.get());
    // Goes back to the value from Fill where loading the 6100 record has changed it, before the
    // archive is stored again.
    read.m_bAuslUnicode = FALSE;
    EXPECT_EQ(StoredFor(pProjekt.get(), read), expected);
  }
}

// "archiv.cmp" holds the map of archives (count, then key and archive object with its class)
// and behind it the manager's tag: the project version and sub-version 1.
TEST_F(ArchivCmp, TheModuleFileHoldsTheMapOfArchivesAndTheManagersTag) {
  auto pProjekt = Projekt(6500);
  CArchivVerw verw(nullptr);
  auto* pArchiv = new QV_CArchiv(pProjekt.get());
  Fill(*pArchiv, pProjekt.get());
  verw.AddArchiv(pArchiv);
  Lay expected;
  expected.w(1).s(u"SR").newClass("QV_CArchiv").bytes(ArchivBytes(pProjekt.get())).w(6500).w(1);
  // Makes a function that stores or loads a manager while a context with the archive, project,
  // GUID and version exists. The context has to be a named local, so that it lives until Serialize
  // returns. The returned function holds only references, so manager and project must outlive it.
  const auto serialize = [&pProjekt](CArchivVerw& manager) {
    return [&](CArchive& ar) {
      QV_CSerialize context(&ar, pProjekt.get(), pProjekt->GetGuid(), pProjekt->GetVersion());
      manager.Serialize(ar);
    };
  };
  EXPECT_EQ(Stored(serialize(verw)), expected.get());

  CArchivVerw read(nullptr);
  Loaded(expected, serialize(read));
  ASSERT_EQ(read.GetCount(), 1);
  QV_CArchiv* pRead = read.FindArchiv(u"SR");
  ASSERT_NE(pRead, nullptr);
  EXPECT_EQ(pRead->m_strLongName, CString(u"Ramp"));
  ASSERT_EQ(pRead->GetCount(), 1);
  EXPECT_EQ(pRead->GetVariable(0)->m_Variable.GetId(), 11u);
  EXPECT_EQ(Stored(serialize(read)), expected.get());

  // A map that claims more archives than its bytes can hold is refused before any is read.
  Lay lying;
  // The word 0xFFFF announces that the real count follows as a DWORD, here 100000, although just
  // one key comes after it.
  lying.w(0xFFFF).dw(100000).s(u"SR");
  CArchivVerw refused(nullptr);
  ExpectArchiveException([&] { Loaded(lying, serialize(refused)); });
  // The failed load must not leave a partly filled map.
  EXPECT_EQ(refused.GetCount(), 0);
}

TEST_F(ArchivCmp, EveryCutOfTheRecordRaisesTheArchiveException) {
  auto pProjekt = Projekt(6500);
  const Bytes bytes = ArchivBytes(pProjekt.get());
  // Starts with no bytes and ends one short of the full record; the full length is left out
  // because it loads without an exception.
  for (std::size_t n = 0; n < bytes.size(); ++n)
    ExpectArchiveException([&] {
      QV_CArchiv read;
      LoadFor(pProjekt.get(), read, Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n)));
    });
}

// A record older than the two-word tags (tag: sub-version 2 alone): the fields up to the
// follow-up archives, with the obsolete texts and word; no option bits, no links.
Lay OldArchiv(const std::u16string& shortName, const std::u16string& source) {
  Lay lay;
  // Begins with a variable count of 0. Unlike in the current record, the charge variable 8 and the
  // event variable 9 stand as plain numbers around the begin time 3600.
  lay.w(0).w(2).s(shortName).s(u"L").s(u"").s(u"").dw(0x09).s(u"").dw(1).dw(5).b(0x02).w(0).dw(8).dw(3600).dw(0).dw(9);
  // The leading 4 is the last index, followed by zeros for the functions, the mode and the cycle
  // start, and then the cycle 3600. The source's short name is the second text.
  lay.dw(4).dw(0).dw(0).dw(0).dw(0).dw(3600).s(u"").s(source).w(0).w(0);
  return lay;
}

// A setting in the project's ini text and the flags that an old record must get from it.
struct Altfall {
  const char* settings;
  DWORD flags;
};

// The cases are meant for an archive named "KESS". NUR_HANDWERT applies even though "KESSEL" only
// begins with that name, whereas SPONTAN_ABBILDSTART wants the name as a whole entry: "AB KESS"
// matches and "KESSEL" does not. MIN_MAX_ENDE_ZEIT names no archive and applies without one.
const Altfall kAltfaelle[] = {
    {"", 0},
    {"NUR_HANDWERT=KESSEL\r\n", 0x09},
    {"MIN_MAX_ENDE_ZEIT=1\r\n", 0x80000000u},
    {"SPONTAN_ABBILDSTART=AB KESS\r\nSPONTAN_ABBILDSTOP=KESS\r\n", 0x60},
    {"SPONTAN_ABBILDSTART=KESSEL\r\n", 0},
};

TEST_F(ArchivCmp, ARecordWithoutOptionBitsTakesThemFromTheLegacySettings) {
  for (const Altfall& fall : kAltfaelle) {
    SCOPED_TRACE(fall.settings);
    // The section header is added here, so the table needs only the lines below it.
    auto pProjekt = Projekt(6500, std::string("[ARCHIV]\r\n") + fall.settings);
    QV_CArchiv read;
    LoadFor(pProjekt.get(), read, OldArchiv(u"KESS", u""));
    EXPECT_EQ(read.GetFlags(), fall.flags);
    EXPECT_EQ(read.m_ChargeVar.GetId(), 8u);
    EXPECT_EQ(read.m_EventVar.GetId(), 9u);
    // The record says 4, but the index is reset because the archive has no variables it could
    // belong to.
    EXPECT_EQ(read.m_dwLastIndex, 0u);  // no variables
    EXPECT_EQ(read.m_dwOffset, 5u);
    // Bit 0x08 of the flags decides over 0x1000 in the mask: the flags 0x09 give 0x1000, and the
    // other cases, which lack that bit, give 0.
    EXPECT_EQ(read.GetStateF(), (fall.flags & 0x08) != 0 ? 0x1000u : 0u);
  }
}

TEST_F(ArchivCmp, AnArchiveWithASourceHasNoOffset) {
  auto pProjekt = Projekt(6500);
  QV_CArchiv read;
  // The record holds the offset 5, which the previous test gets back; the source "AB" alone makes
  // it 0.
  LoadFor(pProjekt.get(), read, OldArchiv(u"KESS", u"AB"));
  EXPECT_EQ(read.m_dwOffset, 0u);
}

TEST_F(ArchivCmp, OptionBitsAndStatusMasksFollowEachOther) {
  QV_CArchiv archiv;
  // A new archive has 0x31000; flag 0x02 then takes 0x1000 out and leaves 0x30000.
  EXPECT_EQ(archiv.GetStateF(), 0x31000u);
  archiv.SetFlags(0x02);
  EXPECT_EQ(archiv.GetStateF(), 0x30000u);
  EXPECT_EQ(archiv.GetStateActiveF(), 0x30000u);
  // Narrowing the active mask to 0x10000 leaves flag 0x02 as it is. The flag falls only when the
  // other mask becomes 0x1000 and so has no bit of 0x30000 left.
  archiv.SetStateActiveF(0x10000);
  EXPECT_EQ(archiv.GetFlags(), 0x02u);
  archiv.SetStateF(0x1000);
  EXPECT_EQ(archiv.GetFlags(), 0u);
}

TEST_F(ArchivCmp, AnOldArchivedVariableCarriesAPlainVariableId) {
  auto pProjekt = Projekt(6500);
  Lay old;
  // Sub-version 1 stands alone in one word. There are no indexes, so they stay 0, and the variable
  // is the plain number 42 instead of a nested link; the link still has to get its project.
  old.w(1).s(u"").s(u"").b(0).b(0).dw(42);
  QV_CVarArv read;
  LoadFor(pProjekt.get(), read, old);
  EXPECT_EQ(read.m_dwIndex, 0u);
  EXPECT_EQ(read.m_Variable.GetId(), 42u);
  EXPECT_EQ(read.m_Variable.GetProjekt(), pProjekt.get());
}

TEST(QV_CArchiv, TheStatusSelectionIsMetByOneSelectedBitOfTheRightValue) {
  QV_CArchiv archiv;
  // The wanted bit values, the bits selected for comparison, the status to test and the expected
  // answer.
  struct Fall {
    ULONGLONG stateF;
    ULONGLONG activeF;
    ULONGLONG status;
    BOOL triggered;
  };
  // One agreeing bit is enough. With 0x31000 wanted and selected, status 0 agrees in none of the
  // bits, but 0x1000 alone triggers. With nothing wanted and 0x40000 selected, status 0 triggers
  // because the bit is clear.
  const Fall faelle[] = {
      {0x31000, 0x31000, 0x0, FALSE},       {0x31000, 0x31000, 0x1000, TRUE},
      {0x31000, 0x31000, 0x20000, TRUE},    {0x10000, 0x10000, 0x20000, TRUE},  // bit 17 counts as 16
      {0x0, 0x40000, 0x0, TRUE},            {0x0, 0x40000, 0x40000, FALSE},     // a selected bit that must be clear
      {0x100000000ULL, 0x100000000ULL, 0x100000000ULL, TRUE},                     // the high word
  };
  for (const Fall& fall : faelle) {
    archiv.SetStateF(fall.stateF);
    archiv.SetStateActiveF(fall.activeF);
    EXPECT_EQ(archiv.IsStatusTriggered(fall.status), fall.triggered) << std::hex << fall.status;
  }
}

TEST(QV_CArchiv, TheSettingsAreReachedByNameAndTheStatusMasksFollowTheFlags) {
  QV_CArchiv archiv;
  // An unknown name gives an empty text, so the comparison fails instead of using a null entry.
  const auto text = [&archiv](const char16_t* pszName) {
    CString strText;
    CPropEntryBase* pEntry = archiv.FindPropByName(pszName);
    if (pEntry != nullptr) pEntry->GetText(&archiv, strText);
    return strText;
  };
  const auto set = [&archiv](const char16_t* pszName, const char16_t* pszText) {
    CPropEntryBase* pEntry = archiv.FindPropByName(pszName);
    // The assertion leaves only this lambda; the test itself goes on with its next line.
    ASSERT_NE(pEntry, nullptr) << vyn::Utf16ToUtf8(pszName);
    pEntry->SetText(&archiv, pszText);
  };
  EXPECT_EQ(text(u"Cycle"), CString(u"7200"));
  EXPECT_EQ(text(u"FileFormat"), CString(u"9"));
  set(u"ShortName", u"SR");
  EXPECT_EQ(archiv.m_strShortName, CString(u"SR"));
  set(u"Flags", u"2");
  // Both masks have changed, so writing the flags by name has the same effect as SetFlags and does
  // not just store the number.
  EXPECT_EQ(archiv.GetStateF(), 0x30000u);
  EXPECT_EQ(archiv.GetStateActiveF(), 0x30000u);
  set(u"Cyclic", u"5");
  EXPECT_TRUE(archiv.IsCyclic());
  EXPECT_TRUE(archiv.IsMonthlyCycle());
  set(u"Modus", u"3");
  EXPECT_TRUE(archiv.IsPeriodArchive());
  EXPECT_TRUE(archiv.IsAlignedPeriod());
  // For the remaining properties only their existence is checked, not their values.
  for (const char16_t* pszName : {u"LongName", u"ChargeVar", u"IsChargeIdx", u"Format", u"LastIndex", u"FktStart",
                                  u"FktEnd", u"CycleStart", u"DataSource", u"SourceShortName", u"EventVar", u"Unicode",
                                  u"StateF", u"StateActiveF", u"TimeGap", u"Offset", u"BeginTime", u"Count",
                                  u"AuslUnicode"})
    EXPECT_NE(archiv.FindPropByName(pszName), nullptr) << vyn::Utf16ToUtf8(pszName);
}

TEST(QV_CArchiv, ItemAndCountReachTheArchivedVariables) {
  QV_CArchiv archiv;
  auto* pFirst = new QV_CVarArv;
  archiv.AddTail(pFirst);
  archiv.AddTail(new QV_CVarArv);
  // FALSE asks for the interface without an added reference, so nothing has to be released and
  // pointers can be compared directly.
  IDispatch* pDispatch = archiv.GetIDispatch(FALSE);
  ASSERT_NE(pDispatch, nullptr);
  treiber_test::DispResult count;
  treiber_test::CallByName(pDispatch, u"Count", DISPATCH_METHOD, {}, count);
  ASSERT_EQ(count.hr, S_OK);
  EXPECT_EQ(c_funktionVariantToDouble(&count.value), 2.0);
  struct Fall {
    QV_CVariant index;
    IDispatch* pExpected;
  };
  // Two variables are present, so index 2 is just past the end. A missing position or name is not
  // an error: the call succeeds and returns a null object.
  const Fall faelle[] = {{QV_CVariant(0), pFirst->GetIDispatch(FALSE)},
                         {QV_CVariant(2), nullptr},
                         {QV_CVariant(CString(u"NotLinked")), nullptr}};
  for (const Fall& fall : faelle) {
    treiber_test::DispResult item;
    treiber_test::CallByName(pDispatch, u"Item", DISPATCH_METHOD, {fall.index}, item);
    EXPECT_EQ(item.hr, S_OK);
    EXPECT_EQ(item.Dispatch(), fall.pExpected);
  }
}

// The manager's collection: Count, and Item by short name or by position in the map's order.
TEST(ArchivVerw, ItemAndCountReachTheArchivesOfTheManager) {
  CArchivVerw verw(nullptr);
  for (const char16_t* pszName : {u"AB", u"CD"}) {
    auto* pArchiv = new QV_CArchiv;
    pArchiv->m_strShortName = pszName;
    verw.AddArchiv(pArchiv);
  }
  // The collection object does not exist yet, and with FALSE as second argument none is made; the
  // next call asks for it.
  EXPECT_EQ(verw.GetDispatch(FALSE, FALSE), nullptr);
  IDispatch* pDispatch = verw.GetDispatch(FALSE, TRUE);
  ASSERT_NE(pDispatch, nullptr);
  treiber_test::DispResult count;
  treiber_test::CallByName(pDispatch, u"Count", DISPATCH_PROPERTYGET, {}, count);
  ASSERT_EQ(count.hr, S_OK);
  EXPECT_EQ(c_funktionVariantToDouble(&count.value), 2.0);
  // The map's own order.
  std::vector<QV_CArchiv*> order;
  // A map does not keep the order of insertion, so the expected positions are taken from a walk
  // through it.
  for (POSITION pos = verw.GetStartPosition(); pos != nullptr;) {
    CString strName;
    QV_CArchiv* pArchiv = nullptr;
    verw.GetNextArchiv(pos, strName, pArchiv);
    order.push_back(pArchiv);
  }
  struct Fall {
    QV_CVariant index;
    IDispatch* pExpected;
  };
  // A fractional position is cut, not rounded: 1.9 means position 1, while 2 would already be past
  // the end and give null.
  const Fall faelle[] = {{QV_CVariant(0), order[0]->GetIDispatch(FALSE)},
                         {QV_CVariant(1.9), order[1]->GetIDispatch(FALSE)},
                         {QV_CVariant(2), nullptr},
                         {QV_CVariant(CString(u"CD")), verw.FindArchiv(u"CD")->GetIDispatch(FALSE)},
                         {QV_CVariant(CString(u"XY")), nullptr}};
  for (const Fall& fall : faelle) {
    treiber_test::DispResult item;
    treiber_test::CallByName(pDispatch, u"Item", DISPATCH_METHOD, {fall.index}, item);
    EXPECT_EQ(item.hr, S_OK);
    EXPECT_EQ(item.Dispatch(), fall.pExpected);
  }
  EXPECT_EQ(verw.FindArchivByDispatch(order[1]->GetIDispatch(FALSE)), order[1]);
  // The collection's own interface belongs to none of the archives, so the search finds nothing.
  EXPECT_EQ(verw.FindArchivByDispatch(pDispatch), nullptr);
}

TEST(QV_CVarArv, TheDisplayTextNamesTheSourceArchiveAndCalculation) {
  QV_CVarArv variable;
  // Taken before the source fields are set, because this plain text reappears inside the brackets
  // of the full one.
  const CString strPlain = variable.GetDisplayText();
  // 0x32 is the character '2', a calculation code like the one in Fill; the text shows it as "AV"
  // after the archive's name.
  variable.m_nSourceCalc = 0x32;
  variable.m_strSourceVar = u"T1";
  variable.m_strShortName = u"AB";
  EXPECT_EQ(variable.GetDisplayText(), CString(u"AB, AV (T1, ") + strPlain + u")");
}

}  // namespace
