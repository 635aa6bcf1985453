// Memory streams, memory byte arrays, the stream on an archive, and an object persisted
// through IPersistStream.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/afx_archive.h"
#include "platform/afx_file.h"
#include "platform/com_object.h"
#include "platform/objbase.h"
#include "platform/stg.h"

namespace {

// QuadPart sets the whole 64-bit value at once, so negative offsets such as -3 keep their sign.
LARGE_INTEGER Li(LONGLONG v) {
  LARGE_INTEGER li;
  li.QuadPart = v;
  return li;
}
ULARGE_INTEGER Uli(ULONGLONG v) {
  ULARGE_INTEGER li;
  li.QuadPart = v;
  return li;
}

// Reads the whole stream through its own position, then puts that position back, so a test can
// call this between steps without disturbing them. The saved position may lie past the end, for
// example 10 on a 3-byte stream.
std::vector<BYTE> Content(IStream* stream) {
  STATSTG stat{};
  EXPECT_EQ(stream->Stat(&stat, STATFLAG_NONAME), S_OK);
  ULARGE_INTEGER here{};
  stream->Seek(Li(0), STREAM_SEEK_CUR, &here);
  std::vector<BYTE> bytes(static_cast<std::size_t>(stat.cbSize.QuadPart));
  stream->Seek(Li(0), STREAM_SEEK_SET, nullptr);
  ULONG read = 0;
  // An empty vector may hand out a null data pointer, so an empty stream is not read.
  if (!bytes.empty()) {
    EXPECT_EQ(stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read), S_OK);
  }
  stream->Seek(Li(static_cast<LONGLONG>(here.QuadPart)), STREAM_SEEK_SET, nullptr);
  return bytes;
}

// One step on a memory stream: the call, its arguments, the expected result, the position
// after it and the whole content after it.
struct StreamStep {
  const char* what;
  char op;  // 'w' write text, 'r' read count, 's' seek, 'z' set size
  // For 'w' the bytes to write, for 'r' the bytes expected back; unused by the other operations.
  std::string text;
  // The count asked for by 'r', the signed offset for 's' or the new size for 'z'.
  LONGLONG number;
  DWORD origin;
  HRESULT result;
  // Seek and set size report no count, so their rows hold 0 and the loop sets 0 for them.
  ULONG transferred;
  ULONGLONG position;
  std::string content;
};

TEST(ComStgMemoryStream, StepsMoveThePositionAndTheContentAsAMemoryStreamDoes) {
  // The rows share one stream and each starts where the last one left it, so inserting or
  // reordering a row changes what later rows must expect. For example, seeking -7 from the end of
  // 6 bytes would land at -1, so it is refused and the position stays at 5. Contents with embedded
  // zeros give their length explicitly, since a plain literal would end at the first zero.
  const StreamStep steps[] = {
      {"write at 0", 'w', "abcdef", 0, 0, S_OK, 6, 6, "abcdef"},
      {"seek from the start", 's', "", 2, STREAM_SEEK_SET, S_OK, 0, 2, "abcdef"},
      {"overwrite inside", 'w', "XY", 0, 0, S_OK, 2, 4, "abXYef"},
      {"read to the end, fewer than asked", 'r', "ef", 10, 0, S_OK, 2, 6, "abXYef"},
      {"read at the end", 'r', "", 4, 0, S_OK, 0, 6, "abXYef"},
      {"seek back from the current position", 's', "", -3, STREAM_SEEK_CUR, S_OK, 0, 3, "abXYef"},
      {"seek from the end", 's', "", -1, STREAM_SEEK_END, S_OK, 0, 5, "abXYef"},
      {"seek before the start is refused", 's', "", -7, STREAM_SEEK_END, STG_E_INVALIDFUNCTION, 0, 5, "abXYef"},
      {"unknown origin is refused", 's', "", 0, 7, STG_E_INVALIDFUNCTION, 0, 5, "abXYef"},
      {"seek past the end", 's', "", 9, STREAM_SEEK_SET, S_OK, 0, 9, "abXYef"},
      {"read past the end", 'r', "", 1, 0, S_OK, 0, 9, "abXYef"},
      {"write past the end fills the gap with zeros", 'w', "Z", 0, 0, S_OK, 1, 10, std::string("abXYef\0\0\0Z", 10)},
      {"shrink keeps the position", 'z', "", 3, 0, S_OK, 0, 10, "abX"},
      {"grow fills with zeros", 'z', "", 5, 0, S_OK, 0, 10, std::string("abX\0\0", 5)},
      {"size beyond 4 GiB is refused", 'z', "", 0x100000000ll, 0, STG_E_MEDIUMFULL, 0, 10, std::string("abX\0\0", 5)},
  };
  IStream* stream = nullptr;
  ASSERT_EQ(vyn::CreateMemoryStream(&stream), S_OK);
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    // No row expects 99, so a read or write that leaves the count untouched fails the check below.
    ULONG transferred = 99;
    HRESULT hr = E_FAIL;
    std::string read;
    switch (step.op) {
      case 'w': hr = stream->Write(step.text.data(), static_cast<ULONG>(step.text.size()), &transferred); break;
      case 'r':
        // The buffer has room for the full request and is then cut to what arrived: asking for 10
        // at position 4 of "abXYef" leaves "ef".
        read.resize(static_cast<std::size_t>(step.number));
        hr = stream->Read(read.data(), static_cast<ULONG>(step.number), &transferred);
        read.resize(transferred);
        EXPECT_EQ(read, step.text);
        break;
      case 's': hr = stream->Seek(Li(step.number), step.origin, nullptr); transferred = 0; break;
      case 'z': hr = stream->SetSize(Uli(static_cast<ULONGLONG>(step.number))); transferred = 0; break;
    }
    EXPECT_EQ(hr, step.result);
    EXPECT_EQ(transferred, step.transferred);
    ULARGE_INTEGER position{};
    // A move by zero from the current position reports it without changing it.
    EXPECT_EQ(stream->Seek(Li(0), STREAM_SEEK_CUR, &position), S_OK);
    EXPECT_EQ(position.QuadPart, step.position);
    const auto bytes = Content(stream);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), step.content);
  }
  EXPECT_EQ(stream->Release(), 0u);
}

