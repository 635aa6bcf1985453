// The system data record and the message envelope, laid out by hand and read back.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ArchiveBytes.h"
#include "qvtools/QV_MemFile.h"
#include "qvtools/QV_NetSendeBuffer.h"
#include "qvtools/QV_ObjectFile.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_SystemDaten.h"

using archive_bytes::Lay;

namespace {

// A memory file holding "AB" with its class record, the one object of the record's list.
Lay MemFileAB() {
  // The memory file is the first object in the archive when the record is serialized directly, so
  // its class is written as a new-class tag with the full name and not as a reference to an
  // earlier one.
  Lay lay;
  lay.newClass("QV_CMemFile").dw(2).b('A').b('B');
  return lay;
}

// Must stay in step with RecordBody, which holds the same values as bytes. Nearly all values
// differ from each other, so two swapped fields show up in the comparison.
void FillRecord(QV_CSystemDaten& record) {
  record.m_dwRequestType = 2;
  record.m_dwTimeout = 45000;
  record.m_dwRequestNumber = 7;
  record.m_wReload = 1;
  record.m_dwSubKind = 3;
  record.m_dwParam2 = 0x00010002;
  record.m_strSender = u"PC1";
  record.m_strName2 = u"SRV";
  auto* pFile = new QV_CMemFile;
  pFile->Write("AB", 2);
  record.m_objects.AddTail(pFile);
}

// The fields after the version tag.
Lay RecordBody() {
  // The stored order is not that of the members: timeout, request number and then request type,
  // the second name before the sender. The two words of 1 are the reload flag and the object count
  // of the list.
  Lay lay;
  lay.dw(45000).dw(7).dw(2).s(u"SRV").s(u"PC1").dw(3).dw(0x00010002).w(1).w(1).bytes(MemFileAB());
  return lay;
}

// One way of writing the version tag. With bContext false no context is attached to the archive
// and wVersion has no effect; tag holds the bytes expected before the otherwise unchanged body.
struct VersionCase {
  const char* name;
  bool bContext;
  WORD wVersion;
  Bytes tag;
};

}  // namespace

// The same record is stored and loaded under each version. Only the tag may change: six bytes for
// 6500, four for 5502, and without a context the 6500 form again.
TEST(SystemDaten, TheRecordTravelsWithItsTagSecondNameBeforeSenderAndTheReloadFlagLast) {
  const VersionCase cases[] = {
      {"6500", true, 6500, Lay().dw(6500).w(1)},
      // Older tags hold the sub-version alone.
      {"5502", true, 5502, Lay().dw(1)},
      {"no context", false, 0, Lay().dw(6500).w(1)},
  };
  for (const VersionCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes expected = Lay().bytes(c.tag).bytes(RecordBody());
    QV_CSystemDaten record;
    FillRecord(record);
    const Bytes stored = Stored([&](CArchive& ar) {
      // The archive only gets a pointer to the context, so the context has to live until Serialize
      // returns. Storing and loading must use the same version, since it decides the form of the
      // tag.
      QV_CSerialize context(nullptr, QV_CSerialize::NilUuid, c.wVersion);
      if (c.bContext) ar.m_pDocument = &context;
      record.Serialize(ar);
    });
    EXPECT_EQ(stored, expected);

    QV_CSystemDaten read;
    Loaded(expected, [&](CArchive& ar) {
      QV_CSerialize context(nullptr, QV_CSerialize::NilUuid, c.wVersion);
      if (c.bContext) ar.m_pDocument = &context;
      read.Serialize(ar);
    });
    EXPECT_EQ(read.m_dwRequestType, 2u);
    EXPECT_EQ(read.m_dwTimeout, 45000u);
    EXPECT_EQ(read.m_dwRequestNumber, 7u);
    EXPECT_EQ(read.m_wReload, 1);
    EXPECT_EQ(read.m_dwSubKind, 3u);
    EXPECT_EQ(read.m_dwParam2, 0x00010002u);
    EXPECT_EQ(read.m_strSender, CString(u"PC1"));
    EXPECT_EQ(read.m_strName2, CString(u"SRV"));
    ASSERT_EQ(read.m_objects.GetCount(), 1);
    auto* pFile = dynamic_cast<QV_CMemFile*>(read.m_objects.GetHead());
    ASSERT_NE(pFile, nullptr);
    EXPECT_EQ(FileBytes(*pFile), (Bytes{'A', 'B'}));
  }
}

