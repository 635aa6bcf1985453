#include "VbsRegExp.h"

#include <cstdint>
#include <limits>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "VbsErrors.h"
#include "duktape/DuktapeHeap.h"
#include "platform/com_dispatch.h"
#include "platform/com_olevariant.h"

namespace vbscript {

namespace {

using vyn::script::duk::FromDuktapeText;
using vyn::script::duk::ToDuktapeText;

constexpr WORD kProperty = DISPATCH_PROPERTYGET | DISPATCH_PROPERTYPUT;
constexpr const char* kCompiledKey = DUK_HIDDEN_SYMBOL("compiled");

// What a pattern is matched with.
struct Expression {
  std::u16string pattern;
  bool ignoreCase = false;
  bool multiline = false;
};

// One match: where it starts, its text and its groups' (none for a group that took no part).
struct Found {
  LONG firstIndex = 0;
  std::u16string value;
  std::vector<std::optional<std::u16string>> groups;
};

std::u16string TextOf(const VARIANT& value) {
  return V_VT(&value) == VT_BSTR && value.bstrVal ? std::u16string(value.bstrVal, SysStringLen(value.bstrVal))
                                                  : std::u16string();
}

void SetText(VARIANT& out, std::u16string_view text) {
  V_VT(&out) = VT_BSTR;
  V_BSTR(&out) = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

void SetLong(VARIANT& out, LONG value) {
  V_VT(&out) = VT_I4;
  V_I4(&out) = value;
}

// Whether the script running on this thread is to end.
bool InterruptPending() {
  try {
    PollInterrupt();
    return false;
  } catch (const Interrupted&) {
    return true;
  }
}

// Runs a member's work: a run-time error, an interrupt or a lack of memory becomes the member's
// failure.
template <class Work>
HRESULT Guarded(vyn::DispCall& call, Work work) {
  try {
    work();
    return S_OK;
  } catch (const RuntimeError& error) {
    return call.Fail(ResultOf(error.number), error.description.c_str());
  } catch (const Interrupted&) {
    return call.Fail(E_ABORT, u"The script was interrupted");
  } catch (const std::bad_alloc&) {
    return call.Fail(ResultOf(kOutOfMemory), ErrorText(kOutOfMemory).c_str());
  }
}

// IDispatch over Derived's table whose failures come from the engine, as its own errors do.
template <class Derived>
class RuntimeDispatch : public vyn::DispatchImpl<Derived> {
 public:
  STDMETHODIMP Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                      VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override {
    const HRESULT hr = vyn::DispatchImpl<Derived>::Invoke(dispIdMember, riid, lcid, wFlags, pDispParams, pVarResult,
                                                          pExcepInfo, puArgErr);
    if (hr == DISP_E_EXCEPTION && pExcepInfo) {
      SysFreeString(pExcepInfo->bstrSource);
      pExcepInfo->bstrSource = SysAllocString(kRuntimeErrorSource);
    }
    return hr;
  }
};

// The found match at idx (an array of exec).
Found FoundAt(duk_context* ctx, duk_idx_t idx) {
  Found found;
  duk_get_prop_string(ctx, idx, "index");
  found.firstIndex = duk_get_int(ctx, -1);
  duk_pop(ctx);
  const auto count = static_cast<duk_uarridx_t>(duk_get_length(ctx, idx));
  for (duk_uarridx_t i = 0; i < count; ++i) {
    duk_get_prop_index(ctx, idx, i);
    std::optional<std::u16string> part;
    if (duk_is_string(ctx, -1)) {
      duk_size_t length = 0;
      const char* text = duk_get_lstring(ctx, -1, &length);
      part = FromDuktapeText(text, length);
    }
    duk_pop(ctx);
    if (i == 0)
      found.value = part.value_or(std::u16string());
    else
      found.groups.push_back(std::move(part));
  }
  return found;
}

}  // namespace

// Duktape's RegExp on a heap of its own, which runs no script: a match ends when the script on
// the calling thread is stopped (the heap's user data). The last pattern stays compiled. The
// objects that share a matcher may be called from more than one thread.
class RegExpMatcher {
 public:
  RegExpMatcher() : m_ctx(duk_create_heap(nullptr, nullptr, nullptr, &m_interrupt, nullptr)) {}
  ~RegExpMatcher() {
    if (m_ctx) duk_destroy_heap(m_ctx);
  }
  RegExpMatcher(const RegExpMatcher&) = delete;
  RegExpMatcher& operator=(const RegExpMatcher&) = delete;

