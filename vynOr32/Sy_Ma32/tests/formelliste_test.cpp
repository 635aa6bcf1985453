// The formula list: entries made from math descriptions, their result operations and copies,
// the refusals, and the state files SY_MA32.BIN and PROCOUNT.BIN.
#include <gtest/gtest.h>

#include <memory>

#include "../../../platform/tests/framework_throws.h"
#include "ArchiveBytes.h"
#include "MatheTesting.h"
#include "qvtools/QV_Serialize.h"
#include "vynor/Sy_Ma32/MatheTreiber.h"
#include "vynor/Sy_Ma32/MinMax.h"
#include "vynor/Sy_Ma32/Summe.h"
#include "vynor/Sy_Ma32/SysMathGlobal.h"
#include "vynor/Sy_Ma32/SysMathNet.h"
#include "vynor/Zaehler/ZWRema.h"

namespace {

using mathe_test::Param;

// Later parts follow earlier ones directly, with no separators or lengths, so an expected stream
// lists its fields in exactly the order in which the code under test writes them.
Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}
// Low byte first; the BYTE casts cut off the higher bits. 6500 is 0x1964 and becomes 64 19, the
// same two bytes that open Key.
Bytes Word(WORD v) { return {BYTE(v), BYTE(v >> 8)}; }
Bytes Dword(DWORD v) { return {BYTE(v), BYTE(v >> 8), BYTE(v >> 16), BYTE(v >> 24)}; }
// Takes the number's memory image, so the bytes follow the order of the machine. On a
// little-endian one 2.5 ends in 04 40.
Bytes Double(double d) {
  Bytes b(8);
  std::memcpy(b.data(), &d, 8);
  return b;
}

// A period of one hour on the clock grid.
Param Stunde() { return Param().Set(16, 3600.0); }

class FormelListe : public mathe_test::MatheProjekt {
 protected:
  // A link of the project's own variable: its tag (version 6500, sub-version 3), no GUID, the id.
  static Bytes Key(DWORD dwId) { return Join({{0x64, 0x19, 0x03, 0x00, 0x00}, Dword(dwId)}); }
  // Reads the bytes into the list or map as the project's own files are read.
  void Read(CObject& target, const Bytes& bytes) {
    Loaded(bytes, [&](CArchive& ar) {
      // The context has to exist before Serialize starts and live until it returns, as it ties the
      // archive to the project, its GUID and its version while the links are read.
      QV_CSerialize context(&ar, &m_projekt, m_projekt.GetGuid(), m_projekt.GetVersion());
      target.Serialize(ar);
    });
  }
  void WriteFile(const std::string& relative, const Bytes& bytes) {
    m_temp.write(relative, std::string(bytes.begin(), bytes.end()));
  }
  std::string FileText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }
};

// Follows one entry from its creation to its first result: until a value is stored, the getter
// answers with the variable's alternate value and the status MATHE_OFF, while the stored status
// stays MATHE_INVALID.
TEST_F(FormelListe, ANewEntryHasNoResultAndReportsItsFallbackSwitchedOff) {
  Quelle(1);
  CMathVariableRT* pMathe = Mathe(10, MK_FORMEL, {1}, u"X1*2");
  pMathe->SetAlternateValue(7.5);
  CMatheOb ob(&m_projekt);
  ob.AddMathVariable(pMathe);
  EXPECT_EQ(ob.GetFormelListe().AddFormel(pMathe), 1);  // the second add finds the entry
  ASSERT_EQ(ob.GetFormelListe().GetCount(), 1);
  ZS_S_RT_FORMEL& entry = *Entry(ob, 10);
  EXPECT_EQ(entry.m_ergebnis.m_dwStatus, MATHE_INVALID);
  EXPECT_EQ(entry.m_dwHatErgebnis, 0u);
  // Both variables start with values other than the expected ones, so 7.5 and MATHE_OFF can come
  // from the call alone.
  double dWert = 0.0;
  DWORD dwStatus = 0;
  entry.GetValueRecordOrInitial(dWert, dwStatus);
  EXPECT_EQ(dWert, 7.5);
  EXPECT_EQ(dwStatus, MATHE_OFF);
  // The arguments are value, status, seconds and milliseconds. Once a result is stored, the getter
  // returns 3.0 and the alternate value 7.5 no longer shows.
  entry.SetValueRecordIfChanged(3.0, MATHE_SPONT, 100, 5);
  entry.GetValueRecordOrInitial(dWert, dwStatus);
  EXPECT_EQ(dWert, 3.0);
  EXPECT_EQ(entry.m_ergebnis.GetId(), 10u);  // the result carries the entry's link
}

TEST_F(FormelListe, TheSameValueAndStatusAreStoredOnce) {
  ZS_S_RT_FORMEL entry;
  entry.SetValueRecordIfChanged(1.0, MATHE_SPONT, 100, 0);
  EXPECT_EQ(entry.m_dwNeuesErgebnis, 1u);
  // The store sets this flag but does not clear it when nothing changes. It is reset by hand here
  // so that the next call shows whether it stored something.
  entry.m_dwNeuesErgebnis = 0;
  // Differs from the first call in the time alone. An unchanged pair of value and status is no new
  // result, so the flag stays 0 and the old time 100 is kept instead of 200.
  entry.SetValueRecordIfChanged(1.0, MATHE_SPONT, 200, 0);
  EXPECT_EQ(entry.m_dwNeuesErgebnis, 0u);
  EXPECT_EQ(entry.m_ergebnis.m_dwZeit, 100u);
  // The value is still 1.0, but the status changes from MATHE_SPONT to MATHE_GI, which is enough
  // to store the record with its new time of 300 s and 7 ms.
  entry.SetValueRecordFromPair(1.0, MATHE_GI, mathe_test::At(300, 7));
  EXPECT_EQ(entry.m_dwNeuesErgebnis, 1u);
  EXPECT_EQ(entry.m_ergebnis.m_dwZeit, 300u);
  EXPECT_EQ(entry.m_ergebnis.m_wMsec, 7);
}

