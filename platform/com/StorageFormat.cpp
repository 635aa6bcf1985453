// Compound files through libgsf: GsfInfileMSOle reads them, GsfOutfileMSOle writes them.
#include "StorageFormat.h"

#include <gsf/gsf.h>
#include <gsf/gsf-output-impl.h>

#include <cstring>
#include <mutex>
#include <new>
#include <string>

#include "platform/text.h"

namespace vyn::stg {
namespace {

// Deeper nesting than this is taken as a damaged file.
constexpr int kMaxDepth = 256;
// 100-ns intervals between 1601-01-01 and 1970-01-01.
constexpr ULONGLONG kUnixEpochFileTime = 116444736000000000ull;

// The flag makes gsf_init run once even when several threads arrive together; ReadCompound and
// WriteCompound both come through here before they create a libgsf object.
void InitGsf() {
  static std::once_flag once;
  std::call_once(once, [] { gsf_init(); });
}

// Owns one GObject reference.
template <class T>
struct GRef {
  T* p = nullptr;
  explicit GRef(T* object) : p(object) {}
  ~GRef() {
    if (p != nullptr) g_object_unref(p);
  }
  // A copy would release the same reference a second time, so copying is off.
  GRef(const GRef&) = delete;
  GRef& operator=(const GRef&) = delete;
};

// A class id as the format stores it: Data1, Data2, Data3 little-endian, then Data4.
void ClassToBytes(const CLSID& clsid, guint8 out[16]) {
  // Shifting puts the low byte first whatever the byte order of the machine: Data1 0x11223344
  // becomes 44 33 22 11.
  for (int i = 0; i < 4; ++i) out[i] = static_cast<guint8>(clsid.Data1 >> (8 * i));
  for (int i = 0; i < 2; ++i) out[4 + i] = static_cast<guint8>(clsid.Data2 >> (8 * i));
  for (int i = 0; i < 2; ++i) out[6 + i] = static_cast<guint8>(clsid.Data3 >> (8 * i));
  std::memcpy(out + 8, clsid.Data4, 8);
}

CLSID ClassFromBytes(const guint8 in[16]) {
  CLSID clsid{};
  // The bytes are ORed into Data1, so this relies on clsid starting at zero; 44 33 22 11 gives
  // 0x11223344 again.
  for (int i = 0; i < 4; ++i) clsid.Data1 |= static_cast<DWORD>(in[i]) << (8 * i);
  clsid.Data2 = static_cast<WORD>(in[4] | (in[5] << 8));
  clsid.Data3 = static_cast<WORD>(in[6] | (in[7] << 8));
  std::memcpy(clsid.Data4, in + 8, 8);
  return clsid;
}

FILETIME FileTimeFrom(GDateTime* time) {
  // Counts 100-ns units from 1970: 1.5 seconds after that epoch is 10000000 + 500000 * 10 =
  // 15000000. The next line moves the origin back to 1601.
  const LONGLONG units = g_date_time_to_unix(time) * 10000000ll + g_date_time_get_microsecond(time) * 10ll;
  const ULONGLONG value = static_cast<ULONGLONG>(units) + kUnixEpochFileTime;
  return FILETIME{static_cast<DWORD>(value), static_cast<DWORD>(value >> 32)};
}

// Null for the zero time, which the format leaves unset.
GDateTime* DateTimeFrom(const FILETIME& time) {
  const ULONGLONG value = (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  if (value == 0) return nullptr;
  // For a time before 1970 the unsigned subtraction wraps, and the cast turns the result into a
  // negative count.
  const LONGLONG units = static_cast<LONGLONG>(value - kUnixEpochFileTime);
  LONGLONG seconds = units / 10000000ll;
  LONGLONG rest = units % 10000000ll;
  // Division truncates toward zero, so a time before 1970 can leave a negative remainder. One unit
  // before the epoch gives seconds 0 and rest -1, which become -1 and 9999999: second -1 plus
  // 999999 microseconds.
  if (rest < 0) {
    rest += 10000000ll;
    --seconds;
  }
  GDateTime* whole = g_date_time_new_from_unix_utc(seconds);
  if (whole == nullptr) return nullptr;
  // g_date_time_add takes microseconds, so the last 100-ns digit is dropped.
  GDateTime* exact = g_date_time_add(whole, rest / 10);
  g_date_time_unref(whole);
  return exact;
}

// Goes down the tree depth first and appends one Element per child, in the order libgsf lists
// them. A failure returns at once and leaves the children already read in into, so a caller must
// not use the tree after an error.
HRESULT ReadChildren(GsfInfile* dir, Element& into, std::size_t fileSize, int depth) {
  if (depth > kMaxDepth) return STG_E_DOCFILECORRUPT;
  const int count = gsf_infile_num_children(dir);
  for (int i = 0; i < count; ++i) {
    const char* name = gsf_infile_name_by_index(dir, i);
    GRef<GsfInput> child(gsf_infile_child_by_index(dir, i));
    if (name == nullptr || child.p == nullptr || !GSF_IS_INFILE(child.p)) return STG_E_DOCFILECORRUPT;
    auto element = std::make_shared<Element>();
    element->name = Utf8ToUtf16(name);
    GsfInfile* childDir = GSF_INFILE(child.p);
    // libgsf reports a negative count for a stream and zero or more for a storage, so an empty
    // storage is still told apart from a stream.
    if (gsf_infile_num_children(childDir) >= 0) {
      element->type = STGTY_STORAGE;
      guint8 clsid[16];
      if (GSF_IS_INFILE_MSOLE(childDir) && gsf_infile_msole_get_class_id(GSF_INFILE_MSOLE(childDir), clsid))
        element->clsid = ClassFromBytes(clsid);
      if (GDateTime* modified = gsf_input_get_modtime(child.p)) element->mtime = FileTimeFrom(modified);
      const HRESULT hr = ReadChildren(childDir, *element, fileSize, depth + 1);
      if (FAILED(hr)) return hr;
    } else {
      const gsf_off_t size = gsf_input_size(child.p);
      // A stream never holds more than the file it lies in.
      if (size < 0 || static_cast<ULONGLONG>(size) > fileSize) return STG_E_DOCFILECORRUPT;
      // Sized only after the check above, so a damaged length cannot ask for a buffer larger than
      // the file.
      element->bytes.resize(static_cast<std::size_t>(size));
      if (size != 0 && gsf_input_read(child.p, static_cast<std::size_t>(size), element->bytes.data()) == nullptr)
        return STG_E_DOCFILECORRUPT;
    }
    into.children.push_back(std::move(element));
  }
  return S_OK;
}

// Creates, fills and closes one libgsf child per element. A storage's own children are written and
// closed by the recursive call before the storage itself is closed.
bool WriteChildren(GsfOutfile* dir, const Element& storage) {
  for (const auto& child : storage.children) {
    GRef<GsfOutput> out(gsf_outfile_new_child(dir, Utf16ToUtf8(child->name).c_str(), child->IsStorage()));
    if (out.p == nullptr) return false;
    bool ok = true;
    if (child->IsStorage()) {
      guint8 clsid[16];
      ClassToBytes(child->clsid, clsid);
      ok = gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(out.p), clsid);
      if (GDateTime* modified = DateTimeFrom(child->mtime)) {
        gsf_output_set_modtime(out.p, modified);
        g_date_time_unref(modified);
      }
      ok = ok && WriteChildren(GSF_OUTFILE(out.p), *child);
    } else if (!child->bytes.empty()) {
      ok = gsf_output_write(out.p, child->bytes.size(), child->bytes.data());
    }
    // The close comes first in the condition, so the child is closed even when an earlier step
    // failed.
    if (!gsf_output_close(out.p) || !ok) return false;
  }
  return true;
}

}  // namespace

bool HasCompoundSignature(const BYTE* data, std::size_t size) {
  // The size is tested first, so memcmp does not run on an empty or shorter buffer.
  return size >= sizeof kCompoundSignature && std::memcmp(data, kCompoundSignature, sizeof kCompoundSignature) == 0;
}

HRESULT ReadCompound(const std::vector<BYTE>& file, Element& root) {
  if (!HasCompoundSignature(file.data(), file.size())) return STG_E_FILEALREADYEXISTS;
  InitGsf();
  // FALSE leaves the buffer with the caller: libgsf reads straight from file, which has to stay
  // unchanged until the references here are released.
  GRef<GsfInput> input(gsf_input_memory_new(file.data(), static_cast<gsf_off_t>(file.size()), FALSE));
  GError* error = nullptr;
  GRef<GsfInfile> ole(gsf_infile_msole_new(input.p, &error));
  if (error != nullptr) g_error_free(error);
  // The error object is just freed; the null result is what decides.
  if (ole.p == nullptr) return STG_E_DOCFILECORRUPT;
  root.type = STGTY_STORAGE;
  guint8 clsid[16];
  if (gsf_infile_msole_get_class_id(GSF_INFILE_MSOLE(ole.p), clsid)) root.clsid = ClassFromBytes(clsid);
  try {
    return ReadChildren(ole.p, root, file.size(), 0);
  } catch (const std::bad_alloc&) {
    return STG_E_INSUFFICIENTMEMORY;
  }
}

HRESULT WriteCompound(const Element& root, std::vector<BYTE>& file) {
  InitGsf();
  GRef<GsfOutput> sink(gsf_output_memory_new());
  GRef<GsfOutfile> ole(gsf_outfile_msole_new(sink.p));
  if (ole.p == nullptr) return STG_E_WRITEFAULT;
  guint8 clsid[16];
  ClassToBytes(root.clsid, clsid);
  bool ok = gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(ole.p), clsid);
  // WriteChildren and the close stand to the left of && so that they run even if ok is already
  // false.
  ok = WriteChildren(ole.p, root) && ok;
  ok = gsf_output_close(GSF_OUTPUT(ole.p)) && ok;
  if (!ok) return STG_E_WRITEFAULT;
  const gsf_off_t size = gsf_output_size(sink.p);
  const guint8* bytes = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(sink.p));
  if (size <= 0 || bytes == nullptr) return STG_E_WRITEFAULT;
  try {
    // The bytes belong to sink, whose reference ends with this function, so they are copied out
    // here.
    file.assign(bytes, bytes + size);
  } catch (const std::bad_alloc&) {
    return STG_E_INSUFFICIENTMEMORY;
  }
  return S_OK;
}

}  // namespace vyn::stg
