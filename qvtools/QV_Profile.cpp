#include "qvtools/QV_Profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "platform/afx_string.h"
#include "platform/kernel_paths.h"
#include "platform/text.h"
#include "platform/wstring.h"
#include "qvtools/QV_DirManager.h"

namespace {

constexpr char16_t kNoValue[] = u"$NO_VALUE$";
constexpr DWORD kIntBufferSize = 32;

std::u16string Upper(std::u16string_view text) {
  std::u16string upper(text);
  for (char16_t& c : upper) c = towupper(c);
  return upper;
}

std::u16string_view View(LPCWSTR text) { return text ? std::u16string_view(text) : std::u16string_view(); }

// --- The file's 8-bit text ---

// Each byte one character, sign-extended; the text ends at the first zero byte.
std::u16string Widen(std::string_view bytes) {
  std::u16string text;
  text.reserve(bytes.size());
  for (const char b : bytes) {
    if (b == 0) break;
    text.push_back(static_cast<char16_t>(static_cast<int16_t>(static_cast<int8_t>(b))));
  }
  return text;
}

// The text in the file's code page, Windows-1252. A sign-extended byte as Widen reads it
// (U+FF80 to U+FFFF) becomes that byte again, so whatever was read is written back unchanged;
// a character the code page lacks becomes "?" (a surrogate pair one "?").
std::string Narrow(std::u16string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c >= 0xFF80) {
      bytes.push_back(static_cast<char>(c & 0xFF));
      continue;
    }
    const int b = vyn::AnsiFromChar(c);
    if (b != 0 || c == 0) {
      bytes.push_back(static_cast<char>(b));
      continue;
    }
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) ++i;
    bytes.push_back('?');
  }
  return bytes;
}

// Whether the text, as the file would hold it, keeps clear of the given bytes. A name or
// value with a line break or a zero would end its line and start entries or sections of its
// own; a "[" ends a section wherever it stands.
bool StaysOnItsLine(LPCWSTR text, std::string_view forbidden) {
  static constexpr char kBreaks[] = {'\r', '\n', '\0'};
  const std::string bytes = Narrow(View(text));
  return bytes.find_first_of(std::string_view(kBreaks, sizeof kBreaks)) == std::string::npos &&
         bytes.find_first_of(forbidden) == std::string::npos;
}

// Section and key names hold no "[", "]" or "=", values no "[" (which would end the section
// inside the value, so that it never reads back whole, and could stand in front of a real
// section's header).
bool IsWritable(LPCWSTR section, LPCWSTR key, LPCWSTR value) {
  return section && key && StaysOnItsLine(section, "[]=") && StaysOnItsLine(key, "[]=") &&
         StaysOnItsLine(value, "[");
}

// --- A parsed settings text ---

// Where a section's body lies: from behind its header to the next "[" or the end of the text.
struct Body {
  std::size_t begin;
  std::size_t end;
};

// A file's text with the places of its section headers and, once asked for, of the entries of
// each section. The places are those the rules of the format give (a header is the first
// "[NAME]" anywhere in the text, an entry the first CR LF "KEY=" in the body); names with the
// characters that delimit them are looked up in the text itself.
class ParsedText {
 public:
  explicit ParsedText(std::u16string text) : m_text(std::move(text)) { IndexHeaders(); }

  const std::u16string& Text() const { return m_text; }

  std::optional<Body> FindSection(std::u16string_view section) const {
    const std::u16string upper = Upper(section);
    if (upper.find_first_of(u"[]") == std::u16string::npos) {
      const auto found = m_headers.find(upper);
      if (found == m_headers.end()) return std::nullopt;
      return found->second;
    }
    const std::size_t at = Upper(m_text).find(u"[" + upper + u"]");
    if (at == std::u16string::npos) return std::nullopt;
    const std::size_t begin = at + section.size() + 2;
    return Body{begin, std::min(m_text.find(u'[', begin), m_text.size())};
  }

  // The position of the "=" of the key's entry in the body.
  std::optional<std::size_t> FindKey(const Body& body, std::u16string_view key) const {
    const std::u16string upper = Upper(key);
    if (upper.find_first_of(u"=\r\n") != std::u16string::npos) return FindKeyInText(body, upper);
    const auto& entries = EntriesOf(body);
    const auto found = entries.find(upper);
    if (found == entries.end()) return std::nullopt;
    return found->second;
  }