// An entry may hold a window block or a statistics object. Copy construction and assignment must
// duplicate these, or two entries would work on the same memory, while the source caches stay
// shared by pointer.
TEST_F(FormelListe, CopiesOwnTheirWindowAndTheirStatisticsObject) {
  Quelle(1);
  // A four-byte parameter block whose DWORD at offset 0 asks for 3 values. The window then takes 3
  // * 8 + 40 = 64 bytes, which is room for eight doubles.
  const Param drei = Param(4).Set<DWORD>(0, 3);
  const Param stunde = Stunde();
  CMatheOb ob(&m_projekt);
  ob.AddMathVariable(Mathe(10, MK_GLEITMITTEL, {1}, u"", &drei));
  ob.AddMathVariable(Mathe(11, MK_MITTEL, {1}, u"", &stunde));
  ZS_S_RT_FORMEL& fenster = *Entry(ob, 10);
  ASSERT_EQ(fenster.GetBlockSize(), 3u * 8 + 40);
  EXPECT_EQ(fenster.GetFenster()[0], 3.0);
  EXPECT_EQ(fenster.GetFenster()[1], 2.0);
  EXPECT_EQ(fenster.m_adwZustand[0], 3u);
  // Changed before the copy is made, so that the byte comparison also covers content written after
  // the window was set up. Index 4 lies at byte 32 of the 64.
  fenster.GetFenster()[4] = 9.0;
  ZS_S_RT_FORMEL copy(fenster);
  ASSERT_NE(copy.GetBlock(), fenster.GetBlock());
  EXPECT_EQ(0, std::memcmp(copy.GetBlock(), fenster.GetBlock(), fenster.GetBlockSize()));
  EXPECT_EQ(copy.m_quellen, fenster.m_quellen);  // the same caches

  ZS_S_RT_FORMEL& mittel = *Entry(ob, 11);
  ASSERT_NE(mittel.GetSumme(), nullptr);
  mittel.GetSumme()->m_dSumme = 12.0;
  // The target still holds a window from its construction. Assigning an entry without one has to
  // drop that block and build a separate statistics object with the same sum of 12.0.
  copy = mittel;
  ASSERT_NE(copy.GetSumme(), nullptr);
  EXPECT_NE(copy.GetSumme(), mittel.GetSumme());
  EXPECT_EQ(copy.GetSumme()->m_dSumme, 12.0);
  EXPECT_EQ(copy.GetBlock(), nullptr);  // the window went with the assignment
}

TEST_F(FormelListe, PeriodKindsReadTheirLinkedVariablesAfterTheSources) {
  for (DWORD id : {1u, 2u, 3u}) Quelle(id);
  // The parameter block names further variables by id: the DWORD at offset 56 is the sampling
  // variable, the one at offset 32 the trigger. An entry lists its source caches in the order
  // source, sampling, trigger, so these values give 1, 2, 3.
  const Param beide = Stunde().Set<DWORD>(56, 2).Set<DWORD>(32, 3);
  const Param trigger = Stunde().Set<DWORD>(32, 3);
  CMatheOb ob(&m_projekt);
  ob.AddMathVariable(Mathe(10, MK_MITTEL, {1}, u"", &beide));
  ob.AddMathVariable(Mathe(11, MK_SUMME, {1}, u"", &trigger));
  // Gets the same block as entry 10, yet the id at offset 56 is passed over and the list is 1, 3.
  // Code that indexes m_quellen must therefore not expect the trigger at a fixed place.
  ob.AddMathVariable(Mathe(12, MK_MAXIMUM, {1}, u"", &beide));  // extremes have no sampling variable
  SQDATMap& quellen = ob.GetSourceMap();
  // Indexed by variable id, so slot 0 stays unused. The checks compare pointers: the entries and
  // their statistics objects must refer to the map's own caches, not to copies with equal content.
  SQDAT* apCache[4] = {};
  for (DWORD id : {1u, 2u, 3u}) ASSERT_TRUE(quellen.Lookup(Link(id), apCache[id]));
  EXPECT_EQ(Entry(ob, 10)->m_quellen, (std::vector<SQDAT*>{apCache[1], apCache[2], apCache[3]}));
  EXPECT_EQ(Entry(ob, 11)->m_quellen, (std::vector<SQDAT*>{apCache[1], apCache[3]}));
  EXPECT_EQ(Entry(ob, 12)->m_quellen, (std::vector<SQDAT*>{apCache[1], apCache[3]}));
  EXPECT_EQ(Entry(ob, 10)->GetSumme()->m_pAbtast, apCache[2]);
  EXPECT_EQ(Entry(ob, 10)->GetSumme()->m_pTrigger, apCache[3]);
  EXPECT_EQ(Entry(ob, 11)->GetSumme()->m_pTrigger, apCache[3]);
  EXPECT_EQ(Entry(ob, 12)->GetMinMax()->m_pTrigger, apCache[3]);
}

