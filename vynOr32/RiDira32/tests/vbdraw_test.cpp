// The drawing object "IDraw" called through IDispatch as a script's Draw handler calls it, on a
// white memory picture read back pixel by pixel.
#include "vynor/RiDira32/VBDraw.h"

#include <gtest/gtest.h>

#include <vector>

#include "../../Dynele32/tests/PictureTesting.h"
#include "../../Treiber/tests/DispTesting.h"
#include "DispatchIdentity.h"
#include "platform/com.h"

namespace {

using dynele_test::kBlue;
using dynele_test::kRed;
using treiber_test::CallByName;
using treiber_test::DispResult;

class DrawObject : public ::testing::Test {
 protected:
  ~DrawObject() override { m_pDraw->ExternalRelease(); }

  QV_CVariant Call(const char16_t* pszName, std::vector<QV_CVariant> args, LONG hdc) {
    args.insert(args.begin(), QV_CVariant(hdc));
    DispResult result;
    CallByName(m_pDraw->GetIDispatch(FALSE), pszName, DISPATCH_METHOD, args, result);
    EXPECT_EQ(result.hr, S_OK) << vyn::Utf16ToUtf8(pszName);
    return QV_CVariant(result.value);
  }
  QV_CVariant Call(const char16_t* pszName, std::vector<QV_CVariant> args) {
    return Call(pszName, std::move(args), static_cast<LONG>(HandleToULong(m_picture.dc()->GetSafeHdc())));
  }
  static QV_CVariant N(LONG n) { return QV_CVariant(n); }

  dynele_test::Picture m_picture{24, 24};
  CVB_CDraw* m_pDraw = new CVB_CDraw(nullptr);
};

}  // namespace

TEST_F(DrawObject, ItNamesIDrawAndAnswersTheLibrarysDispIds) {
  ridira_test::ExpectDispatchInterface(m_pDraw->GetIDispatch(FALSE), IID_IDraw, "IDraw");
  ridira_test::ExpectLibraryDispIds(m_pDraw->GetIDispatch(FALSE), "IDraw");
}

TEST_F(DrawObject, ItFillsFramesAndLinesOnTheContextOfTheHandle) {
  Call(u"FillSolidRect", {N(2), N(2), N(4), N(2), N(static_cast<LONG>(kRed))});
  EXPECT_EQ(m_picture.Row(2, 8), "..rrrr..");
  EXPECT_EQ(m_picture.Row(4, 8), "........");
  Call(u"Draw3dRect", {N(0), N(10), N(6), N(4), N(static_cast<LONG>(kRed)), N(static_cast<LONG>(kBlue))});
  EXPECT_EQ(m_picture.Row(10, 8), "rrrrrb..");
  EXPECT_EQ(m_picture.Row(13, 8), "bbbbbb..");
  Call(u"MoveTo", {N(0), N(20)});
  EXPECT_EQ(Call(u"LineTo", {N(5), N(20)}).boolVal, VARIANT_TRUE);
  EXPECT_EQ(m_picture.Row(20, 8), "?????...");
}

TEST_F(DrawObject, TheContextsColoursAnswerThePreviousValue) {
  Call(u"SetBkColor", {N(static_cast<LONG>(kRed))});
  EXPECT_EQ(static_cast<COLORREF>(Call(u"SetBkColor", {N(static_cast<LONG>(kBlue))}).ulVal), kRed);
  Call(u"SetTextColor", {N(static_cast<LONG>(kBlue))});
  EXPECT_EQ(static_cast<COLORREF>(Call(u"SetTextColor", {N(0)}).ulVal), kBlue);
  Call(u"SetBkMode", {N(TRANSPARENT)});
  EXPECT_EQ(Call(u"SetBkMode", {N(OPAQUE)}).lVal, TRANSPARENT);
  EXPECT_EQ(Call(u"SetPolyFillMode", {N(2)}).lVal, 0);
}

TEST_F(DrawObject, TextOutDrawsANumbersTextForm) {
  Call(u"SetTextColor", {N(static_cast<LONG>(kRed))});
  EXPECT_EQ(Call(u"TextOut", {N(0), N(0), N(42)}).boolVal, VARIANT_TRUE);
  bool bDrawn = false;
  for (int y = 0; y < 24 && !bDrawn; ++y) bDrawn = m_picture.Row(y, 24).find('r') != std::string::npos;
  EXPECT_TRUE(bDrawn);
}

TEST_F(DrawObject, AHandleOf0DrawsNothingAndAnswersFalseOr0) {
  struct Case {
    const char16_t* pszName;
    std::vector<QV_CVariant> args;
  };
  const Case cases[] = {
      {u"LineTo", {N(5), N(5)}},
      {u"Rectangle", {N(0), N(0), N(9), N(9)}},
      {u"TextOut", {N(0), N(0), QV_CVariant(u"x")}},
      {u"SetBkColor", {N(1)}},
      {u"SetBkMode", {N(1)}},
      {u"SetROP2", {N(1)}},
      {u"SetTextColor", {N(1)}},
      {u"RoundRect", {N(0), N(0), N(9), N(9), N(2), N(2)}},
      {u"Ellipse", {N(0), N(0), N(9), N(9)}},
      {u"Pie", {N(0), N(0), N(9), N(9), N(0), N(0), N(9), N(9)}},
      {u"ArcTo", {N(0), N(0), N(9), N(9), N(0), N(0), N(9), N(9)}},
  };
  for (const Case& c : cases) {
    const QV_CVariant answer = Call(c.pszName, c.args, 0);
    EXPECT_EQ(answer.vt == VT_BOOL ? (answer.boolVal != VARIANT_FALSE ? 1 : 0) : answer.lVal, 0)
        << vyn::Utf16ToUtf8(c.pszName);
  }
  Call(u"FillSolidRect", {N(0), N(0), N(24), N(24), N(static_cast<LONG>(kRed))}, 0);
  EXPECT_EQ(m_picture.Row(0, 8), "........");
}