  // The matches of the expression in the text from its start, one after another (the next
  // from the end of the one before, or one further after an empty match): all or the first.
  // Error 5017 for a pattern that is no regular expression, 28 when the matcher gives up.
  std::vector<Found> Find(const Expression& expression, std::u16string_view text, bool all);

 private:
  // Leaves the compiled expression on the stack.
  void PushCompiled(duk_context* ctx, const std::string& pattern, const std::string& flags);

  std::mutex m_lock;
  // A match goes on as long as it takes, until the script on the calling thread is stopped;
  // only one beyond the counter's range of steps gives up.
  vyn::script::duk::Interrupt m_interrupt{[](const void*) { return InterruptPending(); }, nullptr,
                                          std::numeric_limits<std::uint32_t>::max()};
  duk_context* m_ctx;
  std::string m_compiled;  // the flags and pattern of the compiled expression
};

void RegExpMatcher::PushCompiled(duk_context* ctx, const std::string& pattern, const std::string& flags) {
  const std::string key = flags + '/' + pattern;
  duk_push_global_stash(ctx);
  if (key != m_compiled) {
    m_compiled.clear();
    duk_get_global_string(ctx, "RegExp");
    duk_push_lstring(ctx, pattern.data(), pattern.size());
    duk_push_lstring(ctx, flags.data(), flags.size());
    duk_new(ctx, 2);
    duk_put_prop_string(ctx, -2, kCompiledKey);
    m_compiled = key;
  }
  duk_get_prop_string(ctx, -1, kCompiledKey);
  duk_remove(ctx, -2);
}

std::vector<Found> RegExpMatcher::Find(const Expression& expression, std::u16string_view text, bool all) {
  std::lock_guard hold(m_lock);
  if (!m_ctx) Raise(kOutOfMemory);
  // Global: exec starts at lastIndex.
  std::string flags = "g";
  if (expression.ignoreCase) flags += 'i';
  if (expression.multiline) flags += 'm';
  const std::string pattern = ToDuktapeText(expression.pattern);
  const std::string input = ToDuktapeText(text);
  std::vector<Found> found;
  bool interrupted = false;
  const duk_int_t rc = vyn::script::duk::Protected(m_ctx, [&](duk_context* ctx) -> duk_ret_t {
    PushCompiled(ctx, pattern, flags);
    const duk_idx_t compiled = duk_get_top_index(ctx);
    duk_push_lstring(ctx, input.data(), input.size());
    const duk_idx_t subject = duk_get_top_index(ctx);
    duk_push_int(ctx, 0);
    duk_put_prop_string(ctx, compiled, "lastIndex");
    do {
      duk_get_prop_string(ctx, compiled, "exec");
      duk_dup(ctx, compiled);
      duk_dup(ctx, subject);
      duk_call_method(ctx, 1);
      if (duk_is_null(ctx, -1)) break;
      found.push_back(FoundAt(ctx, -1));
      duk_pop(ctx);
      if (found.back().value.empty()) {
        duk_push_int(ctx, found.back().firstIndex + 1);
        duk_put_prop_string(ctx, compiled, "lastIndex");
      }
    } while (all && !(interrupted = InterruptPending()));
    return 0;
  });
  const bool syntax = rc != DUK_EXEC_SUCCESS && duk_get_error_code(m_ctx, -1) == DUK_ERR_SYNTAX_ERROR;
  duk_pop(m_ctx);
  if (interrupted || (rc != DUK_EXEC_SUCCESS && InterruptPending())) throw Interrupted{};
  if (rc != DUK_EXEC_SUCCESS) Raise(syntax ? kRegExpSyntax : kOutOfStack);
  return found;
}

std::shared_ptr<RegExpMatcher> NewRegExpMatcher() { return std::make_shared<RegExpMatcher>(); }

namespace {

// Hands out the values of a list one by one, for For Each.
class ValueEnum : public vyn::ComObject<ValueEnum, IEnumVARIANT> {
 public:
  explicit ValueEnum(std::shared_ptr<const std::vector<COleVariant>> values) : m_values(std::move(values)) {}