TEST_F(FormelListe, KindEightThousandOneHundredNinetyThreeKeepsItsParameterCopy) {
  Quelle(1);
  // This block leaves offsets 8 and 32 unset, the next one fills them with 1.0 and 3.0. That turns
  // m_adAkku[3] from 0.0 into 2.0, whereas m_adAkku[4] is 12.0 here, the product of 6.0 and 2.0.
  const Param ohne = Param(40).Set(16, 6.0).Set(24, 2.0);
  const Param mit = Param(40).Set(8, 1.0).Set(16, 6.0).Set(24, 2.0).Set(32, 3.0);
  CMatheOb ob(&m_projekt);
  ob.AddMathVariable(Mathe(10, MK_8193, {1}, u"", &ohne));
  ob.AddMathVariable(Mathe(11, MK_8193, {1}, u"", &mit));
  EXPECT_EQ(Entry(ob, 10)->m_adAkku[3], 0.0);
  EXPECT_EQ(Entry(ob, 10)->m_adAkku[4], 12.0);
  EXPECT_EQ(Entry(ob, 11)->m_adAkku[3], 2.0);
  // The block is larger than the 40 parameter bytes, which stand at its start: the double at byte
  // 8 is the 1.0 set at offset 8 of the parameters.
  ASSERT_EQ(Entry(ob, 11)->GetBlockSize(), 104u);
  double d8 = 0.0;
  std::memcpy(&d8, Entry(ob, 11)->GetBlock() + 8, 8);
  EXPECT_EQ(d8, 1.0);
}

TEST_F(FormelListe, AVariableWithoutComputationIsLeftOutWithItsReason) {
  Quelle(1);
  const Param leer = Param();  // a period of 0 s and no trigger
  const Param stunde = Stunde();
  // Two formulas that do not compile, an extreme value with neither period nor trigger, and two
  // kinds that need a parameter block but get none. Each row names the part of the log text that
  // tells its reason.
  struct Case {
    DWORD dwId;
    WORD wKind;
    std::vector<DWORD> sources;
    LPCWSTR pszFormel;
    const Param* pParam;
    const char* pszReason;
  } cases[] = {
      {10, MK_FORMEL, {1}, u"X1+", nullptr, "formula \"X1+\" does not compile (code 6)"},
      {11, MK_FORMEL, {1}, u"X2", nullptr, "formula \"X2\" does not compile (code 11)"},
      {12, MK_MAXIMUM, {1}, u"", &leer, "its period is 0 s and it has no trigger"},
      {14, MK_GLEITMITTEL, {1}, u"", nullptr, "its kind has no parameters"},
      {15, MK_MITTEL, {1}, u"", nullptr, "its kind has no parameters"},
  };
  CMatheOb ob(&m_projekt);
  for (const Case& c : cases) {
    // A fresh capture for each case, so the count of one line holds for this refusal alone and is
    // not blurred by the cases before it.
    projekt_test::ErrorLogCapture log;
    ob.AddMathVariable(Mathe(c.dwId, c.wKind, c.sources, c.pszFormel, c.pParam));
    EXPECT_EQ(Entry(ob, c.dwId), nullptr) << c.dwId;
    ASSERT_EQ(log.Lines().size(), 1u) << c.dwId;
    EXPECT_NE(log.Lines()[0].find(c.pszReason), std::string::npos) << log.Lines()[0];
    // The refusal must not be put down to a lack of memory, since that would hide the real reason
    // from whoever reads the log.
    EXPECT_EQ(log.Lines()[0].find("Arbeitsspeicher"), std::string::npos);
  }
  // With five refused variables and no entry the engine is not ready; the first accepted formula
  // below changes that.
  EXPECT_FALSE(ob.IsReady());
  // A formula after the refused ones still compiles into the first slot.
  ob.AddMathVariable(Mathe(20, MK_FORMEL, {1}, u"X1*2"));
  ASSERT_NE(Entry(ob, 20), nullptr);
  // For a formula entry this state word holds its slot. The formulas refused above must leave no
  // slot occupied, or the number would not be 0.
  EXPECT_EQ(Entry(ob, 20)->m_adwZustand[0], 0u);
  EXPECT_TRUE(ob.IsReady());
}

// Compiling takes two calls in fixed order: ScanFormel takes the text, then BuildFormel compiles
// what was scanned into the given slot and checks the variable numbers against the description.
TEST_F(FormelListe, TheEngineReadsSourceCountAndVariableNumbersFromTheDescription) {
  for (DWORD id : {1u, 2u}) Quelle(id);
  CMatheOb ob(&m_projekt);
  CMathInfo& info = Mathe(10, MK_FORMEL, {1, 2})->GetMathInfo();
  struct Case {
    const char16_t* pszFormel;
    // With two sources the valid names are X1 and X2, so X3 is past the end and X0 before the
    // start. Both pass the scan and are refused by the build.
    DWORD dwCode;
  } cases[] = {{u"X1+X2", CMatheOb::FORMEL_OK}, {u"X3", CMatheOb::FORMEL_VARIABLE}, {u"X0", CMatheOb::FORMEL_VARIABLE}};
  for (const Case& c : cases) {
    ASSERT_EQ(ob.ScanFormel(c.pszFormel), CMatheOb::FORMEL_OK);
    EXPECT_EQ(ob.BuildFormel(1, info), c.dwCode) << vyn::Utf16ToUtf8(c.pszFormel);
  }
  EXPECT_TRUE(ob.AllocVarTable(1, info));
  // List positions and stored numbers both count from 0: position 1 is the second source, and the
  // stored 40 is written as X41 in a formula.
  info.GetIndexList().SetAt(1, 40);  // the second source is X41
  ASSERT_EQ(ob.ScanFormel(u"X41"), CMatheOb::FORMEL_OK);
  EXPECT_EQ(ob.BuildFormel(2, info), CMatheOb::FORMEL_OK);
  CMathInfo leer;
  EXPECT_FALSE(ob.AllocVarTable(3, leer));  // a table of no sources is no table
}

