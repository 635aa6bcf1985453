/*
 * Runs JScript source in a Duktape heap behind the shell's Language interface. Parse compiles a
 * text and queues the resulting function in the heap's global stash, RunPending calls the queued
 * functions in order, and Evaluate compiles and runs in one go. Event handlers are ordinary global
 * functions, looked up under the name that the handler rewriting gives them. Once the heap is set
 * up, work on it holds the lock in HeapAccess, which the objects lent to hosts share. Failures
 * pass through Finish, which turns the thrown value into a ScriptError and finds the source line
 * through the block's number.
 */
#include "jscript/JScriptLanguage.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

#include "duktape.h"
#include "jscript/JsHandlerRewrite.h"
#include "jscript/JsScriptObject.h"
#include "jscript/JsValues.h"
#include "platform/variant.h"
#include "shell/ComMembers.h"
#include "shell/EngineVersion.h"

namespace vyn::script {

namespace {

using duk::Protected;
using js::PushText;
using js::TextAt;

// A hidden symbol cannot be spelled in script code, and the stash that holds it is out of a
// script's reach too.
constexpr const char* kPendingKey = DUK_HIDDEN_SYMBOL("pending");
constexpr LPCOLESTR kCompileSource = u"Microsoft JScript compilation error";
constexpr LPCOLESTR kRuntimeSource = u"Microsoft JScript runtime error";

// The error numbers of the script's own errors, by their kind.
HRESULT ErrorNumberOf(const std::u16string& name) {
  if (name == u"SyntaxError") return VYN_HR(0x800A03EA);     // Syntax error
  if (name == u"ReferenceError") return VYN_HR(0x800A1391);  // 'x' is undefined
  if (name == u"TypeError") return VYN_HR(0x800A138F);       // Object expected
  return VYN_HR(0x800A139E);                                 // Exception thrown and not caught
}

// The lines of a block, for the error's line text.
struct Block {
  ULONG startLine;
  std::vector<std::u16string> lines;
};

// Splits at CR, LF or CR LF, the pair counting as one break. The result has at least one line: an
// empty text gives one empty line, and "a\r\nb\n" gives "a", "b" and an empty one.
std::vector<std::u16string> SplitLines(const std::u16string& code) {
  std::vector<std::u16string> lines(1);
  for (size_t i = 0; i < code.size(); ++i) {
    const char16_t c = code[i];
    if (c == u'\r' || c == u'\n') {
      if (c == u'\r' && i + 1 < code.size() && code[i + 1] == u'\n') ++i;
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  return lines;
}

// Duktape requires that its fatal error handler does not return, because the heap is unusable
// afterwards; hence the abort.
void FatalError(void*, const char* message) {
  std::fprintf(stderr, "JScript engine: fatal error: %s\n", message != nullptr ? message : "");
  std::abort();
}

// Reads the number behind "block" in a file name. Any other character gives SIZE_MAX, which fails
// Finish's range check, so that the error is left without a line.
size_t BlockNumber(const std::u16string& digits) {
  size_t number = 0;
  for (const char16_t digit : digits) {
    if (digit < u'0' || digit > u'9') return SIZE_MAX;
    number = number * 10 + (digit - u'0');
  }
  return number;
}

// The property read pushes a value even when the property is missing (undefined), so one pop
// balances the stack in both cases. A getter may run here and throw, so callers need a protected
// call around it.
std::u16string StringProperty(duk_context* ctx, duk_idx_t idx, const char* key) {
  std::u16string text;
  if (duk_get_prop_string(ctx, idx, key) && duk_is_string(ctx, -1)) text = TextAt(ctx, -1);
  duk_pop(ctx);
  return text;
}

// Built-ins that run natively, where the engine polls no interrupt, poll when they are called,
// so that a script that catches what ends one (the matcher's step limit) ends soon after a
// stop; and a long join goes in stretches of elements with a poll between two of them.
constexpr const char kPolledBuiltinsSource[] = R"((function (poll) {
  var native = {
    exec: RegExp.prototype.exec, test: RegExp.prototype.test, match: String.prototype.match,
    search: String.prototype.search, replace: String.prototype.replace, split: String.prototype.split,
    join: Array.prototype.join, slice: Array.prototype.slice
  };
  function define(object, name, polled) {
    Object.defineProperty(object, name, { value: polled, writable: true, enumerable: false, configurable: true });
  }
  define(RegExp.prototype, 'exec', function exec(string) { poll(); return native.exec.apply(this, arguments); });
  define(RegExp.prototype, 'test', function test(string) { poll(); return native.test.apply(this, arguments); });
  define(String.prototype, 'match', function match(regexp) { poll(); return native.match.apply(this, arguments); });
  define(String.prototype, 'search', function search(regexp) { poll(); return native.search.apply(this, arguments); });
  define(String.prototype, 'replace', function replace(searchValue, replaceValue) {
    poll(); return native.replace.apply(this, arguments);
  });
  define(String.prototype, 'split', function split(separator, limit) {
    poll(); return native.split.apply(this, arguments);
  });
  var stretch = 65536;
  define(Array.prototype, 'join', function join(separator) {
    poll();
    var length = this.length >>> 0;
    if (length <= stretch) return native.join.call(this, separator);
    var glue = separator === undefined ? ',' : String(separator);
    var parts = [];
    for (var first = 0; first < length; first += stretch) {
      poll();
      var end = Math.min(length, first + stretch);
      // A slice leaves out the holes at its end: its length counts them again.
      var part = native.slice.call(this, first, end);
      part.length = end - first;
      parts.push(native.join.call(part, glue));
    }
    return native.join.call(parts, glue);
  });
}))";

// The script's poll of the interrupt: a RangeError ends what runs once the engine is interrupted.
duk_ret_t PollInterrupt(duk_context* ctx) {
  // Duktape keeps the heap's user data with its memory functions; it is the same Interrupt pointer
  // that the engine's own time-out check receives.
  duk_memory_functions functions;
  duk_get_memory_functions(ctx, &functions);
  if (vyn_duktape_interrupted(functions.udata) != 0) duk_error(ctx, DUK_ERR_RANGE_ERROR, "interrupted");
  return 0;
}

// The source evaluates to a function that takes the poll as its argument. It saves the native
// methods before it replaces them, so the wrappers do not call themselves. A join of up to 65536
// elements stays one native call; one of 65537 is done as two parts, joined by the same separator.
void InstallPolledBuiltins(duk_context* ctx) {
  duk_eval_string(ctx, kPolledBuiltinsSource);
  duk_push_c_function(ctx, PollInterrupt, 0);
  duk_call(ctx, 1);
  duk_pop(ctx);
}

// The names a text may use: every identifier in it (also in strings and comments).
std::vector<std::u16string> IdentifiersIn(const std::u16string& code) {
  // Every unit from 0x80 up counts as a letter. A name too many does no harm here, since the names
  // are merely candidates that are looked up on the items.
  auto starts = [](char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c == u'$' || c >= 0x80;
  };
  auto continues = [&](char16_t c) { return starts(c) || (c >= u'0' && c <= u'9'); };
  std::unordered_set<std::u16string> seen;
  std::vector<std::u16string> names;
  for (size_t i = 0; i < code.size();) {
    if (!continues(code[i])) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < code.size() && continues(code[end])) ++end;
    std::u16string name = code.substr(i, end - i);
    // A run that starts with a digit is skipped whole: "x1 + 2y + x1" yields just "x1". The set
    // drops repeats while the vector keeps the order of first use.
    if (starts(code[i]) && seen.insert(name).second) names.push_back(std::move(name));
    i = end;
  }
  return names;
}

