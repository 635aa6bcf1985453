#include "NSBlocks.h"

#include <gtest/gtest.h>

#include "NetSrvTesting.h"
#include "qvtools/QV_Variant.h"

using namespace netsrv_test;

namespace {

// A string variant in the envelope's form: type 8, byte length, the UTF-16 units.
Lay& Text(Lay& lay, const std::u16string& text) {
  lay.w(8).dw(static_cast<DWORD>(text.size() * 2));
  for (char16_t c : text) lay.w(static_cast<WORD>(c));
  return lay;
}

Bytes ControlBytes(DWORD dwModulTyp, BYTE byPrio) {
  Lay lay;
  lay.newClass("QV_CNetSendeBuffer");
  Text(lay, u"SYSTEM");
  Text(lay, u"SYSTEM");
  Text(lay, u"SYSTEM");
  return lay.dw(dwModulTyp).b(byPrio).dw(1).b(0);
}

Bytes LinkNoticeBytes(BYTE byPrio, DWORD dwError, const std::u16string& sender, const std::u16string& name2) {
  return Lay()
      .newClass("QV_CSystemDaten")
      .dw(6500)
      .w(1)
      .dw(30000)  // time-out
      .dw(0)      // request number
      .dw(5)      // a link was closed
      .s(name2)
      .s(sender)
      .dw(byPrio)
      .dw(dwError)
      .w(0)   // reload
      .w(0);  // no objects
}

}  // namespace

TEST(Blocks, TheInitRecordIsTwentyBytes) {
  CNSInitRecord record;
  record.wStandby = 1;
  record.wWan = 0;
  record.wServerLink = 1;
  record.dwIdleTime = 30000;
  record.dwWatchdogTimeout = 7000;
  auto pData = record.Write();
  const Bytes expected = Lay().dw(0xFFFFFFF1u).w(1).w(0).w(1).w(0).dw(30000).dw(7000);
  EXPECT_EQ(MemBytes(*pData), expected);

  CNSInitRecord back;
  back.wServerLink = 0;
  ASSERT_TRUE(back.Read(*pData));
  EXPECT_EQ(back.wStandby, 1);
  EXPECT_EQ(back.wServerLink, 1);
  EXPECT_EQ(back.dwWatchdogTimeout, 7000u);
  auto pOld = MemOf(Lay().w(u'P').w(u'C').w(u'1').w(0).dw(0).dw(0).dw(0).dw(0));
  EXPECT_FALSE(back.Read(*pOld));
}

TEST(Blocks, TheControlBlocksAreSystemEnvelopesWithOneZeroByte) {
  for (DWORD dwTyp : {NETMSG_ACCESS_TO_WRITE, NETMSG_CLIENT_COUNT_FULL, NETMSG_WATCHDOG_BLOCK, NETMSG_END_BLOCK}) {
    SCOPED_TRACE(dwTyp);
    auto pBlock = NSControlBlock(dwTyp, 2);
    auto pFile = NSWriteEnvelope(*pBlock);
    ASSERT_NE(pFile, nullptr);
    EXPECT_EQ(MemBytes(*pFile), ControlBytes(dwTyp, 2));

    auto pBack = NSReadEnvelope(*MemOf(ControlBytes(dwTyp, 1)));
    ASSERT_NE(pBack, nullptr);
    EXPECT_EQ(pBack->m_dwModulTyp, dwTyp);
    EXPECT_EQ(pBack->m_byPrio, 1);
    EXPECT_EQ(NSText(pBack->m_vZiel), CString(u"SYSTEM"));
    EXPECT_EQ(MemBytes(*pBack->m_pData), Bytes{0});
  }
}

