// Project links: which GUID a link keeps as its owner changes, its texts, the lookup of the
// linked project among the loaded ones, and its stored forms; and CArrDWord.
#include <gtest/gtest.h>

#include "ArchiveBytes.h"
#include "ProjektTesting.h"
#include "qvtools/QV_Serialize.h"
#include "vynor/Projekt/ProjektLinkBase.h"

using projekt_test::kGuidA;
using projekt_test::kGuidB;

namespace {

// The stored bytes of kGuidA and kGuidB, with the first three fields low byte first, as they
// follow the tag in the link records below.
const Bytes kA = {0x44, 0x33, 0x22, 0x11, 0x66, 0x55, 0x88, 0x77, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xF0, 0x01};
const Bytes kB = {0xD4, 0xC3, 0xB2, 0xA1, 0xF6, 0xE5, 0x18, 0x07, 0x29, 0x3A, 0x4B, 0x5C, 0x6D, 0x7E, 0x8F, 0x90};

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

std::string Utf8(const CString& text) { return vyn::Utf16ToUtf8(text.View()); }

// Two loaded projects of version 6500: plant carries GUID A and line GUID B. The root is declared
// first because members are destroyed in reverse order, so the projects go before it.
class ProjektLink : public ::testing::Test {
 protected:
  projekt_test::ProjektRoot root;
  projekt_test::ProjektRoot::Projekt plant = root.Make("Plant", projekt_test::kGuidTextA, 6500);
  projekt_test::ProjektRoot::Projekt line = root.Make("Line", projekt_test::kGuidTextB, 6500);
};

}  // namespace

// A link stores a GUID only when it points away from its owner. A null stored GUID therefore means
// "the owner's own project", and GetGuid then answers with the owner's GUID.
TEST_F(ProjektLink, OwnGuidNilAndNullMakeAnOwnProjectLink) {
  const GUID nil = QV_CSerialize::NilUuid;
  for (const GUID* candidate : {&kGuidA, &nil, static_cast<const GUID*>(nullptr)}) {
    // Starts with a foreign GUID, so that the check after SetGuid shows it was really dropped and
    // not merely never set.
    CProjektLinkBase link(plant.get(), kGuidB);
    ASSERT_NE(link.GetStoredGuid(), nullptr);
    link.SetGuid(candidate);
    EXPECT_EQ(link.GetStoredGuid(), nullptr);
    EXPECT_EQ(link.GetGuid(), kGuidA);  // the owner's
    EXPECT_EQ(link.GetLinkedProjekt(), plant.get());
  }

  CProjektLinkBase toSelf(plant.get(), plant.get());
  EXPECT_EQ(toSelf.GetStoredGuid(), nullptr);
  // Filled beforehand to show that an own link empties the text instead of leaving it untouched.
  CString text = u"old";
  EXPECT_FALSE(toSelf.GetLinkText(text));
  EXPECT_TRUE(text.IsEmpty());

  CProjektLinkBase toLine(plant.get(), line.get());
  ASSERT_NE(toLine.GetStoredGuid(), nullptr);
  EXPECT_EQ(*toLine.GetStoredGuid(), kGuidB);
  EXPECT_TRUE(toLine.IsMitProjekt());

  CProjektLinkBase ownerless;
  EXPECT_FALSE(ownerless.IsMitProjekt());
  EXPECT_EQ(ownerless.GetGuid(), nil);
  EXPECT_EQ(ownerless.GetLinkedProjekt(), nullptr);
  // The lookup goes by the stored GUID among the loaded projects, so it needs no owner. Only an
  // own link depends on one.
  CProjektLinkBase ownerlessToLine(nullptr, kGuidB);
  EXPECT_EQ(ownerlessToLine.GetLinkedProjekt(), line.get());
}