TEST(ComStgMemoryStream, NullBuffersAndEmptyTransfers) {
  IStream* stream = nullptr;
  ASSERT_EQ(vyn::CreateMemoryStream("xyz", 3, &stream), S_OK);
  // Preset to a nonzero value, so the 0 expected below shows that the failed call cleared the
  // count.
  ULONG count = 7;
  EXPECT_EQ(stream->Read(nullptr, 1, &count), STG_E_INVALIDPOINTER);
  EXPECT_EQ(count, 0u);
  count = 7;
  EXPECT_EQ(stream->Write(nullptr, 1, &count), STG_E_INVALIDPOINTER);
  EXPECT_EQ(count, 0u);
  char c = 0;
  // An empty write succeeds without a count pointer and must neither move the position nor change
  // the bytes, or the next read would not return 'x'.
  EXPECT_EQ(stream->Write(&c, 0, nullptr), S_OK);
  EXPECT_EQ(stream->Read(&c, 1, nullptr), S_OK);
  EXPECT_EQ(c, 'x');
  EXPECT_EQ(stream->LockRegion(Uli(0), Uli(1), 1), STG_E_INVALIDFUNCTION);
  EXPECT_EQ(stream->Commit(STGC_DEFAULT), S_OK);
  EXPECT_EQ(stream->Release(), 0u);
}

