/*
 * Turns a link on a page into text the layout engine can use, in four steps: resolve it against
 * the page's address, check it against the permitted folders, read the bytes and convert them to
 * UTF-8. Three kinds of address are readable: the blank page, a page inside a help file, and a
 * plain file path. Reading does not consult the folder list, so a caller must ask
 * HtmlRoots::Allows first. That list is the only state kept; everything else works on its
 * arguments.
 */
#include "HtmlSource.h"

#include <chm_lib.h>
#include <limits.h>
#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/kernel_paths.h"
#include "platform/text.h"

namespace vyn {
namespace {

constexpr char16_t kHelpScheme[] = u"ms-its:";
// The largest page, style sheet or picture the pane reads.
constexpr std::size_t kMaxSourceBytes = std::size_t{32} << 20;

// Folds only A to Z, so the result does not depend on the locale.
bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char16_t a = text[i], b = prefix[i];
    if (a >= u'A' && a <= u'Z') a = static_cast<char16_t>(a - u'A' + u'a');
    if (b >= u'A' && b <= u'Z') b = static_cast<char16_t>(b - u'A' + u'a');
    if (a != b) return false;
  }
  return true;
}

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

// A scheme is two or more letters, digits, '+', '-' or '.' before a ':' (one letter is a drive).
bool HasScheme(std::u16string_view address) {
  const std::size_t colon = address.find(u':');
  if (colon == std::u16string_view::npos || colon < 2) return false;
  // Any other character before the colon, such as a slash, means the colon belongs to a path and
  // not to a scheme.
  for (std::size_t i = 0; i < colon; ++i) {
    const char16_t c = address[i];
    const bool ok = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'+' ||
                    c == u'-' || c == u'.';
    if (!ok) return false;
  }
  return true;
}

// An "ms-its:<file>::<page>" address split into its help file and its page.
bool SplitHelpAddress(std::u16string_view address, std::u16string_view& file, std::u16string_view& page) {
  // "ms-its:h.chm::/a.htm" gives file "h.chm" and page "/a.htm". Both are views into the address,
  // so they last only as long as its text, and they count only when the result is true.
  if (!StartsWithNoCase(address, kHelpScheme)) return false;
  const std::u16string_view rest = address.substr(std::char_traits<char16_t>::length(kHelpScheme));
  const std::size_t split = rest.find(u"::");
  if (split == std::u16string_view::npos) return false;
  file = rest.substr(0, split);
  page = rest.substr(split + 2);
  return !file.empty();
}

