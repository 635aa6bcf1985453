// The set value and driver command functions: their parameter records and the export record in
// every stored form, their parameter texts, the driver command codes and their factory rows.
#include <gtest/gtest.h>

#include <cstring>

#include "FktRecordTesting.h"
#include "vynor/vynFunctions/FktListe.h"
#include "vynor/vynFunctions/FktVar.h"

namespace {

using namespace fkt_test;
using FktVarTest = RecordTest;

}  // namespace

// Pins the stored forms of the set value, driver command and export records byte by byte, along
// with their texts, command codes and factory presets. Current records are written, compared with
// hand-built bytes and loaded again; older forms are only loaded, since the classes write the
// newest one. Cutting a record at each position checks that a short archive raises an exception.
// The raw blocks of the oldest forms have fixed text fields that may lack a terminator, so those
// tests fill a field to its very end.
TEST_F(FktVarTest, TheSetValueRecordCarriesItsMarkFieldsAndWaitFlag) {
  CVariableRT& variable = Variable(7, u"Level", u"L");
  CFktSwNeu record(CProjektVariable(plant.get(), &variable));
  record.SetNumValue(42.0);
  record.SetStrValue(u"ab");
  record.SetMinimum(-1.0);
  record.SetMaximum(100.0);
  record.SetCommand(3);
  record.SetPrgName(u"P");
  // The setting sits in the flags from bit 2 upwards, so 3 << 2 is setting 3, which GetSetting
  // returns shifted back.
  record.SetFlags(FKTSW_DIRECT | (3 << 2) | FKTSW_WRITE_SYNC);
  const Bytes link = Stored([&](CArchive& ar) { record.GetVariableLink().Serialize(ar); });
  const Bytes body = Double(42.0) + Wide(u"ab") + Double(-1.0) + Double(100.0) + Bytes{0x03, 0x00} +
                     Bytes{0x01, 0x00, 0x03, 0x00} + Wide(u"P");
  // The words are little-endian: after the mark A5 5A FF FF, 64 19 is 0x1964, version 6500, and 03
  // 00 is sub-version 3. The wait flag is the single byte at the end.
  const Bytes expected = Bytes{0xA5, 0x5A, 0xFF, 0xFF, 0x64, 0x19, 0x03, 0x00} + link + body + Bytes{0x01};
  EXPECT_EQ(StoredFor(record), expected);

  CFktSwNeu loaded;
  LoadFor(expected, loaded);
  EXPECT_EQ(loaded.GetVariableLink().GetVariable(), &variable);
  EXPECT_EQ(loaded.GetFlags(), FKTSW_DIRECT | (3 << 2) | FKTSW_WRITE_SYNC);
  EXPECT_EQ(loaded.GetSetting(), 3);
  EXPECT_EQ(loaded.GetPrgName(), CString(u"P"));
  EXPECT_EQ(StoredFor(loaded), expected);
  // The cut runs from 0 to one byte less than the full size, so each proper prefix is tried and
  // the complete record is not.
  for (size_t cut = 0; cut < expected.size(); ++cut) {
    SCOPED_TRACE(cut);
    CFktSwNeu partial;
    ExpectArchiveException([&] { LoadFor(Bytes(expected.begin(), expected.begin() + cut), partial); });
  }

  // A record of 6200 sub-version 2 has no wait flag.
  const Bytes older = Bytes{0xA5, 0x5A, 0xFF, 0xFF, 0x38, 0x18, 0x02, 0x00} + link + body;
  CFktSwNeu old;
  LoadFor(older, old);
  EXPECT_FALSE(old.IsWriteSync());
  EXPECT_TRUE(old.IsDirect());
}