TEST(Blocks, AnInitEnvelopeCarriesItsRecordUnchanged) {
  CNSInitRecord record;
  QV_CVariant vQuelle(CString(u"PC1")), vProjekt(CString(u"Anlage")), vZiel(CString(u"SRV"));
  QV_CNetSendeBuffer envelope(&vQuelle, &vProjekt, &vZiel, NETMSG_INIT_BLOCK, record.Write().release(), 0, TRUE);
  auto pFile = NSWriteEnvelope(envelope);
  auto pBack = NSReadEnvelope(*pFile);
  ASSERT_NE(pBack, nullptr);
  EXPECT_EQ(MemBytes(*pBack->m_pData), MemBytes(*record.Write()));
  EXPECT_EQ(NSText(pBack->m_vQuelle), CString(u"PC1"));
}

// A link sends an envelope as its fields followed by the body it owned, straight from the
// body's memory; together they are the bytes of the single block.
TEST(Blocks, AnEnvelopesMessageIsItsFieldsThenTheBodyItOwnedWithTheBlocksBytes) {
  for (const std::size_t nBody : {std::size_t{0}, std::size_t{3}, std::size_t{65536}}) {
    SCOPED_TRACE(nBody);
    const Bytes body = Counting(nBody, 4);
    Lay lay;
    lay.newClass("QV_CNetSendeBuffer");
    Text(lay, u"Anlage");
    Text(lay, u"S");
    Text(lay, u"PC1");
    const Bytes fields = lay.dw(10).b(2).dw(static_cast<DWORD>(nBody));
    QV_CVariant vQuelle(CString(u"PC1")), vProjekt(CString(u"Anlage")), vZiel(CString(u"S"));
    QV_CNetSendeBuffer single(&vQuelle, &vProjekt, &vZiel, 10, MemOf(body).release(), 2, TRUE);
    EXPECT_EQ(MemBytes(*NSWriteEnvelope(single)), Join({fields, body}));

    QV_CNetSendeBuffer owning(&vQuelle, &vProjekt, &vZiel, 10, MemOf(body).release(), 2, TRUE);
    QV_CMemFile* pBody = owning.m_pData;
    const CNSMessage message = NSEnvelopeMessage(owning);
    ASSERT_NE(message.pFields, nullptr);
    EXPECT_EQ(message.pBody.get(), pBody);  // taken over, not copied
    EXPECT_EQ(owning.m_pData, nullptr);
    EXPECT_EQ(MemBytes(*message.pFields), fields);
    EXPECT_EQ(MemBytes(*message.pBody), body);
    EXPECT_EQ(message.Length(), fields.size() + body.size());

    // A body the envelope only borrows stays with it; the block then holds the body's copy.
    auto pBorrowed = MemOf(body);
    QV_CNetSendeBuffer borrowing(&vQuelle, &vProjekt, &vZiel, 10, pBorrowed.get(), 2, FALSE);
    const CNSMessage whole = NSEnvelopeMessage(borrowing);
    ASSERT_NE(whole.pFields, nullptr);
    EXPECT_EQ(whole.pBody, nullptr);
    EXPECT_EQ(borrowing.m_pData, pBorrowed.get());
    EXPECT_EQ(MemBytes(*whole.pFields), Join({fields, body}));
  }
}

TEST(Blocks, AReceivedBodyTakesTheBlocksMemoryOverAndWritesBackTheSameBytes) {
  for (const std::size_t nBody : {std::size_t{1}, std::size_t{65536}}) {
    SCOPED_TRACE(nBody);
    const Bytes body = Counting(nBody, 9);
    Lay lay;
    lay.newClass("QV_CNetSendeBuffer");
    Text(lay, u"Anlage");
    Text(lay, u"S");
    Text(lay, u"PC1");
    const Bytes bytes = lay.dw(10).b(2).dw(static_cast<DWORD>(nBody)).bytes(body);
    auto pBlock = MemOf(bytes);
    auto pBack = NSReadEnvelope(*pBlock);
    ASSERT_NE(pBack, nullptr);
    ASSERT_NE(pBack->m_pData, nullptr);
    EXPECT_EQ(MemBytes(*pBack->m_pData), body);
    EXPECT_EQ(pBlock->GetLength(), 0u);
    pBlock.reset();  // the body lives on in the memory the block had
    auto pAgain = NSWriteEnvelope(*pBack);
    ASSERT_NE(pAgain, nullptr);
    EXPECT_EQ(MemBytes(*pAgain), bytes);
  }
}

