#include "vbscript/VbsEngine.h"

#include <new>

#include "VbsErrors.h"
#include "VbsInterpreter.h"
#include "VbsLexer.h"
#include "VbsParser.h"
#include "VbsValue.h"

namespace vbscript {

namespace {

const char16_t kInterruptedText[] = u"The script was interrupted";

ScriptError FromSyntax(const SyntaxError& syntax, const std::u16string& text, ULONG startLine) {
  ScriptError error;
  error.number = syntax.number;
  error.description = ErrorText(syntax.number);
  error.source = kCompilationErrorSource;
  error.line = syntax.line;
  error.column = syntax.column;
  // The line's text, counted from the text's first line.
  ULONG line = startLine;
  size_t begin = 0;
  while (line < syntax.line && begin < text.size()) {
    size_t end = text.find_first_of(u"\r\n", begin);
    if (end == std::u16string::npos) {
      begin = text.size();
      break;
    }
    begin = end + (text.compare(end, 2, u"\r\n") == 0 ? 2 : 1);
    ++line;
  }
  error.lineText = text.substr(begin, text.find_first_of(u"\r\n", begin) - begin);
  return error;
}

// Runs one entry into the scripts and turns what ends it into a ScriptError.
template <typename Body>
bool Guarded(Body body, std::atomic<bool>& interrupt, ScriptError& error) {
  try {
    body();
    return true;
  } catch (const RuntimeError& runtime) {
    error = ScriptError{runtime.number, runtime.description, runtime.source, runtime.line, runtime.column, {}};
    if (runtime.where) error.lineText = runtime.where->LineText(runtime.line);
  } catch (const Interrupted&) {
    interrupt = false;
    error = ScriptError{E_ABORT, kInterruptedText, kRuntimeErrorSource, 0, 0, {}};
  } catch (const std::bad_alloc&) {
    error = ScriptError{kOutOfMemory, ErrorText(kOutOfMemory), kRuntimeErrorSource, 0, 0, {}};
  }
  return false;
}

}  // namespace

HRESULT ResultOfError(LONG number) { return ResultOf(number); }

Engine::Engine(Host* host) : m_interpreter(std::make_unique<Interpreter>(host, m_interrupt)) {}

Engine::~Engine() = default;

bool Engine::Parse(const std::u16string& text, ULONG startLine, ScriptError& error) {
  try {
    m_interpreter->AddProgram(ParseProgram(text, startLine));
    return true;
  } catch (const SyntaxError& syntax) {
    error = FromSyntax(syntax, text, startLine);
    return false;
  }
}

bool Engine::ParseProcedure(const std::u16string& name, const std::u16string& text, ULONG startLine,
                            ScriptError& error) {
  try {
    m_interpreter->AddProcedure(ParseProcedureBody(name, text, startLine));
    return true;
  } catch (const SyntaxError& syntax) {
    error = FromSyntax(syntax, text, startLine);
    return false;
  }
}

bool Engine::Evaluate(const std::u16string& text, ULONG startLine, VARIANT* result, ScriptError& error) {
  std::shared_ptr<const Source> source;
  ExprPtr expr;
  try {
    expr = ParseExpression(text, startLine, source);
  } catch (const SyntaxError& syntax) {
    error = FromSyntax(syntax, text, startLine);
    return false;
  }
  COleVariant value;
  if (!Guarded([&] { value = m_interpreter->EvaluateIn(*expr, *source); }, m_interrupt, error)) return false;
  if (result) *result = value.Detach();
  return true;
}

bool Engine::RunGlobalCode(ScriptError& error) {
  return Guarded([&] { m_interpreter->RunPendingCode(); }, m_interrupt, error);
}

// Arguments passed by reference (VT_BYREF | VT_VARIANT) get back what ByRef parameters set.
bool Engine::CallProcedure(const std::u16string& name, VARIANT* args, UINT count, VARIANT* result, ScriptError& error) {
  const Procedure* procedure = m_interpreter->FindProcedure(FoldName(name));
  if (!procedure) {
    error = ScriptError{kSubNotDefined, ErrorText(kSubNotDefined), kRuntimeErrorSource, 0, 0, {}};
    return false;
  }
  std::deque<Variable> values;
  std::vector<Variable*> bound;
  for (UINT i = 0; i < count; ++i) {
    Variable& value = values.emplace_back();
    if (FAILED(VariantCopyInd(&value.value, &args[i]))) {
      error = ScriptError{kTypeMismatch, ErrorText(kTypeMismatch), kRuntimeErrorSource, 0, 0, {}};
      return false;
    }
    bound.push_back(&value);
  }
  COleVariant value;
  if (!Guarded([&] { value = m_interpreter->Call(*procedure, bound); }, m_interrupt, error)) return false;
  for (UINT i = 0; i < count; ++i) {
    if (V_VT(&args[i]) != (VT_BYREF | VT_VARIANT)) continue;
    VariantClear(args[i].pvarVal);
    VariantCopy(args[i].pvarVal, &bound[i]->value);
  }
  if (result) *result = value.Detach();
  return true;
}

bool Engine::HasProcedure(const std::u16string& name) const {
  return m_interpreter->FindProcedure(FoldName(name)) != nullptr;
}

std::vector<EventHandlerName> Engine::EventHandlers() const {
  std::vector<EventHandlerName> handlers;
  for (const Procedure* procedure : m_interpreter->Procedures()) {
    size_t split = procedure->name.rfind(u'_');
    if (split == std::u16string::npos || split == 0 || split + 1 == procedure->name.size()) continue;
    handlers.push_back({procedure->name, procedure->name.substr(0, split), procedure->name.substr(split + 1)});
  }
  return handlers;
}

}  // namespace vbscript
