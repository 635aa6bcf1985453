// The registry's keys and values in memory, and their text form (the hive file's format is
// described in platform/kernel_registry.h).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace vyn {

struct RegValue {
  std::u16string name;
  DWORD type = 0;
  std::vector<BYTE> data;
};

struct RegNode {
  std::u16string name;
  std::vector<RegValue> values;                   // in the order they were first set
  std::vector<std::unique_ptr<RegNode>> subkeys;  // in case-insensitive order of their names

  RegNode* FindSubkey(std::u16string_view name) const;
  // The subkey of that name, made (at its place in the order) when missing.
  RegNode& AddSubkey(std::u16string_view name, bool& created);
  // False when there is no such subkey.
  bool RemoveSubkey(std::u16string_view name);
  RegValue* FindValue(std::u16string_view name);
};

// Bounds of the key tree: levels below a root, and units in one key name.
constexpr std::size_t kRegMaxKeyDepth = 512;
constexpr std::size_t kRegMaxKeyNameLength = 255;

// The predefined roots in the order of their handle values (0x80000000…0x80000003).
constexpr int kRegRootCount = 4;
extern const char16_t* const kRegRootNames[kRegRootCount];

struct Hive {
  Hive();
  void Clear();
  RegNode* Root(std::u16string_view name);
  RegNode roots[kRegRootCount];
};

std::string FormatHive(const Hive& hive);
// Replaces the hive's contents by the text's. A damaged line is skipped (after a damaged line
// that is no value line, the values up to the next key line belong to no key); the result is
// the number of the first damaged line, counted from 1, or 0 when the text read completely.
std::size_t ParseHive(std::string_view text, Hive& hive);

}  // namespace vyn
