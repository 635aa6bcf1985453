// Object files and object copies: both byte forms, consecutive records, failures, and the
// compile-error record with its info object.
#include <gtest/gtest.h>

#include <memory>

#include "ArchiveBytes.h"
#include "qvtools/CompileError.h"
#include "qvtools/QV_ObjectFile.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/TA.h"

// An object whose record is empty.
class ObjectFileTestSilent : public CObject {
  // Gives the class a runtime class that can be found by name, which the class-tagged form needs
  // to create the object on reading.
  DECLARE_SERIAL(ObjectFileTestSilent)

 public:
  // Neither writes nor reads a byte, so in the direct form the record has length zero.
  void Serialize(CArchive&) override {}
};
IMPLEMENT_SERIAL(ObjectFileTestSilent, CObject, 0)

namespace {

// The tagged form takes 10 bytes: new-class mark, schema, name length, "TA" and the status word.
// The direct form adds the two status bytes alone, giving 12. A null object is refused and leaves
// the file unchanged.
TEST(ObjectFile, ClassTaggedAndDirectForms) {
  TA answer(QV_TA_NOT_SUPPORTED);
  CMemFile file;
  EXPECT_TRUE(c_funktionSerializeObjectInFile(&file, &answer, nullptr));
  EXPECT_EQ(FileBytes(file), (Bytes{0xFF, 0xFF, 0x00, 0x00, 0x02, 0x00, 'T', 'A', 0x01, 0x00}));
  EXPECT_TRUE(c_funktionSerializeObjectInFileDirekt(&file, &answer, nullptr));
  EXPECT_EQ(file.GetLength(), 12u);  // the direct form is the record alone, after the first
  EXPECT_FALSE(c_funktionSerializeObjectInFileDirekt(&file, nullptr, nullptr));
  EXPECT_EQ(file.GetLength(), 12u);

  // Both records are read back in the order they were written. The first read must stop at byte 10
  // and not at the end of what an archive may have buffered, or the direct read would miss its
  // record.
  file.SeekToBegin();
  const std::unique_ptr<CObject> pRead(c_funktionSerializeFileInObject(&file, nullptr));
  ASSERT_NE(pRead, nullptr);
  // The exact class is asserted first, because the static_cast on the next line does not check it.
  ASSERT_EQ(pRead->GetRuntimeClass(), RUNTIME_CLASS(TA));
  EXPECT_EQ(static_cast<TA*>(pRead.get())->GetStatus(), QV_TA_NOT_SUPPORTED);
  TA direct;
  EXPECT_TRUE(c_funktionSerializeFileInObjectDirekt(&file, &direct, nullptr));
  EXPECT_EQ(direct.GetStatus(), QV_TA_NOT_SUPPORTED);
  EXPECT_EQ(file.GetPosition(), 12u);
  EXPECT_FALSE(c_funktionSerializeFileInObjectDirekt(&file, nullptr, nullptr));
}

// An empty file fails in both forms. The third case is a well-formed class tag whose name, "ZZZ",
// belongs to no registered class.
TEST(ObjectFile, FailuresGiveNullOrFalse) {
  CMemFile empty;
  EXPECT_EQ(c_funktionSerializeFileInObject(&empty, nullptr), nullptr);
  TA target;
  EXPECT_FALSE(c_funktionSerializeFileInObjectDirekt(&empty, &target, nullptr));
  const Bytes unknown = {0xFF, 0xFF, 0x00, 0x00, 0x03, 0x00, 'Z', 'Z', 'Z'};
  // The memory file works on the array in place, so the array has to outlive it; the const_cast is
  // acceptable because the file is only read.
  CMemFile file(const_cast<BYTE*>(unknown.data()), static_cast<UINT>(unknown.size()));
  EXPECT_EQ(c_funktionSerializeFileInObject(&file, nullptr), nullptr);
}

// c_funktionKopiereObject creates a new object that the caller must free, while the direct variant
// fills an existing target and answers FALSE for a null source.
TEST(ObjectFile, Copies) {
  TA answer(QV_TA_OK);
  const std::unique_ptr<CObject> pCopy(c_funktionKopiereObject(&answer, nullptr));
  ASSERT_NE(pCopy, nullptr);
  EXPECT_NE(pCopy.get(), &answer);
  EXPECT_EQ(static_cast<TA*>(pCopy.get())->GetStatus(), QV_TA_OK);
  TA target;
  EXPECT_TRUE(c_funktionKopiereObjectDirekt(&answer, &target, nullptr));
  EXPECT_EQ(target.GetStatus(), QV_TA_OK);
  EXPECT_FALSE(c_funktionKopiereObjectDirekt(nullptr, &target, nullptr));

  ObjectFileTestSilent silent;
  const std::unique_ptr<CObject> pSilent(c_funktionKopiereObject(&silent, nullptr));
  EXPECT_NE(pSilent, nullptr);  // the class record alone is not empty
  ObjectFileTestSilent silentTarget;
  // Without a class record an empty object leaves nothing to copy, and the direct copy reports
  // that as failure.
  EXPECT_FALSE(c_funktionKopiereObjectDirekt(&silent, &silentTarget, nullptr));
}

// Category and error are narrowed when stored: 300 becomes the byte 0x2C, 300 - 256 = 44, and
// 70000 the word 0x1170, 70000 - 65536 = 4464. The leading words are 6500 (0x1964) and 1; the
// final zero word stands for no info object.
TEST(CompileError, RecordLaidOutByHand) {
  CCompileError error(static_cast<CCompileError::Category>(300), static_cast<CCompileError::CompErrors>(70000),
                      CString(u"ab"));
  const Bytes expected = {0x64, 0x19, 0x01, 0x00, 0x70, 0x11, 0xFF, 0xFE, 0xFF, 0x02, 'a', 0, 'b', 0, 0x2C, 0x00, 0x00};
  EXPECT_EQ(Stored([&](CArchive& ar) { error.Serialize(ar); }), expected);
  CCompileError back;
  Loaded(expected, [&](CArchive& ar) { back.Serialize(ar); });
  EXPECT_EQ(back.GetError(), 4464u);
  EXPECT_EQ(back.GetKategorie(), 44u);
  EXPECT_EQ(back.GetErrTxt(), CString(u"ab"));
  EXPECT_EQ(back.GetInfo(), nullptr);
}

TEST(CompileError, InfoObjectsAndAssign) {
  CCompileError error;
  error.DefMsg(static_cast<CCompileError::Category>(3), static_cast<CCompileError::CompErrors>(1),
               _T("Basic type: %u has no name."), 7u);
  EXPECT_EQ(error.GetErrTxt(), CString(u"Basic type: 7 has no name."));
  // SetInfo does not pass ownership: the unique_ptr still frees the info object, and it must live
  // as long as error uses it.
  const std::unique_ptr<TA> pInfo(new TA(QV_TA_OK));
  error.SetInfo(pInfo.get());

  const Bytes stored = Stored([&](CArchive& ar) { error.Serialize(ar); });
  CCompileError back;
  Loaded(stored, [&](CArchive& ar) { back.Serialize(ar); });
  // Loading creates an info object that the record does not free, so the test takes it over. A
  // copied record, in contrast, deletes its own.
  const std::unique_ptr<CObject> pReadInfo(back.GetInfo());  // the reader frees what it set
  ASSERT_NE(pReadInfo, nullptr);
  EXPECT_EQ(pReadInfo->GetRuntimeClass(), RUNTIME_CLASS(TA));

  CCompileError copy(error);  // its own copy of the info object
  ASSERT_NE(copy.GetInfo(), nullptr);
  EXPECT_NE(copy.GetInfo(), pInfo.get());
  EXPECT_EQ(copy.GetErrTxt(), error.GetErrTxt());
  copy = CCompileError();  // a source without info: the copy's own info is deleted
  EXPECT_EQ(copy.GetInfo(), nullptr);
  const CCompileError& alias = error;
  // Assigning a record to itself must not delete or replace its info object, so the pointer stays
  // the same.
  error = alias;
  EXPECT_EQ(error.GetInfo(), pInfo.get());
}

}  // namespace