TEST_F(FktVarTest, TheOldRawSetValueBlockIsConvertedThroughTheVariable) {
  CVariableRT& variable = Variable(7, u"Level", u"L");
  Bytes block(FKTSW_OLD_BLOCK_SIZE, 0);
  // Writes one field at its byte offset in the old block; offsets that are not written stay zero.
  auto put = [&](UINT nOffset, const Bytes& bytes) { std::copy(bytes.begin(), bytes.end(), block.begin() + nOffset); };
  // The old block holds the value and both limits as whole DWORDs; they come out as the doubles
  // 42.0, 5.0 and 90.0.
  put(0, Dword(42));
  put(8, Dword(5));
  put(12, Dword(90));
  put(16, {0x04, 0x00});
  block[18] = 0x02;     // setting 2
  put(24, Dword(0x06));  // direct, the variable's limits
  // A text that fills its field to the end without a terminator ends with the field.
  for (UINT n = 28; n < FKTSW_OLD_BLOCK_SIZE; ++n) block[n] = 'x';
  CFktSwNeu record;
  // This form opens with the variable's number 7 where newer records have their mark, and the
  // block follows directly.
  LoadFor(Dword(7) + block, record);
  EXPECT_EQ(record.GetVariableLink().GetVariable(), &variable);
  EXPECT_EQ(record.GetNumValue(), 42.0);
  EXPECT_EQ(record.GetMinimum(), 5.0);
  EXPECT_EQ(record.GetMaximum(), 90.0);
  EXPECT_EQ(record.GetCommand(), 4);
  EXPECT_EQ(record.GetSetting(), 2);
  EXPECT_TRUE(record.IsDirect());
  EXPECT_TRUE(record.IsVarLimit());
  EXPECT_FALSE(record.IsCurValue());
  EXPECT_FALSE(record.IsWriteSync());
  // Each byte from offset 28 on becomes one character, so the length is the block size less 28.
  // Reading on to a terminator would run out of the block.
  EXPECT_EQ(record.GetStrValue(), CString(u'x', FKTSW_OLD_BLOCK_SIZE - 28));
  CFktSwNeu cut;
  ExpectArchiveException([&] { LoadFor(Dword(7) + Bytes(block.begin(), block.end() - 1), cut); });
}

TEST_F(FktVarTest, TheDriverCommandRecordReadsAWordDriverBefore6201) {
  CTreiberCommand command;
  command.SetFilterRT(TRUE);
  command.SetDrvIndex(0x00010002);
  command.SetCommand(5);
  command.SetUsrCommand(u"go");
  const Bytes current = Bytes{0x64, 0x19, 0x02, 0x00, 0x01} + Dword(0x00010002) + Bytes{0x05, 0x00} + Wide(u"go") +
                        Wide(u"");
  EXPECT_EQ(StoredFor(command), current);
  // 39 18 is version 6201 with sub-version 1. The driver index takes two bytes here, 02 00,
  // against four in the current form; a reader that took four would swallow the command 05 00
  // behind it.
  const Bytes older = Bytes{0x39, 0x18, 0x01, 0x00, 0x01, 0x02, 0x00, 0x05, 0x00} + Wide(u"go") + Wide(u"");
  CTreiberCommand loaded;
  LoadFor(older, loaded, 6201);
  EXPECT_EQ(loaded.GetDrvIndex(), 2u);
  EXPECT_EQ(loaded.GetUsrCommand(), CString(u"go"));
  for (const Bytes& bytes : {current, older})
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
      CTreiberCommand partial;
      ExpectArchiveException([&] { LoadFor(Bytes(bytes.begin(), bytes.begin() + cut), partial); });
    }

  // The raw block: texts end at their terminator or at the end of their field.
  Bytes block(600, 0);
  // Offsets in the raw block: 0 the filter flag, 2 the driver, 4 the command, 6 the user command
  // and 506 the resource text.
  block[0] = 1;
  block[2] = 9;
  block[4] = 2;
  block[6] = 'a';
  // Setting every second byte gives UTF-16 characters with a zero high byte. From 506 to 600 that
  // makes 94 / 2 = 47 characters with no terminator, the length expected below.
  for (UINT n = 506; n < 600; n += 2) block[n] = 'r';
  CTreiberCommand raw(block.data(), static_cast<UINT>(block.size()));
  EXPECT_TRUE(raw.IsFilterRT());
  EXPECT_EQ(raw.GetDrvIndex(), 9u);
  EXPECT_EQ(raw.GetCommand(), 2);
  EXPECT_EQ(raw.GetUsrCommand(), CString(u"a"));
  EXPECT_EQ(raw.GetResString(), CString(u'r', 47));
}