// Variable 2 is not created, so entry 10 cannot be linked to its source and is left out. Entry 11
// needs variable 1 alone and must still be made, which shows that one refusal does not stop the
// variables after it.
TEST_F(FormelListe, AMissingSourceDisablesTheMathVariable) {
  Quelle(1);
  projekt_test::ErrorLogCapture log;
  CMatheOb ob(&m_projekt);
  ob.AddMathVariable(Mathe(10, MK_FORMEL, {1, 2}, u"X1+X2"));
  ob.AddMathVariable(Mathe(11, MK_FORMEL, {1}, u"X1"));
  EXPECT_EQ(Entry(ob, 10), nullptr);
  EXPECT_NE(Entry(ob, 11), nullptr);
  // Comparing with a vector of one element also checks that one record was logged: a message for
  // entry 11 would add a second element.
  EXPECT_EQ(log.Field(39), (std::vector<std::string>{"Source variable P/2 for mathematics missing. Mathematics "
                                                      "variable P/M10 disabled!"}));
  EXPECT_EQ(log.Field(8), (std::vector<std::string>{"P"}));
  EXPECT_EQ(log.Field(3), (std::vector<std::string>{"Sy_Ma32/MATHEOB"}));
  EXPECT_EQ(log.Field(4), (std::vector<std::string>{"1076"}));
}

// --- SY_MA32.BIN --------------------------------------------------------------------------

TEST_F(FormelListe, AListWithoutStoredKindsWritesSixBytes) {
  Quelle(1);
  CMatheOb ob(&m_projekt);
  ob.AddMathVariable(Mathe(10, MK_FORMEL, {1}, u"X1"));
  // The six bytes are the list version 3 as a word and the record count 0 as a double word. The
  // formula entry exists but adds no record, because its kind keeps no state between runs.
  EXPECT_EQ(Stored([&](CArchive& ar) { ob.GetFormelListe().Serialize(ar); }), (Bytes{3, 0, 0, 0, 0, 0}));
}

// Sets up one math variable for each of three kinds with a stored record, and a formula without
// one. The variables belong to the fixture, not to an engine, so a test can fill several CMatheOb
// objects from them and hand the state of one to another.
class StateFile : public FormelListe {
 protected:
  StateFile() {
    Quelle(1);
    m_stunde = Stunde();
    m_pMittel = Mathe(10, MK_MITTEL, {1}, u"", &m_stunde);
    m_pMaximum = Mathe(11, MK_MAXIMUM, {1}, u"", &m_stunde);
    m_pZaehler = Mathe(12, MK_ZAEHLERWERT_ABS, {1});
    m_pFormel = Mathe(13, MK_FORMEL, {1}, u"X1");
  }
  // Has to run before SetStates, Laden or a read: states go into entries that already exist, and a
  // record without a matching entry is dropped.
  void Fill(CMatheOb& ob) {
    for (CMathVariableRT* p : {m_pMittel, m_pMaximum, m_pZaehler, m_pFormel}) ob.AddMathVariable(p);
  }
  // Gives neighbouring fields mostly different numbers, so a swapped or missing field shows up in
  // the byte comparison. Expected repeats these numbers and must be changed together with them.
  void SetStates(CMatheOb& ob) {
    CSumme& summe = *Entry(ob, 10)->GetSumme();
    summe.m_dwAnzahl = 2;
    summe.m_dSumme = 30.0;
    summe.m_dZeitSumme = 60.0;
    summe.m_dLetzterWert = 20.0;
    summe.m_dwHatWert = 1;
    summe.m_dwStatusAkku = MATHE_SPONT;
    summe.m_tLetzteProbe = mathe_test::At(1000, 250);
    summe.m_dwLetzteAbtastung = 1;
    summe.m_dwLetzterTrigger = 0;
    // The result is stored with its own time, 900 s and 5 ms, apart from the last sample at 1000 s
    // and 250 ms. Both times appear in the sum record.
    Entry(ob, 10)->SetValueRecordIfChanged(15.0, MATHE_SPONT, 900, 5);
    CMinMax& extrem = *Entry(ob, 11)->GetMinMax();
    extrem.m_dExtrem = 4.5;
    extrem.m_dwExtremStatus = MATHE_GI;
    extrem.m_tExtrem = mathe_test::At(800, 9);
    extrem.m_tRef = mathe_test::At(810, 10);
    Entry(ob, 12)->m_adAkku[1] = 95.0;
    Entry(ob, 12)->m_adAkku[2] = 1.0;
  }
  // The records of the three stored entries, in the list's order (by id).
  Bytes Expected() {
    // The entry's fields sit inside the sum state: from the double 15.0 on come the result, the
    // flags for a new and an existing result, status, seconds and milliseconds. After them the sum
    // goes on with its last sampling and trigger values.
    const Bytes summe = Join({Word(3), Dword(2), Double(30.0), Double(60.0), Double(20.0), Dword(1), Dword(MATHE_SPONT),
                              Dword(1000), Dword(250), Double(15.0), Dword(1), Dword(1), Dword(MATHE_SPONT), Dword(900),
                              Dword(5), Dword(1), Dword(0)});
    const Bytes extrem = Join({Word(1), Dword(MATHE_GI), Dword(800), Dword(9), Dword(810), Dword(10), Double(4.5)});
    return Join({Word(3), Dword(3), Key(10), Dword(MK_MITTEL), summe, Key(11), Dword(MK_MAXIMUM), extrem, Key(12),
                 Dword(MK_ZAEHLERWERT_ABS), Double(95.0), Double(1.0)});
  }

  Param m_stunde;
  CMathVariableRT* m_pMittel;
  CMathVariableRT* m_pMaximum;
  CMathVariableRT* m_pZaehler;
  CMathVariableRT* m_pFormel;
};