 private:
  // Every "[" that the next bracket behind it closes: the upper-cased name between them, the
  // body of the first place each name stands, which ends at the next "[".
  void IndexHeaders() {
    std::size_t at = m_text.find(u'[');
    while (at != std::u16string::npos) {
      const std::size_t next = m_text.find(u'[', at + 1);
      const std::u16string_view upToNext = std::u16string_view(m_text).substr(0, std::min(next, m_text.size()));
      if (const std::size_t close = upToNext.find(u']', at + 1); close != std::u16string_view::npos)
        m_headers.try_emplace(Upper(upToNext.substr(at + 1, close - at - 1)), Body{close + 1, upToNext.size()});
      at = next;
    }
  }

  // The entries of the body: each line behind a CR LF whose "=" comes before the line's end.
  const std::unordered_map<std::u16string, std::size_t>& EntriesOf(const Body& body) const {
    auto [slot, added] = m_entries.try_emplace(body.begin);
    if (!added) return slot->second;
    const std::u16string_view text = std::u16string_view(m_text).substr(0, body.end);
    for (std::size_t at = text.find(u"\r\n", body.begin); at != std::u16string_view::npos;
         at = text.find(u"\r\n", at + 1)) {
      const std::size_t name = at + 2;
      const std::size_t equals = text.find_first_of(u"=\r\n", name);
      if (equals == std::u16string_view::npos || text[equals] != u'=') continue;
      slot->second.try_emplace(Upper(text.substr(name, equals - name)), equals);
    }
    return slot->second;
  }

  std::optional<std::size_t> FindKeyInText(const Body& body, const std::u16string& upperKey) const {
    const std::u16string pattern = u"\r\n" + upperKey + u"=";
    const std::size_t at = Upper(std::u16string_view(m_text).substr(body.begin, body.end - body.begin)).find(pattern);
    if (at == std::u16string::npos) return std::nullopt;
    return body.begin + at + pattern.size() - 1;
  }

  std::u16string m_text;
  std::unordered_map<std::u16string, Body> m_headers;
  // Filled per section on its first lookup, under the settings lock; keyed by the body's start.
  mutable std::unordered_map<std::size_t, std::unordered_map<std::u16string, std::size_t>> m_entries;
};

// --- The kept texts ---

// What tells a file's version apart: a change of the file changes its time or its size, and a
// file replaced by a rename has another inode.
struct FileStamp {
  struct timespec time;
  off_t size;
  ino_t inode;
  bool operator==(const FileStamp& other) const {
    return time.tv_sec == other.time.tv_sec && time.tv_nsec == other.time.tv_nsec && size == other.size &&
           inode == other.inode;
  }
};

std::optional<FileStamp> StampOf(const std::string& linuxPath) {
  struct stat st;
  if (::stat(linuxPath.c_str(), &st) != 0) return std::nullopt;
  return FileStamp{st.st_mtim, st.st_size, st.st_ino};
}

struct KeptText {
  FileStamp stamp;
  std::unique_ptr<ParsedText> parsed;
};

// The parsed texts of the settings files as last read or written, keyed by the file's Linux
// path, which every spelling of the name maps to. All calls run under the one lock.
struct ProfileState {
  std::mutex lock;
  std::unordered_map<std::string, KeptText> texts;
};

// Lives to the end of the process, also for calls made while other statics go away.
ProfileState& State() {
  static ProfileState* state = new ProfileState;
  return *state;
}

// A bare name lies in the settings directory.
LPCWSTR CompleteIniFileName(CString& name) {
  if (name.FindOneOf(u"\\/") < 0) name = QV_DirManager::GetManager()->GetIniPath() + name;
  return name.GetString();
}

// The engine's own completion: a name without a backslash is put into the settings directory,
// unless it is a full Linux path.
std::u16string FullPath(LPCWSTR path) {
  const std::u16string_view given = View(path);
  if (given.find(u'\\') != std::u16string_view::npos || given.starts_with(u'/')) return std::u16string(given);
  return std::u16string(QV_DirManager::GetManager()->GetIniPath().View()) + std::u16string(given);
}

// The file's bytes and the stamp of the file they were read from; null for a file that is
// missing, empty or cannot be read.
std::optional<std::pair<std::string, FileStamp>> ReadAll(const std::string& linuxPath) {
  const int fd = ::open(linuxPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return std::nullopt;
  }
  std::string bytes;
  char chunk[65536];
  ssize_t n;
  while ((n = ::read(fd, chunk, sizeof chunk)) > 0) bytes.append(chunk, static_cast<std::size_t>(n));
  ::close(fd);
  if (n < 0 || bytes.empty()) return std::nullopt;
  return std::pair{std::move(bytes), FileStamp{st.st_mtim, st.st_size, st.st_ino}};
}