// The engine's name and version: ScriptEngine() and its kin.
duk_ret_t EngineName(duk_context* ctx) {
  duk_push_string(ctx, "JScript");
  return 1;
}

// A Duktape C function receives nothing but the context, so the number is a template argument and
// each value gets a function of its own.
template <LONG Number>
duk_ret_t EngineNumber(duk_context* ctx) {
  duk_push_int(ctx, Number);
  return 1;
}

void InstallEngineFunctions(duk_context* ctx) {
  const duk_function_list_entry functions[] = {
      {"ScriptEngine", EngineName, 0},
      {"ScriptEngineMajorVersion", EngineNumber<kEngineMajorVersion>, 0},
      {"ScriptEngineMinorVersion", EngineNumber<kEngineMinorVersion>, 0},
      {"ScriptEngineBuildVersion", EngineNumber<kEngineBuildVersion>, 0},
      {nullptr, nullptr, 0},
  };
  duk_push_global_object(ctx);
  duk_put_function_list(ctx, -1, functions);
  duk_pop(ctx);
}

// One engine's heap together with the texts it has been given. The heap's user data points into
// this object and the interrupt check calls back into it, so it must stay at one address; copying
// is deleted. The lock is taken again on the same thread when a running script lends or releases
// an object, so it has to be recursive.
class JScriptLanguage final : public Language {
 public:
  explicit JScriptLanguage(LanguageHost& host)
      : m_host(host), m_ctx(duk_create_heap(nullptr, nullptr, nullptr, &m_interrupt, FatalError)) {
    // Without a heap the object still exists: the calls that return an HRESULT then answer
    // E_OUTOFMEMORY, HasHandler says no and AddItem does nothing.
    if (m_ctx == nullptr) return;
    m_access->ctx = m_ctx;
    Protected(m_ctx, [this](duk_context* ctx) {
      js::InstallComSupport(ctx);
      InstallPolledBuiltins(ctx);
      js::InstallLentObjects(ctx, m_access);
      InstallEngineFunctions(ctx);
      // Parse appends to this array and RunPending reads it, so it has to exist before either is
      // called.
      duk_push_global_stash(ctx);
      duk_push_array(ctx);
      duk_put_prop_string(ctx, -2, kPendingKey);
      return 0;
    });
    // Protected leaves one value on the stack whether the body succeeded or threw, so one pop is
    // right in both cases.
    duk_pop(m_ctx);
  }
  // The objects lent to hosts answer E_UNEXPECTED from now on.
  ~JScriptLanguage() override {
    // The context is cleared under the lock before the heap goes. A lent object that outlives the
    // engine takes the same lock, sees null and stays away from the freed heap.
    std::lock_guard hold(m_access->lock);
    m_access->ctx = nullptr;
    if (m_ctx != nullptr) duk_destroy_heap(m_ctx);
  }
  JScriptLanguage(const JScriptLanguage&) = delete;
  JScriptLanguage& operator=(const JScriptLanguage&) = delete;

