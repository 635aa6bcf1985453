// Texts from outside: an archive marked for a partner's data refuses a text that holds a NUL
// before its counted end, in both stored forms; other archives read such a text whole.
#include <gtest/gtest.h>

#include <vector>

#include "platform/afx_archive.h"
#include "platform/afx_exception.h"
#include "platform/afx_file.h"
#include "platform/framework_string.h"

namespace {

typedef std::vector<BYTE> Bytes;

// Reads one text of the type from the bytes; whether the archive refused it.
template <class S>
bool Refused(Bytes bytes, BOOL bFromPartner, int& nLength) {
  CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
  CArchive ar(&file, CArchive::load);
  ar.m_bTextsWithoutNul = bFromPartner;
  S text;
  try {
    ar >> text;
  } catch (CArchiveException* e) {
    e->Delete();
    return true;
  }
  nLength = text.GetLength();
  return false;
}

}  // namespace

TEST(PartnerTexts, ATextWithANulInsideIsRefusedOnlyFromAPartner) {
  const Bytes wide = {0xFF, 0xFE, 0xFF, 3, 'a', 0, 0, 0, 'b', 0};  // "a", NUL, "b" in units
  const Bytes narrow = {3, 'a', 0, 'b'};
  const Bytes plain = {0xFF, 0xFE, 0xFF, 2, 'a', 0, 'b', 0};
  int nLength = 0;
  EXPECT_FALSE(Refused<CString>(wide, FALSE, nLength));
  EXPECT_EQ(nLength, 3);
  EXPECT_FALSE(Refused<CStringA>(narrow, FALSE, nLength));
  EXPECT_EQ(nLength, 3);
  EXPECT_TRUE(Refused<CString>(wide, TRUE, nLength));
  EXPECT_TRUE(Refused<CString>(narrow, TRUE, nLength));
  EXPECT_TRUE(Refused<CStringA>(narrow, TRUE, nLength));
  EXPECT_TRUE(Refused<CStringA>(wide, TRUE, nLength));
  EXPECT_FALSE(Refused<CString>(plain, TRUE, nLength));
  EXPECT_EQ(nLength, 2);
}
