// The evaluator: runs syntax trees statement by statement over the script's variables, its
// procedures, the built-ins and the host's names.
#pragma once

#include <atomic>
#include <deque>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "VbsBuiltins.h"
#include "VbsClass.h"
#include "VbsErrObject.h"
#include "VbsRegExp.h"
#include "VbsSyntax.h"
#include "vbscript/VbsEngine.h"

namespace vbscript {

struct Variable {
  COleVariant value;
  bool isConst = false;
};

// One running procedure (or the global code): its names and what On Error says.
struct Frame {
  const Procedure* procedure = nullptr;
  ClassInstance* me = nullptr;  // in a procedure of a class: its object
  const Source* source = nullptr;
  std::unordered_map<std::u16string, Variable*> locals;
  std::deque<Variable> owned;
  std::vector<COleVariant> withObjects;  // the objects of the With statements running
  bool resumeNext = false;
};

class ElementWrites;

class Interpreter {
 public:
  Interpreter(Host* host, const std::atomic<bool>& interrupt);
  ~Interpreter();

  // Defines the procedures of a parsed text (a later one of a name replaces the earlier)
  // and queues its global code.
  void AddProgram(Program program);
  void AddProcedure(std::unique_ptr<Procedure> procedure);
  // Takes the classes and procedures of a parsed text.
  void Define(Program& program);
  const Procedure* FindProcedure(const std::u16string& key) const;
  const std::vector<const Procedure*>& Procedures() const { return m_procedureOrder; }

  // These throw RuntimeError or Interrupted.
  void RunPendingCode();
  // Arguments bound to the variables given (ByRef parameters write them).
  COleVariant Call(const Procedure& procedure, const std::vector<Variable*>& arguments, ClassInstance* me = nullptr);
  // A member of an object of a class, as Invoke's flags ask: read or called, or (with a value)
  // set through Property Let or Set or into the variable.
  COleVariant InvokeMember(ClassInstance& instance, const ClassMember& member, WORD flags,
                           const std::vector<Variable*>& arguments, const VARIANT* value);
  // Runs Class_Terminate; what it raises goes nowhere, as there is no caller to take it.
  void Terminate(ClassInstance& instance);
  // Objects of the classes register while they live, so that the engine's end detaches them.
  void Track(ScriptObject* object, bool alive);
  COleVariant EvaluateIn(const Expr& expr, const Source& source);
  // Throws Interrupted when the engine or its host says the script is to end.
  void CheckInterrupt() const;

 private:
  enum class Flow { Normal, ExitDo, ExitFor, ExitProcedure };

  Flow ExecBlock(const Block& block, Frame& frame);
  Flow ExecStatement(const Stmt& stmt, Frame& frame);
  Flow ExecStatementKind(const Stmt& stmt, Frame& frame);
  Flow ExecKind(const Stmt& stmt, Frame& frame);
  void ExecAssign(const AssignStmt& stmt, Frame& frame);
  void ExecCall(const CallStmt& stmt, Frame& frame);
  void ExecDim(const DimStmt& stmt, Frame& frame);
  void ExecReDim(const DimStmt& stmt, Frame& frame);
  COleVariant NewFixedArray(const std::vector<ExprPtr>& upperBounds, Frame& frame);
  void ExecConst(const ConstStmt& stmt, Frame& frame);
  void DeclareNames(const std::vector<std::u16string>& declared, const std::vector<const ConstStmt*>& constants,
                    Frame& frame);
  void ExecErase(const EraseStmt& stmt, Frame& frame);
  Flow ExecIf(const IfStmt& stmt, Frame& frame);
  Flow ExecSelect(const SelectStmt& stmt, Frame& frame);
  Flow ExecFor(const ForStmt& stmt, Frame& frame);
  Flow ExecForEach(const ForEachStmt& stmt, Frame& frame);
  Flow BodyOnce(const Block& body, Frame& frame);
  Flow ExecDo(const DoStmt& stmt, Frame& frame);
  Flow ExecWith(const WithStmt& stmt, Frame& frame);
  bool CaseMatches(const CaseTest& test, const VARIANT& subject, Frame& frame);
  std::optional<bool> Condition(const Expr& expr, Frame& frame);
  template <typename Header>
  bool HeaderRuns(Header header, Frame& frame);

