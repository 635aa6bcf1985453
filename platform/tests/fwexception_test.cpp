// The framework's exceptions: kinds, messages, the OS error mapping and the TRY/CATCH macros.
#include <gtest/gtest.h>

#include <string>

#include "platform/framework_core.h"

namespace {

// An exception that counts its instances, to see who deletes it.
class CountedException : public CException {
 public:
  CountedException() { ++live; }
  // Runs also when the object is deleted through a CException pointer, so live falls whoever does
  // the deleting.
  ~CountedException() override { --live; }
  static int live;
};
// Shared by the macro tests below. Each expects 1 while it holds an exception, so each must bring
// the count back to 0.
int CountedException::live = 0;

TEST(FwException, ThrowFunctionsThrowHeapPointersOfTheirClass) {
  struct Case {
    // Lambdas without captures convert to plain function pointers, so each row can fix its own
    // arguments.
    void (*thrower)();
    CRuntimeClass* cls;
  } cases[] = {
      {[] { AfxThrowArchiveException(CArchiveException::badClass); }, RUNTIME_CLASS(CArchiveException)},
      {[] { AfxThrowFileException(CFileException::diskFull, ERROR_DISK_FULL); }, RUNTIME_CLASS(CFileException)},
      {[] { AfxThrowNotSupportedException(); }, RUNTIME_CLASS(CNotSupportedException)},
      {[] { AfxThrowInvalidArgException(); }, RUNTIME_CLASS(CInvalidArgException)},
      {[] { AfxThrowUserException(); }, RUNTIME_CLASS(CUserException)},
      {[] { AfxThrowOleException(E_NOINTERFACE); }, RUNTIME_CLASS(COleException)},
      {[] { AfxThrowMemoryException(); }, RUNTIME_CLASS(CMemoryException)},
  };
  for (const Case& c : cases) {
    try {
      c.thrower();
      // Reached only if the thrower returns, which none of them may do.
      ADD_FAILURE() << c.cls->m_lpszClassName;
    } catch (CException* e) {
      // Compares the exact class, while the next check asks for the common base.
      EXPECT_EQ(e->GetRuntimeClass(), c.cls);
      EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CException)));
      // Delete lets the object decide whether it is freed. A plain delete would be wrong for the
      // memory exception, which isn't on the heap.
      e->Delete();
    }
  }
}

TEST(FwException, CarryTheirCauses) {
  try {
    AfxThrowFileException(CFileException::sharingViolation, ERROR_SHARING_VIOLATION);
  } catch (CFileException* e) {
    EXPECT_EQ(e->m_cause, CFileException::sharingViolation);
    EXPECT_EQ(e->m_lOsError, ERROR_SHARING_VIOLATION);
    e->Delete();
  }
  try {
    AfxThrowOleException(E_NOINTERFACE);
  } catch (COleException* e) {
    EXPECT_EQ(e->m_sc, E_NOINTERFACE);
    e->Delete();
  }
}

TEST(FwException, TheMemoryExceptionIsOneStaticObject) {
  CMemoryException* first = nullptr;
  CMemoryException* second = nullptr;
  try {
    AfxThrowMemoryException();
  } catch (CMemoryException* e) {
    first = e;
    e->Delete();  // a no-op for the static object
  }
  try {
    AfxThrowMemoryException();
  } catch (CMemoryException* e) {
    second = e;
    e->Delete();
  }
  // Only the addresses are compared. The second throw delivers the same object although Delete was
  // called after the first.
  EXPECT_EQ(first, second);
}

TEST(FwException, MessagesFitTheBuffer) {
  CArchiveException e(CArchiveException::endOfFile);
  TCHAR text[200];
  // Starts at a value other than 0 to show that the call really sets it.
  UINT help = 7;
  EXPECT_TRUE(e.GetErrorMessage(text, 200, &help));
  EXPECT_EQ(help, 0u);
  EXPECT_GT(std::u16string(text).size(), 10u);

  TCHAR small[5];
  EXPECT_TRUE(e.GetErrorMessage(small, 5));
  // Five units leave room for four characters and the terminating zero, so the message is cut off,
  // not refused.
  EXPECT_EQ(std::u16string(small), std::u16string(text).substr(0, 4));

  CUserException user;
  // Puts an old character in the buffer, so the check below shows that a failed call still leaves
  // an empty string.
  text[0] = u'x';
  EXPECT_FALSE(user.GetErrorMessage(text, 200));
  EXPECT_EQ(text[0], 0);

  // A cause number without a meaning of its own must still give a message.
  CFileException unknownCause(99);
  EXPECT_TRUE(unknownCause.GetErrorMessage(text, 200));
}

