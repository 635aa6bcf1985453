// Driver variables and primary objects: defaults, copies, records laid out by hand in the
// current and older schemas, bit widths.
#include <gtest/gtest.h>

#include <memory>

#include "ArchiveBytes.h"
#include "VariantTesting.h"
#include "qvtools/DrvPrimObj.h"
#include "qvtools/DrvVariable.h"
#include "qvtools/WP_WS.h"

namespace {

// Joins record pieces in the order given, so an expected stream can be written field by field with
// named parts for the texts, doubles and addresses.
Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// An empty Unicode CString as MFC archives it: the marker FF FE FF, then a length byte of 0.
const Bytes kEmptyText = {0xFF, 0xFE, 0xFF, 0x00};
// A default address description: the words 6500 and 1, then zeros for its fields, the last of them
// the flag saying that no driver data follows.
const Bytes kEmptyAddress = {0x64, 0x19, 0x01, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
const Bytes kZeroDouble(8, 0);

TEST(DrvVariable, DefaultRecord) {
  CDrvVariable var;
  // After schema 2 and the name come the id 0xFFFFFFFF, the channel type 0xFFFF and the data kind
  // 0, then both hysteresis doubles. The next seven bytes are priority 0, array size 1 as a DWORD,
  // the KDA byte and the normal state. Substitute value, substitute text and address close the
  // record.
  const Bytes expected = Concat({{0x02}, kEmptyText, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00}, kZeroDouble, kZeroDouble,
                                 {0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00}, kZeroDouble, kEmptyText, kEmptyAddress});
  EXPECT_EQ(Stored([&](CArchive& ar) { var.Serialize(ar); }), expected);
}

TEST(DrvVariable, RecordReadBackAndSchemaOne) {
  CDrvVariable var;
  // The values set from here on differ from the defaults, so a field that is missing on either
  // side of the round trip cannot pass unnoticed.
  var.SetName(CString(u"Tank"));
  var.SetPvID(0x11223344);
  var.SetKanalTyp(15);
  var.SetDatenart(6);
  var.SetRHystMinus(0.5);
  var.SetRHystPlus(2.0);
  var.SetUpdatePrioritaet(3);
  var.SetArrSize(4);
  var.SetKdaAktiv(true);
  var.SetNormalZustand(1);
  var.SetRErsatzWert(1.5);
  var.SetErsatzwertString(CString(u"x"));
  var.SetAddressInfo(new CAddressInfo(1, 2, 3, 4, nullptr));
  const Bytes full = Stored([&](CArchive& ar) { var.Serialize(ar); });
  CDrvVariable back;
  Loaded(full, [&](CArchive& ar) { back.Serialize(ar); });
  EXPECT_EQ(back.GetName(), CString(u"Tank"));
  EXPECT_EQ(back.GetPvID(), 0x11223344u);
  EXPECT_EQ(back.GetKanalTyp(), 15);
  EXPECT_EQ(back.GetDatenart(), 6);
  EXPECT_EQ(back.GetRHystMinus(), 0.5);
  EXPECT_EQ(back.GetRHystPlus(), 2.0);
  EXPECT_EQ(back.GetUpdatePrioritaet(), 3);
  EXPECT_EQ(back.GetArrSize(), 4u);
  EXPECT_TRUE(back.GetKdaAktiv());
  EXPECT_EQ(back.GetNormalZustand(), 1);
  EXPECT_EQ(back.GetRErsatzWert(), 1.5);
  EXPECT_EQ(back.GetErsatzwertString(), CString(u"x"));
  EXPECT_TRUE(*back.GetAddressInfo() == CAddressInfo(1, 2, 3, 4, nullptr));

  // Schema 1 ends after the KDA flag (bit 0 of its byte), then the address follows.
  const Bytes schema1 = Concat({{0x01}, kEmptyText, {1, 0, 0, 0, 2, 0, 7}, kZeroDouble, kZeroDouble,
                                {0x00, 0x01, 0x00, 0x00, 0x00, 0x03}, kEmptyAddress});
  CDrvVariable old;
  // These three fields are absent from schema 1. They are set beforehand to show that loading
  // leaves them alone instead of resetting them.
  old.SetNormalZustand(9);
  old.SetRErsatzWert(4.0);
  old.SetErsatzwertString(CString(u"keep"));
  Loaded(schema1, [&](CArchive& ar) { old.Serialize(ar); });
  EXPECT_EQ(old.GetPvID(), 1u);
  EXPECT_EQ(old.GetDatenart(), 7);
  // The stored byte is 3; bit 0 is set, which is what makes the flag true.
  EXPECT_TRUE(old.GetKdaAktiv());
  EXPECT_EQ(old.GetNormalZustand(), 9);
  EXPECT_EQ(old.GetRErsatzWert(), 4.0);
  EXPECT_EQ(old.GetErsatzwertString(), CString(u"keep"));

  // The address stands at the end of the record, so this also cuts inside the nested record, which
  // must report the same end-of-file error.
  for (std::size_t n = 0; n < full.size(); ++n) {
    const Bytes prefix(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
    CDrvVariable damaged;
    EXPECT_EQ(ArchiveErrorOf([&] { Loaded(prefix, [&](CArchive& ar) { damaged.Serialize(ar); }); }),
              CArchiveException::endOfFile)
        << n;
  }
}

TEST(DrvVariable, FromAValueToWriteAndCopies) {
  const CAddressInfo address(1, 2, 3, 4, nullptr);
  // The data type has a high byte on purpose: 0x0106 must arrive in the variable as 6. The address
  // is passed by pointer to a local object, so neither the value nor the variable may take it
  // over.
  const WP wp(CString(u"Valve"), 0x0106, 0x42, &address, 34, 0, 0, 2.0, 7, 3);
  const CDrvVariable var(wp);
  EXPECT_EQ(var.GetName(), CString(u"Valve"));
  EXPECT_EQ(var.GetPvID(), 0x42u);
  EXPECT_EQ(var.GetKanalTyp(), 34);
  EXPECT_EQ(var.GetDatenart(), 6);  // the low byte of the data type
  EXPECT_EQ(var.GetUpdatePrioritaet(), 7);
  EXPECT_EQ(var.GetArrSize(), 3u);
  EXPECT_NE(var.GetAddressInfo(), wp.GetAddressInfo());
  EXPECT_TRUE(*var.GetAddressInfo() == address);

  CDrvVariable copy(var);
  EXPECT_NE(copy.GetAddressInfo(), var.GetAddressInfo());
  EXPECT_TRUE(*copy.GetAddressInfo() == address);
  // The reference hides the self-assignment from the compiler. An assignment that released its
  // address before copying would read freed memory here.
  const CDrvVariable& alias = copy;
  CAddressInfo* pHeld = copy.GetAddressInfo();
  copy = alias;
  EXPECT_EQ(copy.GetAddressInfo(), pHeld);  // assigning itself changes nothing
  // This overload takes a description by reference and copies its content into the object already
  // held, so pointers obtained earlier stay valid. The pointer overload hands an object over
  // instead.
  copy.SetAddressInfo(CAddressInfo(9, 9, 9, 9, nullptr));
  EXPECT_EQ(copy.GetAddressInfo(), pHeld);
  EXPECT_EQ(copy.GetAddressInfo()->GetNetAddr(), 9u);
}

// A copy given an address description takes that one over, every other field copied; without
// one it holds a duplicate of the source's.
TEST(DrvVariable, ACopyTakesOverTheAddressGivenOrDuplicatesTheSources) {
  const CAddressInfo address(1, 2, 3, 4, nullptr);
  const WP wp(CString(u"Valve"), 0x0106, 0x42, &address, 34, 0, 0, 2.0, 7, 3);
  CDrvVariable var(wp);
  var.SetErsatzwertString(CString(u"off"));
  var.SetNormalZustand(1);
  const Bytes stored = Stored([&](CArchive& ar) { var.Serialize(ar); });

  // Equal in content to the source's address, so the stored records can be compared as a whole
  // while the pointer still tells whose description is held. The new variable owns it from here
  // on.
  auto* pGiven = new CAddressInfo(1, 2, 3, 4, nullptr);
  CDrvVariable taking(var, pGiven);
  EXPECT_EQ(taking.GetAddressInfo(), pGiven);
  EXPECT_EQ(Stored([&](CArchive& ar) { taking.Serialize(ar); }), stored);

  // Null asks for a duplicate: a different object with the same record.
  CDrvVariable duplicating(var, nullptr);
  EXPECT_NE(duplicating.GetAddressInfo(), var.GetAddressInfo());
  EXPECT_EQ(Stored([&](CArchive& ar) { duplicating.Serialize(ar); }), stored);
}

// A moved variable stores the same record as its source did, holding the source's texts and
// address description; the source is left with empty texts and without a description.
TEST(DrvVariable, AMoveTakesTheTextsAndTheAddressOver) {
  const CAddressInfo address(1, 2, 3, 4, nullptr);
  const WP wp(CString(u"Boiler.Temperature.Actual"), 0x0106, 0x42, &address, 34, 0, 0, 2.0, 7, 3);
  CDrvVariable source(wp);
  source.SetErsatzwertString(CString(u"substitute text of the boiler"));
  source.SetNormalZustand(1);
  source.SetKdaAktiv(true);
  source.SetRErsatzWert(12.5);
  const Bytes stored = Stored([&](CArchive& ar) { source.Serialize(ar); });
  // Both pointers are noted before the move. Finding them again in the new variable proves that
  // the description and the text buffer changed hands rather than being copied.
  const CAddressInfo* pAddress = source.GetAddressInfo();
  const char16_t* pName = source.GetName().GetString();

  CDrvVariable moved(std::move(source));
  EXPECT_EQ(moved.GetAddressInfo(), pAddress);
  EXPECT_EQ(moved.GetName().GetString(), pName);  // the text's units themselves
  EXPECT_EQ(Stored([&](CArchive& ar) { moved.Serialize(ar); }), stored);
  // The source has to let go of the description, otherwise both destructors would delete the same
  // object.
  EXPECT_EQ(source.GetAddressInfo(), nullptr);
  EXPECT_TRUE(source.GetName().IsEmpty());
  EXPECT_EQ(source.GetName().GetLength(), 0);
  EXPECT_EQ(source.GetErsatzwertString().GetLength(), 0);
}

// The substitute text is each variable's own: a copy keeps its text when the source's changes,
// and emptying it, assigning a variable without one or loading an empty one stores the record of
// a variable that never had one.
TEST(DrvVariable, TheSubstituteTextIsTheVariablesOwnAndEmptiedLikeNone) {
  // The record of a variable that never had a substitute text is the yardstick for the three ways
  // of emptying one below.
  CDrvVariable none;
  const Bytes storedNone = Stored([&](CArchive& ar) { none.Serialize(ar); });
  CDrvVariable with;
  with.SetErsatzwertString(CString(u"off"));
  CDrvVariable copy(with);
  // Changed after the copy was made: if the two shared one text, the copy would now read "on"
  // instead of "off".
  with.SetErsatzwertString(CString(u"on"));
  EXPECT_EQ(copy.GetErsatzwertString(), CString(u"off"));
  EXPECT_EQ(with.GetErsatzwertString(), CString(u"on"));

  copy = none;
  EXPECT_TRUE(copy.GetErsatzwertString().IsEmpty());
  EXPECT_EQ(Stored([&](CArchive& ar) { copy.Serialize(ar); }), storedNone);
  with.SetErsatzwertString(CString());
  EXPECT_EQ(Stored([&](CArchive& ar) { with.Serialize(ar); }), storedNone);

  CDrvVariable loaded;
  loaded.SetErsatzwertString(CString(u"old"));
  // An empty text in the stream is a value to be loaded, so the old text must go. This differs
  // from a field the schema lacks, which stays as it was.
  Loaded(storedNone, [&](CArchive& ar) { loaded.Serialize(ar); });
  EXPECT_TRUE(loaded.GetErsatzwertString().IsEmpty());
  EXPECT_EQ(Stored([&](CArchive& ar) { loaded.Serialize(ar); }), storedNone);
}

TEST(DrvVariable, ArrayOfVariablesStoresItsItems) {
  CArrayDrvVariable vars(true, RUNTIME_CLASS(CDrvVariable));
  vars.Add(new CDrvVariable);
  vars[0]->SetPvID(5);
  const Bytes stored = Stored([&](CArchive& ar) { vars.Serialize(ar); });
  // Created without an item class, so the class needed to build the variables has to come from the
  // stored record.
  CArrayDrvVariable back(true, nullptr);
  Loaded(stored, [&](CArchive& ar) { back.Serialize(ar); });
  ASSERT_EQ(back.GetSize(), 1);
  EXPECT_EQ(back[0]->GetPvID(), 5u);
}

TEST(DrvPrimObj, RecordLaidOutByHand) {
  // The alignment is passed as 0 and becomes 1, which is also what the record stores; the block
  // size 8 is kept.
  CDrvPrimObj prim(0x0102, 3, 0, 8, QV_PRIM_STATUS_VISIBLE, QV_PRIM_ACCESS_READWRITE, true, false, true, false, 4,
                   _T("DB"), _T("W"));
  prim.SetPrimName(_T("P"));
  EXPECT_EQ(prim.GetAlignment(), 1u);
  // Schema 5, the primary name, then words for object type 0x0102, status, access and count 4, the
  // data type byte 3, four flag bytes, alignment 1 and block size 8 as DWORDs, and the two
  // remaining names with their length in characters.
  const Bytes expected = {0x05, 0x00, 0xFF, 0xFE, 0xFF, 0x01, 'P', 0, 0x02, 0x01, 0x06, 0x00, 0x02, 0x00, 0x04, 0x00,
                          0x03, 0x01, 0x00, 0x01, 0x00, 0x01, 0, 0, 0, 0x08, 0, 0, 0, 0xFF, 0xFE, 0xFF, 0x02, 'D', 0,
                          'B', 0, 0xFF, 0xFE, 0xFF, 0x01, 'W', 0};
  EXPECT_EQ(Stored([&](CArchive& ar) { prim.Serialize(ar); }), expected);
  CDrvPrimObj back;
  Loaded(expected, [&](CArchive& ar) { back.Serialize(ar); });
  EXPECT_TRUE(back == prim);
  // The loaded object was equal with count 4; changing just this field must be enough to make the
  // two differ.
  back.SetCount(5);
  EXPECT_TRUE(back != prim);
}

TEST(DrvPrimObj, OlderSchemas) {
  // Schema 3: two strings dropped, no view flags, alignment, block size or names.
  const Bytes schema3 = {0x03, 0x00, 0xFF, 0xFE, 0xFF, 0x01, 'P', 0, 0x07, 0x00, 0x05, 0x00, 0x01, 0x00, 0x02, 0x00,
                         0x09, 0xFF, 0xFE, 0xFF, 0x01, 'a', 0, 0xFF, 0xFE, 0xFF, 0x00};
  CDrvPrimObj prim;
  // The view flag and the object name are set to values other than the defaults, because schema 3
  // contains neither and must not touch them. The alignment is not set and is expected to keep its
  // initial 0xFFFFFFFF.
  prim.SetViewDb(false);
  prim.SetObjName(_T("keep"));
  Loaded(schema3, [&](CArchive& ar) { prim.Serialize(ar); });
  EXPECT_EQ(prim.GetObjType(), 7);
  EXPECT_TRUE(prim.IsHidden());
  EXPECT_EQ(prim.GetDatatyp(), 9);
  EXPECT_FALSE(prim.IsViewDb());
  EXPECT_EQ(prim.GetAlignment(), 0xFFFFFFFFu);
  EXPECT_EQ(prim.GetObjName(), CString(u"keep"));
  // Schema 1: one more word is dropped.
  const Bytes schema1 = {0x01, 0x00, 0xFF, 0xFE, 0xFF, 0x00, 0x07, 0x00, 0x10, 0x00, 0x01, 0x00, 0x02, 0x00, 0x09,
                         0xFF, 0xFE, 0xFF, 0x00, 0xFF, 0xFE, 0xFF, 0x00, 0x34, 0x12};
  // The access word in this record is 1, which means writing without reading.
  CDrvPrimObj one;
  Loaded(schema1, [&](CArchive& ar) { one.Serialize(ar); });
  EXPECT_TRUE(one.IsDeleted());
  EXPECT_FALSE(one.IsRead());
  EXPECT_TRUE(one.IsWrite());
}

TEST(DrvPrimObj, KeysWidthsAccessAndInfo) {
  // The data type goes into the high word and the object type into the low word: 3 and 0x0102 give
  // 0x00030102.
  EXPECT_EQ(CDrvPrimObj::GetKey(3, 0x0102), 0x00030102u);
  CDrvPrimObj prim;
  // 0 is raised to 1 by both setters, while 1 and 2 are kept, so a width of 0 never gets in this
  // way.
  for (DWORD v : {0u, 1u, 2u}) {
    prim.SetAlignment(v);
    prim.SetBlockSize(v);
    EXPECT_EQ(prim.GetAlignment(), v <= 1 ? 1u : v);
    EXPECT_EQ(prim.GetBlockSize(), v <= 1 ? 1u : v);
  }
  struct Width {
    BYTE type;
    DWORD align, size;
  };
  // The length 10 matters for two of these types: type 12 takes 8 bits per unit and gives 80, type
  // 21 takes 16 and gives 160. Both report 65535 as their alignment. Types without a width yield 0
  // for both values.
  const Width widths[] = {{1, 16, 16}, {24, 32, 32}, {27, 64, 64}, {8, 1, 1}, {22, 8, 8}, {12, 65535, 80},
                          {21, 65535, 160}, {13, 0, 0}, {0, 0, 0}};
  for (const Width& w : widths) {
    EXPECT_EQ(CDrvPrimObj::GetAligmentInBit(w.type), w.align) << int(w.type);
    EXPECT_EQ(CDrvPrimObj::GetDataSizeInBit(w.type, 10), w.size) << int(w.type);
  }
  // Access is a code and not a set of bits: 0 reads, 1 writes, 2 does both and 3 does neither.
  for (WORD access = 0; access < 4; ++access) {
    prim.SetAccess(access);
    EXPECT_EQ(prim.IsRead(), access == 0 || access == 2);
    EXPECT_EQ(prim.IsWrite(), access == 1 || access == 2);
  }
  CDrvPrimObj named(0x0102, 3, 16, 32, 6, 0, true, true, true, true, 1, _T("DB"), _T("Word"));
  named.SetPrimName(_T("P"));
  // Info appends to the text it is given, so the leading character must still be there. Numbers
  // appear in decimal, which turns object type 0x0102 into 258.
  CString info(u">");
  named.Info(info);
  EXPECT_EQ(info, CString(u">name:P objname:DB obj:258 dataname:Word data:3 align:16 block:32"));

  CMapDrvPrimObj map;
  // The map stores a heap copy under the object's own key. The lookup uses the number written out,
  // which ties GetKey of the object to the static key layout checked above.
  map.SetAt(named.GetKey(), new CDrvPrimObj(named));
  CDrvPrimObj* pFound = nullptr;
  EXPECT_TRUE(map.Lookup(0x00030102, pFound));
  EXPECT_TRUE(*pFound == named);
}

}  // namespace
