// The set-focus record: its bytes with and without a project context, a negative direction,
// and the copy.
#include <gtest/gtest.h>

#include "ArchiveBytes.h"
#include "BildFktTesting.h"
#include "qvtools/QV_Serialize.h"
#include "vynor/vynFunctions/FktRecords.h"

using bildfkt_test::Layout;

TEST(QV_SetFocus, TheRecordIsTheTagTheDirectionTheNameAndTheFlag) {
  QV_CSetFocus request(FOCUS_DIRECTION_DOWN, TRUE, u"Pump");
  const Bytes stored = Stored([&](CArchive& ar) { request.Serialize(ar); });
  // Without a context the tag carries the current version.
  EXPECT_EQ(stored, Bytes(Layout().TagDW(6500, 1).Dword(3).Text(u"Pump").Dword(1)));

  // -1 goes out sign-extended and comes back as -1.
  QV_CSetFocus back(-1, FALSE, u"");
  const Bytes negative = Stored([&](CArchive& ar) { back.Serialize(ar); });
  EXPECT_EQ(negative, Bytes(Layout().TagDW(6500, 1).Dword(0xFFFFFFFF).Text(u"").Dword(0)));
  QV_CSetFocus read;
  Loaded(negative, [&](CArchive& ar) { read.Serialize(ar); });
  EXPECT_EQ(read.GetDirection(), -1);
  EXPECT_FALSE(read.IsOnElement());

  // An older record's tag (a sub-version word below 5600) reads the same fields.
  Loaded(Layout().Dword(1).Dword(2).Text(u"Valve").Dword(1), [&](CArchive& ar) { read.Serialize(ar); });
  EXPECT_EQ(read.GetDirection(), FOCUS_DIRECTION_UP);
  EXPECT_TRUE(read.IsOnElement());
  EXPECT_EQ(read.GetElementName(), u"Valve");

  QV_CSetFocus copy;
  copy.Assign(&request);
  EXPECT_EQ(copy.GetDirection(), FOCUS_DIRECTION_DOWN);
  EXPECT_TRUE(copy.IsOnElement());
  EXPECT_EQ(copy.GetElementName(), u"Pump");
}