  // Reads the host alone, without the lock or the heap, because the engine asks it in the middle
  // of a running script.
  bool Interrupted() const { return m_host.IsInterrupted(); }

  // Compiles the text without running it; the function waits in the pending list. A syntax error
  // is thrown before the list is touched, so the blocks queued earlier remain.
  HRESULT Parse(const std::u16string& code, ULONG startLine, ScriptError& error) override {
    if (m_ctx == nullptr) return E_OUTOFMEMORY;
    std::lock_guard hold(m_access->lock);
    BindUsedNames(code);
    // The block is recorded before compiling, so that Finish can find the line of a compile error.
    const size_t block = AddBlock(code, startLine);
    // The rewriting keeps the line breaks and the lengths, so Duktape's line numbers also hold for
    // the original text kept in the block.
    const std::string source = js::ToDuktapeText(RewriteHandlerDeclarations(code));
    const duk_int_t rc = Protected(m_ctx, [&](duk_context* ctx) {
      duk_push_global_stash(ctx);
      duk_get_prop_string(ctx, -1, kPendingKey);
      duk_push_string(ctx, BlockName(block).c_str());
      duk_compile_lstring_filename(ctx, 0, source.data(), source.size());
      // Compiling has replaced the file name on the stack top with the function. Storing it at the
      // index equal to the array's length appends it.
      duk_put_prop_index(ctx, -2, static_cast<duk_uarridx_t>(duk_get_length(ctx, -2)));
      return 0;
    });
    return Finish(rc, kCompileSource, block, error);
  }

  // Runs the text at once, ahead of any pending blocks, which stay queued. Handler declarations
  // are not rewritten here. The error source starts as the runtime one, and Finish changes it for
  // a SyntaxError.
  HRESULT Evaluate(const std::u16string& code, ULONG startLine, VARIANT* result, ScriptError& error) override {
    if (m_ctx == nullptr) return E_OUTOFMEMORY;
    std::lock_guard hold(m_access->lock);
    BindUsedNames(code);
    const size_t block = AddBlock(code, startLine);
    const std::string source = js::ToDuktapeText(code);
    const duk_int_t rc = Protected(m_ctx, [&](duk_context* ctx) {
      duk_push_string(ctx, BlockName(block).c_str());
      // Compiled as eval code, so that the call returns the value of the last statement: "1; 2"
      // gives 2.
      duk_compile_lstring_filename(ctx, DUK_COMPILE_EVAL, source.data(), source.size());
      duk_call(ctx, 0);
      // The conversion stays inside the protected call, so that a script error raised during it is
      // reported like any other.
      if (result != nullptr) js::ToVariant(ctx, -1, *result);
      return 0;
    });
    return Finish(rc, kRuntimeSource, block, error);
  }

