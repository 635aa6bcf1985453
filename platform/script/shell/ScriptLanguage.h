// The seam between the script engine shell and a script language.
//
// The shell (ScriptEngine) is the engine's COM face: IActiveScript and IActiveScriptParse, the
// state machine, the named items, the binding of event handlers, the interrupt and the error
// reports to the site. A language compiles and runs text and calls COM objects (with the help
// of ComMembers.h). The shell calls a language only while it holds the engine's lock, from one
// thread at a time, in this order:
//
//   Parse            for each text block the host hands in (syntax errors answer at once)
//   AddItem          for each named item, before any code that may see it runs
//   RunPending       the global code of the blocks parsed since the last run (STARTED/CONNECTED)
//   HasHandler       for each event of each source item, after the global code ran
//   CallHandler      for each event raised that has a handler
//   Evaluate         for a text block parsed as an expression
//
// and destroys it when the engine closes. Every call that runs script code polls
// LanguageHost::IsInterrupted often enough to end within a few milliseconds and then fails;
// the shell tells an interrupt from an error itself and reports only errors.
#pragma once

#include <memory>
#include <string>

#include "platform/activscp.h"

namespace vyn::script {

// A script error as the site receives it (IActiveScriptError). Lines count from 0, in the
// host's numbering (a block's starting line included); columns count from 0.
struct ScriptError {
  HRESULT scode = E_FAIL;
  std::u16string source;       // e.g. u"Microsoft JScript runtime error"
  std::u16string description;  // the language's message
  ULONG line = 0;
  LONG column = 0;
  std::u16string lineText;  // the whole source line, without its line break
};

// A named item as a language sees it. The object stays valid (the shell holds a reference)
// until the language is destroyed.
struct ScriptItem {
  std::u16string name;
  DWORD flags = 0;  // SCRIPTITEM_*: ISVISIBLE names the object; GLOBALMEMBERS makes its members global names
  IDispatch* object = nullptr;
};

// What the shell offers a language.
class LanguageHost {
 public:
  // True from InterruptScriptThread (or Close) until the outermost running script returned.
  virtual bool IsInterrupted() const = 0;
  // The window that owns the script's dialogs: the site's (IActiveScriptSiteWindow), null when
  // the site has none.
  virtual HWND DialogOwner() = 0;
  // Tells the site that a dialog of the script is up (false) or gone (true).
  virtual void EnableModeless(bool enable) = 0;

 protected:
  ~LanguageHost() = default;
};

class Language {
 public:
  virtual ~Language() = default;

  // Compiles a block whose first line is the host's line startLine; its global code runs
  // with the next RunPending. A syntax error answers a failure with the error filled in.
  virtual HRESULT Parse(const std::u16string& code, ULONG startLine, ScriptError& error) = 0;
  // Evaluates an expression at once (the block counts from startLine) into result (may be null).
  virtual HRESULT Evaluate(const std::u16string& code, ULONG startLine, VARIANT* result, ScriptError& error) = 0;
  // Makes a named item known to the code run from now on.
  virtual void AddItem(const ScriptItem& item) = 0;
  // Runs the global code of the blocks parsed since the last call, in the order parsed; the
  // first run-time error ends it (the blocks not yet run are dropped).
  virtual HRESULT RunPending(ScriptError& error) = 0;
  // Whether the script defines a handler for the event of the item (the language's own form:
  // "function item::event" in JScript, "Sub item_event" in VBScript).
  virtual bool HasHandler(const std::u16string& item, const std::u16string& event) = 0;
  // Runs that handler with the event's arguments (DISPPARAMS order: the last argument first;
  // by-reference arguments may be written back). result may be null.
  virtual HRESULT CallHandler(const std::u16string& item, const std::u16string& event, DISPPARAMS* params,
                              VARIANT* result, ScriptError& error) = 0;
};

// Creates a language for one engine.
using LanguageFactory = std::unique_ptr<Language> (*)(LanguageHost& host);

}  // namespace vyn::script