  COleVariant Evaluate(const Expr& expr, Frame& frame);
  COleVariant EvaluateBinary(const BinaryExpr& top, Frame& frame);
  // resultUsed is false for a call as a statement, whose value is dropped.
  COleVariant ReadName(const NameExpr& name, Frame& frame, bool resultUsed = true);
  COleVariant EvaluateCall(const CallExpr& call, Frame& frame, bool resultUsed = true);
  // value(arguments): an array's element, or an object's default member.
  COleVariant CallValue(const VARIANT& value, const CallExpr& call, Frame& frame);
  Arguments EvaluateArguments(const std::vector<ExprPtr>& arguments, Frame& frame);
  Arguments ReferenceArguments(const std::vector<ExprPtr>& arguments, Frame& frame, ElementWrites& elements);
  Variable* ReferenceOf(const Expr& argument, Frame& caller);
  Variable* ElementReference(const Expr& argument, Frame& caller, ElementWrites& elements);
  COleVariant CallScript(const Procedure& procedure, const std::vector<ExprPtr>& arguments, Frame& caller);
  COleVariant CallBuiltin(const Builtin& builtin, const std::vector<ExprPtr>& arguments, Frame& frame,
                          bool resultUsed);
  Arguments BuiltinArguments(const std::vector<ExprPtr>& arguments, Frame& frame);
  COleVariant BuiltinArgument(const Expr& argument, Frame& frame);
  // Whether evaluating the expression runs no code of the script or of an object: a constant,
  // a variable that holds no object, or operators on these.
  bool RunsNoCode(const Expr& expr, Frame& frame);
  COleVariant Run(const Procedure& procedure, Frame& callee);
  COleVariant ReadHostName(const GlobalName& found, const Arguments& arguments);
  COleVariant NewInstance(const NewExpr& made);
  // Eval, Execute, ExecuteGlobal and GetRef, which work on the script itself; false for any
  // other name.
  bool CallLanguage(const std::u16string& key, const std::vector<ExprPtr>& arguments, Frame& frame,
                    COleVariant& result);
  void Execute(const std::u16string& text, Frame& frame);
  // The member of an object of a class the script reaches by name: error 438 for one it
  // does not have, or a private one seen from outside.
  const ClassMember& OwnMember(ClassInstance& instance, const std::u16string& name, const Frame& frame) const;
  COleVariant CallOwnMember(ClassInstance& instance, const ClassMember& member, const std::vector<ExprPtr>& arguments,
                            Frame& frame);
  // The object of a class of this engine that the value holds, or null.
  ClassInstance* OwnInstance(const VARIANT& value) const;
  // The object Me stands for: in a procedure of a class its object, elsewhere the host's object
  // whose members are global names; Empty when there is none.
  COleVariant Me(const Frame& frame) const;
  // A member of the running object (a procedure of a class) named without Me, or null.
  const ClassMember* MemberOfMe(const std::u16string& key, const Frame& frame) const;

  void AssignTo(const Expr& target, const VARIANT& value, bool isSet, Frame& frame);
  void AssignName(const NameExpr& target, const VARIANT& value, bool isSet, Frame& frame);
  void AssignCall(const CallExpr& target, const VARIANT& value, bool isSet, Frame& frame);

  Variable* FindVariable(const std::u16string& key, Frame& frame);
  // The variable of the name; undeclared, it is made in the frame's scope unless Option
  // Explicit holds (error 500).
  Variable& VariableFor(const std::u16string& key, const std::u16string& name, Frame& frame);
  Variable& Declare(const std::u16string& key, Frame& frame);
  bool IsDeclaredHere(const std::u16string& key, const Frame& frame) const;
  // What the host answers for a name (the reference stays with the engine), or null.
  const GlobalName* FindHostName(const std::u16string& key, const std::u16string& name);
  bool IsOwnResult(const std::u16string& key, const Frame& frame) const;
  bool IsDefined(const std::u16string& key) const;

  Host* m_host;
  const std::atomic<bool>& m_interrupt;
  ErrObject* m_err;
  std::vector<std::shared_ptr<Program>> m_programs;
  std::vector<std::unique_ptr<Procedure>> m_procedures;
  std::unordered_map<std::u16string, const Procedure*> m_procedureByKey;
  std::vector<const Procedure*> m_procedureOrder;
  std::unordered_map<std::u16string, std::unique_ptr<Variable>> m_globals;
  std::unordered_map<std::u16string, GlobalName> m_hostNames;
  std::unordered_map<std::u16string, std::shared_ptr<const ClassInfo>> m_classes;
  std::unordered_set<ScriptObject*> m_objects;
  std::shared_ptr<RegExpMatcher> m_regExpMatcher;  // made by the first New RegExp
  size_t m_nextProgram = 0;  // the first program whose global code has not run
  Frame* m_globalFrame = nullptr;
  int m_depth = 0;
};

}  // namespace vbscript