// Replaces the file by a new one with these bytes: written beside it, made durable, then
// renamed over it, so the file is always either the old or the new text. A file without the
// owner's write permission (read-only) is not replaced. The new file's stamp, taken before the
// rename, so that no later change of another program is taken for this one.
std::optional<FileStamp> ReplaceFile(const std::string& linuxPath, const std::string& bytes) {
  struct stat st;
  if (::stat(linuxPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || !(st.st_mode & S_IWUSR)) return std::nullopt;
  std::string temp = linuxPath + ".XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  bool ok = ::fchmod(fd, st.st_mode & 07777) == 0;
  for (std::size_t done = 0; ok && done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  ok = ok && ::fsync(fd) == 0;
  struct stat written;
  ok = ok && ::fstat(fd, &written) == 0;
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temp.c_str(), linuxPath.c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    return std::nullopt;
  }
  return FileStamp{written.st_mtim, written.st_size, written.st_ino};
}

// The file's parsed text: the kept one while the file is as it was then, else read and kept.
// Null when the file is missing, empty or cannot be read.
const ParsedText* LoadText(ProfileState& state, const std::string& linuxPath) {
  if (linuxPath.empty()) return nullptr;
  const std::optional<FileStamp> stamp = StampOf(linuxPath);
  if (!stamp) return nullptr;
  const auto kept = state.texts.find(linuxPath);
  if (kept != state.texts.end() && kept->second.stamp == *stamp) return kept->second.parsed.get();
  if (kept != state.texts.end()) state.texts.erase(kept);
  const auto read = ReadAll(linuxPath);
  if (!read) return nullptr;
  KeptText& text = state.texts[linuxPath];
  text = KeptText{read->second, std::make_unique<ParsedText>(Widen(read->first))};
  return text.parsed.get();
}

// The value of the entry with its trailing white space and the length it had before, or
// null when the file, the section or the key is missing or the value is empty.
struct Value {
  std::u16string_view trimmed;
  std::size_t length;
};

std::optional<Value> FindValue(const ParsedText& parsed, std::u16string_view section, std::u16string_view key) {
  const std::u16string& text = parsed.Text();
  const std::optional<Body> body = parsed.FindSection(section);
  if (!body) return std::nullopt;
  const std::optional<std::size_t> equals = parsed.FindKey(*body, key);
  if (!equals) return std::nullopt;
  const std::size_t begin = *equals + 1;
  const std::size_t length = std::min(text.find(u'\r', begin), body->end) - begin;
  if (length == 0) return std::nullopt;
  std::size_t trimmed = length;
  while (trimmed > 0 && iswspace(text[begin + trimmed - 1])) --trimmed;
  return Value{std::u16string_view(text).substr(begin, trimmed), length};
}

// The text cut to the buffer, as the platform's own read does; its length.
DWORD CopyCut(std::u16string_view text, LPWSTR buffer, DWORD size) {
  if (size == 0) return 0;
  const std::size_t n = std::min<std::size_t>(text.size(), size - 1);
  text.copy(buffer, n);
  buffer[n] = 0;
  return static_cast<DWORD>(n);
}

DWORD ProfileReadString(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer, DWORD size,
                        LPCWSTR fullPath) {
  ProfileState& state = State();
  const std::lock_guard guard(state.lock);
  const DWORD result = CopyCut(View(defaultValue), buffer, size);
  const ParsedText* parsed = LoadText(state, vyn::MapPath(FullPath(fullPath)));
  if (!parsed) return 0;
  if (!section || !key) return result;
  const std::optional<Value> value = FindValue(*parsed, section, key);
  if (!value) return result;
  // A value that fits gives the length it had before its trailing white space went.
  const DWORD copied = CopyCut(value->trimmed, buffer, size);
  return copied == value->trimmed.size() ? static_cast<DWORD>(value->length) : copied;
}

// The value as it stands, or null (missing, empty, unreadable).
std::optional<std::u16string> ProfileLookUp(LPCWSTR section, LPCWSTR key, LPCWSTR fullPath) {
  ProfileState& state = State();
  const std::lock_guard guard(state.lock);
  const ParsedText* parsed = LoadText(state, vyn::MapPath(FullPath(fullPath)));
  if (!parsed) return std::nullopt;
  const std::optional<Value> value = FindValue(*parsed, section, key);
  if (!value) return std::nullopt;
  return std::u16string(value->trimmed);
}

// A value of 32 characters or more gives the default, as the 32-character buffer held it.
INT ProfileReadInt(LPCWSTR section, LPCWSTR key, INT defaultValue, LPCWSTR fullPath) {
  const std::optional<std::u16string> value = ProfileLookUp(section, key, fullPath);
  if (!value || value->size() >= kIntBufferSize) return defaultValue;
  return wcstol(value->c_str(), nullptr, 10);
}

// True when the text in front of pos ends with CR LF.
bool EndsWithLineBreak(const std::u16string& text, std::size_t pos) {
  return pos >= 2 && text[pos - 2] == u'\r' && text[pos - 1] == u'\n';
}

// The text with the entry set.
std::u16string WithEntry(const ParsedText& parsed, std::u16string_view section, std::u16string_view key,
                         std::u16string_view value) {
  std::u16string text = parsed.Text();
  const std::u16string entryValue(value);
  const std::optional<Body> body = parsed.FindSection(section);
  if (!body) {
    text += u"\r\n[" + std::u16string(section) + u"]\r\n" + std::u16string(key) + u"=" + entryValue + u"\r\n";
  } else if (const std::optional<std::size_t> equals = parsed.FindKey(*body, key)) {
    text.replace(*equals, std::min(text.find(u'\r', *equals), body->end) - *equals, u"=" + entryValue);
  } else {
    // A key is found only behind a line break, so the new line starts with one when the body
    // does not end with one already.
    std::u16string line = std::u16string(key) + u"=" + entryValue + u"\r\n";
    if (!EndsWithLineBreak(text, body->end)) line.insert(0, u"\r\n");
    text.insert(body->end, line);
  }
  return text;
}

// Writes the file and keeps its new text as the file now holds it.
BOOL ProfileWriteString(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR fullPath) {
  ProfileState& state = State();
  const std::lock_guard guard(state.lock);
  const std::string linuxPath = vyn::MapPath(FullPath(fullPath));
  const ParsedText* parsed = LoadText(state, linuxPath);
  if (!parsed) return FALSE;
  const std::string bytes = Narrow(WithEntry(*parsed, View(section), View(key), View(value)));
  const std::optional<FileStamp> stamp = ReplaceFile(linuxPath, bytes);
  if (!stamp) return FALSE;
  state.texts[linuxPath] = KeptText{*stamp, std::make_unique<ParsedText>(Widen(bytes))};
  return TRUE;
}

// Whether the entry holds the value already; a missing entry counts as "$NO_VALUE$".
bool HoldsValue(LPCWSTR section, LPCWSTR key, std::u16string_view value, LPCWSTR fileName) {
  CString name(fileName);
  const std::optional<std::u16string> current = ProfileLookUp(section, key, CompleteIniFileName(name));
  return current.value_or(kNoValue) == value;
}

}  // namespace