  STDMETHODIMP Next(ULONG celt, VARIANT* rgVar, ULONG* pCeltFetched) override {
    ULONG fetched = 0;
    for (; fetched < celt && m_next < m_values->size(); ++fetched)
      VariantCopy(&rgVar[fetched], &(*m_values)[m_next++]);
    if (pCeltFetched) *pCeltFetched = fetched;
    return fetched == celt ? S_OK : S_FALSE;
  }
  STDMETHODIMP Skip(ULONG celt) override {
    m_next += celt;
    if (m_next <= m_values->size()) return S_OK;
    m_next = m_values->size();
    return S_FALSE;
  }
  STDMETHODIMP Reset() override {
    m_next = 0;
    return S_OK;
  }
  STDMETHODIMP Clone(IEnumVARIANT** ppEnum) override {
    if (!ppEnum) return E_POINTER;
    auto* clone = new ValueEnum(m_values);
    clone->m_next = m_next;
    *ppEnum = clone;
    return S_OK;
  }

 private:
  std::shared_ptr<const std::vector<COleVariant>> m_values;
  size_t m_next = 0;
};

// A read-only list: Item(index) from 0 (its default member; error 5 outside the list), Count
// and For Each. Kind names the interface and the type of its items.
template <class Kind>
class ValueList : public vyn::ComObject<ValueList<Kind>, RuntimeDispatch<ValueList<Kind>>> {
 public:
  explicit ValueList(std::vector<COleVariant> values)
      : m_values(std::make_shared<const std::vector<COleVariant>>(std::move(values))) {}

  static const vyn::DispInterface& DispatchTable() {
    static const vyn::DispInterface table(
        Kind::kIid, Kind::kName,
        {
            {DISPID_VALUE, u"Item", DISPATCH_PROPERTYGET, Kind::kItemType, {{u"index", VT_I4}},
             vyn::DispBind(&ValueList::ItemProperty)},
            {1, u"Count", DISPATCH_PROPERTYGET, VT_I4, {}, vyn::DispBind(&ValueList::CountProperty)},
            {DISPID_NEWENUM, u"_NewEnum", DISPATCH_PROPERTYGET, VT_UNKNOWN, {},
             vyn::DispBind(&ValueList::NewEnumProperty), nullptr, true},
        });
    return table;
  }

 private:
  HRESULT ItemProperty(vyn::DispCall& call) {
    const LONG index = V_I4(&call.Arg(0));
    if (index < 0 || static_cast<size_t>(index) >= m_values->size())
      return call.Fail(ResultOf(kInvalidCall), ErrorText(kInvalidCall).c_str());
    return VariantCopy(&call.Result(), &(*m_values)[static_cast<size_t>(index)]);
  }
  HRESULT CountProperty(vyn::DispCall& call) {
    SetLong(call.Result(), static_cast<LONG>(m_values->size()));
    return S_OK;
  }
  HRESULT NewEnumProperty(vyn::DispCall& call) {
    V_VT(&call.Result()) = VT_UNKNOWN;
    V_UNKNOWN(&call.Result()) = new ValueEnum(m_values);
    return S_OK;
  }

  std::shared_ptr<const std::vector<COleVariant>> m_values;
};

// {5A3C1E92-4B7D-4E21-9C0F-7D2B8A6E1F43}, {5A3C1E93-...}, {5A3C1E94-...}, {5A3C1E95-...}: the
// dispatch interfaces of RegExp, Matches, Match and SubMatches.
constexpr IID DIID_VbsRegExp = {0x5a3c1e92, 0x4b7d, 0x4e21, {0x9c, 0x0f, 0x7d, 0x2b, 0x8a, 0x6e, 0x1f, 0x43}};
constexpr IID DIID_VbsMatches = {0x5a3c1e93, 0x4b7d, 0x4e21, {0x9c, 0x0f, 0x7d, 0x2b, 0x8a, 0x6e, 0x1f, 0x43}};
constexpr IID DIID_VbsMatch = {0x5a3c1e94, 0x4b7d, 0x4e21, {0x9c, 0x0f, 0x7d, 0x2b, 0x8a, 0x6e, 0x1f, 0x43}};
constexpr IID DIID_VbsSubMatches = {0x5a3c1e95, 0x4b7d, 0x4e21, {0x9c, 0x0f, 0x7d, 0x2b, 0x8a, 0x6e, 0x1f, 0x43}};

// The Matches collection: Match objects.
struct MatchesKind {
  static constexpr const IID& kIid = DIID_VbsMatches;
  static constexpr LPCOLESTR kName = u"IMatchCollection2";
  static constexpr VARTYPE kItemType = VT_DISPATCH;
};
// A match's SubMatches: the texts of its groups, Empty for a group that took no part.
struct SubMatchesKind {
  static constexpr const IID& kIid = DIID_VbsSubMatches;
  static constexpr LPCOLESTR kName = u"ISubMatches";
  static constexpr VARTYPE kItemType = VT_VARIANT;
};

// A value holding a new object: it takes the object's one reference.
COleVariant Adopted(IDispatch* object) {
  COleVariant value;
  V_VT(&value) = VT_DISPATCH;
  V_DISPATCH(&value) = object;
  return value;
}

COleVariant SubMatchesOf(const Found& found) {
  std::vector<COleVariant> values(found.groups.size());
  for (size_t i = 0; i < found.groups.size(); ++i)
    if (found.groups[i]) SetText(values[i], *found.groups[i]);
  return Adopted(new ValueList<SubMatchesKind>(std::move(values)));
}

// A match: Value (its default member), FirstIndex, Length and SubMatches.
class MatchObject : public vyn::ComObject<MatchObject, RuntimeDispatch<MatchObject>> {
 public:
  explicit MatchObject(const Found& found)
      : m_firstIndex(found.firstIndex), m_value(found.value), m_subMatches(SubMatchesOf(found)) {}