TEST(Blocks, ALinkNoticeIsASystemRecordOfRequestTypeFive) {
  struct Fall {
    DWORD dwError;
    std::u16string sender, name2;
  };
  for (const Fall& fall : {Fall{12000, u"CLIENT1", u""}, Fall{12001, u"CLIENT2", u""}, Fall{12002, u"", u"SERVER"}}) {
    SCOPED_TRACE(fall.dwError);
    auto pFile = NSWriteLinkNotice(1, fall.dwError, CString(fall.sender.c_str()), CString(fall.name2.c_str()));
    ASSERT_NE(pFile, nullptr);
    EXPECT_EQ(MemBytes(*pFile), LinkNoticeBytes(1, fall.dwError, fall.sender, fall.name2));
  }
}

TEST(Blocks, ABlockThatDoesNotReadBackAsOneEnvelopeIsRefused) {
  const Bytes good = ControlBytes(NETMSG_END_BLOCK, 0);
  Bytes trailing = good;
  trailing.push_back(0);
  Bytes lyingBody = good;
  lyingBody[lyingBody.size() - 5] = 0xFF;  // the body's count
  Lay lyingText;
  lyingText.newClass("QV_CNetSendeBuffer").w(8).dw(0x7FFFFFF0u).w(u'A');
  Lay number;
  number.newClass("QV_CNetSendeBuffer").w(3).dw(5);
  Text(number, u"S");
  Text(number, u"S");
  number.dw(0).b(0).dw(0);
  const Bytes otherClass = Lay().newClass("QV_CSystemDaten").dw(0);
  for (const Bytes& bytes : {Bytes{}, Bytes(good.begin(), good.end() - 1), trailing, lyingBody, Bytes(lyingText),
                             Bytes(number), otherClass}) {
    EXPECT_EQ(NSReadEnvelope(*MemOf(bytes)), nullptr);
  }
  EXPECT_NE(NSReadEnvelope(*MemOf(good)), nullptr);
}

// A sink reads a delivered body in place; a copy it keeps is its own; clearing the variant
// leaves the body's bytes, and VariantClear alone is safe too.
TEST(Blocks, ADeliveredBodyIsAByteArrayOverTheBodysBytes) {
  for (std::size_t nSize : {std::size_t{0}, std::size_t{3}, std::size_t{65536}}) {
    SCOPED_TRACE(nSize);
    const Bytes bytes = Counting(nSize, 5);
    auto pBody = MemOf(bytes);
    VARIANT body;
    NSBodyVariant(pBody.get(), body);
    ASSERT_EQ(body.vt, VT_ARRAY | VT_UI1);
    EXPECT_EQ(SafeArrayGetDim(body.parray), 1u);
    LONG lLower = -1, lUpper = -2;
    SafeArrayGetLBound(body.parray, 1, &lLower);
    SafeArrayGetUBound(body.parray, 1, &lUpper);
    EXPECT_EQ(lLower, 0);
    EXPECT_EQ(lUpper, static_cast<LONG>(nSize) - 1);
    VARIANT kept;
    VariantInit(&kept);
    ASSERT_EQ(VariantCopy(&kept, &body), S_OK);
    NSClearBodyVariant(body);
    EXPECT_EQ(body.vt, VT_EMPTY);
    EXPECT_EQ(MemBytes(*pBody), bytes);
    const Bytes other = Counting(nSize, 77);
    pBody->SeekToBegin();
    pBody->Write(other.data(), static_cast<UINT>(nSize));
    void* p = nullptr;
    ASSERT_EQ(SafeArrayAccessData(kept.parray, &p), S_OK);
    EXPECT_EQ(Bytes(static_cast<BYTE*>(p), static_cast<BYTE*>(p) + nSize), bytes);
    SafeArrayUnaccessData(kept.parray);
    EXPECT_EQ(VariantClear(&kept), S_OK);
    NSBodyVariant(pBody.get(), body);
    EXPECT_EQ(VariantClear(&body), S_OK);
  }
}