extern "C" DWORD QV_GetPrivateProfileString(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer,
                                            DWORD size, LPCWSTR fileName) {
  CString name(fileName);
  return ProfileReadString(section, key, defaultValue, buffer, size, CompleteIniFileName(name));
}

extern "C" INT QV_GetPrivateProfileInt(LPCWSTR section, LPCWSTR key, INT defaultValue, LPCWSTR fileName) {
  CString name(fileName);
  return ProfileReadInt(section, key, defaultValue, CompleteIniFileName(name));
}

extern "C" BOOL QV_WritePrivateProfileString(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR fileName) {
  if (!IsWritable(section, key, value)) return FALSE;
  if (value && HoldsValue(section, key, value, fileName)) return TRUE;
  CString name(fileName);
  return ProfileWriteString(section, key, value, CompleteIniFileName(name));
}

extern "C" BOOL QV_ProfileReadsBackSame(LPCWSTR value) {
  const std::u16string_view text = View(value);
  return Widen(Narrow(text)) == text ? TRUE : FALSE;
}

extern "C" BOOL QV_WritePrivateProfileInt(LPCWSTR section, LPCWSTR key, INT value, LPCWSTR fileName) {
  if (!IsWritable(section, key, nullptr)) return FALSE;
  if (QV_GetPrivateProfileInt(section, key, INT32_MAX, fileName) == value) return TRUE;
  WCHAR text[16];
  _itow(value, text, 10);
  CString name(fileName);
  return ProfileWriteString(section, key, text, CompleteIniFileName(name));
}
