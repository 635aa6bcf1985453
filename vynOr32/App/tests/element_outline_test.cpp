// The application's element-outline option as process-linked elements draw it: a one-pixel
// outline in the current pen around the element, its background one pixel inside.
#include <gtest/gtest.h>

#include <string>

#include "../../Dynele32/tests/PictureTesting.h"
#include "vynor/App/VynorApp.h"
#include "vynor/Dynele32/EleDyn.h"

using dynele_test::Picture;

TEST(ElementOutline, FramesTheElementAndMovesTheBackgroundInside) {
  CVynorApp app;
  app.SetElementOutline(1);
  CEleDyn element;
  element.m_rect = CRect(2, 2, 10, 10);
  element.SetBackColor(dynele_test::kRed);
  Picture picture;
  CPen pen(PS_SOLID, 1, dynele_test::kBlue);
  CPen* pOld = picture.dc()->SelectObject(&pen);
  element.DrawBackground(picture.dc(), element.m_rect);
  element.DrawElementOutline(picture.dc());
  picture.dc()->SelectObject(pOld);
  EXPECT_EQ(picture.Row(2, 12), "..bbbbbbbbb.");
  EXPECT_EQ(picture.Row(3, 12), "..brrrrrrrb.");
  EXPECT_EQ(picture.Row(9, 12), "..brrrrrrrb.");
  EXPECT_EQ(picture.Row(10, 12), "..bbbbbbbbb.");
  // An element without background has no outline.
  element.m_wFlags = ELEDYN_NO_BACKGROUND;
  Picture without;
  element.DrawElementOutline(without.dc());
  EXPECT_EQ(without.Row(2, 12), std::string(12, '.'));
}