  static const vyn::DispInterface& DispatchTable() {
    static const vyn::DispInterface table(
        DIID_VbsMatch, u"IMatch2",
        {
            {DISPID_VALUE, u"Value", DISPATCH_PROPERTYGET, VT_BSTR, {}, vyn::DispBind(&MatchObject::ValueProperty)},
            {1, u"FirstIndex", DISPATCH_PROPERTYGET, VT_I4, {}, vyn::DispBind(&MatchObject::FirstIndexProperty)},
            {2, u"Length", DISPATCH_PROPERTYGET, VT_I4, {}, vyn::DispBind(&MatchObject::LengthProperty)},
            {3, u"SubMatches", DISPATCH_PROPERTYGET, VT_DISPATCH, {},
             vyn::DispBind(&MatchObject::SubMatchesProperty)},
        });
    return table;
  }

 private:
  HRESULT ValueProperty(vyn::DispCall& call) {
    SetText(call.Result(), m_value);
    return S_OK;
  }
  HRESULT FirstIndexProperty(vyn::DispCall& call) {
    SetLong(call.Result(), m_firstIndex);
    return S_OK;
  }
  HRESULT LengthProperty(vyn::DispCall& call) {
    SetLong(call.Result(), static_cast<LONG>(m_value.size()));
    return S_OK;
  }
  HRESULT SubMatchesProperty(vyn::DispCall& call) { return VariantCopy(&call.Result(), &m_subMatches); }

  LONG m_firstIndex;
  std::u16string m_value;
  COleVariant m_subMatches;
};

// replacement with its $ forms for a match in text: $$ a dollar, $& the match, $` the text
// before it, $' the text after it, $n and $nn a group (the two digits when they name one);
// any other $ stays as it is.
void AppendReplacement(std::u16string& out, std::u16string_view replacement, const Found& found,
                       std::u16string_view text) {
  const auto isDigit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
  const size_t groups = found.groups.size();
  const auto appendGroup = [&](size_t number) {
    if (found.groups[number - 1]) out += *found.groups[number - 1];
  };
  for (size_t i = 0; i < replacement.size(); ++i) {
    const char16_t c = replacement[i];
    const char16_t next = i + 1 < replacement.size() ? replacement[i + 1] : u'\0';
    if (c != u'$' || i + 1 == replacement.size()) {
      out += c;
    } else if (next == u'$') {
      out += u'$', ++i;
    } else if (next == u'&') {
      out += found.value, ++i;
    } else if (next == u'`') {
      out += text.substr(0, static_cast<size_t>(found.firstIndex)), ++i;
    } else if (next == u'\'') {
      out += text.substr(static_cast<size_t>(found.firstIndex) + found.value.size()), ++i;
    } else if (isDigit(next)) {
      const size_t one = next - u'0';
      const bool hasSecond = i + 2 < replacement.size() && isDigit(replacement[i + 2]);
      const size_t two = hasSecond ? one * 10 + (replacement[i + 2] - u'0') : 0;
      if (two >= 1 && two <= groups) {
        appendGroup(two), i += 2;
      } else if (one >= 1 && one <= groups) {
        appendGroup(one), ++i;
      } else {
        out += c;
      }
    } else {
      out += c;
    }
  }
}

// The regular expression: Pattern, IgnoreCase, Global, Multiline; Test, Execute, Replace.
class RegExpObject : public vyn::ComObject<RegExpObject, RuntimeDispatch<RegExpObject>> {
 public:
  explicit RegExpObject(std::shared_ptr<RegExpMatcher> matcher) : m_matcher(std::move(matcher)) {}

