// Raw ranges against measuring ranges, and the integer sort.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <random>
#include <vector>

#include "qvtools/QV_Range.h"

namespace {

TEST(SmallRange, WidthByDataType) {
  EXPECT_DOUBLE_EQ(c_rechneKalibr(0, 4000, 0.0, 100.0, 4), 0.025);
  EXPECT_DOUBLE_EQ(c_rechneKalibr(7, 7, 0.0, 100.0, 4), 100.0);
  EXPECT_DOUBLE_EQ(c_rechneGetBereichBis(0, 4000, 0.025, 0.0, 0, 4), 100.0);
  // The raw widths through a factor of 1 and a low end of 0.
  for (const short type : {1, 3, 10}) EXPECT_DOUBLE_EQ(c_rechneGetBereichBis(0xFFFFFFFFu, 1, 1.0, 0.0, 0, type), 2.0);
  EXPECT_DOUBLE_EQ(c_rechneGetBereichBis(0xFFFFFFFFu, 1, 1.0, 0.0, 0, 4), -4294967294.0);
  const DWORD a = std::bit_cast<DWORD>(1.5f);
  const DWORD b = std::bit_cast<DWORD>(3.5f);
  for (const short type : {5, 6, 7, 20}) EXPECT_DOUBLE_EQ(c_rechneGetBereichBis(a, b, 1.0, 0.0, 0, type), 2.0);
  // Floats subtract in single precision before widening.
  const DWORD big = std::bit_cast<DWORD>(16777216.0f);
  const DWORD one = std::bit_cast<DWORD>(1.0f);
  EXPECT_DOUBLE_EQ(c_rechneGetBereichBis(one, big, 1.0, 0.0, 0, 5), static_cast<double>(16777216.0f - 1.0f));
  // The factor gives back the high end.
  const double factor = c_rechneKalibr(static_cast<DWORD>(-500), 1500, -10.0, 30.0, 3);
  EXPECT_DOUBLE_EQ(factor, 0.02);
  EXPECT_DOUBLE_EQ(c_rechneGetBereichBis(static_cast<DWORD>(-500), 1500, factor, -10.0, 0, 3), 30.0);
}

TEST(SmallRange, StoresBounds) {
  DWORD min = 0;
  DWORD max = 0;
  c_rechneBelegDWMinMax(&min, &max, 3, 0xFFFFFFFFu);
  EXPECT_EQ(min, 3u);
  EXPECT_EQ(max, 0xFFFFFFFFu);
}

TEST(SmallQuickSort, SortsTheGivenRange) {
  std::vector<INT> values = {5, -1, 3, -1, 0};
  c_qvtoolsQuickSort(values.data(), 0, 4);
  EXPECT_EQ(values, (std::vector<INT>{-1, -1, 0, 3, 5}));

  values = {9, 3, 2, 1, 0};
  c_qvtoolsQuickSort(values.data(), 1, 3);
  EXPECT_EQ(values, (std::vector<INT>{9, 1, 2, 3, 0}));
  c_qvtoolsQuickSort(values.data(), 2, 2);
  c_qvtoolsQuickSort(values.data(), 3, 1);
  EXPECT_EQ(values, (std::vector<INT>{9, 1, 2, 3, 0}));

  std::mt19937 random(7);
  for (int size : {2, 3, 17, 200}) {
    std::vector<INT> data(static_cast<std::size_t>(size));
    for (INT& v : data) v = static_cast<INT>(random() % 21) - 10 + (random() % 2 ? INT32_MIN / 2 : 0);
    std::vector<INT> expected = data;
    std::sort(expected.begin(), expected.end());
    c_qvtoolsQuickSort(data.data(), 0, size - 1);
    EXPECT_EQ(data, expected) << size;
  }
}

}  // namespace