  void AddItem(const ScriptItem& item) override {
    if (m_ctx == nullptr) return;
    std::lock_guard hold(m_access->lock);
    // An item without type information lists no members: its global names are the names the
    // scripts use that it knows, bound for the texts parsed so far and each text to come.
    if ((item.flags & SCRIPTITEM_GLOBALMEMBERS) != 0 && ListMembers(item.object).empty()) {
      // The item is recorded first, because BindUsedNames looks through m_untypedItems and returns
      // at once when that is empty.
      m_untypedItems.push_back(item.object);
      for (const Block& block : m_blocks)
        for (const std::u16string& line : block.lines) BindUsedNames(line);
    }
    Protected(m_ctx, [&](duk_context* ctx) {
      if ((item.flags & SCRIPTITEM_ISVISIBLE) != 0) {
        duk_push_global_object(ctx);
        PushText(ctx, item.name);
        js::PushComObject(ctx, item.object);
        duk_put_prop(ctx, -3);
        duk_pop(ctx);
      }
      if ((item.flags & SCRIPTITEM_GLOBALMEMBERS) != 0) js::DefineGlobalMembers(ctx, item.object);
      return 0;
    });
    duk_pop(m_ctx);
  }

  // Calls the pending blocks in the order in which they were parsed and stops at the first error.
  // With nothing pending it succeeds.
  HRESULT RunPending(ScriptError& error) override {
    if (m_ctx == nullptr) return E_OUTOFMEMORY;
    std::lock_guard hold(m_access->lock);
    const duk_int_t rc = Protected(m_ctx, [](duk_context* ctx) {
      duk_push_global_stash(ctx);
      duk_get_prop_string(ctx, -1, kPendingKey);
      // The list is emptied first, so that an error drops the blocks after the one that failed.
      duk_push_array(ctx);
      // The old array stays on the value stack, which keeps its functions alive while they run. A
      // block parsed meanwhile goes into the new array and waits for the next RunPending.
      duk_put_prop_string(ctx, -3, kPendingKey);
      const duk_size_t count = duk_get_length(ctx, -1);
      for (duk_size_t i = 0; i < count; ++i) {
        duk_get_prop_index(ctx, -1, static_cast<duk_uarridx_t>(i));
        duk_call(ctx, 0);
        duk_pop(ctx);
      }
      return 0;
    });
    // The last block is the fallback for an error that names none. Without any blocks the
    // subtraction wraps to SIZE_MAX, and Finish then leaves the line unset.
    return Finish(rc, kRuntimeSource, m_blocks.size() - 1, error);
  }

  // Looks for a global function under the handler's compiled name. Declarations become globals
  // when their block runs, so a handler is not found between Parse and RunPending.
  bool HasHandler(const std::u16string& item, const std::u16string& event) override {
    if (m_ctx == nullptr) return false;
    std::lock_guard hold(m_access->lock);
    const std::string name = js::ToDuktapeText(HandlerFunctionName(item, event));
    bool found = false;
    Protected(m_ctx, [&](duk_context* ctx) {
      // If the look-up throws, the assignment is not reached and the answer stays false.
      found = duk_get_global_lstring(ctx, name.data(), name.size()) && duk_is_function(ctx, -1);
      return 0;
    });
    duk_pop(m_ctx);
    return found;
  }

  // Calls the handler with the event's arguments; params must not be null. A missing handler is
  // not checked for: calling undefined throws a TypeError, which comes back through error.
  HRESULT CallHandler(const std::u16string& item, const std::u16string& event, DISPPARAMS* params, VARIANT* result,
                      ScriptError& error) override {
    if (m_ctx == nullptr) return E_OUTOFMEMORY;
    std::lock_guard hold(m_access->lock);
    const std::string name = js::ToDuktapeText(HandlerFunctionName(item, event));
    const duk_int_t rc = Protected(m_ctx, [&](duk_context* ctx) {
      duk_get_global_lstring(ctx, name.data(), name.size());
      // DISPPARAMS holds the arguments last first, so the loop runs backwards: of three, rgvarg[2]
      // is pushed first and becomes the handler's first parameter.
      for (UINT i = params->cArgs; i > 0; --i) js::PushVariant(ctx, params->rgvarg[i - 1]);
      duk_call(ctx, static_cast<duk_idx_t>(params->cArgs));
      if (result != nullptr) js::ToVariant(ctx, -1, *result);
      return 0;
    });
    return Finish(rc, kRuntimeSource, m_blocks.size() - 1, error);
  }

 private:
  // (std::to_string would pin the library in memory through a unique symbol.)
  static std::string BlockName(size_t block) {
    // Room enough: "block", up to 20 digits of a 64-bit number and the terminator take 26
    // characters.
    char name[32];
    std::snprintf(name, sizeof name, "block%zu", block);
    return name;
  }