// Checks writing and reading against the same hand-made bytes, so an error made alike in both
// directions is still noticed.
TEST_F(StateFile, ARecordOfEachStoredKindByteForByte) {
  CMatheOb ob(&m_projekt);
  Fill(ob);
  SetStates(ob);
  EXPECT_EQ(Stored([&](CArchive& ar) { ob.GetFormelListe().Serialize(ar); }), Expected());

  CMatheOb again(&m_projekt);
  Fill(again);
  Read(again.GetFormelListe(), Expected());
  const CSumme& summe = *Entry(again, 10)->GetSumme();
  EXPECT_EQ(summe.m_dwAnzahl, 2u);
  EXPECT_EQ(summe.m_dSumme, 30.0);
  EXPECT_EQ(summe.m_tLetzteProbe.millitm, 250);
  // This mark is not among the values SetStates gives the sum; reading a state sets it, so a
  // restored sum can be told from a fresh one.
  EXPECT_EQ(summe.m_dwRestauriert, 1u);
  EXPECT_EQ(Entry(again, 10)->m_ergebnis.m_dWert, 15.0);
  EXPECT_EQ(Entry(again, 10)->m_ergebnis.m_dwZeit, 900u);
  EXPECT_EQ(Entry(again, 11)->GetMinMax()->m_dExtrem, 4.5);
  EXPECT_EQ(Entry(again, 11)->GetMinMax()->m_tRef.time, 810u);
  EXPECT_EQ(Entry(again, 12)->m_adAkku[1], 95.0);
  EXPECT_EQ(Entry(again, 12)->m_adAkku[2], 1.0);
}

// Reads three list versions into one engine. A record that finds no fitting entry must still be
// consumed to its full length, or the following record would be read from the wrong place.
TEST_F(StateFile, OlderVersionsAndRecordsWithoutEntryRead) {
  CMatheOb ob(&m_projekt);
  Fill(ob);
  // Version 1: plain ids; a sum state of version 1; a maximum of a variable that is gone; a
  // meter record without state.
  const Bytes v1 = Join({Word(1), Dword(3), Dword(10), Dword(MK_MITTEL), Word(1), Dword(4), Double(8.0), Double(2.0),
                         Dword(99), Dword(MK_MAXIMUM), Word(1), Dword(0), Dword(0), Dword(0), Dword(0), Dword(0),
                         Double(1.0), Dword(12), Dword(MK_ZAEHLERWERT_ABS)});
  // Set so that the reset can be seen: the old sum record carries no result, and after the read
  // the entry must show 0.0, not the earlier 3.0.
  Entry(ob, 10)->m_ergebnis.m_dWert = 3.0;
  Read(ob.GetFormelListe(), v1);
  EXPECT_EQ(Entry(ob, 10)->GetSumme()->m_dwAnzahl, 4u);
  EXPECT_EQ(Entry(ob, 10)->GetSumme()->m_dSumme, 8.0);
  EXPECT_EQ(Entry(ob, 10)->GetSumme()->m_dZeitSumme, 2.0);
  EXPECT_EQ(Entry(ob, 10)->m_ergebnis.m_dWert, 0.0);
  EXPECT_EQ(Entry(ob, 12)->m_adAkku[1], 0.0);

  // Version 2: keys in their own form; a record whose entry has another kind is dropped.
  const Bytes v2 = Join({Word(2), Dword(2), Key(11), Dword(MK_MINIMUM), Word(1), Dword(0), Dword(0), Dword(0),
                         Dword(0), Dword(0), Double(7.0), Key(12), Dword(MK_ZAEHLERWERT_ABS)});
  Read(ob.GetFormelListe(), v2);
  EXPECT_EQ(Entry(ob, 11)->GetMinMax()->m_dExtrem, 0.0);
  // A sum record of a deleted variable: its entry fields go with the temporary object.
  const Bytes summe = Join({Word(3), Dword(2), Double(30.0), Double(60.0), Double(20.0), Dword(1), Dword(0), Dword(0),
                            Dword(0), Double(77.0), Dword(1), Dword(1), Dword(0), Dword(5), Dword(0), Dword(0), Dword(0)});
  // No entry has id 98. The 77.0 in this record belongs to that entry's result and must not end up
  // in another entry, which the check on entry 10 confirms.
  Read(ob.GetFormelListe(), Join({Word(3), Dword(1), Key(98), Dword(MK_SUMME), summe}));
  EXPECT_EQ(Entry(ob, 10)->m_ergebnis.m_dWert, 0.0);
}

// A sum normally keeps the result fields in its entry. One that stands alone has to hold what it
// read until it is assigned to a sum with an entry, which then receives these fields.
TEST_F(StateFile, ASumReadWithoutEntryHandsTheEntrysFieldsToTheOneItIsAssignedTo) {
  const Bytes summe = Join({Word(3), Dword(2), Double(30.0), Double(60.0), Double(20.0), Dword(1), Dword(MATHE_SPONT),
                            Dword(1000), Dword(250), Double(15.0), Dword(1), Dword(1), Dword(MATHE_SPONT), Dword(900),
                            Dword(5), Dword(1), Dword(0)});
  CSumme read;
  Read(read, summe);
  // Written back while still without an entry: the result fields must be kept in the object
  // itself, or the bytes from 15.0 to the milliseconds would differ.
  EXPECT_EQ(Stored([&](CArchive& ar) { read.Serialize(ar); }), summe);

  CMatheOb ob(&m_projekt);
  Fill(ob);
  ZS_S_RT_FORMEL& entry = *Entry(ob, 10);
  CSumme& real = *entry.GetSumme();
  // Assignment copies the state but not the back pointer: the target stays tied to its own entry
  // and passes value, flags, status and time on to it.
  real = read;
  EXPECT_EQ(real.m_pEntry, &entry);
  EXPECT_EQ(real.m_dwRestauriert, 1u);
  EXPECT_EQ(entry.m_ergebnis.m_dWert, 15.0);
  EXPECT_EQ(entry.m_dwNeuesErgebnis, 1u);
  EXPECT_EQ(entry.m_dwHatErgebnis, 1u);
  EXPECT_EQ(entry.m_ergebnis.m_dwStatus, MATHE_SPONT);
  EXPECT_EQ(entry.m_ergebnis.m_dwZeit, 900u);
  EXPECT_EQ(entry.m_ergebnis.m_wMsec, 5);
  EXPECT_EQ(Stored([&](CArchive& ar) { real.Serialize(ar); }), summe);
}