// Changing the owner re-evaluates the stored GUID, so that the target stays the same: an own link
// of plant moved to line has to store A, and moved back to plant it drops A again.
TEST_F(ProjektLink, FollowsItsOwnerAndKeepsPointingToTheSameProject) {
  CProjektLinkBase own(plant.get());
  own.SetProjekt(line.get());  // now stores the old owner's GUID
  ASSERT_NE(own.GetStoredGuid(), nullptr);
  EXPECT_EQ(*own.GetStoredGuid(), kGuidA);
  EXPECT_EQ(own.GetLinkedProjekt(), plant.get());
  own.SetProjekt(nullptr);  // changes nothing
  EXPECT_EQ(own.GetProjekt(), line.get());
  own.SetProjekt(plant.get());  // back to the project it names: an own link again
  EXPECT_EQ(own.GetStoredGuid(), nullptr);
  EXPECT_EQ(own.GetProjekt(), plant.get());

  auto third = root.Make("Third", "third", projekt_test::ProjectIni("", 6500));
  CProjektLinkBase toLine(plant.get(), line.get());
  // The target B is not the new owner, so B stays stored. Once line itself becomes the owner, B
  // names the owner and the link turns into an own one.
  toLine.SetProjekt(third.get());
  EXPECT_EQ(*toLine.GetStoredGuid(), kGuidB);
  toLine.SetProjekt(line.get());
  EXPECT_EQ(toLine.GetStoredGuid(), nullptr);
}

// Assignment differs from SetProjekt: it takes over the source's owner and stored GUID as a pair.
// Going through SetProjekt first would make the old target, here line, survive as a stored GUID.
TEST_F(ProjektLink, CopiesTakeTheOwnerDirectlyAndTheStoredGuid) {
  CProjektLinkBase toLine(plant.get(), line.get());
  CProjektLinkBase copy(line.get());
  copy = toLine;  // owner taken without re-evaluation, then the GUID
  EXPECT_EQ(copy.GetProjekt(), plant.get());
  EXPECT_EQ(*copy.GetStoredGuid(), kGuidB);
  EXPECT_TRUE(copy == toLine);

  CProjektLinkBase ownerless;
  // A source without an owner must not take the owner away from the target. Its missing stored
  // GUID is still taken over, so the former target B is lost.
  copy = ownerless;  // keeps its owner, becomes an own link
  EXPECT_EQ(copy.GetProjekt(), plant.get());
  EXPECT_EQ(copy.GetStoredGuid(), nullptr);
  EXPECT_FALSE(copy == toLine);

  CProjektLinkBase constructed(toLine);
  EXPECT_TRUE(constructed == toLine);
  // Copying onto itself must keep the stored GUID, so it must not be released before it is read.
  constructed.CopyFrom(constructed);
  EXPECT_EQ(*constructed.GetStoredGuid(), kGuidB);
}

TEST_F(ProjektLink, TextsNameTheLinkedProjectWhileItIsLoaded) {
  CProjektLinkBase toLine(plant.get(), line.get());
  CString text;
  // The result is true only when the linked project is not loaded. A loaded target gives false and
  // its name followed by '#', an own link false and an empty text.
  EXPECT_FALSE(toLine.GetLinkText(text));
  EXPECT_EQ(Utf8(text), "Line#");
  toLine.GetGuidText(text);
  EXPECT_EQ(Utf8(text), projekt_test::kGuidTextB);

  // This only takes the project off the list; the fixture still owns the object, which is why it
  // can be added again below. The link holds no pointer to its target and looks it up on each
  // call.
  CProjektListe::Get().RemoveProjekt(line.get());
  EXPECT_TRUE(toLine.GetLinkText(text));
  EXPECT_EQ(Utf8(text), "<Project does not exist>");
  EXPECT_EQ(toLine.GetLinkedProjekt(), nullptr);
  CProjektListe::Get().AddProjekt(line.get());  // loaded again: found again
  EXPECT_FALSE(toLine.GetLinkText(text));
  EXPECT_EQ(Utf8(text), "Line#");

  CProjektLinkBase ownerless;
  ownerless.GetGuidText(text);
  EXPECT_EQ(Utf8(text), "00000000-0000-0000-0000-000000000000");

  // The name is what stands before the first '#', so "A#B#C" gives "A". Without a '#', with
  // nothing before it, or for null, the result is empty and the old content is overwritten.
  struct {
    const char16_t* text;
    const char* name;
  } names[] = {{u"Plant#Motor1", "Plant"}, {u"Motor1", ""}, {u"#7", ""}, {u"A#B#C", "A"}, {nullptr, ""}};
  for (const auto& c : names) {
    CString name = u"old";
    CProjektLinkBase::ProjektNameFromText(c.text, name);
    EXPECT_EQ(Utf8(name), c.name);
  }
}