TEST(ComStgMemoryStream, CloneSharesTheBytesButNotThePositionAndCopyToAdvancesBoth) {
  IStream* stream = nullptr;
  ASSERT_EQ(vyn::CreateMemoryStream("0123456789", 10, &stream), S_OK);
  // Moved before cloning, so that the clone is seen to start at the same position, 4, instead of
  // at 0.
  stream->Seek(Li(4), STREAM_SEEK_SET, nullptr);
  IStream* clone = nullptr;
  ASSERT_EQ(stream->Clone(&clone), S_OK);
  ULARGE_INTEGER position{};
  clone->Seek(Li(0), STREAM_SEEK_CUR, &position);
  EXPECT_EQ(position.QuadPart, 4u);
  // This moves only the clone to 6. The first stream is still at 4, so its read returns the bytes
  // just written and leaves it at 6.
  clone->Write("AB", 2, nullptr);
  char got[3] = {};
  stream->Read(got, 2, nullptr);
  EXPECT_STREQ(got, "AB");

  IStream* target = nullptr;
  ASSERT_EQ(vyn::CreateMemoryStream(&target), S_OK);
  ULARGE_INTEGER read{}, written{};
  // From position 6 of 10 only 4 bytes remain, so asking for 100 still succeeds and both counts
  // are 4.
  EXPECT_EQ(stream->CopyTo(target, Uli(100), &read, &written), S_OK);
  EXPECT_EQ(read.QuadPart, 4u);
  EXPECT_EQ(written.QuadPart, 4u);
  const auto copied = Content(target);
  EXPECT_EQ(std::string(copied.begin(), copied.end()), "6789");
  EXPECT_EQ(stream->CopyTo(nullptr, Uli(1), nullptr, nullptr), STG_E_INVALIDPOINTER);

  STATSTG stat{};
  // STATFLAG_DEFAULT asks for the name too; a memory stream has none, so the pointer is null and
  // there is nothing to free.
  ASSERT_EQ(stream->Stat(&stat, STATFLAG_DEFAULT), S_OK);
  EXPECT_EQ(stat.pwcsName, nullptr);
  EXPECT_EQ(stat.type, static_cast<DWORD>(STGTY_STREAM));
  EXPECT_EQ(stat.cbSize.QuadPart, 10u);
  EXPECT_EQ(target->Release(), 0u);
  EXPECT_EQ(clone->Release(), 0u);
  EXPECT_EQ(stream->Release(), 0u);
}

TEST(ComStgMemoryStream, AnswersItsInterfacesAndCountsReferences) {
  IStream* stream = nullptr;
  ASSERT_EQ(vyn::CreateMemoryStream(&stream), S_OK);
  void* itf = nullptr;
  // A successful query adds a reference, which the Release in the loop drops again, from 2 back to
  // 1.
  for (const IID* iid : {&IID_IUnknown, &IID_ISequentialStream, &IID_IStream}) {
    ASSERT_EQ(stream->QueryInterface(*iid, &itf), S_OK);
    EXPECT_EQ(itf, static_cast<void*>(stream));
    EXPECT_EQ(stream->Release(), 1u);
  }
  // Any non-null value will do here; it shows that the refused query sets the output to null.
  itf = &itf;
  EXPECT_EQ(stream->QueryInterface(IID_IStorage, &itf), E_NOINTERFACE);
  EXPECT_EQ(itf, nullptr);
  EXPECT_EQ(stream->AddRef(), 2u);
  EXPECT_EQ(stream->Release(), 1u);
  EXPECT_EQ(stream->Release(), 0u);
}

TEST(ComStgMemoryLockBytes, ReadsWritesAndSizesAtOffsets) {
  ILockBytes* bytes = nullptr;
  ASSERT_EQ(vyn::CreateMemoryLockBytes(&bytes), S_OK);
  ULONG count = 0;
  // A byte array has no position, so each transfer names its offset. Writing 3 bytes at 4 into an
  // empty array makes it 7 long, with zeros in bytes 0 to 3.
  EXPECT_EQ(bytes->WriteAt(Uli(4), "abc", 3, &count), S_OK);
  EXPECT_EQ(count, 3u);
  char got[8] = {};
  EXPECT_EQ(bytes->ReadAt(Uli(0), got, 8, &count), S_OK);
  EXPECT_EQ(count, 7u);
  EXPECT_EQ(std::memcmp(got, "\0\0\0\0abc", 7), 0);
  // Offset 9 lies past the 7 bytes; that is a success with a count of 0, not an error.
  EXPECT_EQ(bytes->ReadAt(Uli(9), got, 1, &count), S_OK);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(bytes->SetSize(Uli(5)), S_OK);
  STATSTG stat{};
  ASSERT_EQ(bytes->Stat(&stat, STATFLAG_NONAME), S_OK);
  EXPECT_EQ(stat.type, static_cast<DWORD>(STGTY_LOCKBYTES));
  EXPECT_EQ(stat.cbSize.QuadPart, 5u);
  EXPECT_EQ(bytes->Flush(), S_OK);
  EXPECT_EQ(bytes->LockRegion(Uli(0), Uli(1), 1), STG_E_INVALIDFUNCTION);
  void* itf = nullptr;
  ASSERT_EQ(bytes->QueryInterface(IID_ILockBytes, &itf), S_OK);
  // Drops the reference that the query returned in itf; the one from creation remains.
  EXPECT_EQ(bytes->Release(), 1u);
  EXPECT_EQ(bytes->Release(), 0u);
}