TEST_F(StateFile, TheStateSurvivesTheDriverObject) {
  {
    // The inner scope destroys the driver object before the file is checked, because the state is
    // saved on destruction.
    CMatheOb ob(&m_projekt);
    Fill(ob);
    SetStates(ob);
  }  // saves
  EXPECT_EQ(m_temp.read(Relative(CFormelListe::kStateFile)), FileText(Expected()));
  // Saving goes through a temporary file; after a successful save just the final file may be left.
  EXPECT_FALSE(m_temp.exists(Relative(CFormelListe::kTempFile)));
  CMatheOb again(&m_projekt);
  Fill(again);
  EXPECT_EQ(again.GetFormelListe().Laden(), 1);
  EXPECT_EQ(Entry(again, 11)->GetMinMax()->m_dExtrem, 4.5);
}

TEST_F(StateFile, ADamagedFileIsDiscardedWhole) {
  Bytes damaged = Expected();
  // Four bytes less leave half of the meter's last double. The sum and maximum records before it
  // are intact, so this tests that values already read are taken back as well.
  damaged.resize(damaged.size() - 4);  // the last record is cut short
  WriteFile(Relative(CFormelListe::kStateFile), damaged);
  projekt_test::ErrorLogCapture log;
  CMatheOb ob(&m_projekt);
  Fill(ob);
  // Laden returns 1 here although nothing was kept; it returns 0 when there is no file. The result
  // therefore tells that a file was found, not that its state was taken over.
  EXPECT_EQ(ob.GetFormelListe().Laden(), 1);
  EXPECT_EQ(Entry(ob, 10)->GetSumme()->m_dwAnzahl, 0u);  // read before the damage, then undone
  EXPECT_EQ(Entry(ob, 10)->GetSumme()->m_dwRestauriert, 0u);
  EXPECT_EQ(Entry(ob, 11)->GetMinMax()->m_dExtrem, 0.0);
  EXPECT_EQ(Entry(ob, 10)->m_ergebnis.m_dwStatus, MATHE_INVALID);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].find("SY_MA32.BIN"), std::string::npos);
}

// The standby's request for the formula state is the unused word and its host; the server's
// answer carries its version tag (sub-version 1) and the formula list's own bytes in a memory
// file, which the standby's math driver reads into its entries.
TEST_F(StateFile, TheServersFormulaStateTravelsInItsOwnFormInAMemoryFile) {
  // The request is a dynamically created object: a new-class tag with its name, the word 0 and the
  // host name. ReadObject builds it from that name, and writing it back must give the same bytes.
  const Bytes request = Join({archive_bytes::Lay().newClass("QV_CNetFormelAnfordernSB").get(), Word(0),
                              archive_bytes::Lay().s(u"SB1").get()});
  std::unique_ptr<CObject> pRequest;
  Loaded(request, [&](CArchive& ar) { pRequest.reset(ar.ReadObject(nullptr)); });
  // Stops the test if the stream produced nothing or another class; the static_cast in the next
  // check relies on it.
  ASSERT_NE(dynamic_cast<QV_CNetFormelAnfordernSB*>(pRequest.get()), nullptr);
  EXPECT_EQ(static_cast<QV_CNetFormelAnfordernSB*>(pRequest.get())->m_strHost, u"SB1");
  EXPECT_EQ(Stored([&](CArchive& ar) { ar.WriteObject(pRequest.get()); }), request);

  // Version 6500 and sub-version 1 as words, then the length of the embedded list, 173, and the
  // list itself as it would stand in the state file.
  const Bytes answer = Join({Word(6500), Word(1), Dword(static_cast<DWORD>(Expected().size())), Expected()});
  {
    CSysMathGlobal server(&m_projekt);
    CMatheOb& ob = dynamic_cast<CMatheTreiber&>(*server.GetMathe()).GetMatheOb();
    Fill(ob);
    SetStates(ob);
    QV_CNetFormelSchickenSB message(server);
    EXPECT_EQ(Stored([&](CArchive& ar) { message.Serialize(ar); }), answer);
  }
  CSysMathGlobal standby(&m_projekt);
  CMatheOb& again = dynamic_cast<CMatheTreiber&>(*standby.GetMathe()).GetMatheOb();
  Fill(again);
  QV_CNetFormelSchickenSB received;
  // Serialize just takes the embedded bytes into the message; Execute parses them into the
  // entries. The standby must therefore have its entries filled before Execute runs.
  Loaded(answer, [&](CArchive& ar) { received.Serialize(ar); });
  EXPECT_TRUE(received.Execute(standby));
  EXPECT_EQ(Entry(again, 10)->GetSumme()->m_dwAnzahl, 2u);
  EXPECT_EQ(Entry(again, 10)->m_ergebnis.m_dWert, 15.0);
  EXPECT_EQ(Entry(again, 11)->GetMinMax()->m_dExtrem, 4.5);
  EXPECT_EQ(Entry(again, 12)->m_adAkku[1], 95.0);
}

