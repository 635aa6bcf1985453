/*
 * Pins the stored byte form of the log commands and of the parameter and client objects they
 * carry. One table pairs makers of commands with bytes laid out by hand, and two tests walk it:
 * one stores, reads back and copies each entry, the other cuts each stored message at every length
 * and expects an end-of-file exception. Storing and loading go through helpers that hand an
 * archive to a lambda. Further tests announce counts far beyond the data, check text and directory
 * handling, and look classes up by name.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "DiagBytes.h"
#include "diagclient/LogCmd.h"

namespace {

// 32 mask bytes: 0xFF for module 0, 1 for module 31, else 0.
Bytes SomeMasks() {
  Bytes masks(32, 0);
  masks[0] = 0xFF;
  masks[31] = 1;
  return masks;
}

// Has to match SomeMasks byte for byte: the CLogCliParam row and the CCliParam test set this
// object against those bytes, so the two change together.
CCliParam SomeParam() {
  CCliParam param;
  param.SetModulLevel(0, 0xFF);
  param.SetModulLevel(31, 1);
  return param;
}

// The sink id packs two numbers: 2 in the high half and 3 in the low half, which is stored first.
// The caller owns the record.
CLogRec* SmallRecord() {
  auto* pRec = new CLogRec(0x7F000001, 0x0000000200000003ull, 6, LOG_ALL);
  pRec->SetThreadID(4);
  pRec->SetDatum(FILETIME{5, 6});
  return pRec;
}

// The head takes 33 bytes and ends with level 0xFF before module 6, the reverse of the
// constructor's order. Four bytes of the field block follow, then the 0xFFFF tag that introduces a
// class by name. The CLogDaten row relies on this split at byte 37.
const Bytes kSmallRecord = Bytes{1, 0, 1, 'L', 0, 0, 0, 1, 0, 0, 0x7F, 3, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0,
                                 5, 0, 0, 0, 6, 0, 0, 0, 0xFF, 6} +
                           Bytes{1, 0, 1, 1, 0xFF, 0xFF, 0, 0, 9, 0} + Name("CLogField") + Bytes{0, 0};

// Each call of make returns a new command that the caller has to delete.
struct CmdCase {
  const char* name;
  std::function<CLogCmd*()> make;
  Bytes bytes;  // the derived class's schema word, fields and the base's schema word
};

// The rows copy kSmallRecord, so that constant must stay above the table: globals of one source
// file are initialised in the order of their definition. The makers run only when a test walks the
// table.
const CmdCase kCmdCases[] = {
    {"CLogCliConnect", [] { return new CLogCliConnect(u"ab", 0x11223344, 5); },
     kSchemaWord + W("ab") + Dw(0x11223344) + Dw(5) + kSchemaWord},
    {"CLogCliEnd", [] { return new CLogCliEnd(0x11223344, 5); },  // the sink id comes first
     kSchemaWord + Dw(5) + Dw(0x11223344) + kSchemaWord},
    {"CLogOnlinelog", [] { return new CLogOnlinelog(true, 5, 0x1234); },
     kSchemaWord + Bytes{1} + Dw(5) + Dw(0x1234) + kSchemaWord},
    {"CLogNewOnlineData without record",
     [] {
       // m_pRec stays null here, which is stored as a DWORD 0 in the record's place; the next row
       // has DWORD 1 followed by the record.
       auto* p = new CLogNewOnlineData;
       p->m_dwSinkID = 9;
       return p;
     },
     kSchemaWord + Dw(0) + Dw(9) + kSchemaWord},
    {"CLogNewOnlineData with record",
     [] {
       auto* p = new CLogNewOnlineData;
       p->m_pRec = SmallRecord();
       p->m_dwSinkID = 9;
       return p;
     },
     kSchemaWord + Dw(1) + kSmallRecord + Dw(9) + kSchemaWord},
    {"CLogDaten",
     [] {
       auto* p = new CLogDaten;
       // Both records have the same content but not the same bytes. The first names CLogField in
       // full, the second refers to it as 0x8002, stored 02 80, so only the first 37 bytes of
       // kSmallRecord can be reused for it.
       p->m_listRecs.AddTail(SmallRecord());
       p->m_listRecs.AddTail(SmallRecord());
       return p;
     },
     // list block: version, owner, class flag, the new class CLogRec, count 2, per record a same-class byte
     kSchemaWord + Bytes{1, 0, 1, 1, 0xFF, 0xFF, 0, 0, 7, 0} + Name("CLogRec") + Bytes{2, 0, 1} + kSmallRecord +
         Bytes{1} +
         // the second record's field block names CLogField by its class index (CLogRec 1, CLogField 2)
         Bytes(kSmallRecord.begin(), kSmallRecord.begin() + 37) + Bytes{0x02, 0x80, 0, 0} + kSchemaWord},
    {"CLogCliParam",
     [] {
       auto* p = new CLogCliParam;
       // m_strText2 is left empty and is stored ahead of m_strText1, hence the empty string before
       // "A" in the bytes. The two flags after it are m_bGet 1 and m_bAnswer 0, and the 256 near
       // the end is the default record limit of CCliParam.
       p->m_strText1 = u"A";
       p->m_param = SomeParam();
       p->m_bGet = true;
       p->m_dwTargetSinkID = 7;
       p->m_dwRequesterSinkID = 3;
       return p;
     },
     kSchemaWord + W("") + W("A") + Bytes{1, 0} + Dw(3) + Dw(7) + kSchemaWord + SomeMasks() + Dw(256) + kSchemaWord},
    {"CLogGetCliList",
     [] {
       auto* p = new CLogGetCliList;
       p->m_dwRequesterSinkID = 3;
       // The last argument, 0x20, is the sink id and is stored before 0x10, the argument in front
       // of it.
       p->m_arrClients.Add(new CCliInfo(u"c", u"n", 0x10, 0x20));
       return p;
     },
     kSchemaWord + Dw(3) + Bytes{1, 0, 1, 1, 0xFF, 0xFF, 0, 0, 8, 0} + Name("CCliInfo") + Bytes{1, 0, 1} +
         kSchemaWord + W("c") + W("n") + Dw(0x20) + Dw(0x10) + kSchemaWord},
    {"CLogModulNames",
     [] {
       auto* p = new CLogModulNames;
       p->m_bAnswer = true;
       p->m_strText1 = u"x";
       p->m_strText2 = u"y";
       p->m_dwRequesterSinkID = 3;
       p->m_dwTargetSinkID = 7;
       p->m_arrNames.Add(CString(u"General"));
       // An empty name keeps its place: the count is 2 and an empty string follows "General".
       p->m_arrNames.Add(CString());
       return p;
     },
     kSchemaWord + Bytes{1} + W("x") + W("y") + Dw(3) + Dw(7) + Bytes{2, 0} + W("General") + W("") + kSchemaWord},
    {"CLogGetFileInfo",
     [] {
       auto* p = new CLogGetFileInfo;
       p->m_bSuccess = true;
       p->m_dwRequesterSinkID = 3;
       // This list has a plainer form than the client array above: no version, owner or class flag
       // bytes, just the count 1 and then the element with its own class reference.
       p->m_listFiles.AddTail(new CCliInfo(u"f", u"", 0, 0));
       return p;
     },
     kSchemaWord + Bytes{1} + Dw(3) + Bytes{1, 0, 0xFF, 0xFF, 0, 0, 8, 0} + Name("CCliInfo") + kSchemaWord + W("f") +
         W("") + Dw(0) + Dw(0) + kSchemaWord},
    {"CLogSrvParam",
     [] {
       auto* p = new CLogSrvParam;
       p->m_bGet = true;
       p->m_dwRequesterSinkID = 3;
       // The trailing backslash is dropped, so the bytes hold "L". The numbers behind it are the
       // defaults of CSrvParam.
       p->m_param.SetLogDir(u"L\\");
       return p;
     },
     kSchemaWord + Bytes{1} + Dw(3) + kSchemaWord + W("L") + Dw(1024) + Dw(1024) + Dw(5) + Dw(1209600) + Dw(0) +
         Dw(2000) + Dw(10240) + Dw(0x500000) + Dw(60) + Bytes(32, 1) + kSchemaWord},
};

}  // namespace

// Three routes must give the same bytes: the command as made, one read from the hand-laid bytes,
// and an assigned copy. A member forgotten in loading or in Assign shows up only if its row gives
// it a value other than the default.
TEST(LogCommand, EveryCommandStoresByteExactAndReadsBack) {
  for (const CmdCase& c : kCmdCases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<CLogCmd> pCmd(c.make());
    EXPECT_EQ(Stored([&](CArchive& ar) { pCmd->Serialize(ar); }), c.bytes);

    // Read from the hand-laid bytes into a fresh command of the class, then stored again.
    std::unique_ptr<CObject> pRead(pCmd->GetRuntimeClass()->CreateObject());
    Loaded(c.bytes, [&](CArchive& ar) { pRead->Serialize(ar); });
    EXPECT_EQ(Stored([&](CArchive& ar) { pRead->Serialize(ar); }), c.bytes);

    // A copy stores the same.
    std::unique_ptr<CLogCmd> pCopy(static_cast<CLogCmd*>(pCmd->GetRuntimeClass()->CreateObject()));
    pCopy->Assign(pCmd.get());
    EXPECT_EQ(Stored([&](CArchive& ar) { pCopy->Serialize(ar); }), c.bytes);
  }
}

TEST(LogCommand, TravelsWithItsClassReference) {
  CLogCliEnd end(0x11223344, 5);
  const Bytes message = Bytes{0xFF, 0xFF, 0, 0, 10, 0} + Name("CLogCliEnd") + kSchemaWord + Dw(5) + Dw(0x11223344) +
                        kSchemaWord;
  // The cast selects the archive's operator for object pointers, which writes the class reference
  // ahead of the fields. Calling Serialize directly would write the fields alone.
  EXPECT_EQ(Stored([&](CArchive& ar) { ar << static_cast<const CObject*>(&end); }), message);
  Loaded(message, [&](CArchive& ar) {
    // The reader asks for the base class and gets an object of the class named in the stream.
    std::unique_ptr<CObject> pRead(ar.ReadObject(RUNTIME_CLASS(CLogCmd)));
    const auto* pEnd = DYNAMIC_DOWNCAST(CLogCliEnd, pRead.get());
    ASSERT_NE(pEnd, nullptr);
    EXPECT_EQ(pEnd->m_dwSinkID, 5u);
    EXPECT_EQ(pEnd->m_dwProcID, 0x11223344u);
  });
}

TEST(LogCommand, EveryPrefixOfEveryCommandIsADamagedStream) {
  for (const CmdCase& c : kCmdCases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<CLogCmd> pCmd(c.make());
    const Bytes message = Stored([&](CArchive& ar) { ar << static_cast<const CObject*>(pCmd.get()); });
    // The full length is left out, since the whole message reads without an exception.
    for (std::size_t n = 0; n < message.size(); ++n) {
      Loaded(Bytes(message.begin(), message.begin() + static_cast<std::ptrdiff_t>(n)), [&](CArchive& ar) {
        try {
          std::unique_ptr<CObject> pRead(ar.ReadObject(RUNTIME_CLASS(CLogCmd)));
          ADD_FAILURE() << "prefix of " << n << " bytes was read";
        } catch (CArchiveException* e) {
          EXPECT_EQ(e->m_cause, CArchiveException::endOfFile) << n;
          // The exception is thrown as a pointer, so the handler that ends it has to release it.
          e->Delete();
        }
      });
    }
  }
}

// A count of 0xFFFF is the archive's escape for a larger one, held in the DWORD behind it. These
// streams announce 0x7FFFFFFF or 0x40000000 elements and then end, so loading must throw. Which
// cause it gives is left open here.
TEST(LogCommand, CountsBeyondWhatArrivedAreRefused) {
  const struct {
    const char* name;
    CRuntimeClass* pClass;
    Bytes bytes;
  } cases[] = {
      {"names", RUNTIME_CLASS(CLogModulNames),
       kSchemaWord + Bytes{1} + W("") + W("") + Dw(0) + Dw(0) + Bytes{0xFF, 0xFF} + Dw(0x7FFFFFFF)},
      {"clients", RUNTIME_CLASS(CLogGetCliList),
       kSchemaWord + Dw(0) + Bytes{1, 0, 1, 0, 0xFF, 0xFF} + Dw(0x40000000)},
      {"records", RUNTIME_CLASS(CLogDaten), kSchemaWord + Bytes{1, 0, 1, 0, 0xFF, 0xFF} + Dw(0x40000000)},
      {"files", RUNTIME_CLASS(CLogGetFileInfo), kSchemaWord + Bytes{0} + Dw(0) + Bytes{0xFF, 0xFF} + Dw(0x40000000)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<CObject> pCmd(c.pClass->CreateObject());
    Loaded(c.bytes, [&](CArchive& ar) {
      try {
        pCmd->Serialize(ar);
        ADD_FAILURE() << "not refused";
      } catch (CArchiveException* e) {
        e->Delete();
      }
    });
  }
}

TEST(LogParam, CliParamAndCliInfoForms) {
  CCliParam param = SomeParam();
  EXPECT_EQ(Stored([&](CArchive& ar) { param.Serialize(ar); }), kSchemaWord + SomeMasks() + Dw(256));
  CCliParam read;
  // 77 differs from the default 256, so the value checked below must have come from the stream.
  Loaded(kSchemaWord + SomeMasks() + Dw(77), [&](CArchive& ar) { read.Serialize(ar); });
  EXPECT_EQ(read.GetModulLevel(0), 0xFF);
  EXPECT_EQ(read.GetModulLevel(31), 1);
  EXPECT_EQ(read.GetMaxBufferedRecs(), 77u);
  EXPECT_TRUE(read.IsAnyModulActive());
  EXPECT_FALSE(CCliParam().IsAnyModulActive());

  CString clean;
  // An opening bracket becomes ~{~ and a closing one ~}~.
  CCliParam::MakeCleanSection(u"a[b]c", clean);
  EXPECT_TRUE(clean == CString(u"a~{~b~}~c"));
}

TEST(LogParam, SrvParamDefaultsAndDirectory) {
  CSrvParam param;
  EXPECT_EQ(param.m_dwLogLifeTime, 1209600u);
  EXPECT_EQ(param.m_dwMaxLogFileSize, 0x500000u);
  EXPECT_EQ(param.m_byModulLevel[17], 1);
  param.SetLogDir(u"\\log\\dir\\");
  CString dir;
  param.GetLogDir(dir);
  EXPECT_TRUE(dir == CString(u"\\log\\dir"));
  char16_t buffer[5];
  // The return value is the full length, 8 characters, although the buffer has room for just 4 and
  // the terminator.
  EXPECT_EQ(param.GetLogDir(buffer, 5), 8);
  EXPECT_TRUE(CString(buffer) == CString(u"\\log"));
  CSrvParam copy(param);
  copy.GetLogDir(dir);
  EXPECT_TRUE(dir == CString(u"\\log\\dir"));
  // A copy takes the values but has a lock of its own.
  EXPECT_NE(static_cast<CCriticalSection*>(copy), static_cast<CCriticalSection*>(param));
}

TEST(LogCommand, ClassesAreKnownByName) {
  for (const char* name : {"CLogCmd", "CLogCliConnect", "CLogCliEnd", "CLogDaten", "CLogOnlinelog",
                           "CLogNewOnlineData", "CLogCliParam", "CLogGetCliList", "CLogModulNames",
                           "CLogGetFileInfo", "CLogGetFile", "CLogSrvParam", "CCliParam", "CSrvParam", "CCliInfo"}) {
    CRuntimeClass* pClass = CRuntimeClass::FromName(name);
    ASSERT_NE(pClass, nullptr) << name;
    // The class schema is the 0, 0 after the 0xFFFF tag in the hand-laid bytes; another value here
    // would change the stored form.
    EXPECT_EQ(pClass->m_wSchema, 0u) << name;
  }
  // Each call registers once more and lists every serialisable class, creatable by its name.
  std::unique_ptr<CLogExtRegistration> pFirst(InitLogExtDLL());
  std::unique_ptr<CLogExtRegistration> pSecond(InitLogExtDLL());
  ASSERT_NE(pFirst, nullptr);
  EXPECT_NE(pFirst, pSecond);
  // A class added to the registration makes this fail until the number is raised. The loop below
  // then checks that its name leads back to the same class object.
  ASSERT_EQ(pFirst->nClasses, 19);
  for (int i = 0; i < pFirst->nClasses; ++i) {
    const CRuntimeClass* pClass = pFirst->pClasses[i];
    EXPECT_EQ(CRuntimeClass::FromName(pClass->m_lpszClassName), pClass);
    std::unique_ptr<CObject> pObject(pClass->CreateObject());
    EXPECT_NE(pObject, nullptr) << pClass->m_lpszClassName;
  }
}