// A persistent object: a 32-bit number and a text, saved as DWORD value, WORD length, the
// UTF-16 units.
const CLSID kPointClass = {0x1A2B3C4D, 0x5E6F, 0x7081, {0x92, 0xA3, 0xB4, 0xC5, 0xD6, 0xE7, 0xF8, 0x09}};

// Save and Load must stay exact mirrors of each other, and kPointBytes pins the layout. A new
// object starts with one reference, owned by whoever created it, so it is released and not
// deleted.
class Point : public vyn::ComObject<Point, IPersistStream> {
 public:
  DWORD value = 0;
  std::u16string label;
  bool dirty = true;

  STDMETHODIMP GetClassID(CLSID* pClassID) override {
    *pClassID = kPointClass;
    return S_OK;
  }
  // Both results are success codes, so callers must compare with S_OK or S_FALSE; SUCCEEDED cannot
  // tell them apart.
  STDMETHODIMP IsDirty() override { return dirty ? S_OK : S_FALSE; }
  // Reads from the stream's current position and consumes exactly the object's own bytes, so data
  // may follow it. The label and the dirty flag change only once all units have been read.
  STDMETHODIMP Load(IStream* pStm) override {
    BYTE head[6];
    ULONG read = 0;
    // A stream may return fewer bytes and still report success, so the count is checked as well as
    // the result.
    if (FAILED(pStm->Read(head, 6, &read)) || read != 6) return STG_E_READFAULT;
    // Lowest byte first: 2C 01 00 00 gives 0x2C + 0x01 * 256 = 300. The cast keeps the top byte's
    // shift out of the sign bit of int.
    value = head[0] | head[1] << 8 | head[2] << 16 | static_cast<DWORD>(head[3]) << 24;
    // The stored length counts UTF-16 units, not bytes, so 02 00 means 4 bytes. The size is
    // therefore even, and units[i + 1] below stays in range.
    std::vector<BYTE> units(2u * (head[4] | head[5] << 8));
    if (!units.empty() &&
        (FAILED(pStm->Read(units.data(), static_cast<ULONG>(units.size()), &read)) || read != units.size()))
      return STG_E_READFAULT;
    label.clear();
    for (std::size_t i = 0; i < units.size(); i += 2) label += static_cast<char16_t>(units[i] | units[i + 1] << 8);
    dirty = false;
    return S_OK;
  }
  STDMETHODIMP Save(IStream* pStm, BOOL fClearDirty) override {
    std::vector<BYTE> out = {BYTE(value), BYTE(value >> 8), BYTE(value >> 16), BYTE(value >> 24),
                             BYTE(label.size()), BYTE(label.size() >> 8)};
    for (char16_t c : label) {
      out.push_back(BYTE(c));
      out.push_back(BYTE(c >> 8));
    }
    // The record goes out in a single write, and the object becomes clean only if that succeeds
    // and the caller asked for it.
    const HRESULT hr = pStm->Write(out.data(), static_cast<ULONG>(out.size()), nullptr);
    if (SUCCEEDED(hr) && fClearDirty) dirty = false;
    return hr;
  }
  STDMETHODIMP GetSizeMax(ULARGE_INTEGER* pcbSize) override {
    // Four bytes of value, two of length and two per unit: "OK" takes 10.
    pcbSize->QuadPart = 6 + 2 * label.size();
    return S_OK;
  }
};

// The saved form of value 300 (0x012C) and label "OK", shared by the memory stream and archive
// tests.
const BYTE kPointBytes[] = {0x2C, 0x01, 0x00, 0x00, 0x02, 0x00, 'O', 0x00, 'K', 0x00};