// A memory file longer than the body is refused before it is allocated; a formula state cut
// short inside is read as far as it goes, logged and undone, so the standby keeps the state it
// had.
TEST_F(StateFile, ADamagedFormulaStateLeavesTheStandbysOwn) {
  ExpectArchiveException([&] {
    QV_CNetFormelSchickenSB received;
    // Announces 0x7FFFFFF0 bytes, nearly 2 GB, with two bytes following. The length has to be
    // checked against what is there before memory is requested.
    Loaded(Join({Word(6500), Word(1), Dword(0x7FFFFFF0), Word(3)}), [&](CArchive& ar) { received.Serialize(ar); });
  });

  Bytes cut = Expected();
  cut.resize(cut.size() - 4);  // the last record is cut short
  CSysMathGlobal standby(&m_projekt);
  CMatheOb& ob = dynamic_cast<CMatheTreiber&>(*standby.GetMathe()).GetMatheOb();
  Fill(ob);
  // A value that neither a fresh entry (0.0) nor the received state (4.5) has. Finding 1.5
  // afterwards proves that the earlier state was restored and not simply cleared.
  Entry(ob, 11)->GetMinMax()->m_dExtrem = 1.5;
  QV_CNetFormelSchickenSB received;
  Loaded(Join({Word(6500), Word(1), Dword(static_cast<DWORD>(cut.size())), cut}),
         [&](CArchive& ar) { received.Serialize(ar); });
  // Starts after the message was read, so the captured lines come from Execute. The cut is not
  // noticed earlier because the announced length fits the shortened bytes.
  projekt_test::ErrorLogCapture log;
  // Returns TRUE for a damaged state as well; the failure shows in the log, not in the return
  // value.
  EXPECT_TRUE(received.Execute(standby));
  EXPECT_EQ(Entry(ob, 10)->GetSumme()->m_dwAnzahl, 0u);  // read before the damage, then undone
  EXPECT_EQ(Entry(ob, 11)->GetMinMax()->m_dExtrem, 1.5);
  EXPECT_EQ(Entry(ob, 12)->m_adAkku[1], 0.0);
  ASSERT_FALSE(log.Lines().empty());
  EXPECT_NE(log.Lines()[0].find("Exception File in Objekt Direkt"), std::string::npos);
}

TEST_F(StateFile, AMissingFileLoadsNothingAndASaveIntoAFolderLeavesTheProjectsFile) {
  CMatheOb ob(&m_projekt);
  Fill(ob);
  // Must come before the three bytes are written below, as those would count as an existing,
  // damaged file.
  EXPECT_EQ(ob.GetFormelListe().Laden(), 0);
  // Marks the project's own file with content that no save would produce, so any write to it by
  // the save into the other folder is noticed.
  WriteFile(Relative(CFormelListe::kStateFile), {1, 2, 3});
  m_temp.write("other/.keep", "");
  EXPECT_EQ(ob.ZustandSpeichern(u"\\other\\"), 1);
  // SetStates was not called, but the size still matches: the records of these kinds have a fixed
  // length whatever their values are.
  EXPECT_EQ(m_temp.read("other/SY_MA32.BIN").size(), Expected().size());
  EXPECT_EQ(m_temp.read(Relative(CFormelListe::kStateFile)), "\x01\x02\x03");
}

TEST_F(StateFile, TheLegacyCounterFileIsDeletedByTheFirstLoad) {
  // Two records of 12 bytes and one stray byte, 25 in all, so the length is no multiple of the
  // record size. The load must delete the file even so.
  const Bytes records = Join({Dword(12), Dword(500), Dword(0x10003), Dword(13), Dword(7), Dword(0), {1}});
  WriteFile(Relative(CFormelListe::kCounterFile, true), records);
  CMatheOb ob(&m_projekt);
  Fill(ob);
  ob.GetFormelListe().Laden();
  EXPECT_FALSE(m_temp.exists(Relative(CFormelListe::kCounterFile, true)));
}

}  // namespace

