#include "qvtools/QV_Profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/afx_string.h"
#include "platform/kernel_paths.h"
#include "platform/wstring.h"
#include "qvtools/QV_DirManager.h"

namespace {

constexpr char16_t kNoValue[] = u"$NO_VALUE$";
constexpr DWORD kCompareBufferSize = 1024;
constexpr DWORD kIntBufferSize = 32;

// The texts of the settings files as last read, with the modification time they had then.
// Both are keyed by the file's Linux path, which every spelling of the name maps to. The time
// is kept to the nanosecond, so that a change within the same second is seen as well.
struct ProfileState {
  std::mutex lock;
  std::unordered_map<std::string, std::u16string> texts;
  std::unordered_map<std::string, struct timespec> times;
};

// Lives to the end of the process, also for calls made while other statics go away.
ProfileState& State() {
  static ProfileState* state = new ProfileState;
  return *state;
}

std::u16string Upper(std::u16string_view text) {
  std::u16string upper(text);
  for (char16_t& c : upper) c = towupper(c);
  return upper;
}

std::u16string_view View(LPCWSTR text) { return text ? std::u16string_view(text) : std::u16string_view(); }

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

std::string Narrow(std::u16string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (const char16_t c : text) bytes.push_back(static_cast<char>(c & 0xFF));
  return bytes;
}

std::optional<std::string> ReadAll(const std::string& linuxPath) {
  const int fd = ::open(linuxPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string bytes;
  char chunk[8192];
  ssize_t n;
  while ((n = ::read(fd, chunk, sizeof chunk)) > 0) bytes.append(chunk, static_cast<std::size_t>(n));
  ::close(fd);
  if (n < 0 || bytes.empty()) return std::nullopt;
  return bytes;
}

// Replaces the file by a new one with these bytes: written beside it, made durable, then
// renamed over it, so the file is always either the old or the new text. A file without the
// owner's write permission (read-only) is not replaced.
bool ReplaceFile(const std::string& linuxPath, const std::string& bytes) {
  struct stat st;
  if (::stat(linuxPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || !(st.st_mode & S_IWUSR)) return false;
  std::string temp = linuxPath + ".XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fchmod(fd, st.st_mode & 07777) == 0;
  for (std::size_t done = 0; ok && done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  ok = ok && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temp.c_str(), linuxPath.c_str()) == 0;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

// The file's text: from the cache while the file's modification time is the cached one, else
// from the file. Only a read (store) puts what it loaded into the caches. Null when the file
// is missing, empty or cannot be read.
std::optional<std::u16string> LoadText(ProfileState& state, const std::string& linuxPath, bool store) {
  if (linuxPath.empty()) return std::nullopt;
  struct stat st;
  if (::stat(linuxPath.c_str(), &st) != 0) return std::nullopt;
  const auto time = state.times.find(linuxPath);
  if (time != state.times.end() && time->second.tv_sec == st.st_mtim.tv_sec &&
      time->second.tv_nsec == st.st_mtim.tv_nsec) {
    const auto text = state.texts.find(linuxPath);
    if (text != state.texts.end()) return text->second;
  }
  const std::optional<std::string> bytes = ReadAll(linuxPath);
  if (!bytes) return std::nullopt;
  std::u16string text = Widen(*bytes);
  if (store) {
    state.texts[linuxPath] = text;
    state.times[linuxPath] = st.st_mtim;
  }
  return text;
}

// Where a section's body lies: from behind its header to the next "[" or the end of the text.
struct Body {
  std::size_t begin;
  std::size_t end;
};

std::optional<Body> FindSection(const std::u16string& text, const std::u16string& upperText,
                                std::u16string_view section) {
  const std::u16string header = Upper(u"[" + std::u16string(section) + u"]");
  const std::size_t at = upperText.find(header);
  if (at == std::u16string::npos) return std::nullopt;
  const std::size_t begin = at + header.size();
  return Body{begin, std::min(text.find(u'[', begin), text.size())};
}

// The position of the "=" of the key's entry in the body.
std::optional<std::size_t> FindKey(const std::u16string& upperText, const Body& body, std::u16string_view key) {
  const std::u16string pattern = Upper(u"\r\n" + std::u16string(key) + u"=");
  const std::size_t at = upperText.find(pattern, body.begin);
  if (at == std::u16string::npos || at + pattern.size() > body.end) return std::nullopt;
  return at + pattern.size() - 1;
}

// The end of the value that starts at from: the next CR, or the end of the body.
std::size_t ValueEnd(const std::u16string& text, const Body& body, std::size_t from) {
  return std::min(text.find(u'\r', from), body.end);
}

DWORD ProfileReadString(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer, DWORD size,
                        LPCWSTR fullPath) {
  ProfileState& state = State();
  const std::lock_guard guard(state.lock);
  DWORD result = 0;
  if (size > 0) buffer[0] = 0;
  if (defaultValue && wcslen(defaultValue) < size) {
    wcscpy(buffer, defaultValue);
    result = static_cast<DWORD>(wcslen(defaultValue));
  }
  const std::optional<std::u16string> text = LoadText(state, vyn::MapPath(FullPath(fullPath)), true);
  if (!text) return 0;
  if (!section || !key) return result;
  const std::u16string upperText = Upper(*text);
  const std::optional<Body> body = FindSection(*text, upperText, section);
  if (!body) return result;
  const std::optional<std::size_t> equals = FindKey(upperText, *body, key);
  if (!equals) return result;

  const std::size_t begin = *equals + 1;
  const std::size_t length = ValueEnd(*text, *body, begin) - begin;
  if (length == 0) return result;
  std::size_t trimmed = length;
  while (trimmed > 0 && iswspace((*text)[begin + trimmed - 1])) --trimmed;
  if (trimmed >= size) return result;
  text->copy(buffer, trimmed, begin);
  buffer[trimmed] = 0;
  return static_cast<DWORD>(length);
}

INT ProfileReadInt(LPCWSTR section, LPCWSTR key, INT defaultValue, LPCWSTR fullPath) {
  WCHAR buffer[kIntBufferSize];
  if (ProfileReadString(section, key, u"", buffer, kIntBufferSize, fullPath) == 0) return defaultValue;
  return wcstol(buffer, nullptr, 10);
}

// True when the text in front of pos ends with CR LF.
bool EndsWithLineBreak(const std::u16string& text, std::size_t pos) {
  return pos >= 2 && text[pos - 2] == u'\r' && text[pos - 1] == u'\n';
}

BOOL ProfileWriteString(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR fullPath) {
  ProfileState& state = State();
  const std::lock_guard guard(state.lock);
  const std::string linuxPath = vyn::MapPath(FullPath(fullPath));
  std::optional<std::u16string> text = LoadText(state, linuxPath, false);
  if (!text) return FALSE;

  const std::u16string entryValue(View(value));
  const std::u16string upperText = Upper(*text);
  const std::optional<Body> body = FindSection(*text, upperText, section);
  if (!body) {
    *text += u"\r\n[" + std::u16string(section) + u"]\r\n" + key + u"=" + entryValue + u"\r\n";
  } else if (const std::optional<std::size_t> equals = FindKey(upperText, *body, key)) {
    text->replace(*equals, ValueEnd(*text, *body, *equals) - *equals, u"=" + entryValue);
  } else {
    // A key is found only behind a line break, so the new line starts with one when the body
    // does not end with one already.
    std::u16string line = key + (u"=" + entryValue) + u"\r\n";
    if (!EndsWithLineBreak(*text, body->end)) line.insert(0, u"\r\n");
    text->insert(body->end, line);
  }

  if (!ReplaceFile(linuxPath, Narrow(*text))) return FALSE;
  state.texts.erase(linuxPath);
  state.times.erase(linuxPath);
  return TRUE;
}

bool HasLineBreak(LPCWSTR text) { return text && View(text).find_first_of(u"\r\n") != std::u16string_view::npos; }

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
  // A line break in a value would start new entries or sections.
  if (HasLineBreak(value)) return FALSE;
  if (!section || !key) return FALSE;
  if (value) {
    WCHAR current[kCompareBufferSize];
    QV_GetPrivateProfileString(section, key, kNoValue, current, kCompareBufferSize, fileName);
    if (wcscmp(current, value) == 0) return TRUE;
  }
  CString name(fileName);
  return ProfileWriteString(section, key, value, CompleteIniFileName(name));
}

extern "C" BOOL QV_WritePrivateProfileInt(LPCWSTR section, LPCWSTR key, INT value, LPCWSTR fileName) {
  if (!section || !key) return FALSE;
  if (QV_GetPrivateProfileInt(section, key, INT32_MAX, fileName) == value) return TRUE;
  WCHAR text[16];
  _itow(value, text, 10);
  CString name(fileName);
  return ProfileWriteString(section, key, text, CompleteIniFileName(name));
}