// Removes "." and ".." parts and joins with `separator`; the leading part that makes the path
// absolute (separators, a drive) stays. False when ".." would climb above the start.
bool CollapsePath(std::u16string_view path, char16_t separator, std::u16string& out) {
  // The head is a drive, its separators or both, copied as written and out of reach of "..". For
  // "C:\a\b\..\c.htm" the head is "C:\", the parts end as a and c.htm, and the result is
  // "C:\a\c.htm".
  std::size_t head = 0;
  if (path.size() >= 2 && path[1] == u':') head = 2;
  while (head < path.size() && IsSeparator(path[head])) ++head;
  std::vector<std::u16string_view> parts;
  std::size_t start = head;
  // Runs one step past the last character so that the final part is closed too.
  for (std::size_t i = head; i <= path.size(); ++i) {
    if (i < path.size() && !IsSeparator(path[i])) continue;
    const std::u16string_view part = path.substr(start, i - start);
    start = i + 1;
    if (part.empty() || part == u".") continue;
    if (part == u"..") {
      if (parts.empty()) return false;
      parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  out.assign(path.substr(0, head));
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += separator;
    out += parts[i];
  }
  // A trailing separator is kept, so a folder address still reads as a folder.
  if (!path.empty() && IsSeparator(path.back()) && !parts.empty()) out += separator;
  return true;
}

// Keeps the last separator so that a relative link can be appended directly: "/a/b.htm" gives
// "/a/". A bare file name gives an empty folder.
std::u16string Folder(std::u16string_view path) {
  std::size_t end = path.size();
  while (end > 0 && !IsSeparator(path[end - 1])) --end;
  return std::u16string(path.substr(0, end));
}

// Follows symbolic links and removes "..", which works only for a path that exists. An empty
// result means it could not be resolved.
std::string RealPath(const std::string& linuxPath) {
  if (linuxPath.empty()) return {};
  char resolved[PATH_MAX];
  return ::realpath(linuxPath.c_str(), resolved) != nullptr ? std::string(resolved) : std::string();
}

bool ReadFileBytes(const std::string& linuxPath, std::string& bytes) {
  // Only plain files: a folder reads as nothing and a pipe or device could block the pane.
  std::error_code error;
  if (!std::filesystem::is_regular_file(linuxPath, error)) return false;
  std::ifstream in(linuxPath, std::ios::binary);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  // The size is checked before the buffer is allocated; tellg reports a failure as -1.
  if (size < 0 || static_cast<std::size_t>(size) > kMaxSourceBytes) return false;
  in.seekg(0);
  bytes.assign(static_cast<std::size_t>(size), '\0');
  // A read that comes up short counts as a failure, although the buffer already has its full size.
  return static_cast<bool>(in.read(bytes.data(), size));
}

bool ReadHelpObject(std::u16string_view file, std::u16string_view page, std::string& bytes) {
  chmFile* chm = chm_open(MapPath(file).c_str());
  if (chm == nullptr) return false;
  std::u16string object;
  const bool ok = CollapsePath(page, u'/', object);
  // Object names in a help file start with a slash, so one is added when the page lacks it.
  object.insert(0, u"/", object.empty() || object[0] != u'/' ? 1 : 0);
  chmUnitInfo info{};
  bool read = false;
  // A page that failed to collapse is turned away here and not by an early return, so the help
  // file is closed on every path.
  if (ok && chm_resolve_object(chm, Utf16ToUtf8(object).c_str(), &info) == CHM_RESOLVE_SUCCESS &&
      info.length <= kMaxSourceBytes) {
    bytes.assign(static_cast<std::size_t>(info.length), '\0');
    // An empty object counts as read in full without asking the library for zero bytes.
    const LONGINT64 got = info.length == 0 ? 0
                                           : chm_retrieve_object(chm, &info, reinterpret_cast<unsigned char*>(bytes.data()), 0,
                                                                 static_cast<LONGINT64>(info.length));
    read = got == static_cast<LONGINT64>(info.length);
  }
  chm_close(chm);
  return read;
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
  return text;
}

// The charset a page's head declares ("charset=" in its first kilobytes), lower case.
std::string DeclaredCharset(const std::string& bytes) {
  // Lower-casing touches only ASCII letters, so the search works before the real encoding is
  // known.
  const std::string head = Lower(bytes.substr(0, 4096));
  const std::size_t at = head.find("charset=");
  if (at == std::string::npos) return {};
  // Skips the 8 characters of "charset=" and then any quotes or spaces, so both charset=UTF-8 and
  // charset="UTF-8" give "utf-8".
  std::size_t begin = at + 8;
  while (begin < head.size() && (head[begin] == '"' || head[begin] == '\'' || head[begin] == ' ')) ++begin;
  std::size_t end = begin;
  while (end < head.size() && (std::isalnum(static_cast<unsigned char>(head[end])) || head[end] == '-' || head[end] == '_'))
    ++end;
  return head.substr(begin, end - begin);
}

std::string Utf16BytesToUtf8(const std::string& bytes, std::size_t from, bool bigEndian) {
  std::u16string text;
  // Takes bytes in pairs and drops an odd last one. In big-endian order the bytes 00 41 give hi 0
  // and lo 0x41, the letter A.
  for (std::size_t i = from; i + 1 < bytes.size(); i += 2) {
    const auto lo = static_cast<unsigned char>(bytes[i + (bigEndian ? 1 : 0)]);
    const auto hi = static_cast<unsigned char>(bytes[i + (bigEndian ? 0 : 1)]);
    text += static_cast<char16_t>(lo | (hi << 8));
  }
  return Utf16ToUtf8(text);
}

}  // namespace

