// Where the web browser pane's pages, style sheets and pictures come from: addresses resolved
// against the page, kept inside the owner's folders, read from files or from compiled help
// files (".chm"), and decoded to UTF-8 for the layout engine. Nothing comes from the network.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vyn {

inline constexpr char16_t kBlankAddress[] = u"about:blank";

// The address a link (or a style sheet or picture) names on the page at `base`: an absolute
// path or an address with a scheme as it stands, a relative one joined to the base's folder
// (inside a help file for an "ms-its:" base), "." and ".." parts removed. Fragment and query
// are dropped. Empty when the link leaves the help file's root or names only a fragment.
std::u16string ResolveHtmlAddress(std::u16string_view base, std::u16string_view link);

// The folders an address may lie in (paths as the code writes them; links resolved when an
// address is checked).
class HtmlRoots {
 public:
  void Set(const std::vector<std::u16string>& folders);
  // Whether the address may be opened: "about:blank"; a path, or the help file of an
  // "ms-its:<file>::/<page>" address, that exists and lies, links resolved, inside a root.
  // Every other scheme is refused.
  bool Allows(std::u16string_view address) const;

 private:
  std::vector<std::u16string> m_folders;
};

// Reads what the address names (a file, or an object of a help file) into `bytes`; false when
// it cannot be read or is larger than the pane takes. "about:blank" reads as empty.
bool ReadHtmlAddress(std::u16string_view address, std::string& bytes);

// A page's bytes as UTF-8: by its byte order mark, else the charset its head declares (UTF-8
// or UTF-16), else Windows-1252.
std::string HtmlToUtf8(const std::string& bytes);

}  // namespace vyn
