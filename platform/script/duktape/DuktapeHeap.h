// What the script engines share of our Duktape copy (the duktape library): the user data that
// its execution time-out check and its regular-expression matcher read, protected calls, and
// texts in Duktape's form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "duktape.h"

namespace vyn::script::duk {

// The steps a regular-expression match may take before it gives up with a RangeError, where
// the heap's user data does not say: three million, well under a second.
constexpr std::uint32_t kRegExpSteps = 3000000;

// What a heap's user data points to: the running script, and a regular-expression match, ends
// once `interrupted(owner)` is true; a match gives up after `regExpSteps` steps. A heap whose
// user data is null runs to its end, its matches within kRegExpSteps.
struct Interrupt {
  bool (*interrupted)(const void* owner);
  const void* owner;
  std::uint32_t regExpSteps = kRegExpSteps;
};

// Runs f(ctx) as a protected call; an error leaves its value on the stack top, else f's one
// result is there.
template <class F>
duk_int_t Protected(duk_context* ctx, F&& f) {
  using Body = std::remove_reference_t<F>;
  auto trampoline = [](duk_context* inner, void* udata) -> duk_ret_t { return (*static_cast<Body*>(udata))(inner); };
  return duk_safe_call(ctx, trampoline, const_cast<void*>(static_cast<const void*>(&f)), 0, 1);
}

// Texts in Duktape's form, CESU-8: each UTF-16 unit on its own (a surrogate too), so that
// Duktape's character indices are UTF-16 unit indices, as JavaScript counts them.
std::string ToDuktapeText(std::u16string_view text);
std::u16string FromDuktapeText(const char* text, size_t length);

}  // namespace vyn::script::duk