namespace {

// --- the grouped map of source caches ------------------------------------------------------

class SQDATMapStore : public FormelListe {
 protected:
  // A link to a variable of the project with GUID B: its tag, the GUID flag and bytes, the id.
  static Bytes KeyB(DWORD dwId) {
    const GUID& guid = projekt_test::kGuidB;
    Bytes bytes = {0x64, 0x19, 0x03, 0x00, 0x01};
    const BYTE* p = reinterpret_cast<const BYTE*>(&guid);
    bytes.insert(bytes.end(), p, p + 16);
    return Join({bytes, Dword(dwId)});
  }
  CProjektVariable LinkB(DWORD dwId) { return CProjektVariable(&m_projekt, dwId, &projekt_test::kGuidB); }
  // Hands over objects made with new, so the map must be an owning one. Id 4 goes in before id 3,
  // while the expected streams list 3 first: the stored order within a group goes by id, not by
  // insertion.
  void Fill(SQDATMap& map) {
    auto* pA = new SQDAT;
    pA->m_dWert = 2.5;
    pA->m_dwZeit = 7;
    map.SetAt(Link(4), pA);
    map.SetAt(Link(3), new SQDAT);
    map.SetAt(LinkB(3), new SQDAT);
  }
};

TEST_F(SQDATMapStore, OwningMapsStoreTheirCachesAsObjectsGroupByGroup) {
  SQDATMap map;
  Fill(map);
  const Bytes sqdatClass = {0xFF, 0xFF, 0x00, 0x00, 0x05, 0x00, 'S', 'Q', 'D', 'A', 'T'};
  // The class counts 1 and each cache an object: later caches name the class by 0x8001.
  const Bytes expected = Join({{0x01, 0x00, 0x01, 0x00}, Word(2), Word(2), Key(3), {0x00}, sqdatClass, Key(4),
                               {0x00, 0x01, 0x80}, Word(1), KeyB(3), {0x00, 0x01, 0x80}});
  EXPECT_EQ(Stored([&](CArchive& ar) { map.Serialize(ar); }), expected);
  // Created as not owning on purpose: the ownership mark in the stream replaces the one given to
  // the constructor.
  SQDATMap back(false);
  Read(back, expected);
  EXPECT_TRUE(back.IsOwner());
  EXPECT_EQ(back.GetCount(), 3);
  SQDAT* pCache = nullptr;
  EXPECT_TRUE(back.Lookup(LinkB(3), pCache));
  EXPECT_NE(pCache, nullptr);
  EXPECT_FALSE(back.Lookup(Link(5), pCache));
}

TEST_F(SQDATMapStore, PlainSetsStoreTheImageOfEachCache) {
  SQDATMap owner;
  Fill(owner);
  // Shares the caches of the owning map without deleting them. It is declared after that map and
  // so destroyed before it, while the pointers are still valid.
  SQDATMap set(false);
  owner.ForEach([&](const CProjektVariable& key, SQDAT* pCache) { set.SetAt(key, pCache); });
  set.SetAt(Link(9), nullptr);  // a set entry without cache stores an empty one's image
  // The image of an empty cache is 72 zero bytes except for the -1 at offset 60. In the other
  // image the value occupies bytes 8 to 15 and the time starts at byte 20.
  Bytes image(72, 0);
  image[60] = image[61] = image[62] = image[63] = 0xFF;  // state number -1
  Bytes imageA = image;
  imageA[14] = 0x04, imageA[15] = 0x40;  // 2.5
  imageA[20] = 7;
  const Bytes expected = Join({{0x01, 0x00, 0x00}, Word(2), Word(3), Key(3), image, Key(4), imageA, Key(9), image,
                               Word(1), KeyB(3), image});
  EXPECT_EQ(Stored([&](CArchive& ar) { set.Serialize(ar); }), expected);
  SQDATMap back;
  Read(back, expected);
  EXPECT_FALSE(back.IsOwner());
  SQDAT* pCache = nullptr;
  ASSERT_TRUE(back.Lookup(Link(4), pCache));
  EXPECT_EQ(pCache->m_dWert, 2.5);
  EXPECT_EQ(pCache->m_dwZeit, 7u);
  // A damaged block raises the archive exception and leaks nothing.
  Bytes cut = expected;
  // Cuts into the last of four images, so three complete caches have been read when the stream
  // ends.
  cut.resize(cut.size() - 10);
  EXPECT_TRUE(Throws<CArchiveException>([&] { Read(back, cut); }));
}

}  // namespace

// The group of the metered variable, not the kind of the math variable, decides how the input is
// read. Entry 10 is a difference kind and gets the absolute input mode; entry 12 below is the
// reverse case.
TEST_F(FormelListe, AMeterTakesItsDefinitionFromTheCounterGroupOfItsMeterVariable) {
  CVariableRT* pMeter = Quelle(1);
  CVariableRT* pTariff = Quelle(2);
  Quelle(3);
  CZWRemaMap* pGroups = m_verw.GetCounterGroups();
  ASSERT_NE(pGroups, nullptr);
  auto* pGroup = new CZWRema(&m_projekt);
  pGroup->GetData().m_dwNumber = 5;
  pGroup->GetData().m_bInputAbs = TRUE;
  pGroup->GetData().m_dwMaxCount = 999;
  pGroup->GetData().m_TariffPV.SetId(2);
  // The map keeps this very object, so changes made later through pGroup reach the group that
  // variable 1 refers to by its number 5.
  ASSERT_TRUE(pGroups->AddGroup(pGroup));
  pMeter->SetCounterGroup(5);
  CMatheOb ob(&m_projekt);
  ob.AddMathVariable(Mathe(10, MK_ZAEHLERWERT_DIFF, {1}));
  ob.AddMathVariable(Mathe(11, MK_ZAEHLERWERT_ABS, {3}));  // no counter group: no definition
  const ZS_S_RT_FORMEL& meter = *Entry(ob, 10);
  EXPECT_EQ(meter.m_adwZustand[METER_INPUT_MODE], static_cast<DWORD>(MK_ZAEHLERWERT_ABS));
  EXPECT_EQ(meter.m_adwZustand[METER_MAX_COUNT], 999u);
  // The tariff id 2 from the group is resolved to the project's variable object itself; id 0, used
  // further down, means no tariff and gives a null pointer.
  EXPECT_EQ(meter.m_pTarif, pTariff);
  EXPECT_EQ(Entry(ob, 11)->m_adwZustand[METER_INPUT_MODE], 0u);
  EXPECT_EQ(Entry(ob, 11)->m_pTarif, nullptr);

  pGroup->GetData().m_bInputAbs = FALSE;
  pGroup->GetData().m_TariffPV.SetId(0);
  // A second engine is used because the definition is read when a variable is added; its entry
  // picks up the changed group data.
  CMatheOb increments(&m_projekt);
  increments.AddMathVariable(Mathe(12, MK_ZAEHLERWERT_ABS, {1}));
  EXPECT_EQ(Entry(increments, 12)->m_adwZustand[METER_INPUT_MODE], static_cast<DWORD>(MK_ZAEHLERWERT_DIFF));
  EXPECT_EQ(Entry(increments, 12)->m_pTarif, nullptr);
}
