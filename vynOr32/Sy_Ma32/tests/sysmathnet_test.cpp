// The messages of network module 9, laid out by hand: read, checked and written back byte for
// byte, and the older forms of the value record.
#include <gtest/gtest.h>

#include <memory>

#include "ArchiveBytes.h"
#include "vynor/Sy_Ma32/SysMathNet.h"

namespace {

using archive_bytes::Lay;

// The record of variable 72: VT_I4 5, status 0x100000020, at 1000 s and 250 ms.
Lay& Record(Lay& lay) {
  // The record opens with its version 6500.4, then the id, the variant type 3 (VT_I4) and its
  // value. The 64-bit status follows as two halves, low one first: 0x20 and 0x1 make 0x100000020.
  // Time stamp and milliseconds close it.
  lay.w(6500).w(4).dw(72).w(3).dw(5);
  lay.dw(0x20).dw(0x1);
  return lay.dw(1000).w(250);
}

// Reads one object and hands it to the caller as T. An object of another class fails the test and
// is freed here.
template <class T>
std::unique_ptr<T> Read(const Bytes& bytes) {
  std::unique_ptr<CObject> pObject;
  Loaded(bytes, [&](CArchive& ar) { pObject.reset(ar.ReadObject(nullptr)); });
  auto* pTyped = dynamic_cast<T*>(pObject.get());
  EXPECT_NE(pTyped, nullptr);
  if (pTyped == nullptr) return nullptr;
  // Ownership is let go only after the cast has succeeded, so exactly one pointer owns the object
  // at each moment.
  pObject.release();
  return std::unique_ptr<T>(pTyped);
}

TEST(SysMathNet, ASystemVariableWriteReadsItsRecordAndWritesTheSameBytes) {
  Lay lay;
  // The message carries its own version and a byte for m_bIntern ahead of the record, which then
  // repeats the version for itself.
  lay.newClass("QV_CNetSyMa").w(6500).w(4).b(0);
  Record(lay);
  auto pMessage = Read<QV_CNetSyMa>(lay);
  ASSERT_NE(pMessage, nullptr);
  EXPECT_FALSE(pMessage->m_bIntern);
  EXPECT_EQ(pMessage->m_record.m_dwVarId, 72u);
  EXPECT_EQ(pMessage->m_record.m_value.vt, VT_I4);
  EXPECT_EQ(pMessage->m_record.m_value.lVal, 5);
  EXPECT_EQ(pMessage->m_record.m_ullStatus, 0x100000020ull);
  EXPECT_EQ(pMessage->m_record.m_dwSeconds, 1000u);
  EXPECT_EQ(pMessage->m_record.m_wMilliseconds, 250);
  EXPECT_EQ(Stored([&](CArchive& ar) { ar.WriteObject(pMessage.get()); }), lay.get());
}

TEST(SysMathNet, OlderRecordsCarryAShortIdOrOnlyTheStatusLowHalf) {
  const struct {
    // The pair of version and id width picks the layout below. The long id 0x10048 does not fit
    // into 16 bits, so reading it as a short one would give 0x48 and shift all that follows.
    WORD wVersion;
    bool bLongId;
  } cases[] = {{6205, true}, {6200, true}, {6100, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wVersion);
    Lay lay;
    lay.w(c.wVersion).w(c.wVersion == 6200 ? 3 : 4);
    if (c.bLongId)
      lay.dw(0x10048);
    else
      lay.w(0x48);
    // Only one status word follows the value, so the upper half must come out as zero.
    lay.w(3).dw(7).dw(0x20);
    QV_CSystemVarWert record;
    // Set to 99 in advance, so that a reader that touched the time would be noticed.
    record.m_dwSeconds = 99;
    Loaded(lay, [&](CArchive& ar) { record.Serialize(ar); });
    EXPECT_EQ(record.m_dwVarId, c.bLongId ? 0x10048u : 0x48u);
    EXPECT_EQ(record.m_value.lVal, 7);
    EXPECT_EQ(record.m_ullStatus, 0x20ull);
    EXPECT_EQ(record.m_dwSeconds, 99u);  // no time stamp before 6210.4: the record's stays
  }
}

TEST(SysMathNet, RequestsCarryTheRequestersHostAndAnswersTheirLists) {
  Lay request;
  request.newClass("QV_CNetInitDatenAnfordern").w(0).s(u"PC7");
  auto pRequest = Read<QV_CNetInitDatenAnfordern>(request);
  ASSERT_NE(pRequest, nullptr);
  EXPECT_EQ(pRequest->m_strHost, u"PC7");
  EXPECT_EQ(Stored([&](CArchive& ar) { ar.WriteObject(pRequest.get()); }), request.get());

  // Two framework lists: one record of the system driver, none of the internal variables.
  Lay answer;
  // Each list starts with its count: 1, followed by the class record and fields of one object,
  // then 0 for the second list, which has nothing after it.
  answer.newClass("QV_CNetInitDatenSchicken").w(1).newClass("QV_CSystemVarWert");
  Record(answer);
  answer.w(0);
  auto pAnswer = Read<QV_CNetInitDatenSchicken>(answer);
  ASSERT_NE(pAnswer, nullptr);
  ASSERT_EQ(pAnswer->m_systemValues.GetCount(), 1);
  // The list holds plain CObject pointers, hence the cast.
  EXPECT_EQ(static_cast<QV_CSystemVarWert*>(pAnswer->m_systemValues.GetHead())->m_dwVarId, 72u);
  EXPECT_EQ(pAnswer->m_internValues.GetCount(), 0);
  EXPECT_EQ(Stored([&](CArchive& ar) { ar.WriteObject(pAnswer.get()); }), answer.get());
}

TEST(SysMathNet, AnAnswerThatClaimsMoreRecordsThanItHoldsIsRefused) {
  Lay answer;
  // A count word of 0xFFFF announces that the real count follows in 32 bits. Here it claims
  // 100000000 records and the data ends right after it, so reading must end in an archive
  // exception.
  answer.newClass("QV_CNetInitDatenSchicken").w(0xFFFF).dw(100000000);
  ExpectArchiveException([&] {
    std::unique_ptr<CObject> pObject;
    Loaded(answer, [&](CArchive& ar) { pObject.reset(ar.ReadObject(nullptr)); });
  });
}

}  // namespace