  static const vyn::DispInterface& DispatchTable() {
    static const vyn::DispInterface table(
        DIID_VbsRegExp, u"IRegExp2",
        {
            {1, u"Pattern", kProperty, VT_BSTR, {}, vyn::DispBind(&RegExpObject::PatternProperty)},
            {2, u"IgnoreCase", kProperty, VT_BOOL, {}, vyn::DispBind(&RegExpObject::IgnoreCaseProperty)},
            {3, u"Global", kProperty, VT_BOOL, {}, vyn::DispBind(&RegExpObject::GlobalProperty)},
            {4, u"Multiline", kProperty, VT_BOOL, {}, vyn::DispBind(&RegExpObject::MultilineProperty)},
            {5, u"Execute", DISPATCH_METHOD, VT_DISPATCH, {{u"sourceString", VT_BSTR}},
             vyn::DispBind(&RegExpObject::ExecuteMethod)},
            {6, u"Test", DISPATCH_METHOD, VT_BOOL, {{u"sourceString", VT_BSTR}},
             vyn::DispBind(&RegExpObject::TestMethod)},
            {7, u"Replace", DISPATCH_METHOD, VT_BSTR, {{u"sourceString", VT_BSTR}, {u"replaceString", VT_BSTR}},
             vyn::DispBind(&RegExpObject::ReplaceMethod)},
        });
    return table;
  }

 private:
  HRESULT PatternProperty(vyn::DispCall& call) {
    if (call.Kind() == DISPATCH_PROPERTYGET)
      SetText(call.Result(), m_expression.pattern);
    else
      m_expression.pattern = TextOf(call.Arg(0));
    return S_OK;
  }
  static HRESULT FlagProperty(vyn::DispCall& call, bool& flag) {
    if (call.Kind() == DISPATCH_PROPERTYGET) {
      V_VT(&call.Result()) = VT_BOOL;
      V_BOOL(&call.Result()) = flag ? VARIANT_TRUE : VARIANT_FALSE;
    } else {
      flag = V_BOOL(&call.Arg(0)) != VARIANT_FALSE;
    }
    return S_OK;
  }
  HRESULT IgnoreCaseProperty(vyn::DispCall& call) { return FlagProperty(call, m_expression.ignoreCase); }
  HRESULT GlobalProperty(vyn::DispCall& call) { return FlagProperty(call, m_global); }
  HRESULT MultilineProperty(vyn::DispCall& call) { return FlagProperty(call, m_expression.multiline); }

  HRESULT TestMethod(vyn::DispCall& call) {
    return Guarded(call, [&] {
      const bool found = !m_matcher->Find(m_expression, TextOf(call.Arg(0)), false).empty();
      V_VT(&call.Result()) = VT_BOOL;
      V_BOOL(&call.Result()) = found ? VARIANT_TRUE : VARIANT_FALSE;
    });
  }
  HRESULT ExecuteMethod(vyn::DispCall& call) {
    return Guarded(call, [&] {
      std::vector<COleVariant> matches;
      for (const Found& found : m_matcher->Find(m_expression, TextOf(call.Arg(0)), m_global))
        matches.push_back(Adopted(new MatchObject(found)));
      V_VT(&call.Result()) = VT_DISPATCH;
      V_DISPATCH(&call.Result()) = new ValueList<MatchesKind>(std::move(matches));
    });
  }
  HRESULT ReplaceMethod(vyn::DispCall& call) {
    return Guarded(call, [&] {
      const std::u16string text = TextOf(call.Arg(0));
      const std::u16string replacement = TextOf(call.Arg(1));
      std::u16string out;
      size_t from = 0;
      for (const Found& found : m_matcher->Find(m_expression, text, m_global)) {
        out.append(text, from, static_cast<size_t>(found.firstIndex) - from);
        AppendReplacement(out, replacement, found, text);
        from = static_cast<size_t>(found.firstIndex) + found.value.size();
      }
      out.append(text, from);
      SetText(call.Result(), out);
    });
  }

  std::shared_ptr<RegExpMatcher> m_matcher;
  Expression m_expression;
  bool m_global = false;
};

}  // namespace

IDispatch* NewRegExp(std::shared_ptr<RegExpMatcher> matcher) { return new RegExpObject(std::move(matcher)); }

}  // namespace vbscript