// The default constructor makes a record to load into, with a timeout of 30000. The one with type
// and timeout also fills in the sender.
TEST(SystemDaten, ARecordForSendingCarriesThisHostAndDefaultsForLoading) {
  const QV_CSystemDaten loading;
  EXPECT_EQ(loading.m_dwRequestType, 0u);
  EXPECT_EQ(loading.m_dwTimeout, 30000u);
  const QV_CSystemDaten sending(1, 12000);
  EXPECT_EQ(sending.m_dwRequestType, 1u);
  EXPECT_EQ(sending.m_dwTimeout, 12000u);
  // The sender depends on the machine that runs the test, so it can only be checked for not being
  // empty.
  EXPECT_FALSE(sending.m_strSender.IsEmpty());
  EXPECT_TRUE(sending.m_strName2.IsEmpty());
  // The OR is zero only if all four fields are zero.
  EXPECT_EQ(sending.m_dwRequestNumber | sending.m_wReload | sending.m_dwSubKind | sending.m_dwParam2, 0u);
}

// Cuts the record at each possible length from 0 to one byte short of complete, so the end of the
// stream falls inside the tag, numbers, strings, list count and class record in turn. No cut may
// pass as a shorter valid record.
TEST(SystemDaten, EveryCutOfTheRecordRaisesTheArchiveException) {
  const Bytes full = Lay().dw(6500).w(1).bytes(RecordBody());
  for (std::size_t n = 0; n < full.size(); ++n) {
    SCOPED_TRACE(n);
    QV_CSystemDaten read;
    ExpectArchiveException([&] { Loaded(Bytes(full.begin(), full.begin() + n), [&](CArchive& ar) { read.Serialize(ar); }); });
  }
}

namespace {

// A string variant: type 8, byte length, the UTF-16 units.
Lay Text(const std::u16string& text) {
  // The length counts bytes, not characters, and no terminator is stored: "PC1" gives 8, 6 and
  // three units, 12 bytes in all. An empty text still takes six bytes.
  Lay lay;
  lay.w(8).dw(static_cast<DWORD>(text.size() * 2));
  for (char16_t c : text) lay.w(static_cast<WORD>(c));
  return lay;
}

// 24 bytes long: three words and the 18-character name. A test below skips exactly this number to
// reach the fields.
Lay EnvelopeTag() { return Lay().newClass("QV_CNetSendeBuffer"); }

}  // namespace

// The constructor takes source, project, destination, but the stream holds project, destination,
// source. The body follows as a DWORD length and the raw bytes, without a class record of its own.
TEST(NetSendeBuffer, TheEnvelopeWritesProjectDestinationSourceModulePriorityAndBody) {
  QV_CVariant quelle(u"PC1"), projekt(u"Demo"), ziel(u"S");
  auto* pData = new QV_CMemFile;
  pData->Write("xyz", 3);
  QV_CNetSendeBuffer envelope(&quelle, &projekt, &ziel, 10, pData, 2);
  const Bytes expected =
      EnvelopeTag().bytes(Text(u"Demo")).bytes(Text(u"S")).bytes(Text(u"PC1")).dw(10).b(2).dw(3).b('x').b('y').b('z');
  EXPECT_EQ(Stored([&](CArchive& ar) { ar.WriteObject(&envelope); }), expected);

  Loaded(expected, [&](CArchive& ar) {
    // ReadOwnedObject leaves the object to the caller, so the unique_ptr frees it.
    std::unique_ptr<CObject> pObject(ar.ReadOwnedObject(RUNTIME_CLASS(QV_CNetSendeBuffer)));
    auto* pRead = dynamic_cast<QV_CNetSendeBuffer*>(pObject.get());
    ASSERT_NE(pRead, nullptr);
    EXPECT_EQ(CString(pRead->m_vProjekt.bstrVal), CString(u"Demo"));
    EXPECT_EQ(CString(pRead->m_vZiel.bstrVal), CString(u"S"));
    EXPECT_EQ(CString(pRead->m_vQuelle.bstrVal), CString(u"PC1"));
    EXPECT_EQ(pRead->m_dwModulTyp, 10u);
    EXPECT_EQ(pRead->m_byPrio, 2);
    ASSERT_NE(pRead->m_pData, nullptr);
    EXPECT_EQ(FileBytes(*pRead->m_pData), (Bytes{'x', 'y', 'z'}));
  });
}

