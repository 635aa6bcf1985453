/*
 * Converts text between UTF-16 and the byte form Duktape strings use, and answers the two
 * questions the engine asks through a heap's user data. The conversions are plain loops with no
 * shared state. The two callbacks read the Interrupt behind the user data and accept a null
 * pointer.
 */
#include "duktape/DuktapeHeap.h"

#include <cstdint>

namespace vyn::script::duk {

std::string ToDuktapeText(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char16_t unit : text) {
    if (unit < 0x80) {
      out += static_cast<char>(unit);
    } else if (unit < 0x800) {
      out += static_cast<char>(0xC0 | (unit >> 6));
      out += static_cast<char>(0x80 | (unit & 0x3F));
    } else {
      // A surrogate takes this branch by itself, so a pair becomes six bytes: D83D DE00 gives ED
      // A0 BD ED B8 80.
      out += static_cast<char>(0xE0 | (unit >> 12));
      out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (unit & 0x3F));
    }
  }
  return out;
}

std::u16string FromDuktapeText(const char* text, size_t length) {
  std::u16string out;
  out.reserve(length);
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  for (size_t i = 0; i < length;) {
    const unsigned char lead = bytes[i];
    const size_t extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    if (extra > 0 && i + extra >= length) break;  // a cut sequence ends the text
    // The mask keeps the lead byte's payload: five bits for one extra byte, four for two, three
    // for three.
    uint32_t code = extra == 0 ? lead : lead & (0x3F >> extra);
    for (size_t k = 1; k <= extra; ++k) code = (code << 6) | (bytes[i + k] & 0x3F);
    i += extra + 1;
    // A four-byte sequence does not fit one unit: 0x1F600 less 0x10000 is 0xF600, giving D83D and
    // DE00.
    if (code >= 0x10000) {
      code -= 0x10000;
      out += static_cast<char16_t>(0xD800 | (code >> 10));
      out += static_cast<char16_t>(0xDC00 | (code & 0x3FF));
    } else {
      out += static_cast<char16_t>(code);
    }
  }
  return out;
}

}  // namespace vyn::script::duk

// Duktape's execution time-out check (built into our copy of the engine).
int vyn_duktape_interrupted(void* udata) {
  const auto* interrupt = static_cast<const vyn::script::duk::Interrupt*>(udata);
  return interrupt != nullptr && interrupt->interrupted(interrupt->owner) ? 1 : 0;
}

// The step limit of the heap's regular-expression matches (built into our copy of the engine).
unsigned int vyn_duktape_regexp_steps(void* udata) {
  const auto* interrupt = static_cast<const vyn::script::duk::Interrupt*>(udata);
  return interrupt != nullptr ? interrupt->regExpSteps : vyn::script::duk::kRegExpSteps;
}