TEST(ComStgPersistStream, AnObjectSavedIntoAMemoryStreamLoadsIntoANewObject) {
  auto* original = new Point;
  original->value = 300;
  original->label = u"OK";
  IPersistStream* persist = nullptr;
  ASSERT_EQ(original->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&persist)), S_OK);
  void* asPersist = nullptr;
  ASSERT_EQ(original->QueryInterface(IID_IPersist, &asPersist), S_OK);
  // The query added a reference that nothing else would drop, and the counts expected at the end
  // depend on it.
  static_cast<IUnknown*>(asPersist)->Release();

  IStream* stream = nullptr;
  ASSERT_EQ(vyn::CreateMemoryStream(&stream), S_OK);
  ASSERT_EQ(persist->Save(stream, TRUE), S_OK);
  EXPECT_EQ(persist->IsDirty(), S_FALSE);
  const auto saved = Content(stream);
  EXPECT_EQ(saved, std::vector<BYTE>(std::begin(kPointBytes), std::end(kPointBytes)));

  auto* copy = new Point;
  // Save left the position at 10, after the object, so loading must first go back to the start.
  ASSERT_EQ(stream->Seek(Li(0), STREAM_SEEK_SET, nullptr), S_OK);
  ASSERT_EQ(copy->Load(stream), S_OK);
  EXPECT_EQ(copy->value, 300u);
  EXPECT_EQ(copy->label, u"OK");
  CLSID clsid{};
  copy->GetClassID(&clsid);
  EXPECT_EQ(clsid, kPointClass);

  EXPECT_EQ(stream->Release(), 0u);
  EXPECT_EQ(copy->Release(), 0u);
  EXPECT_EQ(persist->Release(), 1u);
  EXPECT_EQ(original->Release(), 0u);
}

TEST(ComStgArchiveStream, AnObjectSavesIntoTheMiddleOfAnArchiveAndLoadsBack) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    // Written directly to the archive, so that the object does not begin at the start of the file.
    ar << static_cast<WORD>(0xBEEF);
    CArchiveStream stream(&ar);
    auto* point = new Point;
    point->value = 300;
    point->label = u"OK";
    ASSERT_EQ(point->Save(&stream, TRUE), S_OK);
    ULARGE_INTEGER position{};
    // The position counts from where the stream was attached: 10 for the object, without the 2
    // bytes of the leading WORD. Asking for the position works, while moving to an absolute one is
    // refused.
    EXPECT_EQ(stream.Seek(Li(0), STREAM_SEEK_CUR, &position), S_OK);
    EXPECT_EQ(position.QuadPart, sizeof kPointBytes);
    EXPECT_EQ(stream.Seek(Li(0), STREAM_SEEK_SET, nullptr), STG_E_INVALIDFUNCTION);
    char c = 0;
    EXPECT_EQ(stream.Read(&c, 1, nullptr), STG_E_ACCESSDENIED);
    point->Release();
    ar << static_cast<BYTE>(0x7E);
    // Closing flushes what the archive has buffered; the file is measured and read back right
    // after this block.
    ar.Close();
  }
  std::vector<BYTE> expected = {0xEF, 0xBE};
  expected.insert(expected.end(), std::begin(kPointBytes), std::end(kPointBytes));
  expected.push_back(0x7E);
  ASSERT_EQ(file.GetLength(), expected.size());
  std::vector<BYTE> bytes(expected.size());
  file.SeekToBegin();
  file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  EXPECT_EQ(bytes, expected);

  file.SeekToBegin();
  CArchive ar(&file, CArchive::load);
  WORD head = 0;
  ar >> head;
  CArchiveStream stream(&ar);
  // The stream is a local variable whose count starts at 0, so AddRef gives 1 and the last Release
  // gives 0. The scope ends its life, not the count.
  EXPECT_EQ(stream.AddRef(), 1u);
  auto* point = new Point;
  ASSERT_EQ(point->Load(&stream), S_OK);
  EXPECT_EQ(point->value, 300u);
  EXPECT_EQ(point->label, u"OK");
  EXPECT_EQ(stream.Write("x", 1, nullptr), STG_E_ACCESSDENIED);
  STATSTG stat{};
  ASSERT_EQ(stream.Stat(&stat, STATFLAG_NONAME), S_OK);
  // Taken after Load, yet the size still includes the 10 bytes already read, plus the 1 tail byte
  // not yet read; the leading WORD is left out.
  EXPECT_EQ(stat.cbSize.QuadPart, sizeof kPointBytes + 1);
  BYTE tail = 0;
  // The archive continues right after the object, which fails if Load takes one byte too many or
  // too few.
  ar >> tail;
  EXPECT_EQ(tail, 0x7E);
  point->Release();
  EXPECT_EQ(stream.Release(), 0u);
}

}  // namespace
