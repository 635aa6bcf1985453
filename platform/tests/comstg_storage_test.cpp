// Compound-file storages on files and on byte arrays: the format on disk, the modes, the
// element operations and damaged files.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "kfiles_temp.h"
#include "platform/com_object.h"
#include "platform/objbase.h"
#include "platform/stg.h"

namespace {

// The three modes serve root storages and elements alike. kCreate replaces what exists, while
// kReadWrite without STGM_CREATE makes a creation fail on an existing name. STGM_SHARE_EXCLUSIVE
// is in all of them because elements are refused without it.
constexpr DWORD kCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kReadWrite = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kRead = STGM_READ | STGM_SHARE_EXCLUSIVE;

const CLSID kSubClass = {0x01234567, 0x89AB, 0xCDEF, {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE}};

// Replaces a stream of the same name if there is one. The stream is released before returning,
// which matters because an element can't be opened a second time while it is open.
void WriteStream(IStorage* storage, const char16_t* name, const std::string& text) {
  IStream* stream = nullptr;
  ASSERT_EQ(storage->CreateStream(name, kCreate, 0, 0, &stream), S_OK);
  ULONG written = 0;
  EXPECT_EQ(stream->Write(text.data(), static_cast<ULONG>(text.size()), &written), S_OK);
  EXPECT_EQ(written, text.size());
  EXPECT_EQ(stream->Release(), 0u);
}

// The content of a stream of the storage, or "<hr>" when it does not open.
std::string ReadStream(IStorage* storage, const char16_t* name) {
  IStream* stream = nullptr;
  const HRESULT hr = storage->OpenStream(name, nullptr, kRead, 0, &stream);
  // Puts the error in the returned text, as a decimal number in angle brackets, so that a caller
  // can compare success and failure in a single expression.
  if (FAILED(hr)) return "<" + std::to_string(static_cast<DWORD>(hr)) + ">";
  // Far larger than the longest stream written here, 5000 bytes, so one Read takes the whole
  // content. Reading less than asked still returns S_OK, and the text is then cut to the count.
  std::string text(100000, '\0');
  ULONG read = 0;
  EXPECT_EQ(stream->Read(text.data(), static_cast<ULONG>(text.size()), &read), S_OK);
  text.resize(read);
  EXPECT_EQ(stream->Release(), 0u);
  return text;
}

// Sorts the names, so the tests state which elements exist without depending on the order of
// enumeration.
std::vector<std::u16string> ElementNames(IStorage* storage) {
  IEnumSTATSTG* items = nullptr;
  EXPECT_EQ(storage->EnumElements(0, nullptr, 0, &items), S_OK);
  std::vector<std::u16string> names;
  STATSTG stat{};
  // The count pointer may be null because exactly one item is asked for. The loop ends when Next
  // returns something other than S_OK.
  while (items != nullptr && items->Next(1, &stat, nullptr) == S_OK) {
    names.emplace_back(stat.pwcsName);
    // The name in each STATSTG is allocated for the caller and has to be freed once it has been
    // copied.
    CoTaskMemFree(stat.pwcsName);
  }
  if (items != nullptr) {
    EXPECT_EQ(items->Release(), 0u);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<BYTE> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}
void PutFile(const std::string& path, const std::vector<BYTE>& bytes) {
  // Truncation matters where bad.stg is rewritten for each case: a short image must not keep the
  // tail of a longer one before it.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class ComStgStorage : public ::testing::Test {
 protected:
  ComStgStorage() : m_root(m_temp.root()) { m_temp.mkdir("docs"); }

  // The plant document: streams "Contents" and "Second", storage "Sub" (class kSubClass)
  // with the stream "Inner".
  void WritePlant(const char16_t* path) {
    // Sizes are chosen to use both kinds of storage in the file. "plant state" and "inner" are
    // below the 4096-byte cutoff and go into mini sectors; the 5000 bytes of Second exceed it and
    // take ordinary sectors.
    IStorage* root = nullptr;
    ASSERT_EQ(StgCreateDocfile(path, kCreate, 0, &root), S_OK);
    WriteStream(root, u"Contents", "plant state");
    WriteStream(root, u"Second", std::string(5000, 'x'));
    IStorage* sub = nullptr;
    ASSERT_EQ(root->CreateStorage(u"Sub", kCreate, 0, 0, &sub), S_OK);
    EXPECT_EQ(sub->SetClass(kSubClass), S_OK);
    WriteStream(sub, u"Inner", "inner");
    // The sub-storage has to go before the root, since elements still open when the root is
    // released are cut off from it.
    EXPECT_EQ(sub->Release(), 0u);
    EXPECT_EQ(root->Release(), 0u);
  }

  // Declared before m_root, which is constructed from its root path. Members are built in order of
  // declaration and destroyed in reverse, so the folder is there for as long as the device root
  // points to it.
  KFilesTemp m_temp;
  KFilesDeviceRoot m_root;
};

// Covers the bytes on disk, reading back through the storage functions, and an outside tool as a
// second opinion. The image read at the start is kept to show that opening for reading changes
// nothing.
TEST_F(ComStgStorage, NamedStreamsAndASubStorageAreWrittenToADeviceFileAndReadBack) {
  WritePlant(u"\\docs\\plant.stg");
  const std::string path = m_temp.at("docs/plant.stg");
  ASSERT_TRUE(m_temp.exists("docs/plant.stg"));
  // The file was created in lower case, so this also checks that device paths are found without
  // regard to case.
  EXPECT_EQ(StgIsStorageFile(u"\\DOCS\\Plant.stg"), S_OK);

  // The header of a version 3 compound file with 512-byte sectors and 64-byte mini sectors.
  const auto bytes = FileBytes(path);
  ASSERT_GE(bytes.size(), 512u);
  const BYTE header[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  EXPECT_EQ(std::memcmp(bytes.data(), header, 8), 0);
  const BYTE versions[] = {0x3E, 0x00, 0x03, 0x00, 0xFE, 0xFF, 0x09, 0x00, 0x06, 0x00};
  // Offset 0x18 is 24, where HandLaidFile() writes the same five values as separate 16-bit fields
  // up to offset 33.
  EXPECT_EQ(std::memcmp(bytes.data() + 0x18, versions, sizeof versions), 0);
  EXPECT_EQ(bytes.size() % 512, 0u);

  IStorage* root = nullptr;
  ASSERT_EQ(StgOpenStorage(u"\\docs\\plant.stg", nullptr, kRead, nullptr, 0, &root), S_OK);
  EXPECT_EQ(ElementNames(root), (std::vector<std::u16string>{u"Contents", u"Second", u"Sub"}));
  EXPECT_EQ(ReadStream(root, u"Contents"), "plant state");
  // Element names are compared without regard to case, as the format requires.
  EXPECT_EQ(ReadStream(root, u"CONTENTS"), "plant state");
  EXPECT_EQ(ReadStream(root, u"Second"), std::string(5000, 'x'));
  IStorage* sub = nullptr;
  ASSERT_EQ(root->OpenStorage(u"Sub", nullptr, kRead, nullptr, 0, &sub), S_OK);
  EXPECT_EQ(ReadStream(sub, u"Inner"), "inner");
  STATSTG stat{};
  ASSERT_EQ(sub->Stat(&stat, STATFLAG_DEFAULT), S_OK);
  EXPECT_EQ(std::u16string(stat.pwcsName), u"Sub");
  EXPECT_EQ(stat.type, static_cast<DWORD>(STGTY_STORAGE));
  EXPECT_EQ(stat.clsid, kSubClass);
  CoTaskMemFree(stat.pwcsName);
  ASSERT_EQ(root->Stat(&stat, STATFLAG_DEFAULT), S_OK);
  // For the root, Stat returns the path as it was given to the open call; for a sub-storage it
  // returns the element's name.
  EXPECT_EQ(std::u16string(stat.pwcsName), u"\\docs\\plant.stg");
  CoTaskMemFree(stat.pwcsName);
  EXPECT_EQ(sub->Release(), 0u);
  EXPECT_EQ(root->Release(), 0u);
  // Opening for reading and releasing leaves the file as it was.
  EXPECT_EQ(FileBytes(path), bytes);

  // libgsf's own tool reads the file too.
  if (system("command -v gsf >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "the gsf tool (Debian libgsf-bin) is not installed; the file was not listed by it";
  }
  FILE* pipe = popen(("gsf list '" + path + "' 2>&1").c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string listing;
  char buffer[256];
  while (fgets(buffer, sizeof buffer, pipe) != nullptr) listing += buffer;
  EXPECT_EQ(pclose(pipe), 0) << listing;
  // The tool lists each stream's size before its name: "plant state" has 11 bytes, Second 5000 and
  // "inner" 5. Sub is a storage, so its line is searched for by name alone.
  EXPECT_NE(listing.find(" 11 Contents"), std::string::npos) << listing;
  EXPECT_NE(listing.find(" 5000 Second"), std::string::npos) << listing;
  EXPECT_NE(listing.find(" Sub\n"), std::string::npos) << listing;
  EXPECT_NE(listing.find(" 5 Sub/Inner"), std::string::npos) << listing;
}

// A compound file laid out by hand: header; sector 0 the FAT; sector 1 the directory (root,
// stream "Contents" of 5 bytes in the mini stream, storage "Sub" with a class id); sector 2
// the mini FAT; sector 3 the mini stream.
std::vector<BYTE> HandLaidFile() {
  // 2560 bytes are the 512-byte header and four sectors of 512. Sector n starts at 512 * (n + 1),
  // so the FAT is at 512, the directory at 1024, the mini FAT at 1536 and the mini stream at 2048.
  std::vector<BYTE> f(2560, 0);
  // Both number helpers store the low byte first, as the format does, whatever the byte order of
  // the machine that runs the test.
  auto u16 = [&](std::size_t at, WORD v) {
    f[at] = BYTE(v);
    f[at + 1] = BYTE(v >> 8);
  };
  auto u32 = [&](std::size_t at, DWORD v) {
    for (int i = 0; i < 4; ++i) f[at + i] = BYTE(v >> (8 * i));
  };
  auto name = [&](std::size_t at, const char* text) {
    std::size_t n = std::strlen(text);
    for (std::size_t i = 0; i < n; ++i) u16(at + 2 * i, static_cast<WORD>(text[i]));
    // The length field counts bytes and includes the terminator: "Sub" gives 2 * (3 + 1) = 8. The
    // terminator itself needs no write because the buffer starts out zeroed.
    u16(at + 64, static_cast<WORD>(2 * (n + 1)));
  };
  const BYTE signature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  std::memcpy(f.data(), signature, 8);
  u16(24, 0x003E);
  u16(26, 0x0003);
  u16(28, 0xFFFE);
  u16(30, 9);
  u16(32, 6);
  u32(44, 1);           // FAT sectors
  u32(48, 1);           // first directory sector
  u32(56, 0x1000);      // mini stream cutoff
  u32(60, 2);           // first mini FAT sector
  u32(64, 1);           // mini FAT sectors
  u32(68, 0xFFFFFFFE);  // no DIFAT sectors
  u32(76, 0);           // the FAT is sector 0
  // The header has 109 slots for FAT sector numbers. The first one names sector 0, and the
  // remaining 108 must be marked free, since a zero would name sector 0 again.
  for (int i = 1; i < 109; ++i) u32(76 + 4 * i, 0xFFFFFFFF);
  // FAT
  u32(512 + 0, 0xFFFFFFFD);
  // The entry before this marks sector 0 as the FAT itself. Sectors 1 to 3 are each a chain of one
  // sector, so their entries hold the end marker. The remaining 124 entries are free.
  u32(512 + 4, 0xFFFFFFFE);
  u32(512 + 8, 0xFFFFFFFE);
  u32(512 + 12, 0xFFFFFFFE);
  for (int i = 4; i < 128; ++i) u32(512 + 4 * i, 0xFFFFFFFF);
  // Directory
  const std::size_t rootEntry = 1024, contents = 1024 + 128, sub = 1024 + 256, unused = 1024 + 384;
  // A directory entry takes 128 bytes, so the sector holds exactly four, numbered 0 to 3 from
  // offset 1024. The links at offsets 68, 72 and 76 are left sibling, right sibling and child,
  // with 0xFFFFFFFF for none.
  name(rootEntry, "Root Entry");
  f[rootEntry + 66] = 5;
  f[rootEntry + 67] = 1;
  u32(rootEntry + 68, 0xFFFFFFFF);
  u32(rootEntry + 72, 0xFFFFFFFF);
  // The root's child is entry 1, Contents, from which the other elements are reached by sibling
  // links.
  u32(rootEntry + 76, 1);
  // For the root entry, start and size describe the mini stream: it begins in sector 3 and is 64
  // bytes long, one mini sector.
  u32(rootEntry + 116, 3);
  u32(rootEntry + 120, 64);
  name(contents, "Contents");
  f[contents + 66] = 2;
  f[contents + 67] = 1;
  // Sub, entry 2, hangs to the left of Contents because the format orders shorter names before
  // longer ones. Placed on the right, it would break the search order.
  u32(contents + 68, 2);
  u32(contents + 72, 0xFFFFFFFF);
  u32(contents + 76, 0xFFFFFFFF);
  // With 5 bytes the stream is below the cutoff, so its start counts mini sectors, not sectors.
  // Mini sector 0 is the first 64 bytes of sector 3.
  u32(contents + 116, 0);
  u32(contents + 120, 5);
  name(sub, "Sub");
  f[sub + 66] = 1;
  f[sub + 67] = 0;
  u32(sub + 68, 0xFFFFFFFF);
  u32(sub + 72, 0xFFFFFFFF);
  u32(sub + 76, 0xFFFFFFFF);
  // The same id as kSubClass, in the byte order of the file: 0x01234567 is stored as 67 45 23 01,
  // the two 16-bit fields are swapped likewise, and the last eight bytes stay in order.
  const BYTE subClass[16] = {0x67, 0x45, 0x23, 0x01, 0xAB, 0x89, 0xEF, 0xCD,
                             0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE};
  std::memcpy(&f[sub + 80], subClass, 16);
  // The fourth entry fills up the sector and is unused. Its links still have to say none, because
  // zero would point at the root entry.
  u32(unused + 68, 0xFFFFFFFF);
  u32(unused + 72, 0xFFFFFFFF);
  u32(unused + 76, 0xFFFFFFFF);
  // Mini FAT and mini stream
  u32(1536, 0xFFFFFFFE);
  // Only mini sector 0 is in use, as a chain of one; the other 127 entries are free.
  for (int i = 1; i < 128; ++i) u32(1536 + 4 * i, 0xFFFFFFFF);
  std::memcpy(&f[2048], "hello", 5);
  return f;
}

// Reads a file that the library did not write itself, so an error made alike in writing and in
// reading can't hide.
TEST_F(ComStgStorage, AHandLaidCompoundFileIsRead) {
  PutFile(m_temp.at("docs/hand.stg"), HandLaidFile());
  EXPECT_EQ(StgIsStorageFile(u"\\docs\\hand.stg"), S_OK);
  IStorage* root = nullptr;
  ASSERT_EQ(StgOpenStorage(u"\\docs\\hand.stg", nullptr, kRead, nullptr, 0, &root), S_OK);
  EXPECT_EQ(ElementNames(root), (std::vector<std::u16string>{u"Contents", u"Sub"}));
  EXPECT_EQ(ReadStream(root, u"Contents"), "hello");
  IStorage* sub = nullptr;
  ASSERT_EQ(root->OpenStorage(u"Sub", nullptr, kRead, nullptr, 0, &sub), S_OK);
  STATSTG stat{};
  ASSERT_EQ(sub->Stat(&stat, STATFLAG_NONAME), S_OK);
  // With STATFLAG_NONAME no name is allocated, so there is nothing to free afterwards.
  EXPECT_EQ(stat.pwcsName, nullptr);
  EXPECT_EQ(stat.clsid, kSubClass);
  EXPECT_TRUE(ElementNames(sub).empty());
  EXPECT_EQ(sub->Release(), 0u);
  EXPECT_EQ(root->Release(), 0u);
}

TEST_F(ComStgStorage, DamagedOrForeignFilesAreRefusedWithAnError) {
  WritePlant(u"\\docs\\good.stg");
  const auto good = FileBytes(m_temp.at("docs/good.stg"));
  std::vector<std::pair<std::string, std::vector<BYTE>>> cases;
  // The lengths sit around the limits of the format: nothing at all, one byte short of the
  // signature, the signature alone, parts of the header, the full header, and the header with one
  // sector. The last two cut a complete file in half and take off its final sector.
  for (std::size_t length : {std::size_t{0}, std::size_t{7}, std::size_t{8}, std::size_t{100}, std::size_t{511},
                             std::size_t{512}, std::size_t{1024}, good.size() / 2, good.size() - 512})
    cases.emplace_back("truncated to " + std::to_string(length), std::vector<BYTE>(good.begin(), good.begin() + length));
  auto hand = HandLaidFile();
  // 2048 is where sector 3 begins, so the directory is whole but the data of Contents is missing.
  cases.emplace_back("hand-laid, truncated before its mini stream", std::vector<BYTE>(hand.begin(), hand.begin() + 2048));
  auto badSectorShift = hand;
  badSectorShift[30] = 0x30;
  cases.emplace_back("sector shift 48", badSectorShift);
  auto noFat = hand;
  // Sector 9 would start at 512 * 10 = 5120, while the file has 2560 bytes.
  noFat[76] = 9;  // the FAT lies beyond the end of the file
  cases.emplace_back("FAT sector outside the file", noFat);
  std::vector<BYTE> garbage(good.size());
  for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<BYTE>(i * 131 + 7);
  // The pattern is computed and not random, so each run tests the same bytes. The genuine
  // signature in front takes the file past the first check, and the refusal has to come from the
  // fields behind it.
  std::memcpy(garbage.data(), good.data(), 8);
  cases.emplace_back("signature then noise", garbage);

  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    PutFile(m_temp.at("docs/bad.stg"), bytes);
    // Starts with a non-null value, so finding null afterwards proves that the failed call cleared
    // it.
    IStorage* root = reinterpret_cast<IStorage*>(&root);
    const HRESULT hr = StgOpenStorage(u"\\docs\\bad.stg", nullptr, kRead, nullptr, 0, &root);
    EXPECT_TRUE(FAILED(hr)) << std::hex << hr;
    EXPECT_EQ(root, nullptr);
    // On failure a non-null root may still be the placeholder from above, so it is released only
    // if the open succeeded.
    if (root != nullptr && SUCCEEDED(hr)) root->Release();
  }

  PutFile(m_temp.at("docs/text.txt"), {'p', 'l', 'a', 'i', 'n', ' ', 't', 'e', 'x', 't'});
  IStorage* root = nullptr;
  EXPECT_EQ(StgIsStorageFile(u"\\docs\\text.txt"), S_FALSE);
  // A file that exists but isn't a compound file gives a different error from a missing one, and
  // StgIsStorageFile answers S_FALSE for it rather than failing.
  EXPECT_EQ(StgOpenStorage(u"\\docs\\text.txt", nullptr, kRead, nullptr, 0, &root), STG_E_FILEALREADYEXISTS);
  EXPECT_EQ(StgIsStorageFile(u"\\docs\\missing.stg"), STG_E_FILENOTFOUND);
  EXPECT_EQ(StgOpenStorage(u"\\docs\\missing.stg", nullptr, kRead, nullptr, 0, &root), STG_E_FILENOTFOUND);
  EXPECT_EQ(root, nullptr);
}

// Goes from refused open and create modes, through the limits of a read-only root, to the rules
// for element names. The last part reopens the file to see that the accepted names were written.
TEST_F(ComStgStorage, ModesAndNamesAreChecked) {
  WritePlant(u"\\docs\\plant.stg");
  IStorage* root = nullptr;
  struct BadOpen {
    const char* what;
    DWORD mode;
    HRESULT result;
  };
  for (const BadOpen& c : {BadOpen{"access bits 3", 3 | STGM_SHARE_EXCLUSIVE, STG_E_INVALIDFLAG},
                           BadOpen{"conversion", kReadWrite | STGM_CONVERT, STG_E_INVALIDFLAG},
                           BadOpen{"priority", STGM_PRIORITY | STGM_READ, STG_E_INVALIDFLAG},
                           BadOpen{"create on open", kCreate, STG_E_INVALIDFLAG},
                           BadOpen{"share bits 0x50", STGM_READ | 0x50, STG_E_INVALIDFLAG}}) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(StgOpenStorage(u"\\docs\\plant.stg", nullptr, c.mode, nullptr, 0, &root), c.result);
    EXPECT_EQ(root, nullptr);
  }
  // The file exists and the mode lacks STGM_CREATE, so it is not overwritten. The next call fails
  // for another reason: creating needs write access.
  EXPECT_EQ(StgCreateDocfile(u"\\docs\\plant.stg", kReadWrite, 0, &root), STG_E_FILEALREADYEXISTS);
  EXPECT_EQ(StgCreateDocfile(u"\\docs\\new.stg", kRead | STGM_CREATE, 0, &root), STG_E_INVALIDFLAG);
  // The second argument only has to be non-null here: a storage to take over from is refused
  // before anything is done with it.
  EXPECT_EQ(StgOpenStorage(u"\\docs\\plant.stg", reinterpret_cast<IStorage*>(&root), kRead, nullptr, 0, &root),
            STG_E_INVALIDFUNCTION);

  // Read only: nothing changes, and write access is refused below it.
  ASSERT_EQ(StgOpenStorage(u"\\docs\\plant.stg", nullptr, kRead, nullptr, 0, &root), S_OK);
  IStream* stream = nullptr;
  EXPECT_EQ(root->CreateStream(u"New", kCreate, 0, 0, &stream), STG_E_ACCESSDENIED);
  // An element can't get more access than its root was opened with, even though the mode is valid
  // in itself.
  EXPECT_EQ(root->OpenStream(u"Contents", nullptr, kReadWrite, 0, &stream), STG_E_ACCESSDENIED);
  EXPECT_EQ(root->DestroyElement(u"Contents"), STG_E_ACCESSDENIED);
  EXPECT_EQ(root->SetClass(kSubClass), STG_E_ACCESSDENIED);
  ASSERT_EQ(root->OpenStream(u"Contents", nullptr, kRead, 0, &stream), S_OK);
  EXPECT_EQ(stream->Write("x", 1, nullptr), STG_E_ACCESSDENIED);
  // An open element does not open a second time.
  IStream* again = nullptr;
  EXPECT_EQ(root->OpenStream(u"Contents", nullptr, kRead, 0, &again), STG_E_ACCESSDENIED);
  EXPECT_EQ(again, nullptr);
  EXPECT_EQ(stream->Release(), 0u);
  // The earlier stream has been released, so this refusal is about the mode: elements must be
  // opened exclusively.
  EXPECT_EQ(root->OpenStream(u"Contents", nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, 0, &stream), STG_E_INVALIDFLAG);
  EXPECT_EQ(root->OpenStream(u"Nothing", nullptr, kRead, 0, &stream), STG_E_FILENOTFOUND);
  // Sub exists, but as a storage. Asked for as a stream, it counts as not found.
  EXPECT_EQ(root->OpenStream(u"Sub", nullptr, kRead, 0, &stream), STG_E_FILENOTFOUND);
  EXPECT_EQ(root->Release(), 0u);

  ASSERT_EQ(StgOpenStorage(u"\\docs\\plant.stg", nullptr, kReadWrite, nullptr, 0, &root), S_OK);
  struct NameCase {
    std::u16string name;
    HRESULT result;
  };
  for (const NameCase& c : {NameCase{std::u16string(31, u'n'), S_OK}, NameCase{std::u16string(32, u'n'), STG_E_INVALIDNAME},
                            NameCase{u"", STG_E_INVALIDNAME}, NameCase{u"a/b", STG_E_INVALIDNAME},
                            NameCase{u"a\\b", STG_E_INVALIDNAME}, NameCase{u"a:b", STG_E_INVALIDNAME},
                            NameCase{u"a!b", STG_E_INVALIDNAME}, NameCase{u"\u0005Summary", S_OK}}) {
    SCOPED_TRACE(vyn::Utf16ToUtf8(c.name));
    // Cleared on each pass, so that a refused name does not lead to releasing the stream of the
    // pass before.
    stream = nullptr;
    EXPECT_EQ(root->CreateStream(c.name.c_str(), kCreate, 0, 0, &stream), c.result);
    if (stream != nullptr) stream->Release();
  }
  EXPECT_EQ(root->CreateStream(nullptr, kCreate, 0, 0, &stream), STG_E_INVALIDPOINTER);
  EXPECT_EQ(root->CreateStream(u"Contents", kReadWrite, 0, 0, &stream), STG_E_FILEALREADYEXISTS);
  EXPECT_EQ(root->CreateStream(u"Fresh", STGM_READWRITE, 0, 0, &stream), STG_E_INVALIDFLAG);
  EXPECT_EQ(root->CreateStream(u"Fresh", kCreate | STGM_TRANSACTED, 0, 0, &stream), STG_E_INVALIDFLAG);
  EXPECT_EQ(root->Release(), 0u);

  ASSERT_EQ(StgOpenStorage(u"\\docs\\plant.stg", nullptr, kRead, nullptr, 0, &root), S_OK);
  // Both lookups use a different case from the one the streams were created with. An empty text
  // means the stream opened and has no content; a missing one would give the error in angle
  // brackets.
  EXPECT_EQ(ReadStream(root, std::u16string(31, u'N').c_str()), "");
  EXPECT_EQ(ReadStream(root, u"\u0005summary"), "");
  EXPECT_EQ(root->Release(), 0u);
}

// Sets the two ways of saving against each other: a direct root writes when it is released, a
// transacted one only on Commit. File bytes or a fresh open are used for checking, so what counts
// is the file and not the state in memory.
TEST_F(ComStgStorage, DirectChangesAreWrittenWhenTheRootGoesAndTransactedOnesOnCommit) {
  WritePlant(u"\\docs\\plant.stg");
  const std::string path = m_temp.at("docs/plant.stg");
  IStorage* root = nullptr;

  // Direct read-write: the whole file is rewritten when the root storage is released.
  ASSERT_EQ(StgOpenStorage(u"\\docs\\plant.stg", nullptr, kReadWrite, nullptr, 0, &root), S_OK);
  WriteStream(root, u"Added", "direct");
  IStream* held = nullptr;
  ASSERT_EQ(root->OpenStream(u"Contents", nullptr, kReadWrite, 0, &held), S_OK);
  // The count reaches zero although held is still open, so an open element keeps no reference to
  // its root. The stream object itself stays alive until its own release, but its calls fail with
  // STG_E_REVERTED.
  EXPECT_EQ(root->Release(), 0u);
  // Elements open when the root went are gone with it.
  EXPECT_EQ(held->Write("x", 1, nullptr), STG_E_REVERTED);
  EXPECT_EQ(held->Release(), 0u);
  ASSERT_EQ(StgOpenStorage(u"\\docs\\plant.stg", nullptr, kRead, nullptr, 0, &root), S_OK);
  EXPECT_EQ(ReadStream(root, u"Added"), "direct");
  EXPECT_EQ(ReadStream(root, u"Contents"), "plant state");
  EXPECT_EQ(root->Release(), 0u);
  // Taken after the direct change, as the state that the transacted root must leave untouched
  // until it commits.
  const auto afterDirect = FileBytes(path);

  // Transacted: nothing reaches the file before Commit; Revert returns to the file.
  ASSERT_EQ(StgOpenStorage(u"\\docs\\plant.stg", nullptr, kReadWrite | STGM_TRANSACTED, nullptr, 0, &root), S_OK);
  WriteStream(root, u"Pending", "uncommitted");
  ASSERT_EQ(root->OpenStream(u"Pending", nullptr, kRead, 0, &held), S_OK);
  EXPECT_EQ(root->Revert(), S_OK);
  char c = 0;
  // Revert throws away the element under the open stream, so the stream is cut off just as it is
  // when the root goes.
  EXPECT_EQ(held->Read(&c, 1, nullptr), STG_E_REVERTED);
  EXPECT_EQ(held->Release(), 0u);
  EXPECT_EQ(ReadStream(root, u"Pending"), "<" + std::to_string(static_cast<DWORD>(STG_E_FILENOTFOUND)) + ">");
  // The second attempt is neither committed nor reverted. Releasing the root has to drop it, which
  // the unchanged file bytes confirm.
  WriteStream(root, u"Pending", "dropped");
  EXPECT_EQ(root->Release(), 0u);
  EXPECT_EQ(FileBytes(path), afterDirect);

  ASSERT_EQ(StgOpenStorage(u"\\docs\\plant.stg", nullptr, kReadWrite | STGM_TRANSACTED, nullptr, 0, &root), S_OK);
  WriteStream(root, u"Pending", "committed");
  // Sub-storages have no transaction of their own.
  IStorage* sub = nullptr;
  ASSERT_EQ(root->OpenStorage(u"Sub", nullptr, kReadWrite, nullptr, 0, &sub), S_OK);
  // On a sub-storage in direct mode both calls succeed without effect: Pending, written before the
  // Revert, is still there to be committed by the root. Opened as transacted, Revert is refused
  // below.
  EXPECT_EQ(sub->Commit(STGC_DEFAULT), S_OK);
  EXPECT_EQ(sub->Revert(), S_OK);
  EXPECT_EQ(sub->Release(), 0u);
  ASSERT_EQ(root->OpenStorage(u"Sub", nullptr, kReadWrite | STGM_TRANSACTED, nullptr, 0, &sub), S_OK);
  EXPECT_EQ(sub->Revert(), STG_E_INVALIDFUNCTION);
  EXPECT_EQ(sub->Release(), 0u);
  EXPECT_EQ(root->Commit(STGC_DEFAULT), S_OK);
  // Happens after the commit and is therefore lost when the root is released, so the stream is
  // found again on reopening.
  EXPECT_EQ(root->DestroyElement(u"Pending"), S_OK);
  EXPECT_EQ(root->Release(), 0u);
  ASSERT_EQ(StgOpenStorage(u"\\docs\\plant.stg", nullptr, kRead, nullptr, 0, &root), S_OK);
  EXPECT_EQ(ReadStream(root, u"Pending"), "committed");
  EXPECT_EQ(root->Release(), 0u);
}

// The operations build on one another: Second is renamed and destroyed, the rest is copied to a
// storage in memory, and Sub is moved there. Both sides are then reopened to see what was really
// saved.
TEST_F(ComStgStorage, ElementsAreRenamedDestroyedCopiedAndMoved) {
  WritePlant(u"\\docs\\plant.stg");
  IStorage* root = nullptr;
  ASSERT_EQ(StgOpenStorage(u"\\docs\\plant.stg", nullptr, kReadWrite, nullptr, 0, &root), S_OK);

  // The target name is taken, and renaming never replaces an element.
  EXPECT_EQ(root->RenameElement(u"Second", u"Contents"), STG_E_ACCESSDENIED);
  EXPECT_EQ(root->RenameElement(u"Missing", u"Other"), STG_E_FILENOTFOUND);
  EXPECT_EQ(root->RenameElement(u"Second", u"Renamed"), S_OK);
  IStream* doomed = nullptr;
  ASSERT_EQ(root->OpenStream(u"Renamed", nullptr, kRead, 0, &doomed), S_OK);
  EXPECT_EQ(root->DestroyElement(u"Renamed"), S_OK);
  // Destroying an element is allowed while it is open; the stream left over then answers with
  // STG_E_REVERTED.
  EXPECT_EQ(doomed->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr), STG_E_REVERTED);
  EXPECT_EQ(doomed->Release(), 0u);
  EXPECT_EQ(root->DestroyElement(u"Renamed"), STG_E_FILENOTFOUND);

  // The second argument of SetStateBits says which bits may change. The first call gives 0x30, and
  // the second changes only the low four bits to 5, which leaves 0x35.
  EXPECT_EQ(root->SetStateBits(0xF0, 0x30), S_OK);
  EXPECT_EQ(root->SetStateBits(0x0F, 0x05), S_OK);
  STATSTG rootStat{};
  ASSERT_EQ(root->Stat(&rootStat, STATFLAG_NONAME), S_OK);
  EXPECT_EQ(rootStat.grfStateBits, 0x35u);

  // CopyTo: everything but the excluded names, into another storage (a memory byte array).
  ILockBytes* bytes = nullptr;
  ASSERT_EQ(vyn::CreateMemoryLockBytes(&bytes), S_OK);
  IStorage* copy = nullptr;
  ASSERT_EQ(StgCreateDocfileOnILockBytes(bytes, kCreate, 0, &copy), S_OK);
  OLECHAR contentsName[] = u"Contents";
  // The list of excluded names has no count, so a null pointer must end it.
  LPOLESTR exclude[] = {contentsName, nullptr};
  EXPECT_EQ(root->CopyTo(0, nullptr, exclude, copy), S_OK);
  EXPECT_EQ(ElementNames(copy), (std::vector<std::u16string>{u"Sub"}));
  // Leaves out elements by kind instead of by name. Only Contents is copied this time; Sub is in
  // the target from the call before, which shows that CopyTo adds to what is there.
  const IID noStorages[] = {IID_IStorage};
  EXPECT_EQ(root->CopyTo(1, noStorages, nullptr, copy), S_OK);
  EXPECT_EQ(ElementNames(copy), (std::vector<std::u16string>{u"Contents", u"Sub"}));

  // MoveElementTo: a copy stays, a move leaves.
  EXPECT_EQ(root->MoveElementTo(u"Contents", copy, u"Copied", STGMOVE_COPY), S_OK);
  EXPECT_EQ(root->MoveElementTo(u"Sub", copy, u"Moved", STGMOVE_MOVE), S_OK);
  // The move took Sub out of the source, so the same name can't be moved again.
  EXPECT_EQ(root->MoveElementTo(u"Sub", copy, u"Again", STGMOVE_MOVE), STG_E_FILENOTFOUND);
  EXPECT_EQ(ElementNames(root), (std::vector<std::u16string>{u"Contents"}));
  EXPECT_EQ(copy->Release(), 0u);
  EXPECT_EQ(root->Release(), 0u);

  // The test still holds its own reference to the byte array, so the image outlives the storage
  // that wrote it and can be opened again.
  ASSERT_EQ(StgOpenStorageOnILockBytes(bytes, nullptr, kRead, nullptr, 0, &copy), S_OK);
  EXPECT_EQ(ElementNames(copy), (std::vector<std::u16string>{u"Contents", u"Copied", u"Moved", u"Sub"}));
  EXPECT_EQ(ReadStream(copy, u"Copied"), "plant state");
  IStorage* moved = nullptr;
  ASSERT_EQ(copy->OpenStorage(u"Moved", nullptr, kRead, nullptr, 0, &moved), S_OK);
  // A moved storage takes its contents and its class id along under the new name.
  EXPECT_EQ(ReadStream(moved, u"Inner"), "inner");
  STATSTG stat{};
  ASSERT_EQ(moved->Stat(&stat, STATFLAG_NONAME), S_OK);
  EXPECT_EQ(stat.clsid, kSubClass);
  EXPECT_EQ(moved->Release(), 0u);
  EXPECT_EQ(copy->Release(), 0u);
  EXPECT_EQ(bytes->Release(), 0u);

  ASSERT_EQ(StgOpenStorage(u"\\docs\\plant.stg", nullptr, kRead, nullptr, 0, &root), S_OK);
  EXPECT_EQ(ElementNames(root), (std::vector<std::u16string>{u"Contents"}));
  EXPECT_EQ(root->Release(), 0u);
}

TEST_F(ComStgStorage, TheModificationTimeOfASubStorageIsKept) {
  IStorage* root = nullptr;
  ASSERT_EQ(StgCreateDocfile(u"\\docs\\times.stg", kCreate, 0, &root), S_OK);
  IStorage* sub = nullptr;
  ASSERT_EQ(root->CreateStorage(u"Sub", kCreate, 0, 0, &sub), S_OK);
  EXPECT_EQ(sub->Release(), 0u);
  const FILETIME when = {0x21A68000, 0x01D689C9};  // 2020-09-13 12:26:40 UTC
  // Null leaves a time alone, so only the modification time is set. The sub-storage is closed by
  // then, and the root addresses it by name.
  EXPECT_EQ(root->SetElementTimes(u"Sub", nullptr, nullptr, &when), S_OK);
  EXPECT_EQ(root->Release(), 0u);
  ASSERT_EQ(StgOpenStorage(u"\\docs\\times.stg", nullptr, kRead, nullptr, 0, &root), S_OK);
  ASSERT_EQ(root->OpenStorage(u"Sub", nullptr, kRead, nullptr, 0, &sub), S_OK);
  STATSTG stat{};
  ASSERT_EQ(sub->Stat(&stat, STATFLAG_NONAME), S_OK);
  EXPECT_EQ(stat.mtime.dwLowDateTime, when.dwLowDateTime);
  EXPECT_EQ(stat.mtime.dwHighDateTime, when.dwHighDateTime);
  EXPECT_EQ(sub->Release(), 0u);
  EXPECT_EQ(root->Release(), 0u);
}

TEST_F(ComStgStorage, TemporaryAndDeleteOnReleaseFilesGoWithTheirStorage) {
  IStorage* root = nullptr;
  ASSERT_EQ(StgCreateDocfile(nullptr, kCreate | STGM_DELETEONRELEASE, 0, &root), S_OK);
  STATSTG stat{};
  ASSERT_EQ(root->Stat(&stat, STATFLAG_DEFAULT), S_OK);
  ASSERT_NE(stat.pwcsName, nullptr);
  // With a null path the storage makes a temporary file and names it in Stat. That is a path of
  // the host system, which is why it goes to ::stat directly and not through the device root.
  const std::string temp = vyn::Utf16ToUtf8(stat.pwcsName);
  CoTaskMemFree(stat.pwcsName);
  // The local variable stat hides the system's names, so the type needs the keyword struct and the
  // function needs the leading colons.
  struct stat info {};
  EXPECT_EQ(::stat(temp.c_str(), &info), 0);
  WriteStream(root, u"Contents", "scratch");
  // A commit does not save the file from deletion: it still goes with the last release.
  EXPECT_EQ(root->Commit(STGC_DEFAULT), S_OK);
  EXPECT_EQ(root->Release(), 0u);
  EXPECT_NE(::stat(temp.c_str(), &info), 0);

  ASSERT_EQ(StgCreateDocfile(u"\\docs\\gone.stg", kCreate | STGM_DELETEONRELEASE, 0, &root), S_OK);
  EXPECT_TRUE(m_temp.exists("docs/gone.stg"));
  EXPECT_EQ(root->Release(), 0u);
  EXPECT_FALSE(m_temp.exists("docs/gone.stg"));
}

// A byte array that only reads, counts nothing and records writes, as an image in memory
// wrapped for the storage functions is.
class ReadOnlyImage : public ILockBytes {
 public:
  explicit ReadOnlyImage(std::vector<BYTE> image) : m_image(std::move(image)) {}
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    *ppv = (riid == IID_IUnknown || riid == IID_ILockBytes) ? this : nullptr;
    return *ppv != nullptr ? S_OK : E_NOINTERFACE;
  }
  // Reports a constant count because the object lives on the test's stack and must not be deleted
  // by a release.
  STDMETHODIMP_(ULONG) AddRef() override { return 1; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP ReadAt(ULARGE_INTEGER ulOffset, void* pv, ULONG cb, ULONG* pcbRead) override {
    std::memcpy(pv, m_image.data() + ulOffset.u.LowPart, cb);
    if (pcbRead != nullptr) *pcbRead = cb;
    return S_OK;
  }
  STDMETHODIMP WriteAt(ULARGE_INTEGER, const void*, ULONG, ULONG*) override {
    // Counts the call and reports success instead of failing, so an unwanted write shows up in the
    // final check and not as an error somewhere on the way. SetSize is counted too, since it would
    // also change the image.
    ++writes;
    return S_OK;
  }
  STDMETHODIMP Flush() override { return S_OK; }
  STDMETHODIMP SetSize(ULARGE_INTEGER) override {
    ++writes;
    return S_OK;
  }
  STDMETHODIMP LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return S_OK; }
  STDMETHODIMP UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return S_OK; }
  STDMETHODIMP Stat(STATSTG* pstatstg, DWORD) override {
    pstatstg->cbSize.QuadPart = m_image.size();
    pstatstg->type = STGTY_LOCKBYTES;
    return S_OK;
  }
  int writes = 0;