TEST_F(ProjektLink, GuidLookupTakesTheFirstLoadedProjectInListOrder) {
  // A second loaded project with plant's GUID. It is found only once plant has left the list.
  auto twin = root.Make("Twin", "twin", projekt_test::ProjectIni(projekt_test::kGuidTextA, 6500));
  EXPECT_EQ(GetProjektByGuid(&kGuidA), plant.get());
  EXPECT_EQ(GetProjektByGuid(&kGuidB), line.get());
  EXPECT_EQ(GetProjektByGuid(nullptr), nullptr);
  const GUID unknown = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
  EXPECT_EQ(GetProjektByGuid(&unknown), nullptr);
  CProjektListe::Get().RemoveProjekt(plant.get());
  EXPECT_EQ(GetProjektByGuid(&kGuidA), twin.get());
  CProjektListe::Get().AddProjekt(plant.get());

  EXPECT_FALSE(GuidDiffers(kGuidA, kGuidA));
  // Flips one bit of the very last byte, 01 to 00, so a comparison that stops before the sixteenth
  // byte would miss the difference.
  GUID last = kGuidA;
  last.Data4[7] ^= 1;
  EXPECT_TRUE(GuidDiffers(kGuidA, last));
}

// Stored by an owner of each version, read back in the owner's own context.
TEST_F(ProjektLink, StoredFormsByOwnerVersionAndReadBackAsWritten) {
  // The first word is the owner's version, low byte first: 6500 is 0x1964 and stored as 64 19. The
  // second is the sub-version 1. From 6012 on, a flag byte tells whether a GUID follows. Older
  // forms have no flag and always carry a GUID, so an own link writes its owner's, here A.
  struct Case {
    WORD ownerVersion;
    bool toLine;
    Bytes bytes;
  } cases[] = {
      {6500, true, Join({{0x64, 0x19, 0x01, 0x00, 0x01}, kB})},
      {6500, false, {0x64, 0x19, 0x01, 0x00, 0x00}},
      {6012, false, {0x7C, 0x17, 0x01, 0x00, 0x00}},
      {6011, true, Join({{0x7B, 0x17, 0x01, 0x00}, kB})},  // 6011.1 is read as the old form
      {6011, false, Join({{0x7B, 0x17, 0x01, 0x00}, kA})},
      {5600, false, Join({{0xE0, 0x15, 0x01, 0x00}, kA})},
      {5212, true, Join({{0x01, 0x00}, kB})},  // before two-word tags: the sub-version alone
      {5212, false, Join({{0x01, 0x00}, kA})},
  };
  for (const auto& c : cases) {
    const std::string folder = "owner" + std::to_string(c.ownerVersion);
    auto owner = root.Make(folder, folder, projekt_test::ProjectIni(projekt_test::kGuidTextA, c.ownerVersion));
    ASSERT_EQ(owner->GetVersion(), c.ownerVersion);
    CProjektLinkBase link(owner.get());
    if (c.toLine) link.SetGuid(&kGuidB);
    EXPECT_EQ(Stored([&](CArchive& ar) { link.Serialize(ar); }), c.bytes) << c.ownerVersion << " " << c.toLine;

    CProjektLinkBase read;
    Loaded(c.bytes, [&](CArchive& ar) {
      // The context hands the reading link its owner, as read has none of its own, along with the
      // GUID and version of the file. It has to exist before Serialize and outlive it.
      QV_CSerialize context(&ar, owner.get(), kGuidA, c.ownerVersion);
      read.Serialize(ar);
      EXPECT_TRUE(ar.IsBufferEmpty()) << c.ownerVersion;
    });
    EXPECT_EQ(read.GetProjekt(), owner.get());
    // In the forms without a flag an own link comes back as GUID A. It becomes an own link again
    // because A equals the owner's GUID.
    EXPECT_EQ(read.GetStoredGuid() != nullptr, c.toLine) << c.ownerVersion;
    EXPECT_TRUE(read == link) << c.ownerVersion;
  }
}

