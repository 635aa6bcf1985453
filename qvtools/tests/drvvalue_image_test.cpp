// Driver images and the answer object: records laid out by hand, the owning synchronised
// image map, its copies and its stored form.
#include <gtest/gtest.h>

#include <memory>

#include "ArchiveBytes.h"
#include "VariantTesting.h"
#include "qvtools/DrvImage.h"
#include "qvtools/TA.h"
#include "qvtools/W.h"

namespace {

// Twenty-two bytes: a 4-byte tag, the data type word, the status in 8 bytes, the seconds in 4, the
// milliseconds in 2 and the type word of an empty value, which has no payload behind it.
const Bytes kDefaultImage = {0x64, 0x19, 0x01, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

TEST(DrvImage, DefaultRecord) {
  CDrvImage image;
  EXPECT_EQ(Stored([&](CArchive& ar) { image.Serialize(ar); }), kDefaultImage);
  CDrvImage back;
  // The nonzero status has to be replaced by the read; on a fresh image the check for 0 would pass
  // even if nothing had been read.
  back.SetStatus(5);
  Loaded(kDefaultImage, [&](CArchive& ar) { back.Serialize(ar); });
  EXPECT_EQ(back.GetStatus(), 0u);
  EXPECT_EQ(back.GetWert().vt, VT_EMPTY);
}

TEST(DrvImage, FromAValue) {
  W w(QV_TYPE_LINT);
  w.GetSetWert() = Raw(VT_I8, &VARIANT::llVal, -3);
  w.SetStatus(0x0102);
  w.SetTimeSek(0x0A0B0C0D);
  w.SetTimeMilliSek(7);
  // The telegram number is set but has no place in the record below: the milliseconds 07 00 are
  // followed at once by the type word 14 00 of the value.
  w.SetTelegrNr(99);
  const CDrvImage image(w);
  const Bytes expected = {0x64, 0x19, 0x01, 0x00, 0x1A, 0x00, 0x02, 0x01, 0, 0, 0, 0, 0, 0, 0x0D, 0x0C, 0x0B, 0x0A,
                          0x07, 0x00, 0x14, 0x00, 0xFD, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(Stored([&](CArchive& ar) { const_cast<CDrvImage&>(image).Serialize(ar); }), expected);
  CDrvImage back;
  Loaded(expected, [&](CArchive& ar) { back.Serialize(ar); });
  EXPECT_EQ(back.GetDataType(), QV_TYPE_LINT);
  EXPECT_EQ(back.GetWert().llVal, -3);
  EXPECT_EQ(back.GetTimeMilliSek(), 7);
  // Cuts the record after 0, 1, 2 and so on up to one byte less than its full length, so the end
  // is met inside each field in turn.
  for (std::size_t n = 0; n < expected.size(); ++n) {
    const Bytes prefix(expected.begin(), expected.begin() + static_cast<std::ptrdiff_t>(n));
    CDrvImage damaged;
    EXPECT_EQ(ArchiveErrorOf([&] { Loaded(prefix, [&](CArchive& ar) { damaged.Serialize(ar); }); }),
              CArchiveException::endOfFile)
        << n;
  }
}

TEST(DrvImageMap, StoredForm) {
  CMapKnlToDrvImage map;
  EXPECT_TRUE(map.IsOwner());
  map.SetAt(0x12, new CDrvImage);
  // The key 0x12 takes four bytes. The image is stored as a framework object: new-class tag FF FF,
  // schema 0, name length 9, the class name and then the image's own record.
  const Bytes expected = [] {
    Bytes b = {0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x12, 0, 0, 0, 0x00,
               0xFF, 0xFF, 0x00, 0x00, 0x09, 0x00, 'C', 'D', 'r', 'v', 'I', 'm', 'a', 'g', 'e'};
    b.insert(b.end(), kDefaultImage.begin(), kDefaultImage.end());
    return b;
  }();
  EXPECT_EQ(Stored([&](CArchive& ar) { map.Serialize(ar); }), expected);
  CMapKnlToDrvImage back;
  Loaded(expected, [&](CArchive& ar) { back.Serialize(ar); });
  CDrvImage* pImage = nullptr;
  EXPECT_TRUE(back.Lookup(0x12, pImage));
  ASSERT_NE(pImage, nullptr);
  for (std::size_t n = 0; n < expected.size(); ++n) {
    const Bytes prefix(expected.begin(), expected.begin() + static_cast<std::ptrdiff_t>(n));
    CMapKnlToDrvImage damaged;
    // Accepts whichever archive exception the cut causes, while the loop for a single image
    // insists on the end-of-file cause.
    EXPECT_NE(ArchiveErrorOf([&] { Loaded(prefix, [&](CArchive& ar) { damaged.Serialize(ar); }); }),
              CArchiveException::none)
        << n;
  }
}

TEST(DrvImageMap, OwnershipAndCopies) {
  auto map = std::make_unique<CMapKnlToDrvImage>();
  map->SetAt(1, new CDrvImage);
  (*map)[2] = new CDrvImage;
  (*map)[2]->SetStatus(9);
  auto* pKept = new CDrvImage;
  map->SetAt(3, pKept);
  // RemoveKeyOwner takes the entry out without deleting the image, so the caller owns pKept again
  // and has to delete it. The key is gone afterwards, which is why RemoveKey finds nothing.
  EXPECT_TRUE(map->RemoveKeyOwner(3));
  EXPECT_FALSE(map->RemoveKey(3));
  delete pKept;

  const CMapKnlToDrvImage& alias = *map;
  *map = alias;  // assigning itself changes nothing
  EXPECT_EQ(map->GetCount(), 2);

  CMapKnlToDrvImage copy(*map);
  CDrvImage* pMine = nullptr;
  CDrvImage* pTheirs = nullptr;
  ASSERT_TRUE(copy.Lookup(2, pMine));
  ASSERT_TRUE(map->Lookup(2, pTheirs));
  // Different addresses under the same key show that the copy made its own image. With a shared
  // one, destroying the source would leave pMine dangling.
  EXPECT_NE(pMine, pTheirs);
  map.reset();
  EXPECT_EQ(pMine->GetStatus(), 9u);  // the copy's images outlive the source
  EXPECT_TRUE(copy.DeleteKey(1));
  EXPECT_EQ(copy.GetCount(), 1);

  copy.SetHashSize(5000);  // not empty: unchanged
  EXPECT_EQ(copy.GetHashTableSize(), 17u);
  CMapKnlToDrvImage empty;
  empty.SetHashSize(5000);
  // The size asked for is not taken literally: 5000 gives a table of 10007.
  EXPECT_EQ(empty.GetHashTableSize(), 10007u);
}

TEST(TA, StatusWordRecord) {
  const std::unique_ptr<CObject> pCreated(RUNTIME_CLASS(TA)->CreateObject());
  TA& ta = static_cast<TA&>(*pCreated);
  EXPECT_EQ(ta.GetStatus(), QV_TA_ERROR);
  EXPECT_EQ(Stored([&](CArchive& ar) { ta.Serialize(ar); }), (Bytes{0x02, 0x00}));
  // Starts from the other status, so that the error status afterwards can only come from the two
  // bytes read.
  TA back(QV_TA_OK);
  Loaded({0x02, 0x00}, [&](CArchive& ar) { back.Serialize(ar); });
  EXPECT_EQ(back.GetStatus(), QV_TA_ERROR);
  EXPECT_EQ(TA(QV_TA_NOT_SUPPORTED).GetStatus(), 1);
}

}  // namespace