 private:
  std::vector<BYTE> m_image;
};

// Builds a valid image with a memory byte array, copies it out, and opens the copy through
// ReadOnlyImage. The mode allows writing, but nothing is changed, so releasing the root must not
// write the image back.
TEST_F(ComStgStorage, AnImageInMemoryOpensReadWriteAndIsNotWrittenWhenUnchanged) {
  ILockBytes* bytes = nullptr;
  ASSERT_EQ(vyn::CreateMemoryLockBytes(&bytes), S_OK);
  // An empty byte array is no storage yet, and that is an answer rather than an error.
  EXPECT_EQ(StgIsStorageILockBytes(bytes), S_FALSE);
  IStorage* root = nullptr;
  ASSERT_EQ(StgCreateDocfileOnILockBytes(bytes, kCreate, 0, &root), S_OK);
  WriteStream(root, u"Contents", "control state");
  EXPECT_EQ(root->Release(), 0u);
  EXPECT_EQ(StgIsStorageILockBytes(bytes), S_OK);
  EXPECT_EQ(StgCreateDocfileOnILockBytes(bytes, kReadWrite, 0, &root), STG_E_FILEALREADYEXISTS);

  STATSTG stat{};
  ASSERT_EQ(bytes->Stat(&stat, STATFLAG_NONAME), S_OK);
  // The size has to come from Stat first, so that the single ReadAt below takes in the whole
  // image.
  std::vector<BYTE> image(static_cast<std::size_t>(stat.cbSize.QuadPart));
  ULARGE_INTEGER start{};
  ULONG read = 0;
  ASSERT_EQ(bytes->ReadAt(start, image.data(), static_cast<ULONG>(image.size()), &read), S_OK);
  EXPECT_EQ(bytes->Release(), 0u);

  ReadOnlyImage wrapped(image);
  // 18 is STGM_READWRITE (2) with STGM_SHARE_EXCLUSIVE (16); the stream below is opened with 16
  // alone, which is reading with the same sharing.
  ASSERT_EQ(StgOpenStorageOnILockBytes(&wrapped, nullptr, 18, nullptr, 0, &root), S_OK);
  IStream* contents = nullptr;
  ASSERT_EQ(root->OpenStream(u"Contents", nullptr, 16, 0, &contents), S_OK);
  // 13 is the length of "control state", so the text compares equal without being cut.
  std::string text(13, '\0');
  ASSERT_EQ(contents->Read(text.data(), 13, &read), S_OK);
  EXPECT_EQ(text, "control state");
  EXPECT_EQ(contents->Release(), 0u);
  EXPECT_EQ(root->Release(), 0u);
  EXPECT_EQ(wrapped.writes, 0);
}

}  // namespace