  // The names of the text that an item without type information knows become global names.
  void BindUsedNames(const std::u16string& code) {
    if (m_untypedItems.empty()) return;
    const std::vector<std::u16string> names = IdentifiersIn(code);
    Protected(m_ctx, [&](duk_context* ctx) {
      for (IDispatch* object : m_untypedItems) js::DefineGlobalMembersNamed(ctx, object, names);
      return 0;
    });
    duk_pop(m_ctx);
  }

  // Keeps the text as the host gave it, not the rewritten one, so that error lines show the
  // author's code. The index returned becomes the number in the block's file name, so entries must
  // not be removed or reordered.
  size_t AddBlock(const std::u16string& code, ULONG startLine) {
    m_blocks.push_back({startLine, SplitLines(code)});
    return m_blocks.size() - 1;
  }

  // Pops the call's result; a failure fills the error from the thrown value. The block
  // named by the error's file name is the one it happened in, else `block`.
  HRESULT Finish(duk_int_t rc, LPCOLESTR source, size_t block, ScriptError& error) {
    if (rc == DUK_EXEC_SUCCESS) {
      duk_pop(m_ctx);
      return S_OK;
    }
    // Starts from a fresh error, so that nothing from an earlier failure shows through where the
    // thrown value lacks a property.
    error = ScriptError{};
    error.source = source;
    double lineNumber = 0;
    // Reading the thrown value can run script getters, which may throw in turn; the second
    // protected call contains that, and what was filled in before then stays.
    Protected(m_ctx, [&](duk_context* ctx) {
      const duk_idx_t thrown = duk_get_top_index(ctx);
      error.description = TextAt(ctx, thrown);
      // A script can throw any value. For a string such as "stop" the text is the whole
      // description, and no number, name or line is looked for.
      if (!duk_is_object(ctx, thrown)) return 0;
      const std::u16string name = StringProperty(ctx, thrown, "name");
      if (duk_get_prop_string(ctx, thrown, "message") && duk_is_string(ctx, -1)) error.description = TextAt(ctx, -1);
      duk_get_prop_string(ctx, thrown, "number");
      // A numeric "number" property wins over the kind of error: -2146823281 is 0x800A138F as a
      // signed value. The name decides otherwise.
      error.scode = duk_is_number(ctx, -1) ? static_cast<HRESULT>(duk_get_int(ctx, -1)) : ErrorNumberOf(name);
      if (name == u"SyntaxError") error.source = kCompileSource;
      duk_get_prop_string(ctx, thrown, "lineNumber");
      lineNumber = duk_get_number_default(ctx, -1, 0);
      const std::u16string file = StringProperty(ctx, thrown, "fileName");
      // A function keeps the file name of the block that defined it, so an error inside it points
      // there even when a later block called it. "block12" selects m_blocks[12]; a file name that
      // does not start with "block" keeps the fallback.
      if (file.starts_with(u"block")) block = BlockNumber(file.substr(5));
      return 0;
    });
    // Two values go: the second protected call's result and the thrown value beneath it.
    duk_pop_2(m_ctx);
    if (block < m_blocks.size()) {
      const Block& where = m_blocks[block];
      const size_t index = lineNumber >= 1 ? static_cast<size_t>(lineNumber) - 1 : 0;
      error.line = where.startLine + static_cast<ULONG>(index);
      if (index < where.lines.size()) error.lineText = where.lines[index];
    }
    // The caller must see a failure even if the script threw an object with a harmless number: for
    // a number of 5 the result is E_FAIL, while error.scode keeps the 5.
    return FAILED(error.scode) ? error.scode : E_FAIL;
  }

  LanguageHost& m_host;
  // Shared with the lent objects, which may outlive this one; it carries the lock and the context
  // pointer they check.
  std::shared_ptr<js::HeapAccess> m_access = std::make_shared<js::HeapAccess>();
  // The heap's user data: the running script ends once the engine is interrupted.
  duk::Interrupt m_interrupt{
      [](const void* owner) { return static_cast<const JScriptLanguage*>(owner)->Interrupted(); }, this};
  // Must stay declared after m_interrupt: members are initialised in declaration order, and
  // creating the heap takes that member's address.
  duk_context* m_ctx;
  // The position of a block is the number in its file name; blocks are kept as long as the
  // language lives, since their functions may fail at any later time.
  std::vector<Block> m_blocks;
  std::vector<IDispatch*> m_untypedItems;  // held by the shell while the language lives
};

}  // namespace

// The result is not null even if the heap could not be created. The host is kept by reference and
// must outlive the language.
std::unique_ptr<Language> CreateJScript(LanguageHost& host) { return std::make_unique<JScriptLanguage>(host); }

}  // namespace vyn::script
