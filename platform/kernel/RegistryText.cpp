/*
 * Turns the registry tree into line-based text and back. FormatHive walks the roots depth first
 * and writes a bracketed full path for a key, followed by its values; ParseHive goes through the
 * lines, keeps the key named by the last key line as the current one and adds value lines to it.
 * The two directions must stay inverses: an escape or type word added to the writer needs its
 * counterpart in the reader, and both build string data through EncodeTexts. Name lookups share
 * CompareNames, whose order also keeps subkeys sorted for the binary search in AddSubkey.
 */
#include "RegistryText.h"

#include <algorithm>
#include <cstdio>

#include "platform/kernel_registry.h"
#include "platform/text.h"
#include "platform/wstring.h"

namespace vyn {

const char16_t* const kRegRootNames[kRegRootCount] = {u"HKEY_CLASSES_ROOT", u"HKEY_CURRENT_USER",
                                                       u"HKEY_LOCAL_MACHINE", u"HKEY_USERS"};

namespace {

// Names compare as their upper-case forms.
int CompareNames(std::u16string_view a, std::u16string_view b) {
  // The first differing unit decides; when one name is a prefix of the other the shorter sorts
  // first, so "ab" comes before "ABC", while "ab" and "AB" are equal.
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const char16_t ca = towupper(a[i]), cb = towupper(b[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool IsHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// The number of digits is a minimum, padded with zeros: Hex(10, 2) gives "0a". A DWORD needs at
// most eight digits, so the buffer suffices for the widths used here.
std::string Hex(DWORD value, int digits) {
  char buffer[12];
  std::snprintf(buffer, sizeof buffer, "%0*x", digits, static_cast<unsigned>(value));
  return buffer;
}

// Appends text as UTF-8; a unit for which escape gives a replacement is written as that.
// Unpaired surrogates always go to escape, which must replace them.
template <class Escape>
void AppendText(std::string& out, std::u16string_view text, Escape escape) {
  // Start of the text not yet written. Unescaped units are converted a stretch at a time, because
  // converting unit by unit would tear surrogate pairs apart.
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t u = text[i];
    if (IsHighSurrogate(u) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      // Both halves stay in the pending run, so the conversion sees them together and escape is
      // not asked about either.
      ++i;
      continue;
    }
    const std::string replacement = escape(u, IsHighSurrogate(u) || IsLowSurrogate(u));
    if (replacement.empty()) continue;
    out += Utf16ToUtf8(text.substr(run, i - run));
    out += replacement;
    run = i + 1;
  }
  out += Utf16ToUtf8(text.substr(run));
}

// Besides control characters, this replaces what has a meaning in a key line: the brackets, the
// path separator and the escape sign itself. A key named a\b is written as a%005cb and so stays
// one name when the path is split.
std::string KeyEscape(char16_t u, bool unpaired) {
  if (unpaired || u < 0x20 || u == 0x7F || u == u'%' || u == u'[' || u == u']' || u == u'\\') return std::string(1, '%').append(Hex(u, 4));
  return {};
}

std::string QuotedEscape(char16_t u, bool unpaired) {
  switch (u) {
    case u'\\': return "\\\\";
    case u'"': return "\\\"";
    case u'\n': return "\\n";
    case u'\r': return "\\r";
    case u'\t': return "\\t";
    default: break;
  }
  if (unpaired || u < 0x20 || u == 0x7F) return "\\u" + Hex(u, 4);
  return {};
}

void AppendQuoted(std::string& out, std::u16string_view text) {
  out += '"';
  AppendText(out, text, QuotedEscape);
  out += '"';
}

// The stored bytes of string values: each text with its terminator; a list ends with one more.
std::vector<BYTE> EncodeTexts(DWORD type, const std::vector<std::u16string>& texts) {
  // Units are stored low byte first. "A" as REG_SZ gives 41 00 00 00; the list "A", "B" gives 41
  // 00 00 00 42 00 00 00 00 00, and an empty list just 00 00.
  std::u16string units;
  for (const std::u16string& text : texts) {
    units += text;
    units += u'\0';
  }
  if (type == REG_MULTI_SZ) units += u'\0';
  std::vector<BYTE> bytes;
  for (char16_t u : units) {
    bytes.push_back(static_cast<BYTE>(u));
    bytes.push_back(static_cast<BYTE>(u >> 8));
  }
  return bytes;
}

// The texts of a string value, when its bytes have exactly the form EncodeTexts makes.
bool DecodeTexts(const RegValue& value, std::vector<std::u16string>& texts) {
  const std::vector<BYTE>& data = value.data;
  if (data.size() % 2 != 0 || data.empty()) return false;
  std::u16string units;
  for (std::size_t i = 0; i < data.size(); i += 2) units += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
  // Dropped without a look at its value; if it was not zero, the comparison at the end fails.
  if (value.type == REG_MULTI_SZ) units.pop_back();  // the list's final terminator
  std::size_t start = 0;
  for (std::size_t i = 0; i < units.size(); ++i) {
    if (units[i] != 0) continue;
    texts.emplace_back(units.substr(start, i - start));
    start = i + 1;
  }
  // Units left after the last terminator mean an unterminated text, which the quoted form could
  // not reproduce.
  if (start < units.size()) return false;
  if (value.type != REG_MULTI_SZ && texts.size() != 1) return false;
  // Encoding the texts again proves that the quoted form loses nothing. For a list with the units
  // A, 0, B the B was popped above, the result is A, 0, 0, and the mismatch sends the value to the
  // hex form.
  return EncodeTexts(value.type, texts) == data;
}

void AppendBytes(std::string& out, const std::vector<BYTE>& data) {
  for (std::size_t i = 0; i < data.size(); ++i) {
    if (i) out += ',';
    out += Hex(data[i], 2);
  }
}

void AppendValue(std::string& out, const RegValue& value) {
  if (value.name.empty())
    out += '@';
  else
    AppendQuoted(out, value.name);
  out += '=';
  std::vector<std::u16string> texts;
  const bool isText = value.type == REG_SZ || value.type == REG_EXPAND_SZ || value.type == REG_MULTI_SZ;
  if (isText && DecodeTexts(value, texts)) {
    out += value.type == REG_SZ ? "sz:" : value.type == REG_EXPAND_SZ ? "expand_sz:" : "multi_sz:";
    for (std::size_t i = 0; i < texts.size(); ++i) {
      if (i) out += ',';
      AppendQuoted(out, texts[i]);
    }
  } else if (value.type == REG_DWORD && value.data.size() == 4) {
    const std::vector<BYTE>& d = value.data;
    // The bytes are stored low byte first but written as a number: 01 02 00 00 becomes
    // dword:00000201.
    out += "dword:" + Hex(d[0] | (DWORD{d[1]} << 8) | (DWORD{d[2]} << 16) | (DWORD{d[3]} << 24), 8);
  } else {
    // Takes whatever the typed forms cannot hold exactly, such as a REG_SZ without terminator or a
    // REG_DWORD that is not four bytes long. The type number is decimal and the bytes stay as they
    // are.
    out += value.type == REG_BINARY ? "binary:" : value.type == REG_NONE ? "none:" : "hex(" + std::to_string(value.type) + "):";
    AppendBytes(out, value.data);
  }
  out += '\n';
}

void AppendNode(std::string& out, const std::string& path, const RegNode& node, bool isRoot) {
  // A root exists without being mentioned, so its line is needed only to carry values. Other keys
  // get a line even when empty, or they would be lost on the next read.
  if (!isRoot || !node.values.empty()) {
    out += "[" + path + "]\n";
    for (const RegValue& value : node.values) AppendValue(out, value);
  }
  for (const auto& subkey : node.subkeys) {
    std::string subPath = path + "\\";
    AppendText(subPath, subkey->name, KeyEscape);
    AppendNode(out, subPath, *subkey, false);
  }
}

// Reading.

bool ParseHexNumber(std::string_view digits, DWORD& value) {
  // Eight digits fill a DWORD; a ninth would shift the top ones out unnoticed.
  if (digits.empty() || digits.size() > 8) return false;
  value = 0;
  for (char c : digits) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    value = value << 4 | static_cast<DWORD>(d);
  }
  return true;
}

// A "%XXXX" (in key names) or "\uXXXX" unit whose four digits start at pos.
bool ParseUnit(std::string_view line, std::size_t pos, std::u16string& out) {
  DWORD unit;
  if (pos + 4 > line.size() || !ParseHexNumber(line.substr(pos, 4), unit)) return false;
  out += static_cast<char16_t>(unit);
  return true;
}

// In "a%005cb" the sign is at 1, the digits are at 2 to 5, and i moves to 5 so that the loop goes
// on at 6 with "b". An empty name is refused, and with it a doubled separator in a path.
bool ParseKeyName(std::string_view text, std::u16string& name) {
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') continue;
    name += Utf8ToUtf16(text.substr(run, i - run));
    if (!ParseUnit(text, i + 1, name)) return false;
    i += 4;
    run = i + 1;
  }
  name += Utf8ToUtf16(text.substr(run));
  return !name.empty();
}

// The names of a key line's path, root first; false when the line is no well-formed key
// line within the bounds of the tree.
bool ParseKeyPath(std::string_view line, std::vector<std::u16string>& names) {
  if (line.size() < 2 || line[0] != '[' || line.back() != ']') return false;
  const std::string_view path = line.substr(1, line.size() - 2);
  // Runs once more when start equals the path's size, so an empty path or a trailing separator
  // yields an empty name and is refused.
  for (std::size_t start = 0; start <= path.size();) {
    const std::size_t end = std::min(path.find('\\', start), path.size());
    std::u16string name;
    // The count is taken before the name is added and includes the root, so a root with 512 levels
    // below it still passes.
    if (names.size() > kRegMaxKeyDepth || !ParseKeyName(path.substr(start, end - start), name) ||
        name.size() > kRegMaxKeyNameLength)
      return false;
    names.push_back(std::move(name));
    start = end + 1;
  }
  return true;
}

RegNode* ParseKeyLine(std::string_view line, Hive& hive) {
  std::vector<std::u16string> names;
  // The whole path is checked before the tree is touched, so a malformed line leaves no half-made
  // branch behind.
  if (!ParseKeyPath(line, names)) return nullptr;
  // An unknown root gives null, which also ends the loop below. Missing keys on the way down are
  // made, so a key line needs no earlier line for its parents.
  RegNode* node = hive.Root(names[0]);
  for (std::size_t i = 1; node && i < names.size(); ++i) {
    bool created;
    node = &node->AddSubkey(names[i], created);
  }
  return node;
}

// A quoted text starting at pos; pos moves behind its closing quote.
bool ParseQuoted(std::string_view line, std::size_t& pos, std::u16string& text) {
  if (pos >= line.size() || line[pos] != '"') return false;
  std::size_t run = ++pos;
  for (; pos < line.size(); ++pos) {
    const char c = line[pos];
    if (c != '"' && c != '\\') continue;
    // The plain stretch before the quote or backslash is added first, to keep the text in order.
    text += Utf8ToUtf16(line.substr(run, pos - run));
    if (c == '"') {
      ++pos;
      return true;
    }
    if (++pos >= line.size()) return false;
    switch (line[pos]) {
      case '\\': text += u'\\'; break;
      case '"': text += u'"'; break;
      case 'n': text += u'\n'; break;
      case 'r': text += u'\r'; break;
      case 't': text += u'\t'; break;
      case 'u':
        if (!ParseUnit(line, pos + 1, text)) return false;
        // Leaves pos on the last digit, as the short escapes leave it on their letter; the next
        // run then starts right behind.
        pos += 4;
        break;
      default: return false;
    }
    run = pos + 1;
  }
  return false;
}

// Hex bytes separated by ",", or nothing.
bool ParseBytes(std::string_view text, std::vector<BYTE>& bytes) {
  // A value without data is valid: "hex(1):" reads back as a REG_SZ of no bytes.
  if (text.empty()) return true;
  for (std::size_t pos = 0;; pos += 3) {
    DWORD byte;
    // This also refuses a trailing comma: for "01," the second round starts at 3 with no digits
    // left.
    if (pos + 2 > text.size() || !ParseHexNumber(text.substr(pos, 2), byte)) return false;
    bytes.push_back(static_cast<BYTE>(byte));
    if (pos + 2 == text.size()) return true;
    if (text[pos + 2] != ',') return false;
  }
}

bool ParseType(std::string_view word, DWORD& type) {
  static const struct {
    const char* word;
    DWORD type;
  } kTypes[] = {{"sz", REG_SZ},         {"expand_sz", REG_EXPAND_SZ}, {"multi_sz", REG_MULTI_SZ},
                {"dword", REG_DWORD},   {"binary", REG_BINARY},       {"none", REG_NONE}};
  for (const auto& known : kTypes) {
    if (word == known.word) {
      type = known.type;
      return true;
    }
  }
  // The shortest form is "hex(7)", six characters, of which substr(4, 1) is the digit.
  if (word.size() < 6 || word.substr(0, 4) != "hex(" || word.back() != ')') return false;
  const std::string_view digits = word.substr(4, word.size() - 5);
  // At most ten digits keep stoull from overflowing and throwing; the range check after it then
  // refuses numbers beyond a DWORD.
  if (digits.empty() || digits.size() > 10 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  const ULONGLONG number = std::stoull(std::string(digits));
  if (number > 0xFFFFFFFFull) return false;
  type = static_cast<DWORD>(number);
  return true;
}

bool ParseData(std::string_view text, std::string_view typeWord, RegValue& value) {
  // The word decides, not value.type: "hex(1)" also yields REG_SZ, but its data is raw bytes and
  // must go to ParseBytes.
  if (typeWord == "sz" || typeWord == "expand_sz" || typeWord == "multi_sz") {
    std::vector<std::u16string> texts;
    for (std::size_t pos = 0; pos < text.size();) {
      if (!texts.empty() && text[pos++] != ',') return false;
      std::u16string item;
      if (!ParseQuoted(text, pos, item)) return false;
      texts.push_back(std::move(item));
    }
    // An empty text after the colon gives no items, which is a valid empty list but no valid
    // single string.
    if (value.type != REG_MULTI_SZ && texts.size() != 1) return false;
    value.data = EncodeTexts(value.type, texts);
    return true;
  }
  if (typeWord == "dword") {
    DWORD number;
    if (text.size() != 8 || !ParseHexNumber(text, number)) return false;
    for (int i = 0; i < 4; ++i) value.data.push_back(static_cast<BYTE>(number >> (8 * i)));
    return true;
  }
  return ParseBytes(text, value.data);
}

bool ParseValueLine(std::string_view line, RegNode& node) {
  RegValue value;
  std::size_t pos = 0;
  // The caller passes no empty line. "@" leaves the name empty; a quoted empty name is refused, so
  // the unnamed value has one spelling.
  if (line[0] == '@')
    pos = 1;
  else if (!ParseQuoted(line, pos, value.name) || value.name.empty())
    return false;
  if (pos >= line.size() || line[pos] != '=') return false;
  // Searched from behind the name, so a colon within the quoted name cannot be taken for the end
  // of the type word.
  const std::size_t colon = line.find(':', pos);
  if (colon == std::string_view::npos) return false;
  const std::string_view typeWord = line.substr(pos + 1, colon - pos - 1);
  if (!ParseType(typeWord, value.type) || !ParseData(line.substr(colon + 1), typeWord, value)) return false;
  // A repeated name, in whatever case, replaces the earlier value at its place in the order; the
  // last line wins.
  if (RegValue* existing = node.FindValue(value.name))
    *existing = std::move(value);
  else
    node.values.push_back(std::move(value));
  return true;
}

}  // namespace

RegNode* RegNode::FindSubkey(std::u16string_view name) const {
  for (const auto& subkey : subkeys)
    if (CompareNames(subkey->name, name) == 0) return subkey.get();
  return nullptr;
}

RegNode& RegNode::AddSubkey(std::u16string_view name, bool& created) {
  // Finds the first name not below the new one. If it is equal apart from case, that key is
  // returned with its stored spelling; otherwise the new key goes in right there, which keeps the
  // order this search depends on.
  auto at = std::lower_bound(subkeys.begin(), subkeys.end(), name,
                             [](const std::unique_ptr<RegNode>& node, std::u16string_view n) { return CompareNames(node->name, n) < 0; });
  created = at == subkeys.end() || CompareNames((*at)->name, name) != 0;
  if (created) {
    at = subkeys.insert(at, std::make_unique<RegNode>());
    (*at)->name = name;
  }
  return **at;
}

bool RegNode::RemoveSubkey(std::u16string_view name) {
  auto at = std::find_if(subkeys.begin(), subkeys.end(),
                         [name](const std::unique_ptr<RegNode>& node) { return CompareNames(node->name, name) == 0; });
  if (at == subkeys.end()) return false;
  // Destroys the key with everything below it, so pointers into that branch end here.
  subkeys.erase(at);
  return true;
}

// The pointer leads into the vector itself, so adding or removing values can invalidate it;
// subkeys are held by pointer and do not move when siblings are added.
RegValue* RegNode::FindValue(std::u16string_view name) {
  for (RegValue& value : values)
    if (CompareNames(value.name, name) == 0) return &value;
  return nullptr;
}

Hive::Hive() { Clear(); }

void Hive::Clear() {
  for (int i = 0; i < kRegRootCount; ++i) {
    roots[i] = RegNode();
    roots[i].name = kRegRootNames[i];
  }
}

RegNode* Hive::Root(std::u16string_view name) {
  for (RegNode& root : roots)
    if (CompareNames(root.name, name) == 0) return &root;
  return nullptr;
}

std::string FormatHive(const Hive& hive) {
  // Starts with ';', so ParseHive passes over it as a comment.
  std::string out = "; vyn registry 1\n";
  for (const RegNode& root : hive.roots) {
    std::string path;
    AppendText(path, root.name, KeyEscape);
    AppendNode(out, path, root, true);
  }
  return out;
}

std::size_t ParseHive(std::string_view text, Hive& hive) {
  hive.Clear();
  static constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
  RegNode* current = nullptr;
  std::size_t firstDamaged = 0, number = 0;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    // Blank and comment lines count too, so the number matches what an editor shows.
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
    if (line.empty() || line[0] == ';') continue;
    const bool valueLine = line[0] == '"' || line[0] == '@';
    bool read = false;
    if (!IsUtf8(line)) {
      // A broken value line costs only itself; with other broken lines the key is dropped, so that
      // later values do not land under the wrong one.
      if (!valueLine) current = nullptr;
    } else if (line[0] == '[') {
      current = ParseKeyLine(line, hive);
      read = current != nullptr;
    } else if (valueLine) {
      // Without a current key the line counts as damaged, also when it is well formed.
      read = current && ParseValueLine(line, *current);
    } else {
      current = nullptr;  // perhaps a damaged key line: what follows is not the key above's
    }
    if (!read && firstDamaged == 0) firstDamaged = number;
  }
  return firstDamaged;
}

}  // namespace vyn