TEST_F(ProjektLink, AnOwnLinkOfAnotherProjectsFilePointsToThatProject) {
  // The owner is plant, GUID A, throughout. Flag 0 means the project the file belongs to, so in a
  // context of B the link must store B. An explicit GUID is taken regardless of the context and
  // dropped if it is the owner's: A read in a context of B ends as an own link.
  struct Case {
    Bytes bytes;
    const GUID* contextGuid;
    const GUID* stored;  // null: an own link
  } cases[] = {
      {{0x64, 0x19, 0x01, 0x00, 0x00}, &kGuidB, &kGuidB},  // flag 0 in another project's context
      {{0x64, 0x19, 0x01, 0x00, 0x00}, &kGuidA, nullptr},
      {Join({{0x64, 0x19, 0x01, 0x00, 0x01}, kA}), &kGuidB, nullptr},  // the owner's GUID
      {Join({{0x70, 0x17, 0x01, 0x00}, kB}), &kGuidA, &kGuidB},        // 6000: old form
      {Join({{0x70, 0x17, 0x01, 0x00}, kA}), &kGuidB, nullptr},
      {Join({{0x05, 0x00}, kB}), &kGuidA, &kGuidB},  // older than 5600
  };
  for (const auto& c : cases) {
    CProjektLinkBase read;
    Loaded(c.bytes, [&](CArchive& ar) {
      QV_CSerialize context(&ar, plant.get(), *c.contextGuid, 6500);
      read.Serialize(ar);
      EXPECT_TRUE(ar.IsBufferEmpty());
    });
    EXPECT_EQ(read.GetProjekt(), plant.get());
    ASSERT_EQ(read.GetStoredGuid() != nullptr, c.stored != nullptr) << c.bytes.size();
    if (c.stored) {
      EXPECT_EQ(*read.GetStoredGuid(), *c.stored);
    }
  }

  // Without a context the owner set before loading counts.
  CProjektLinkBase withOwner(line.get());
  // The owner is line, GUID B, so the A that is read differs from it and stays stored.
  Loaded(Join({{0x64, 0x19, 0x01, 0x00, 0x01}, kA}), [&](CArchive& ar) { withOwner.Serialize(ar); });
  EXPECT_EQ(withOwner.GetProjekt(), line.get());
  EXPECT_EQ(*withOwner.GetStoredGuid(), kGuidA);

  // The full record has 21 bytes: four for the tag, one flag and 16 for the GUID. Each shorter
  // length from 0 to 20 must throw, including a cut right after the tag or the flag.
  const Bytes full = Join({{0x64, 0x19, 0x01, 0x00, 0x01}, kB});
  for (std::size_t size = 0; size < full.size(); ++size) {
    CProjektLinkBase cut(plant.get());
    Loaded(Bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(size)), [&](CArchive& ar) {
      EXPECT_TRUE(Throws<CArchiveException>([&] { cut.Serialize(ar); })) << size;
    });
  }
}

TEST(ArrDWord, StoredAsCountAndValuesAndReadThroughItsClass) {
  CArrDWord values;
  values.Add(1);
  values.Add(0xA1B2C3D4);
  // A two-byte count, then four bytes for each value, both low byte first.
  const Bytes plain = {0x02, 0x00, 0x01, 0x00, 0x00, 0x00, 0xD4, 0xC3, 0xB2, 0xA1};
  EXPECT_EQ(Stored([&](CArchive& ar) { values.Serialize(ar); }), plain);

  // Written through a pointer, the object is preceded by its class: the new-class mark FFFF,
  // schema 0, the name's length 9 and the name without a terminator.
  Bytes object = {0xFF, 0xFF, 0x00, 0x00, 0x09, 0x00, 'C', 'A', 'r', 'r', 'D', 'W', 'o', 'r', 'd'};
  object.insert(object.end(), plain.begin(), plain.end());
  EXPECT_EQ(Stored([&](CArchive& ar) { ar << &values; }), object);
  Loaded(object, [&](CArchive& ar) {
    // Reading through a pointer creates the object on the heap from the class name, and the reader
    // has to delete it.
    CArrDWord* pRead = nullptr;
    ar >> pRead;
    ASSERT_NE(pRead, nullptr);
    ASSERT_EQ(pRead->GetSize(), 2);
    EXPECT_EQ(pRead->GetAt(1), 0xA1B2C3D4u);
    delete pRead;
  });

  // Assigning the array to itself must not empty it. Assigning another one replaces the content
  // instead of appending: two values become the single 7.
  values.Assign(values);
  EXPECT_EQ(values.GetSize(), 2);
  CArrDWord other;
  other.Add(7);
  values.Assign(other);
  ASSERT_EQ(values.GetSize(), 1);
  EXPECT_EQ(values.GetAt(0), 7u);
}