TEST_F(FktVarTest, DriverCommandIndicesSendTheirCodes) {
  // The index is not the code: 1 and 2 are swapped, and code 6 is left out, so index 6 sends 7 and
  // index 9 sends 10. An index past the table gives 0.
  const DWORD codes[] = {0, 2, 1, 3, 4, 5, 7, 8, 9, 10};
  for (WORD n = 0; n < 10; ++n) EXPECT_EQ(CFktVarTreiberCommand::DriverCommandCode(n), codes[n]) << n;
  EXPECT_EQ(CFktVarTreiberCommand::DriverCommandCode(10), 0u);
}

TEST_F(FktVarTest, TheSetValueTextShowsTheValueByTypeAndMarksDirectOnes) {
  CVariableRT& number = Variable(1, u"Level", u"L");
  CVariableRT& flag = Variable(2, u"Pump", u"P", 0.0, 1.0, QV_TYPE_BOOL);
  CVariableRT& text = Variable(3, u"Note", u"N", 0.0, 0.0, QV_TYPE_STRING);
  struct Case {
    CVariableRT* pVariable;
    double dValue;
    BYTE byFlags;
    const char16_t* pszText;
  };
  // A BOOL variable shows its value as a word, where 3 means toggle. The current-value flag puts
  // "x" in place of the number, the direct flag appends "->", and a missing variable reads "xxx".
  const Case cases[] = {
      {&flag, 0.0, 0, u"Pump.....OFF"},       {&flag, 1.0, 0, u"Pump.....ON"},
      {&flag, 3.0, 0, u"Pump.....Toggle"},    {&number, 0.0, FKTSW_CUR_VALUE, u"Level.....x"},
      {&number, 42.0, FKTSW_DIRECT, u"Level.....42->"}, {&text, 0.0, 0, u"Note.....hello"},
      {nullptr, 0.0, FKTSW_DIRECT, u"xxx->"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(vyn::Utf16ToUtf8(c.pszText));
    CFktVarSollwert function(plant.get());
    if (c.pVariable != nullptr) function.GetSetValue().GetVariableLink().SetVariable(c.pVariable);
    function.GetSetValue().SetNumValue(c.dValue);
    // Each case gets this string, but only the STRING variable may show it; the others must ignore
    // it.
    function.GetSetValue().SetStrValue(u"hello");
    function.GetSetValue().SetFlags(c.byFlags);
    CString strText;
    EXPECT_TRUE(function.GetParamText(strText));
    EXPECT_EQ(strText, CString(c.pszText));
  }
}

TEST_F(FktVarTest, TheFactoryMakesBothClassesWithTheirPresets) {
  CFktListe list(plant.get());
  plant->SetFktListe(&list);
  // The last argument decides about the preset name: TRUE yields "Function 0", FALSE leaves the
  // name empty.
  std::unique_ptr<CFktBase> pSetValue(XCFktBase::Create(plant.get(), 13, TRUE));
  std::unique_ptr<CFktBase> pCommand(XCFktBase::Create(plant.get(), 83, FALSE));
  // The plant outlives this local list, so its pointer must be taken back before the test ends.
  plant->SetFktListe(nullptr);
  ASSERT_NE(dynamic_cast<CFktVarSollwert*>(pSetValue.get()), nullptr);
  ASSERT_NE(dynamic_cast<CFktVarTreiberCommand*>(pCommand.get()), nullptr);
  EXPECT_EQ(pSetValue->GetName(), CString(u"Function 0"));
  EXPECT_EQ(pCommand->GetName(), CString());
  EXPECT_EQ(pSetValue->GetExecFlags(), FKT_EXEC_ACTUAL);
  EXPECT_EQ(pSetValue->GetPriority(), 1);
  EXPECT_EQ(pCommand->GetPriority(), 2);
  EXPECT_EQ(pCommand->GetFktNr(), 0u);
}

TEST_F(FktVarTest, TheExportRecordCarriesItsMarkAndItsVariableLinks) {
  CVariableRT& variable = Variable(7, u"Level", u"L");
  CExportInitStrukt record(plant.get());
  record.SetFormat(1);
  record.SetInitVal(-1);
  record.SetType(3);
  record.SetAppName(u"App");
  record.SetFileName(u"f.txt");
  record.SetUniText(TRUE);
  // Created with new because the array owns its entries; the test keeps the pointer only to
  // serialize the link for the expected bytes.
  auto* pLink = new CProjektVariableProp(plant.get());
  pLink->SetVariable(&variable);
  record.GetVars().Add(pLink);
  // MFC stores a class name as a length word and the characters without a terminator. The high
  // byte is fixed at zero, which holds for names below 256 characters, such as the 16 of
  // CProjektVariable.
  auto name = [](const char* pszName) {
    const size_t nLength = std::strlen(pszName);
    return Bytes{BYTE(nLength), 0x00} + Bytes(pszName, pszName + nLength);
  };
  // The owning array: head, its item class, one entry of another class as a new object.
  const Bytes vars = Bytes{0x01, 0x00, 0x01, 0x01, 0xFF, 0xFF, 0x00, 0x00} + name("CProjektVariable") +
                     Bytes{0x01, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00} + name("CProjektVariableProp") +
                     Stored([&](CArchive& ar) { pLink->Serialize(ar); });
  const Bytes bytes = Bytes{0xA5, 0x5A, 0x02, 0x00, 0x01, 0x00, 0xFF, 0xFF, 0x03, 0x00} + Wide(u"App") + Wide(u"") +
                      Wide(u"f.txt") + vars + Bytes{0x01};
  EXPECT_EQ(StoredFor(record), bytes);
  CExportInitStrukt loaded;
  LoadFor(bytes, loaded);
  EXPECT_EQ(loaded.GetProjekt(), plant.get());
  EXPECT_EQ(loaded.GetFormat(), 1);
  EXPECT_EQ(loaded.GetInitVal(), -1);
  EXPECT_EQ(loaded.GetType(), 3);
  EXPECT_EQ(loaded.GetAppName(), CString(u"App"));
  EXPECT_EQ(loaded.GetFileName(), CString(u"f.txt"));
  EXPECT_TRUE(loaded.IsUniText());
  ASSERT_EQ(loaded.GetVars().GetSize(), 1);
  EXPECT_EQ(loaded.GetVars()[0]->GetVariable(), &variable);
  // By name: a field, and the collection of links as its count.
  VARIANT var;
  ASSERT_EQ(PropGetByName(&loaded, u"Type", &var), PROP_OK);
  EXPECT_EQ(var.iVal, 3);
  ASSERT_EQ(PropGetByName(&loaded, u"Vars", &var), PROP_OK);
  EXPECT_EQ(var.lVal, 1);
  // Record version 1 has no text flag.
  Bytes first = bytes;
  // Byte 2 is the low byte of the record version, right after the mark A5 5A. Turning 2 into 1 and
  // dropping the last byte, the text flag, yields a valid version 1 record.
  first[2] = 0x01;
  CExportInitStrukt older;
  LoadFor(Bytes(first.begin(), first.end() - 1), older);
  EXPECT_FALSE(older.IsUniText());
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    CExportInitStrukt partial;
    ExpectArchiveException([&] { LoadFor(Bytes(bytes.begin(), bytes.begin() + cut), partial); });
  }

  // A copy takes every field and copies of the links; the project stays.
  CExportInitStrukt copy;
  copy.Assign(&loaded);
  EXPECT_EQ(copy.GetProjekt(), nullptr);
  EXPECT_EQ(copy.GetFileName(), CString(u"f.txt"));
  ASSERT_EQ(copy.GetVars().GetSize(), 1);
  // The pointers must differ, because each array owns and deletes its links; a shared one would be
  // freed twice.
  EXPECT_NE(copy.GetVars()[0], loaded.GetVars()[0]);
  // The copy keeps the derived class, although the array's item class is the base
  // CProjektVariable.
  EXPECT_NE(dynamic_cast<CProjektVariableProp*>(copy.GetVars()[0]), nullptr);
  EXPECT_EQ(copy.GetVars()[0]->GetId(), 7u);
}