TEST(FwException, OsErrorsMapToFileCauses) {
  struct Case {
    LONG error;
    int cause;
  } cases[] = {
      {NO_ERROR, CFileException::none},
      {ERROR_FILE_NOT_FOUND, CFileException::fileNotFound},
      {ERROR_PATH_NOT_FOUND, CFileException::badPath},
      {ERROR_INVALID_NAME, CFileException::badPath},
      {ERROR_TOO_MANY_OPEN_FILES, CFileException::tooManyOpenFiles},
      {ERROR_ACCESS_DENIED, CFileException::accessDenied},
      {ERROR_FILE_EXISTS, CFileException::accessDenied},
      {ERROR_INVALID_HANDLE, CFileException::invalidFile},
      {ERROR_CURRENT_DIRECTORY, CFileException::removeCurrentDir},
      {ERROR_SEEK, CFileException::badSeek},
      {ERROR_READ_FAULT, CFileException::hardIO},
      {ERROR_SHARING_VIOLATION, CFileException::sharingViolation},
      {ERROR_LOCK_VIOLATION, CFileException::lockViolation},
      {ERROR_DISK_FULL, CFileException::diskFull},
      {ERROR_HANDLE_DISK_FULL, CFileException::diskFull},
      {ERROR_HANDLE_EOF, CFileException::endOfFile},
      {ERROR_NOT_ENOUGH_MEMORY, CFileException::genericException},
  };
  // Several OS errors may share a cause, such as the two for a full disk. One without a matching
  // cause, such as ERROR_NOT_ENOUGH_MEMORY, becomes genericException.
  for (const Case& c : cases) EXPECT_EQ(CFileException::OsErrorToException(c.error), c.cause) << c.error;

  CFileException::ThrowOsError(0);  // no error, no exception
  try {
    CFileException::ThrowOsError(ERROR_ACCESS_DENIED);
    ADD_FAILURE();
  } catch (CFileException* e) {
    // The exception carries both the mapped cause and the original OS error.
    EXPECT_EQ(e->m_cause, CFileException::accessDenied);
    EXPECT_EQ(e->m_lOsError, ERROR_ACCESS_DENIED);
    e->Delete();
  }
}

TEST(FwException, OleProcessGivesAStatusForAnyException) {
  COleException ole;
  ole.m_sc = E_ACCESSDENIED;
  CMemoryException memory;
  CNotSupportedException notSupported;
  CInvalidArgException invalidArg;
  CArchiveException archive;
  // An OLE exception hands back its own status, and other classes are mapped by kind. An archive
  // exception and null both fall back to E_UNEXPECTED. The objects live on the stack, so Process
  // must not delete them.
  EXPECT_EQ(COleException::Process(&ole), E_ACCESSDENIED);
  EXPECT_EQ(COleException::Process(&memory), E_OUTOFMEMORY);
  EXPECT_EQ(COleException::Process(&notSupported), E_NOTIMPL);
  EXPECT_EQ(COleException::Process(&invalidArg), E_INVALIDARG);
  EXPECT_EQ(COleException::Process(&archive), E_UNEXPECTED);
  EXPECT_EQ(COleException::Process(nullptr), E_UNEXPECTED);
}

TEST(FwException, CatchBlocksDeleteTheExceptionAtTheirEnd) {
  bool caught = false;
  TRY {
    throw new CountedException;
  }
  CATCH(CountedException, e) {
    caught = e != nullptr;
    // The exception must stay alive for the whole block. END_CATCH deletes it, so the block itself
    // must not.
    EXPECT_EQ(CountedException::live, 1);
  }
  END_CATCH
  EXPECT_TRUE(caught);
  EXPECT_EQ(CountedException::live, 0);
}

TEST(FwException, AndCatchPicksTheMatchingBlock) {
  int block = 0;
  TRY {
    AfxThrowArchiveException(CArchiveException::badIndex);
  }
  CATCH(CFileException, e) {
    block = 1;
  }
  AND_CATCH(CArchiveException, e) {
    // 2 means the right block with the right cause, 3 the right block with another cause. 1 and 4
    // would mean that a wrong block was chosen.
    block = e->m_cause == CArchiveException::badIndex ? 2 : 3;
  }
  AND_CATCH_ALL(e) {
    block = 4;
  }
  END_CATCH_ALL
  EXPECT_EQ(block, 2);
}

TEST(FwException, ThrowLastPassesTheExceptionOnUndeleted) {
  CException* outer = nullptr;
  try {
    TRY {
      throw new CountedException;
    }
    CATCH_ALL(e) {
      // Passes on the same exception object. The macros must then skip their own delete, or the
      // outer handler would receive a freed pointer.
      THROW_LAST();
    }
    END_CATCH_ALL
  } catch (CException* e) {
    outer = e;
    EXPECT_EQ(CountedException::live, 1);
    // Whoever catches the exception last has to delete it. This handler is plain C++, so no macro
    // does it here.
    e->Delete();
  }
  EXPECT_NE(outer, nullptr);
  EXPECT_EQ(CountedException::live, 0);
}

}  // namespace
