// The variable-connection messages of the network, laid out by hand: read, checked and
// written back byte for byte; a damaged body raises the archive exception before anything is
// allocated for its counts.
#include <gtest/gtest.h>

#include "ArchiveBytes.h"
#include "qvtools/SL.h"
#include "qvtools/WP_WS.h"
#include "vynor/Treiber/VerbindNet.h"

namespace {

using archive_bytes::Lay;

// A variable link without project: tag 6500.3, no GUID, the id.
Lay& Link(Lay& lay, DWORD dwId) { return lay.b(1).w(6500).w(3).b(0).dw(dwId); }

// The refusal test rebuilds the first part of this layout to find the links' count, so a change to
// anything before that count has to be made there as well.
Bytes AdviseBytes() {
  Lay lay;
  lay.newClass("QV_CAdviseCli");
  lay.w(6500).w(1);                          // version tag
  lay.w(1).b(1).b(1).newClass("CProjektVariable").w(2);  // owning array of links, two entries
  Link(lay, 7);
  Link(lay, 9);
  lay.b(1).s(u"PC1Screen").s(u"PC1").b(2);  // kind, key, computer, command
  return lay;
}

// A list of one WS of channel 7, data type 2, holding VT_I4 42.
Bytes ValuesBytes(const std::string& className) {
  // Only the class name varies; the body after it is the same for both value messages.
  Lay lay;
  lay.newClass(className);
  lay.b(1).w(1).b(1);
  lay.bytes({0x02, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x03, 0x00, 42, 0, 0, 0});
  lay.bytes({7, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  lay.bytes({0x64, 0x19, 0x01, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  lay.w(0);
  return lay;
}

// Reads one object and hands it to the caller as a T. An object of another class records a failure
// and gives null, since gtest's ASSERT macros need a void function; callers therefore check the
// pointer themselves. An archive exception passes through to the caller.
template <class T>
std::unique_ptr<T> Read(const Bytes& bytes) {
  std::unique_ptr<CObject> pObject;
  Loaded(bytes, [&](CArchive& ar) { pObject.reset(ar.ReadObject(nullptr)); });
  auto* pTyped = dynamic_cast<T*>(pObject.get());
  EXPECT_NE(pTyped, nullptr);
  if (pTyped == nullptr) return nullptr;
  // Ownership moves only after the cast has succeeded; until then pObject still frees an object of
  // the wrong class.
  pObject.release();
  return std::unique_ptr<T>(pTyped);
}

TEST(VerbindNet, AnAdviseMessageReadsItsFieldsAndWritesTheSameBytes) {
  const Bytes bytes = AdviseBytes();
  auto pMessage = Read<QV_CAdviseCli>(bytes);
  ASSERT_NE(pMessage, nullptr);
  ASSERT_EQ(pMessage->GetVariables().GetSize(), 2);
  EXPECT_EQ(pMessage->GetVariables().GetAt(0)->GetId(), 7u);
  EXPECT_EQ(pMessage->GetVariables().GetAt(1)->GetId(), 9u);
  EXPECT_EQ(pMessage->GetKind(), 1);
  EXPECT_EQ(pMessage->GetKey(), u"PC1Screen");
  EXPECT_EQ(pMessage->GetComputer(), u"PC1");
  EXPECT_EQ(pMessage->GetCommand(), QV_CAdviseCli::CMD_UNADVISE);
  EXPECT_EQ(Stored([&](CArchive& ar) { ar.WriteObject(pMessage.get()); }), bytes);
}

TEST(VerbindNet, ValueListsOfTheServerAndTheStandbyReadAndWriteTheSameBytes) {
  for (const char* pszClass : {"QV_CVariablenWerte", "QV_CVariablenSBWerte"}) {
    SCOPED_TRACE(pszClass);
    const Bytes bytes = ValuesBytes(pszClass);
    std::unique_ptr<CObject> pMessage;
    Loaded(bytes, [&](CArchive& ar) { pMessage.reset(ar.ReadObject(nullptr)); });
    ASSERT_NE(pMessage, nullptr);
    // Stays null if the object is of neither class, which the assertion below the casts catches.
    SL* pValues = nullptr;
    if (auto* pWerte = dynamic_cast<QV_CVariablenWerte*>(pMessage.get())) pValues = &pWerte->GetValues();
    if (auto* pSB = dynamic_cast<QV_CVariablenSBWerte*>(pMessage.get())) pValues = &pSB->GetValues();
    ASSERT_NE(pValues, nullptr);
    ASSERT_EQ(pValues->GetCount(), 1);
    const auto* pValue = static_cast<const WS*>(pValues->GetHead());
    EXPECT_EQ(pValue->GetKanalNummer(), 7u);
    EXPECT_EQ(pValue->COleVariantToDouble(), 42.0);
    EXPECT_EQ(Stored([&](CArchive& ar) { ar.WriteObject(pMessage.get()); }), bytes);
  }
}

TEST(VerbindNet, ABorrowedListLosesItsValuesWithTheMessageButStaysWithItsOwner) {
  // Declared outside the message's block, so the list outlives the message and can be looked at
  // afterwards. It is a local object: the message may empty it but must not delete it.
  SL pending;
  pending.AddTail(new WS(QV_TYPE_UINT, 1));
  { QV_CVariablenWerte message(&pending, nullptr); }
  EXPECT_TRUE(pending.IsEmpty());
}

TEST(VerbindNet, ACountBeyondTheBodyIsRefusedBeforeAllocating) {
  Bytes links = AdviseBytes();
  // The links' count (after the class name) claims 60000 entries.
  Lay head;
  // Repeats AdviseBytes up to the class name of the links, so its length is the offset of the
  // count.
  head.newClass("QV_CAdviseCli").w(6500).w(1).w(1).b(1).b(1).newClass("CProjektVariable");
  const std::size_t at = head.get().size();
  // Low byte first: 0x60, 0xEA is 0xEA60, or 60000, in place of 2.
  links[at] = 0x60;
  links[at + 1] = 0xEA;
  ExpectArchiveException([&] { Read<QV_CAdviseCli>(links); });
  Bytes values = ValuesBytes("QV_CVariablenWerte");
  // One byte follows the class name, then the count's low byte: 1 becomes 0xFF, so the list claims
  // 255 values.
  values[Lay().newClass("QV_CVariablenWerte").get().size() + 1] = 0xFF;
  // Cuts the closing word and the last 8 bytes of the block before it, so not even the first value
  // is complete.
  values.resize(values.size() - 10);
  ExpectArchiveException([&] {
    std::unique_ptr<CObject> pObject;
    Loaded(values, [&](CArchive& ar) { pObject.reset(ar.ReadObject(nullptr)); });
  });
}

}  // namespace