std::u16string ResolveHtmlAddress(std::u16string_view base, std::u16string_view link) {
  // Cuts at whichever of '#' and '?' comes first; npos is the largest value, so a missing mark
  // never wins. A link such as "#top" leaves nothing and resolves to an empty address.
  link = link.substr(0, std::min(link.find(u'#'), link.find(u'?')));
  while (!link.empty() && link.front() == u' ') link.remove_prefix(1);
  if (link.empty()) return {};
  std::u16string out;
  std::u16string_view file, page;
  if (HasScheme(link)) {
    // Addresses with another scheme come back unchanged, and it is left to HtmlRoots::Allows to
    // refuse them.
    if (!SplitHelpAddress(link, file, page)) return std::u16string(link);
    if (!CollapsePath(page, u'/', out)) return {};
    return std::u16string(kHelpScheme) + std::u16string(file) + u"::" + (out.empty() || out[0] != u'/' ? u"/" : u"") + out;
  }
  if (SplitHelpAddress(base, file, page)) {
    // A leading separator starts at the root of the help file; otherwise the link starts in the
    // page's folder. From page "/a/b.htm", "../c.htm" joins to "/a/../c.htm" and collapses to
    // "/c.htm".
    const std::u16string joined = IsSeparator(link.front()) ? std::u16string(link) : Folder(page) + std::u16string(link);
    if (!CollapsePath(joined, u'/', out)) return {};
    return std::u16string(kHelpScheme) + std::u16string(file) + u"::" + (out.empty() || out[0] != u'/' ? u"/" : u"") + out;
  }
  const bool absolute = IsSeparator(link.front()) || (link.size() >= 2 && link[1] == u':');
  // An absolute link ignores the base. So does a link from a base with another scheme, which has
  // no folder to start from.
  const std::u16string joined = absolute || HasScheme(base) ? std::u16string(link) : Folder(base) + std::u16string(link);
  // One backslash anywhere makes the whole path use backslashes, so "C:\w\a/b.htm" becomes
  // "C:\w\a\b.htm". Forward slashes stay only where no backslash occurs.
  const char16_t separator = joined.find(u'\\') != std::u16string::npos || joined.find(u'/') == std::u16string::npos ? u'\\' : u'/';
  if (!CollapsePath(joined, separator, out)) return {};
  return out;
}

void HtmlRoots::Set(const std::vector<std::u16string>& folders) { m_folders = folders; }

// Compares real paths, so links and ".." are followed before the test. A path that does not exist
// is refused.
bool HtmlRoots::Allows(std::u16string_view address) const {
  if (StartsWithNoCase(address, kBlankAddress) && address.size() == std::char_traits<char16_t>::length(kBlankAddress))
    return true;
  std::u16string_view file, page;
  if (SplitHelpAddress(address, file, page)) {
    // For a help address the help file itself must lie in a permitted folder, and a page must be
    // named.
    address = file;
    if (page.empty()) return false;
  } else if (HasScheme(address)) {
    return false;
  }
  const std::string real = RealPath(MapPath(address));
  if (real.empty()) return false;
  // The folders resolve now: they may have been made, moved or linked since they were set.
  return std::any_of(m_folders.begin(), m_folders.end(), [&](const std::u16string& folder) {
    std::string root = RealPath(MapPath(folder));
    if (root.empty()) return false;
    // The closing slash keeps "/srv/www" from also matching "/srv/www2/a.htm".
    if (root.back() != '/') root += '/';
    return real.compare(0, root.size(), root) == 0;
  });
}

bool ReadHtmlAddress(std::u16string_view address, std::string& bytes) {
  bytes.clear();
  // The blank page is a successful read of no bytes, not a failure.
  if (StartsWithNoCase(address, kBlankAddress)) return true;
  std::u16string_view file, page;
  if (SplitHelpAddress(address, file, page)) return ReadHelpObject(file, page, bytes);
  if (HasScheme(address)) return false;
  return ReadFileBytes(MapPath(address), bytes);
}

std::string HtmlToUtf8(const std::string& bytes) {
  // A byte order mark outranks any declared charset and is left out of the result.
  if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) return bytes.substr(3);
  if (bytes.rfind("\xFF\xFE", 0) == 0) return Utf16BytesToUtf8(bytes, 2, false);
  if (bytes.rfind("\xFE\xFF", 0) == 0) return Utf16BytesToUtf8(bytes, 2, true);
  const std::string charset = DeclaredCharset(bytes);
  if (charset == "utf-8" || charset == "utf8") return Utf16ToUtf8(Utf8ToUtf16(bytes));
  if (charset == "utf-16" || charset == "utf-16le") return Utf16BytesToUtf8(bytes, 0, false);
  if (charset == "utf-16be") return Utf16BytesToUtf8(bytes, 0, true);
  // Pages with no charset, or one not listed above, are read in the ANSI code page.
  return Utf16ToUtf8(AnsiToUtf16(bytes));
}

}  // namespace vyn