// A received envelope in a memory file: the ordinary reader copies the body and leaves the
// file as it was; the reader that is given the file takes the file's memory over for the body.
TEST(NetSendeBuffer, AReceivedEnvelopeTakesItsFileOverOnlyFromTheReaderThatIsGivenIt) {
  QV_CSerialize context(nullptr, QV_CSerialize::NilUuid, 6500);
  // Each size goes through both readers, so a difference between the copied and the taken body
  // cannot hide behind the size.
  for (const size_t nBody : {size_t{3}, size_t{65536}}) {
    for (const bool bTake : {false, true}) {
      SCOPED_TRACE(testing::Message() << nBody << (bTake ? " taken" : " copied"));
      Bytes body(nBody);
      // The values wrap at 256, index 37 giving 259 - 256 = 3, so a body that starts at the wrong
      // offset does not match.
      for (size_t i = 0; i < nBody; ++i) body[i] = static_cast<BYTE>(i * 7);
      const Bytes bytes = EnvelopeTag()
                              .bytes(Text(u"Demo"))
                              .bytes(Text(u"S"))
                              .bytes(Text(u"PC1"))
                              .dw(10)
                              .b(2)
                              .dw(static_cast<DWORD>(nBody))
                              .bytes(body);
      QV_CMemFile block;
      block.Write(bytes.data(), static_cast<UINT>(bytes.size()));
      block.SeekToBegin();
      const CRuntimeClass* pClass = RUNTIME_CLASS(QV_CNetSendeBuffer);
      std::unique_ptr<CObject> pObject(bTake ? c_funktionTakeReceivedInObject(&block, &context, pClass)
                                             : c_funktionSerializeReceivedInObject(&block, &context, pClass));
      auto* pRead = dynamic_cast<QV_CNetSendeBuffer*>(pObject.get());
      ASSERT_NE(pRead, nullptr);
      EXPECT_EQ(CString(pRead->m_vQuelle.bstrVal), CString(u"PC1"));
      EXPECT_EQ(pRead->m_dwModulTyp, 10u);
      ASSERT_NE(pRead->m_pData, nullptr);
      // In the block the body begins at offset 67: 24 bytes of tag, 34 of texts and 9 of module,
      // priority and length. The taken body must hide these bytes, showing only its own contents
      // and a position of 0.
      EXPECT_EQ(FileBytes(*pRead->m_pData), body);
      EXPECT_EQ(pRead->m_pData->GetPosition(), 0u);
      // After a take-over the block is empty and rewound. After a copy it still holds all its
      // bytes and stands at their end.
      EXPECT_EQ(FileBytes(block), bTake ? Bytes{} : bytes);
      EXPECT_EQ(block.GetPosition(), bTake ? 0u : bytes.size());
      // What the envelope holds writes back to the same bytes.
      EXPECT_EQ(Stored([&](CArchive& ar) { ar.WriteObject(pRead); }), bytes);
    }
  }
}