TEST_F(FktVarTest, TheOldExportBlockEndsItsTextsAtTheirFieldsAndLinksTheNamedVariablesThatExist) {
  CVariableRT& level = Variable(1, u"Level", u"L");
  CVariableRT& pump = Variable(2, u"Pump", u"P");
  CVariableRT& ab = Variable(3, u"AB", u"A");
  struct Case {
    const char* pszWhat;
    Bytes start;  // the bytes 202 to 205
    Bytes after;  // what the archive holds after the block
    std::vector<CVariableRT*> linked;
  };
  // In the first case "Leve" ends the block and "l|Gone|Pump" follows, so the joined names are
  // Level, Gone and Pump. In the second, A, 0, B, 0 closes up to the single name AB.
  const Case cases[] = {
      // The names go on after the block up to their terminator; a name that names none is skipped.
      {"continued", {'L', 'e', 'v', 'e'}, {'l', '|', 'G', 'o', 'n', 'e', '|', 'P', 'u', 'm', 'p', 0}, {&level, &pump}},
      // Without a fourth byte nothing follows the block: the non-zero bytes of the first three.
      {"in the block", {'A', 0, 'B', 0}, {}, {&ab}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszWhat);
    Bytes block(EXPORT_OLD_BLOCK_SIZE, 0);
    // Offset 0 holds the initial value and offset 2 the type. The texts lie at 10 to 169 and 170
    // to 201, which gives the 160 and 32 characters expected below.
    block[0] = 5;
    block[2] = 7;
    // The application name fills its field to the end: it ends with the field.
    for (UINT n = 10; n < 170; ++n) block[n] = 'a';
    for (UINT n = 170; n < 202; ++n) block[n] = 'f';
    std::copy(c.start.begin(), c.start.end(), block.begin() + 202);
    // Read after the record as 0x1234. Any other value shows that Serialize took too many or too
    // few bytes, for instance by missing the terminator of the continued names.
    const Bytes sentinel = {0x34, 0x12};
    CExportInitStrukt record(plant.get());
    WORD wAfter = 0;
    // The leading 02 00 is the format, standing where a newer record has its mark.
    Loaded(Bytes{0x02, 0x00} + block + c.after + sentinel, [&](CArchive& ar) {
      QV_CSerialize context(&ar, plant.get(), projekt_test::kGuidA, 6500);
      record.Serialize(ar);
      ar >> wAfter;
    });
    EXPECT_EQ(wAfter, 0x1234);
    EXPECT_EQ(record.GetFormat(), 2);
    EXPECT_EQ(record.GetInitVal(), 5);
    EXPECT_EQ(record.GetType(), 7);
    EXPECT_EQ(record.GetAppName(), CString(u'a', 160));
    EXPECT_EQ(record.GetFileName(), CString(u'f', 32));
    // Asserted before the loop, which would otherwise index past the links that were loaded.
    ASSERT_EQ(record.GetVars().GetSize(), static_cast<INT_PTR>(c.linked.size()));
    for (size_t i = 0; i < c.linked.size(); ++i)
      EXPECT_EQ(record.GetVars()[static_cast<INT_PTR>(i)]->GetVariable(), c.linked[i]);
  }
}
