// The VBScript language core: parses script texts, runs their global code and calls their
// procedures. Values are VARIANTs; objects are reached through IDispatch. An Active Scripting
// shell drives it: it hands in the texts, resolves the names the script does not define (named
// items and their global members) and reports the errors.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/oaidl.h"
#include "platform/oleauto.h"
#include "platform/types.h"

namespace vbscript {

// An error of a script: its VBScript number, description and source, and where it stands
// (0-based line counted with the start line given to the parse, column, the line's text).
struct ScriptError {
  LONG number = 0;
  std::u16string description;
  std::u16string source;
  ULONG line = 0;
  LONG column = 0;
  std::u16string lineText;
};

// The result a script error's number stands for: VBScript's numbers (1 to 65535) as results
// of the control facility (0x800A0000 | number), any other number (a result an object
// failed with) as it is.
HRESULT ResultOfError(LONG number);

// What a global name the script does not define stands for.
struct GlobalName {
  IDispatch* object = nullptr;  // with a reference for the caller
  bool isMember = false;        // true: the member memberId of object; false: object itself
  DISPID memberId = DISPID_VALUE;
};

// What the engine asks of its host: the names the script does not define (named items, the
// object itself, and the members of items whose members are global names), the object of Me
// outside classes, whether the running script is to end, and the window of its dialogs.
class Host {
 public:
  virtual ~Host() = default;
  // The engine keeps a name found for its life; a name not found is asked again.
  virtual bool Resolve(const std::u16string& name, GlobalName& found) = 0;
  // The object Me stands for in global code: the first named item whose members are global
  // names, with a reference for the caller; null when there is none.
  virtual IDispatch* GlobalObject() { return nullptr; }
  // Polled at every loop step and call, from the thread that runs the script.
  virtual bool IsInterrupted() const { return false; }
  // The window that owns the script's MsgBox and InputBox (null: none), and the notice that
  // such a box is up (false) or gone (true).
  virtual HWND DialogOwner() { return nullptr; }
  virtual void EnableModeless(bool) {}
};

// A procedure named Item_Event, split at its last underscore: the shell binds it to the event
// Event of the named item Item.
struct EventHandlerName {
  std::u16string procedure;
  std::u16string item;
  std::u16string event;
};

class Interpreter;

// One script engine's language state: its global variables, procedures and the global code
// parsed and not yet run. Used by one thread at a time; Interrupt may be called from any.
class Engine {
 public:
  explicit Engine(Host* host = nullptr);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Parses a text of global code and procedures whose first line is startLine. Its procedures
  // are defined at once, its global code waits for RunGlobalCode. A syntax error leaves the
  // engine as it was and answers false.
  bool Parse(const std::u16string& text, ULONG startLine, ScriptError& error);
  // Parses a text as the body of a new procedure without parameters (a scriptlet).
  bool ParseProcedure(const std::u16string& name, const std::u16string& text, ULONG startLine, ScriptError& error);
  // Parses and evaluates one expression.
  bool Evaluate(const std::u16string& text, ULONG startLine, VARIANT* result, ScriptError& error);

  // Runs the global code parsed since the last run, in the order it was parsed; the first
  // run-time error ends it, and the global code not yet run is dropped.
  bool RunGlobalCode(ScriptError& error);
  // Calls a procedure of the scripts with its arguments in order (first argument first); a
  // by-reference argument receives what a ByRef parameter is set to (converted to its type;
  // error 13 when it does not convert). result may be null.
  bool CallProcedure(const std::u16string& name, VARIANT* args, UINT count, VARIANT* result, ScriptError& error);
  bool HasProcedure(const std::u16string& name) const;
  // The procedures whose names have the form Item_Event, in the order they were defined.
  std::vector<EventHandlerName> EventHandlers() const;

  // Ends the running script at its next loop step or call, from any thread; the run answers
  // the error E_ABORT, as it does when the host says it is interrupted. The flag is cleared
  // when the ended run returns, or by ClearInterrupt.
  void Interrupt() { m_interrupt = true; }
  void ClearInterrupt() { m_interrupt = false; }

 private:
  std::atomic<bool> m_interrupt{false};
  std::unique_ptr<Interpreter> m_interpreter;
};

}  // namespace vbscript