// An envelope that takes another over writes the other's bytes, drops what it held itself,
// and leaves the other as an envelope without fields and body.
TEST(NetSendeBuffer, AnEnvelopeTakenOverWritesTheSameBytesAndLeavesTheOtherEmpty) {
  QV_CVariant quelle(u"PC1"), projekt(u"Demo"), ziel(u"S"), old(u"old");
  auto* pData = new QV_CMemFile;
  pData->Write("xyz", 3);
  QV_CNetSendeBuffer source(&quelle, &projekt, &ziel, 10, pData, 2);
  // The target starts with other texts, module, priority and a body of its own, so anything that
  // TakeOver failed to replace would appear in the stored bytes.
  QV_CNetSendeBuffer target(&old, &old, &old, 7, new QV_CMemFile, 1);
  target.TakeOver(source);
  const Bytes expected =
      EnvelopeTag().bytes(Text(u"Demo")).bytes(Text(u"S")).bytes(Text(u"PC1")).dw(10).b(2).dw(3).b('x').b('y').b('z');
  EXPECT_EQ(Stored([&](CArchive& ar) { ar.WriteObject(&target); }), expected);
  // The body is moved as a pointer, not copied, and the source must let go of it so that the two
  // envelopes never share it.
  EXPECT_EQ(target.m_pData, pData);
  EXPECT_EQ(source.m_pData, nullptr);
  // Module 10 and priority 2 stay in the source; only the three texts and the body are gone.
  // Serialize is called directly, so there is no class tag here.
  const Bytes emptied = Lay().w(0).w(0).w(0).dw(10).b(2).dw(0);
  EXPECT_EQ(Stored([&](CArchive& ar) { source.Serialize(ar); }), emptied);
}

// A missing text and an empty one stay distinct: null writes the type word 0 alone, two bytes,
// while an empty string writes type 8 and a length of 0, six bytes.
TEST(NetSendeBuffer, UnsetVariantsAreAWordZeroAndMissingDataADwordZero) {
  QV_CVariant empty(u"");
  struct Case {
    const char* name;
    const VARIANT* pText;
    Bytes variant;
  } cases[] = {{"never set", nullptr, Lay().w(0)}, {"empty text", &empty, Text(u"")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QV_CNetSendeBuffer envelope(c.pText, c.pText, c.pText, NETMSG_LINK_NOTICE, nullptr, 0);
    const Bytes expected =
        EnvelopeTag().bytes(c.variant).bytes(c.variant).bytes(c.variant).dw(NETMSG_LINK_NOTICE).b(0).dw(0);
    EXPECT_EQ(Stored([&](CArchive& ar) { ar.WriteObject(&envelope); }), expected);
    QV_CNetSendeBuffer read;
    // Serialize reads the fields alone, so the 24 bytes of the class tag are skipped.
    Loaded(Bytes(expected.begin() + 24, expected.end()), [&](CArchive& ar) { read.Serialize(ar); });
    // Missing data does not come back as null: the reader creates an empty body and marks it as
    // owned by the envelope.
    ASSERT_NE(read.m_pData, nullptr);
    EXPECT_EQ(read.m_pData->GetLength(), 0u);
    EXPECT_TRUE(read.m_bOwnsData);
  }
}

TEST(NetSendeBuffer, AnInitBlockReadsBackTheSameTwentyBytes) {
  // One DWORD, four WORDs and two DWORDs make 4 + 8 + 8 = 20 bytes. The envelope treats them as
  // plain contents and must return them unchanged.
  const Bytes init = Lay().dw(0xFFFFFFF1).w(0).w(1).w(1).w(0).dw(30000).dw(30000);
  auto* pData = new QV_CMemFile;
  pData->Write(init.data(), static_cast<UINT>(init.size()));
  QV_CNetSendeBuffer envelope(nullptr, nullptr, nullptr, NETMSG_INIT_BLOCK, pData, 1);
  const Bytes stored = Stored([&](CArchive& ar) { envelope.Serialize(ar); });
  QV_CNetSendeBuffer read;
  Loaded(stored, [&](CArchive& ar) { read.Serialize(ar); });
  EXPECT_EQ(read.m_dwModulTyp, NETMSG_INIT_BLOCK);
  ASSERT_NE(read.m_pData, nullptr);
  EXPECT_EQ(FileBytes(*read.m_pData), init);
}

// All fields before the length are valid; only the length of 1000 with a single byte behind it is
// wrong. Loading must raise the archive exception instead of giving a short body.
TEST(NetSendeBuffer, ABodyLongerThanTheStreamIsRefused) {
  const Bytes bytes = Lay().w(0).w(0).w(0).dw(5).b(0).dw(1000).b(1);
  QV_CNetSendeBuffer read;
  ExpectArchiveException([&] { Loaded(bytes, [&](CArchive& ar) { read.Serialize(ar); }); });
}
