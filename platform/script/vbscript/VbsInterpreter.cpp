#include "VbsInterpreter.h"

#include <algorithm>
#include <new>
#include <optional>
#include <utility>

#include "VbsBuiltins.h"
#include "VbsDispatch.h"
#include "VbsErrors.h"
#include "VbsLexer.h"
#include "VbsParser.h"
#include "VbsStack.h"
#include "VbsValue.h"
#include "platform/afx_exception.h"
#include "platform/safearray.h"
#include "shell/ComMembers.h"

namespace vbscript {

namespace {

// Calls nested deeper than this end with "Out of stack space", as do calls that find less
// than kStackReserve bytes left on the thread's stack (a call inside a deep expression of a
// call inside another...). The reserve holds the deepest tree the parser lets through.
constexpr int kMaxDepth = 300;
constexpr size_t kStackReserve = 1024 * 1024;

// The interpreter that runs a script on this thread, for PollInterrupt. In the static thread
// storage: the engine's library may be unloaded, and a dynamic block of an unloaded library
// would be left behind in every thread that ran a script.
thread_local const Interpreter* t_running __attribute__((tls_model("initial-exec"))) = nullptr;

// Names the interpreter that runs from now on this thread, and the earlier one again when it
// returns (a script may reach another engine's script through an object).
class RunningScript {
 public:
  explicit RunningScript(const Interpreter& running) : m_earlier(std::exchange(t_running, &running)) {}
  ~RunningScript() { t_running = m_earlier; }
  RunningScript(const RunningScript&) = delete;
  RunningScript& operator=(const RunningScript&) = delete;

 private:
  const Interpreter* m_earlier;
};

COleVariant ObjectValue(IDispatch* object) {
  COleVariant value;
  value.vt = VT_DISPATCH;
  value.pdispVal = object;
  if (object) object->AddRef();
  return value;
}

bool IsLanguageName(const std::u16string& key) {
  return key == u"eval" || key == u"execute" || key == u"executeglobal" || key == u"getref";
}

// What Dim name() holds: an array without elements.
COleVariant ArrayWithoutElements() {
  COleVariant array;
  array.vt = VT_ARRAY | VT_VARIANT;
  array.parray = nullptr;
  return array;
}

bool IsFixedArray(const VARIANT& value) {
  return V_VT(&value) == (VT_ARRAY | VT_VARIANT) && value.parray && (value.parray->fFeatures & FADF_FIXEDSIZE);
}

// A bound of For as a number, read once: a text is read as a Double.
COleVariant ForBound(const COleVariant& value) {
  COleVariant plain = Plain(value);
  return V_VT(&plain) == VT_BSTR ? ChangeType(plain, VT_R8) : plain;
}

WORD PutFlags(bool isSet) { return isSet ? DISPATCH_PROPERTYPUTREF : DISPATCH_PROPERTYPUT; }

COleVariant Missing() {
  COleVariant value;
  value.vt = VT_ERROR;
  value.scode = DISP_E_PARAMNOTFOUND;
  return value;
}

// A reference (VT_BYREF | VT_VARIANT) to a value where it stands, for a built-in to read; an
// object, whose default property the built-in may run, and a value that is itself a reference
// go as copies.
COleVariant ReadReference(const VARIANT& value) {
  if (IsObject(value) || (V_VT(&value) & VT_BYREF)) return COleVariant(value);
  COleVariant reference;
  reference.vt = VT_BYREF | VT_VARIANT;
  reference.pvarVal = const_cast<VARIANT*>(&value);
  return reference;
}

// Turns the references among the values into copies of what they stand for.
void CopyReferences(Arguments& values) {
  for (COleVariant& value : values)
    if (V_VT(&value) == (VT_BYREF | VT_VARIANT)) value = COleVariant(*value.pvarVal);
}

// Whether the value is an array of variants: its elements stand in it as they are.
bool HoldsVariants(const VARIANT& value) {
  VARTYPE type = VT_EMPTY;
  return V_VT(&value) == (VT_ARRAY | VT_VARIANT) && value.parray &&
         SUCCEEDED(SafeArrayGetVartype(value.parray, &type)) && type == VT_VARIANT;
}

std::u16string Quoted(const char16_t* text, const std::u16string& name) { return text + (u": '" + name + u"'"); }

std::vector<LONG> Indices(const Arguments& arguments) {
  std::vector<LONG> indices;
  for (const COleVariant& argument : arguments) indices.push_back(ToLong(argument));
  return indices;
}

// The element of a script array (variants) at the indices; error 9 outside its bounds.
VARIANT& ElementOf(VARIANT& array, const std::vector<LONG>& indices) {
  VARIANT& held = const_cast<VARIANT&>(Deref(array));
  SAFEARRAY* data = held.parray;
  VARTYPE type = VT_EMPTY;
  if (!data || indices.size() != SafeArrayGetDim(data)) Raise(kSubscriptOutOfRange);
  if (FAILED(SafeArrayGetVartype(data, &type)) || type != VT_VARIANT) Raise(kTypeMismatch);
  void* element = nullptr;
  if (FAILED(SafeArrayPtrOfIndex(data, const_cast<LONG*>(indices.data()), &element))) Raise(kSubscriptOutOfRange);
  return *static_cast<VARIANT*>(element);
}

// A new array of variants with the upper bounds given (lower bounds 0).
COleVariant NewArray(const std::vector<LONG>& upperBounds) {
  std::vector<SAFEARRAYBOUND> bounds;
  for (LONG upper : upperBounds) {
    if (upper < -1) Raise(kSubscriptOutOfRange);
    bounds.push_back({static_cast<ULONG>(upper + 1), 0});
  }
  COleVariant array;
  array.parray = SafeArrayCreate(VT_VARIANT, static_cast<UINT>(bounds.size()), bounds.data());
  if (!array.parray) Raise(kOutOfMemory);
  array.vt = VT_ARRAY | VT_VARIANT;
  return array;
}

// ReDim Preserve: only the last dimension may change.
void Resize(VARIANT& array, const std::vector<LONG>& upperBounds) {
  SAFEARRAY* data = array.parray;
  UINT dims = SafeArrayGetDim(data);
  if (dims != upperBounds.size()) Raise(kSubscriptOutOfRange);
  for (UINT dim = 1; dim < dims; ++dim) {
    LONG upper = 0;
    SafeArrayGetUBound(data, dim, &upper);
    if (upper != upperBounds[dim - 1]) Raise(kSubscriptOutOfRange);
  }
  LONG lower = 0;
  SafeArrayGetLBound(data, dims, &lower);
  if (upperBounds.back() < lower - 1) Raise(kSubscriptOutOfRange);
  SAFEARRAYBOUND last{static_cast<ULONG>(upperBounds.back() - lower + 1), lower};
  HRESULT hr = SafeArrayRedim(data, &last);
  if (hr == DISP_E_ARRAYISLOCKED) Raise(kArrayFixed);
  if (FAILED(hr)) Raise(kOutOfMemory);
}

// An array's elements in storage order (the first dimension varies fastest).
std::vector<COleVariant> ElementsOfArray(const VARIANT& array) {
  SAFEARRAY* data = Deref(array).parray;
  std::vector<COleVariant> elements;
  if (!data) return elements;
  UINT dims = SafeArrayGetDim(data);
  std::vector<LONG> lower(dims), upper(dims);
  for (UINT dim = 0; dim < dims; ++dim) {
    SafeArrayGetLBound(data, dim + 1, &lower[dim]);
    SafeArrayGetUBound(data, dim + 1, &upper[dim]);
    if (upper[dim] < lower[dim]) return elements;
  }
  std::vector<LONG> index = lower;
  for (;;) {
    PollInterrupt();
    elements.push_back(ArrayElement(array, index));
    UINT dim = 0;
    while (dim < dims && index[dim] == upper[dim]) index[dim] = lower[dim], ++dim;
    if (dim < dims) ++index[dim];
    if (dim == dims) return elements;
  }
}

// The enumerator a collection's DISPID_NEWENUM member hands out; error 451 without one.
IEnumVARIANT* EnumeratorOf(IDispatch* object) {
  COleVariant result;
  try {
    result = GetMember(object, DISPID_NEWENUM, {});
  } catch (const RuntimeError&) {
    Raise(kNotACollection);
  }
  IEnumVARIANT* enumerator = nullptr;
  bool isInterface = V_VT(&result) == VT_UNKNOWN || V_VT(&result) == VT_DISPATCH;
  if (!isInterface || !result.punkVal ||
      FAILED(result.punkVal->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&enumerator))))
    Raise(kNotACollection);
  return enumerator;
}

// What For Each walks: a copy of an array's elements, or a collection's elements one by one
// as its enumerator hands them out.
class Elements {
 public:
  explicit Elements(const VARIANT& collection) {
    if (IsArray(collection))
      m_array = ElementsOfArray(collection);
    else if (IsObject(collection))
      m_enumerator = EnumeratorOf(ObjectOf(collection));
    else
      Raise(kObjectRequired);
  }
  ~Elements() {
    if (m_enumerator) m_enumerator->Release();
  }
  Elements(const Elements&) = delete;
  Elements& operator=(const Elements&) = delete;

  bool Next(COleVariant& element) {
    if (!m_enumerator) {
      if (m_next == m_array.size()) return false;
      element = m_array[m_next++];
      return true;
    }
    COleVariant fetched;
    ULONG count = 0;
    HRESULT hr = m_enumerator->Next(1, &fetched, &count);
    if (FAILED(hr)) Raise(ErrorNumberOf(hr));
    if (hr != S_OK || count != 1) return false;
    element = fetched;
    return true;
  }

 private:
  std::vector<COleVariant> m_array;
  size_t m_next = 0;
  IEnumVARIANT* m_enumerator = nullptr;
};

// value(arguments): an array's element, or an object's default member.
COleVariant WithArguments(const VARIANT& value, const Arguments& arguments) {
  if (IsArray(value)) return ArrayElement(value, Indices(arguments));
  if (IsObject(value)) return GetMember(ObjectOf(value), DISPID_VALUE, arguments);
  if (arguments.empty()) return COleVariant(Deref(value));
  Raise(kTypeMismatch);
}

// Whether the member may be a property without arguments: the object's type information
// says so, or does not list it.
bool MayBeProperty(IDispatch* object, const std::u16string& name) {
  vyn::script::Member member;
  return SUCCEEDED(vyn::script::FindMember(object, name, member)) && member.kind != vyn::script::MemberKind::Method;
}

}  // namespace

// Array elements passed by reference go as copies, written back into their elements after
// the call: the callee may meanwhile have resized or erased the array.
class ElementWrites {
 public:
  Variable& Add(Variable& array, std::vector<LONG> indices) {
    auto copy = std::make_unique<Variable>(Variable{COleVariant(ElementOf(array.value, indices))});
    m_elements.push_back({&array, std::move(indices), std::move(copy)});
    return *m_elements.back().copy;
  }

  // Makes the call and writes the elements back. A call without elements returns its result
  // as it is, not copied: this is the path of every call.
  template <typename Call>
  COleVariant Around(Call call) {
    if (m_elements.empty()) return call();
    COleVariant result = call();
    WriteBack();
    return result;
  }

 private:
  // Elements that are no longer there keep nothing.
  void WriteBack() {
    for (const Element& element : m_elements) {
      if (!IsArray(element.array->value)) continue;
      VARIANT* target = nullptr;
      try {
        target = &ElementOf(element.array->value, element.indices);
      } catch (const RuntimeError&) {
        continue;
      }
      VariantClear(target);
      if (FAILED(VariantCopy(target, &element.copy->value))) Raise(kOutOfMemory);
    }
  }

  // Nothing is allocated for a call that passes no element.
  struct Element {
    Variable* array;
    std::vector<LONG> indices;
    std::unique_ptr<Variable> copy;
  };
  std::vector<Element> m_elements;
};

Interpreter::Interpreter(Host* host, const std::atomic<bool>& interrupt)
    : m_host(host), m_interrupt(interrupt), m_err(new ErrObject) {}

Interpreter::~Interpreter() {
  // Variables may hold objects of the host: they go before the engine does. The values are
  // taken out first, as a Class_Terminate that runs meanwhile still reads the variables.
  std::vector<VARIANT> values;
  for (auto& [key, variable] : m_globals) values.push_back(variable->value.Detach());
  for (VARIANT& value : values) VariantClear(&value);
  m_globals.clear();
  // What is left are objects that hold each other in a ring, or that others hold. Each is
  // held here while all let go of their values, which breaks the rings; those that others
  // hold stay, without their engine.
  std::vector<ScriptObject*> left(m_objects.begin(), m_objects.end());
  for (ScriptObject* object : left) {
    object->AddRef();
    object->Detach();
  }
  for (ScriptObject* object : left) object->DropValues();
  for (ScriptObject* object : left) object->Release();
  for (auto& [key, found] : m_hostNames) found.object->Release();
  m_err->Release();
}

void Interpreter::AddProgram(Program program) {
  Define(program);
  m_programs.push_back(std::make_shared<Program>(std::move(program)));
}

void Interpreter::Define(Program& program) {
  for (const std::shared_ptr<const ClassDecl>& decl : program.classes)
    m_classes[decl->key] = std::make_shared<const ClassInfo>(decl);
  for (std::unique_ptr<Procedure>& procedure : program.procedures) AddProcedure(std::move(procedure));
  program.procedures.clear();
}

void Interpreter::AddProcedure(std::unique_ptr<Procedure> procedure) {
  auto found = m_procedureByKey.find(procedure->key);
  if (found != m_procedureByKey.end())
    std::replace(m_procedureOrder.begin(), m_procedureOrder.end(), found->second,
                 static_cast<const Procedure*>(procedure.get()));
  else
    m_procedureOrder.push_back(procedure.get());
  m_procedureByKey[procedure->key] = procedure.get();
  m_procedures.push_back(std::move(procedure));
}

const Procedure* Interpreter::FindProcedure(const std::u16string& key) const {
  auto found = m_procedureByKey.find(key);
  return found == m_procedureByKey.end() ? nullptr : found->second;
}

void Interpreter::RunPendingCode() {
  const RunningScript running(*this);
  while (m_nextProgram < m_programs.size()) {
    std::shared_ptr<Program> program = m_programs[m_nextProgram++];
    Frame frame;
    frame.source = program->source.get();
    try {
      DeclareNames(program->declared, program->constants, frame);
      ExecBlock(program->globalCode, frame);
    } catch (...) {
      m_nextProgram = m_programs.size();
      throw;
    }
  }
}

COleVariant Interpreter::Call(const Procedure& procedure, const std::vector<Variable*>& arguments, ClassInstance* me) {
  const RunningScript running(*this);
  if (arguments.size() != procedure.parameters.size()) Raise(kWrongArgumentCount);
  Frame callee;
  callee.me = me;
  for (size_t i = 0; i < arguments.size(); ++i) {
    Variable* bound = arguments[i];
    if (procedure.parameters[i].byVal) bound = &callee.owned.emplace_back(Variable{arguments[i]->value});
    callee.locals[procedure.parameters[i].key] = bound;
  }
  return Run(procedure, callee);
}

COleVariant Interpreter::InvokeMember(ClassInstance& instance, const ClassMember& member, WORD flags,
                                      const std::vector<Variable*>& arguments, const VARIANT* value) {
  if (value) {
    std::vector<Variable*> withValue = arguments;
    Variable assigned{COleVariant(*value)};
    withValue.push_back(&assigned);
    const bool byRef = (flags & DISPATCH_PROPERTYPUTREF) != 0;
    const Procedure* setter = byRef && member.set ? member.set : (member.let ? member.let : member.set);
    if (setter) {
      Call(*setter, withValue, &instance);
    } else if (member.field >= 0 && arguments.empty()) {
      instance.Field(member.field).value = *value;
    } else if (member.field >= 0 && IsArray(instance.Field(member.field).value)) {
      Arguments indices;
      for (Variable* argument : arguments) indices.push_back(argument->value);
      VARIANT& element = ElementOf(instance.Field(member.field).value, Indices(indices));
      VariantClear(&element);
      if (FAILED(VariantCopy(&element, value))) Raise(kOutOfMemory);
    } else {
      Raise(kNotSupported);
    }
    return COleVariant();
  }
  if (member.field >= 0) {
    if (arguments.empty()) return instance.Field(member.field).value;
    Arguments values;
    for (Variable* argument : arguments) values.push_back(argument->value);
    return WithArguments(instance.Field(member.field).value, values);
  }
  if (const Procedure* procedure = member.get ? member.get : member.method)
    return Call(*procedure, arguments, &instance);
  Raise(kNotSupported);
}

void Interpreter::Terminate(ClassInstance& instance) {
  try {
    Call(*instance.Info().Terminate(), {}, &instance);
  } catch (const RuntimeError&) {
  } catch (const Interrupted&) {
  } catch (const std::bad_alloc&) {
  }
}

void Interpreter::Track(ScriptObject* object, bool alive) {
  if (alive)
    m_objects.insert(object);
  else
    m_objects.erase(object);
}

// New RegExp is the built-in regular expression, whatever class the script declares.
COleVariant Interpreter::NewInstance(const NewExpr& made) {
  if (made.key == u"regexp") {
    if (!m_regExpMatcher) m_regExpMatcher = NewRegExpMatcher();
    COleVariant object;
    object.vt = VT_DISPATCH;
    object.pdispVal = NewRegExp(m_regExpMatcher);
    return object;
  }
  auto found = m_classes.find(made.key);
  if (found == m_classes.end()) Raise(kClassNotDefined, Quoted(u"Class not defined", made.name));
  const ClassInfo& info = *found->second;
  COleVariant object;
  object.vt = VT_DISPATCH;
  auto* instance = new ClassInstance(this, found->second);
  object.pdispVal = instance;
  Frame frame;
  frame.source = info.Decl().source.get();
  for (size_t i = 0; i < info.Decl().fields.size(); ++i) {
    const DimVariable& variable = info.Decl().fields[i].variable;
    if (!variable.isArray) continue;
    instance->Field(i).value =
        variable.upperBounds.empty() ? ArrayWithoutElements() : NewFixedArray(variable.upperBounds, frame);
  }
  if (info.Initialize()) Call(*info.Initialize(), {}, instance);
  return object;
}

const ClassMember& Interpreter::OwnMember(ClassInstance& instance, const std::u16string& name,
                                          const Frame& frame) const {
  const ClassMember* member = instance.Info().Find(FoldName(name));
  if (!member || (!member->isPublic && frame.me != &instance))
    Raise(kNotSupported, Quoted(ErrorText(kNotSupported).c_str(), name));
  return *member;
}

// Arguments that name variables go by reference; the callee copies those its ByVal
// parameters take.
COleVariant Interpreter::CallOwnMember(ClassInstance& instance, const ClassMember& member,
                                       const std::vector<ExprPtr>& arguments, Frame& frame) {
  std::deque<Variable> values;
  std::vector<Variable*> bound;
  for (const ExprPtr& argument : arguments) {
    if (!argument) Raise(kArgumentNotOptional);
    Variable* variable = ReferenceOf(*argument, frame);
    bound.push_back(variable ? variable : &values.emplace_back(Variable{Evaluate(*argument, frame)}));
  }
  // The object stays while its member runs, whatever the member does with its references.
  COleVariant held = ObjectValue(&instance);
  return InvokeMember(instance, member, DISPATCH_METHOD | DISPATCH_PROPERTYGET, bound, nullptr);
}

// Most scripts make no objects: their calls of host objects are not slowed by the look.
ClassInstance* Interpreter::OwnInstance(const VARIANT& value) const {
  if (m_objects.empty()) return nullptr;
  ClassInstance* instance = InstanceOf(value);
  return instance && instance->BelongsTo(this) ? instance : nullptr;
}

COleVariant Interpreter::Me(const Frame& frame) const {
  if (frame.me) return ObjectValue(frame.me);
  COleVariant object;
  if (IDispatch* global = m_host ? m_host->GlobalObject() : nullptr) {
    object.vt = VT_DISPATCH;
    object.pdispVal = global;
  }
  return object;
}

const ClassMember* Interpreter::MemberOfMe(const std::u16string& key, const Frame& frame) const {
  return frame.me ? frame.me->Info().Find(key) : nullptr;
}

COleVariant Interpreter::EvaluateIn(const Expr& expr, const Source& source) {
  const RunningScript running(*this);
  Frame frame;
  frame.source = &source;
  return Evaluate(expr, frame);
}

void PollInterrupt() {
  if (t_running) t_running->CheckInterrupt();
}

void Interpreter::CheckInterrupt() const {
  if (m_interrupt.load(std::memory_order_relaxed) || (m_host && m_host->IsInterrupted())) throw Interrupted{};
}

// Statements.

Interpreter::Flow Interpreter::ExecBlock(const Block& block, Frame& frame) {
  for (const StmtPtr& stmt : block) {
    Flow flow = ExecStatement(*stmt, frame);
    if (flow != Flow::Normal) return flow;
  }
  return Flow::Normal;
}

// An error gets the place of the innermost statement it passes; On Error Resume Next takes it
// into Err and goes on with the next statement.
Interpreter::Flow Interpreter::ExecStatement(const Stmt& stmt, Frame& frame) {
  try {
    return ExecStatementKind(stmt, frame);
  } catch (RuntimeError& error) {
    if (!error.placed) {
      error.placed = true;
      error.line = stmt.line;
      error.column = stmt.column;
      error.where = frame.source;
    }
    if (!frame.resumeNext) throw;
    m_err->Set(error);
    return Flow::Normal;
  }
}

// A framework exception or a failed allocation is the run-time error it stands for.
Interpreter::Flow Interpreter::ExecStatementKind(const Stmt& stmt, Frame& frame) {
  try {
    return ExecKind(stmt, frame);
  } catch (CException* exception) {
    throw ErrorOfException(exception);
  } catch (const std::bad_alloc&) {
    Raise(kOutOfMemory);
  }
}

Interpreter::Flow Interpreter::ExecKind(const Stmt& stmt, Frame& frame) {
  switch (stmt.kind) {
    case StmtKind::Assign:
      ExecAssign(static_cast<const AssignStmt&>(stmt), frame);
      break;
    case StmtKind::Call:
      ExecCall(static_cast<const CallStmt&>(stmt), frame);
      break;
    case StmtKind::Dim:
      ExecDim(static_cast<const DimStmt&>(stmt), frame);
      break;
    case StmtKind::ReDim:
      ExecReDim(static_cast<const DimStmt&>(stmt), frame);
      break;
    case StmtKind::Const:
      ExecConst(static_cast<const ConstStmt&>(stmt), frame);
      break;
    case StmtKind::Erase:
      ExecErase(static_cast<const EraseStmt&>(stmt), frame);
      break;
    case StmtKind::If:
      return ExecIf(static_cast<const IfStmt&>(stmt), frame);
    case StmtKind::Select:
      return ExecSelect(static_cast<const SelectStmt&>(stmt), frame);
    case StmtKind::For:
      return ExecFor(static_cast<const ForStmt&>(stmt), frame);
    case StmtKind::ForEach:
      return ExecForEach(static_cast<const ForEachStmt&>(stmt), frame);
    case StmtKind::Do:
      return ExecDo(static_cast<const DoStmt&>(stmt), frame);
    case StmtKind::Exit:
      switch (static_cast<const ExitStmt&>(stmt).what) {
        case ExitKind::Do:
          return Flow::ExitDo;
        case ExitKind::For:
          return Flow::ExitFor;
        case ExitKind::Procedure:
          return Flow::ExitProcedure;
      }
      break;
    case StmtKind::With:
      return ExecWith(static_cast<const WithStmt&>(stmt), frame);
    case StmtKind::Stop:
      break;
    case StmtKind::OnError:
      frame.resumeNext = static_cast<const OnErrorStmt&>(stmt).resumeNext;
      m_err->Clear();
      break;
  }
  return Flow::Normal;
}

void Interpreter::ExecAssign(const AssignStmt& stmt, Frame& frame) {
  COleVariant value = Evaluate(*stmt.value, frame);
  if (stmt.isSet) {
    if (!IsObject(value)) Raise(kObjectRequired);
  } else if (IsObject(value)) {
    value = Plain(value);
  }
  AssignTo(*stmt.target, value, stmt.isSet, frame);
}

// A call whose result is dropped: a procedure, a built-in, a host member, a member of an
// object or an object's default member.
void Interpreter::ExecCall(const CallStmt& stmt, Frame& frame) {
  const Expr& call = *stmt.call;
  if (call.kind == ExprKind::Call) {
    EvaluateCall(static_cast<const CallExpr&>(call), frame, false);
    return;
  }
  if (call.kind != ExprKind::Name) {
    Evaluate(call, frame);
    return;
  }
  const auto& name = static_cast<const NameExpr&>(call);
  Variable* variable = FindVariable(name.key, frame);
  if (variable && !IsOwnResult(name.key, frame)) {
    if (!IsObject(variable->value)) Raise(kTypeMismatch, Quoted(u"Type mismatch", name.name));
    GetMember(ObjectOf(variable->value), DISPID_VALUE, {});
    return;
  }
  if (!variable && !IsDefined(name.key) && !MemberOfMe(name.key, frame)) {
    const GlobalName* found = FindHostName(name.key, name.name);
    if (!found) Raise(kTypeMismatch, Quoted(u"Type mismatch", name.name));
    ReadHostName(*found, {});
    return;
  }
  ReadName(name, frame, false);
}

// Dim name(bounds) makes a fixed array, also for a name used before; Dim name() an array
// without elements, unless the name holds an array already (one ReDim made).
void Interpreter::ExecDim(const DimStmt& stmt, Frame& frame) {
  for (const DimVariable& variable : stmt.variables) {
    Variable& target =
        IsDeclaredHere(variable.key, frame) ? *FindVariable(variable.key, frame) : Declare(variable.key, frame);
    if (!variable.isArray) continue;
    if (!variable.upperBounds.empty())
      target.value = NewFixedArray(variable.upperBounds, frame);
    else if (!IsArray(target.value))
      target.value = ArrayWithoutElements();
  }
}

COleVariant Interpreter::NewFixedArray(const std::vector<ExprPtr>& upperBounds, Frame& frame) {
  std::vector<LONG> bounds;
  for (const ExprPtr& bound : upperBounds) bounds.push_back(ToLong(Evaluate(*bound, frame)));
  COleVariant array = NewArray(bounds);
  array.parray->fFeatures |= FADF_FIXEDSIZE;
  return array;
}

// A constant or a fixed array is refused before the bounds are read.
void Interpreter::ExecReDim(const DimStmt& stmt, Frame& frame) {
  for (const DimVariable& variable : stmt.variables) {
    Variable* existing = FindVariable(variable.key, frame);
    if (existing && existing->isConst) Raise(kIllegalAssignment);
    if (existing && IsFixedArray(existing->value)) Raise(kArrayFixed);
    std::vector<LONG> bounds;
    for (const ExprPtr& bound : variable.upperBounds) bounds.push_back(ToLong(Evaluate(*bound, frame)));
    Variable& target = existing ? *existing : Declare(variable.key, frame);
    if (stmt.preserve && V_VT(&target.value) == (VT_ARRAY | VT_VARIANT) && target.value.parray)
      Resize(target.value, bounds);
    else
      target.value = NewArray(bounds);
  }
}

void Interpreter::ExecConst(const ConstStmt& stmt, Frame& frame) {
  for (const auto& [key, expr] : stmt.constants) {
    COleVariant value = Evaluate(*expr, frame);
    Variable& constant = IsDeclaredHere(key, frame) ? *FindVariable(key, frame) : Declare(key, frame);
    constant.value = value;
    constant.isConst = true;
  }
}

// The names of Dim statements and the constants are known from the start of their scope, also
// those in branches that do not run.
void Interpreter::DeclareNames(const std::vector<std::u16string>& declared,
                               const std::vector<const ConstStmt*>& constants, Frame& frame) {
  for (const std::u16string& key : declared)
    if (!IsDeclaredHere(key, frame)) Declare(key, frame);
  for (const ConstStmt* constant : constants) ExecConst(*constant, frame);
}

void Interpreter::ExecErase(const EraseStmt& stmt, Frame& frame) {
  for (const std::u16string& key : stmt.keys) {
    Variable* variable = FindVariable(key, frame);
    if (!variable || !IsArray(variable->value)) Raise(kTypeMismatch);
    if (!IsFixedArray(variable->value)) {
      variable->value.Clear();
      continue;
    }
    // A fixed array keeps its size; its elements become Empty.
    SAFEARRAY* data = variable->value.parray;
    ULONG count = 1;
    for (UINT dim = 0; dim < data->cDims; ++dim) count *= data->rgsabound[dim].cElements;
    auto* elements = static_cast<VARIANT*>(data->pvData);
    for (ULONG i = 0; i < count; ++i) VariantClear(&elements[i]);
  }
}

// Whether the condition holds; under On Error Resume Next one that raised is none, after its
// error went to Err.
std::optional<bool> Interpreter::Condition(const Expr& expr, Frame& frame) {
  bool holds = false;
  auto test = [&] {
    COleVariant value = Plain(Evaluate(expr, frame));
    holds = !IsNull(value) && ToBool(value);
  };
  if (!HeaderRuns(test, frame)) return std::nullopt;
  return holds;
}

// Runs a header of a statement (If, For, Select Case, a loop's condition); under On Error
// Resume Next one that raised goes on with the statement after it: false, after the error
// went to Err.
template <typename Header>
bool Interpreter::HeaderRuns(Header header, Frame& frame) {
  try {
    header();
    return true;
  } catch (const RuntimeError& error) {
    if (!frame.resumeNext) throw;
    m_err->Set(error);
    return false;
  }
}

// A condition that raised goes on with the statement after it, the first of its branch.
Interpreter::Flow Interpreter::ExecIf(const IfStmt& stmt, Frame& frame) {
  for (const auto& [condition, block] : stmt.branches)
    if (Condition(*condition, frame).value_or(true)) return ExecBlock(block, frame);
  return ExecBlock(stmt.elseBlock, frame);
}

bool Interpreter::CaseMatches(const CaseTest& test, const VARIANT& subject, Frame& frame) {
  COleVariant value = Plain(Evaluate(*test.value, frame));
  if (IsNull(subject) || IsNull(value)) return false;
  // A text that is no number matches no number written in a Case.
  bool literal = test.value->kind == ExprKind::Literal;
  if (literal && V_VT(&subject) == VT_BSTR && V_VT(&value) != VT_BSTR &&
      !IsNumericText(std::u16string(subject.bstrVal ? subject.bstrVal : u"")))
    return false;
  COleVariant compared = literal ? AsTypeOfLiteral(subject, value) : COleVariant(subject);
  switch (test.kind) {
    case CaseTest::Value:
      return Compare(compared, value) == 0;
    case CaseTest::Range: {
      COleVariant upper = Plain(Evaluate(*test.upper, frame));
      return !IsNull(upper) && Compare(value, subject) <= 0 && Compare(subject, upper) <= 0;
    }
    case CaseTest::Compare:
      return ToBool(ApplyBinary(test.op, compared, value));
  }
  return false;
}

// Under On Error Resume Next a subject that raised runs no branch, and a Case test that raised
// takes its branch: each goes on with the statement after it.
Interpreter::Flow Interpreter::ExecSelect(const SelectStmt& stmt, Frame& frame) {
  COleVariant subject;
  if (!HeaderRuns([&] { subject = Plain(Evaluate(*stmt.subject, frame)); }, frame)) return Flow::Normal;
  for (const CaseClause& clause : stmt.cases) {
    bool matches = clause.tests.empty();
    for (const CaseTest& test : clause.tests) {
      if (!HeaderRuns([&] { matches = CaseMatches(test, subject, frame); }, frame)) matches = true;
      if (matches) break;
    }
    if (matches) return ExecBlock(clause.body, frame);
  }
  return Flow::Normal;
}

// Start, end and step are read once; the counter is read again at each step, so the body
// may change it.
Interpreter::Flow Interpreter::ExecFor(const ForStmt& stmt, Frame& frame) {
  COleVariant from, to, step;
  Variable* counter = nullptr;
  auto header = [&] {
    from = ForBound(Evaluate(*stmt.from, frame));
    to = ForBound(Evaluate(*stmt.to, frame));
    step = stmt.step ? ForBound(Evaluate(*stmt.step, frame)) : COleVariant(static_cast<short>(1));
    if (IsNull(from) || IsNull(to) || IsNull(step)) Raise(kInvalidUseOfNull);
    counter = &VariableFor(stmt.key, stmt.key, frame);
    counter->value = ApplyBinary(Operator::Add, from, COleVariant(static_cast<short>(0)));
  };
  if (!HeaderRuns(header, frame)) return BodyOnce(stmt.body, frame);
  bool down = ToDouble(step) < 0;
  for (;;) {
    CheckInterrupt();
    int order = Compare(counter->value, to);
    if (down ? order < 0 : order > 0) return Flow::Normal;
    Flow flow = ExecBlock(stmt.body, frame);
    if (flow == Flow::ExitFor) return Flow::Normal;
    if (flow != Flow::Normal) return flow;
    counter->value = ApplyBinary(Operator::Add, counter->value, step);
  }
}

// The body of a For whose header raised under On Error Resume Next runs once, as the next
// statements; its Next finds no loop to go on with.
Interpreter::Flow Interpreter::BodyOnce(const Block& body, Frame& frame) {
  Flow flow = ExecBlock(body, frame);
  return flow == Flow::ExitFor ? Flow::Normal : flow;
}

Interpreter::Flow Interpreter::ExecForEach(const ForEachStmt& stmt, Frame& frame) {
  std::optional<Elements> elements;
  if (!HeaderRuns([&] { elements.emplace(Evaluate(*stmt.collection, frame)); }, frame))
    return BodyOnce(stmt.body, frame);
  Variable& element = VariableFor(stmt.key, stmt.key, frame);
  COleVariant value;
  while (elements->Next(value)) {
    CheckInterrupt();
    element.value = value;
    Flow flow = ExecBlock(stmt.body, frame);
    if (flow == Flow::ExitFor) return Flow::Normal;
    if (flow != Flow::Normal) return flow;
  }
  // A loop that ran to its end leaves its variable Empty.
  element.value.Clear();
  return Flow::Normal;
}

// Under On Error Resume Next a condition that raised goes on with the statement after it: after
// Loop While or Until that leaves the loop; after Do While, Do Until or While the body runs once
// more and the loop ends, as the body of a For whose header raised, so that a condition that
// keeps failing does not hold the script.
Interpreter::Flow Interpreter::ExecDo(const DoStmt& stmt, Frame& frame) {
  // Whether the loop goes on; none when the condition raised.
  auto goesOn = [&]() -> std::optional<bool> {
    if (!stmt.condition) return true;
    std::optional<bool> holds = Condition(*stmt.condition, frame);
    if (!holds) return std::nullopt;
    return *holds != stmt.until;
  };
  for (;;) {
    CheckInterrupt();
    std::optional<bool> entered = stmt.testFirst ? goesOn() : true;
    if (entered == false) return Flow::Normal;
    Flow flow = ExecBlock(stmt.body, frame);
    if (flow == Flow::ExitDo) return Flow::Normal;
    if (flow != Flow::Normal) return flow;
    if (!entered || (!stmt.testFirst && goesOn() != true)) return Flow::Normal;
  }
}

Interpreter::Flow Interpreter::ExecWith(const WithStmt& stmt, Frame& frame) {
  COleVariant object = Evaluate(*stmt.object, frame);
  // With Nothing raises only when a member is used.
  if (V_VT(&object) != VT_DISPATCH || object.pdispVal) ObjectOf(object);
  frame.withObjects.push_back(object);
  struct Pop {
    std::vector<COleVariant>& objects;
    ~Pop() { objects.pop_back(); }
  } pop{frame.withObjects};
  return ExecBlock(stmt.body, frame);
}

// Expressions.

COleVariant Interpreter::Evaluate(const Expr& expr, Frame& frame) {
  switch (expr.kind) {
    case ExprKind::Literal:
      return static_cast<const LiteralExpr&>(expr).value;
    case ExprKind::Name:
      return ReadName(static_cast<const NameExpr&>(expr), frame);
    case ExprKind::Member: {
      const auto& member = static_cast<const MemberExpr&>(expr);
      COleVariant object = Evaluate(*member.object, frame);
      if (ClassInstance* own = OwnInstance(object))
        return CallOwnMember(*own, OwnMember(*own, member.name, frame), {}, frame);
      IDispatch* dispatch = ObjectOf(object);
      return GetMember(dispatch, MemberId(dispatch, member.name), {});
    }
    case ExprKind::New:
      return NewInstance(static_cast<const NewExpr&>(expr));
    case ExprKind::With:
      if (frame.withObjects.empty()) Raise(kObjectRequired);
      return frame.withObjects.back();
    case ExprKind::Call:
      return EvaluateCall(static_cast<const CallExpr&>(expr), frame);
    case ExprKind::Paren:
      return Evaluate(*static_cast<const ParenExpr&>(expr).inner, frame);
    case ExprKind::Unary: {
      const auto& unary = static_cast<const UnaryExpr&>(expr);
      return ApplyUnary(unary.op, Evaluate(*unary.operand, frame));
    }
    case ExprKind::Binary:
      return EvaluateBinary(static_cast<const BinaryExpr&>(expr), frame);
  }
  Raise(kSyntaxError);
}

// Operators of one level chain to the left (1 + 2 + 3 is (1 + 2) + 3), as deep as the text is
// long: the chain is walked down to its first operand, then applied upwards in a loop.
COleVariant Interpreter::EvaluateBinary(const BinaryExpr& top, Frame& frame) {
  std::vector<const BinaryExpr*> chain{&top};
  while (chain.back()->left->kind == ExprKind::Binary)
    chain.push_back(static_cast<const BinaryExpr*>(chain.back()->left.get()));
  COleVariant left = Evaluate(*chain.back()->left, frame);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const BinaryExpr& binary = **it;
    COleVariant right = Evaluate(*binary.right, frame);
    if (IsComparison(binary.op)) {
      bool leftLiteral = binary.left->kind == ExprKind::Literal;
      bool rightLiteral = binary.right->kind == ExprKind::Literal;
      if (leftLiteral && !rightLiteral) right = AsTypeOfLiteral(right, left);
      if (rightLiteral && !leftLiteral) left = AsTypeOfLiteral(left, right);
    }
    left = ApplyBinary(binary.op, left, right);
  }
  return left;
}

// A name on its own: a variable, a procedure or built-in called without arguments, Err, a
// built-in constant, or a name of the host.
COleVariant Interpreter::ReadName(const NameExpr& name, Frame& frame, bool resultUsed) {
  if (Variable* variable = FindVariable(name.key, frame)) return variable->value;
  if (name.key == u"me")
    if (COleVariant me = Me(frame); IsObject(me)) return me;
  if (const ClassMember* member = MemberOfMe(name.key, frame)) return CallOwnMember(*frame.me, *member, {}, frame);
  if (const Procedure* procedure = FindProcedure(name.key)) return CallScript(*procedure, {}, frame);
  if (name.key == u"err") return ObjectValue(m_err);
  COleVariant constant;
  if (FindConstant(name.key, constant)) return constant;
  if (const Builtin* builtin = FindBuiltin(name.key)) return CallBuiltin(*builtin, {}, frame, resultUsed);
  if (const GlobalName* found = FindHostName(name.key, name.name)) return ReadHostName(*found, {});
  if (frame.source->optionExplicit) Raise(kVariableUndefined, Quoted(u"Variable is undefined", name.name));
  return COleVariant();
}

bool Interpreter::CallLanguage(const std::u16string& key, const std::vector<ExprPtr>& arguments, Frame& frame,
                               COleVariant& result) {
  const bool isEval = key == u"eval";
  if (!IsLanguageName(key)) return false;
  if (arguments.size() != 1 || !arguments[0]) Raise(kWrongArgumentCount);
  const std::u16string text = ToString(Plain(Evaluate(*arguments[0], frame)));
  if (StackIsLow(kStackReserve)) Raise(kOutOfStack);
  try {
    if (isEval) {
      std::shared_ptr<const Source> source;
      ExprPtr expr = ParseExpression(text, 0, source);
      result = Evaluate(*expr, frame);
    } else if (key == u"getref") {
      const Procedure* procedure = FindProcedure(FoldName(text));
      if (!procedure) Raise(kInvalidCall);
      result.vt = VT_DISPATCH;
      result.pdispVal = new ProcedureRef(this, *procedure);
    } else if (key == u"execute") {
      Execute(text, frame);
    } else {
      Frame global;
      global.source = frame.source;
      Execute(text, global);
    }
  } catch (const SyntaxError& syntax) {
    throw RuntimeError{syntax.number, ErrorText(syntax.number), kCompilationErrorSource};
  } catch (RuntimeError& error) {
    // The text run has no lines of the script: the error stands at the call.
    error.placed = false;
    throw;
  }
  return true;
}

// Runs a text's statements in the frame; its procedures and classes join the script's.
void Interpreter::Execute(const std::u16string& text, Frame& frame) {
  Program program = ParseProgram(text, 0);
  Define(program);
  DeclareNames(program.declared, program.constants, frame);
  ExecBlock(program.globalCode, frame);
}

COleVariant Interpreter::ReadHostName(const GlobalName& found, const Arguments& arguments) {
  if (found.isMember) return GetMember(found.object, found.memberId, arguments);
  if (arguments.empty()) return ObjectValue(found.object);
  return GetMember(found.object, DISPID_VALUE, arguments);
}

COleVariant Interpreter::EvaluateCall(const CallExpr& call, Frame& frame, bool resultUsed) {
  if (call.target->kind == ExprKind::Member) {
    const auto& member = static_cast<const MemberExpr&>(*call.target);
    COleVariant object = Evaluate(*member.object, frame);
    if (ClassInstance* own = OwnInstance(object))
      return CallOwnMember(*own, OwnMember(*own, member.name, frame), call.arguments, frame);
    IDispatch* dispatch = ObjectOf(object);
    DISPID id = MemberId(dispatch, member.name);
    ElementWrites elements;
    Arguments arguments = ReferenceArguments(call.arguments, frame, elements);
    try {
      return elements.Around([&] { return GetMember(dispatch, id, arguments); });
    } catch (const RuntimeError& error) {
      if (arguments.empty() || error.number != kWrongArgumentCount || !MayBeProperty(dispatch, member.name)) throw;
    }
    // A property without arguments: its value takes them.
    return WithArguments(GetMember(dispatch, id, {}), arguments);
  }
  if (call.target->kind != ExprKind::Name) return CallValue(Evaluate(*call.target, frame), call, frame);
  const auto& name = static_cast<const NameExpr&>(*call.target);
  Variable* variable = IsOwnResult(name.key, frame) ? nullptr : FindVariable(name.key, frame);
  if (variable) return CallValue(variable->value, call, frame);
  if (const ClassMember* member = IsOwnResult(name.key, frame) ? nullptr : MemberOfMe(name.key, frame))
    return CallOwnMember(*frame.me, *member, call.arguments, frame);
  if (const Procedure* procedure = FindProcedure(name.key)) return CallScript(*procedure, call.arguments, frame);
  if (name.key == u"err") return CallValue(ObjectValue(m_err), call, frame);
  if (COleVariant result; CallLanguage(name.key, call.arguments, frame, result)) return result;
  if (const Builtin* builtin = FindBuiltin(name.key))
    return CallBuiltin(*builtin, call.arguments, frame, resultUsed);
  if (const GlobalName* found = FindHostName(name.key, name.name)) {
    ElementWrites elements;
    Arguments arguments = ReferenceArguments(call.arguments, frame, elements);
    return elements.Around([&] { return ReadHostName(*found, arguments); });
  }
  if (frame.source->optionExplicit) Raise(kVariableUndefined, Quoted(u"Variable is undefined", name.name));
  Raise(kTypeMismatch, Quoted(u"Type mismatch", name.name));
}

COleVariant Interpreter::CallValue(const VARIANT& value, const CallExpr& call, Frame& frame) {
  return WithArguments(value, EvaluateArguments(call.arguments, frame));
}

Arguments Interpreter::EvaluateArguments(const std::vector<ExprPtr>& arguments, Frame& frame) {
  Arguments values;
  for (const ExprPtr& argument : arguments) values.push_back(argument ? Evaluate(*argument, frame) : Missing());
  return values;
}

// Arguments of a member of an object: a variable or an array's element goes by reference
// (VT_BYREF | VT_VARIANT, an array variable as VT_ARRAY | VT_BYREF | VT_VARIANT), so that the
// member may set it, everything else as a value. The references are made once every argument
// has been evaluated: code that a later argument runs may change what a variable holds, and an
// array reference points into the variable's array.
Arguments Interpreter::ReferenceArguments(const std::vector<ExprPtr>& arguments, Frame& frame,
                                          ElementWrites& elements) {
  Arguments values(arguments.size());
  std::vector<Variable*> referenced(arguments.size());
  for (size_t i = 0; i < arguments.size(); ++i) {
    const ExprPtr& argument = arguments[i];
    Variable* variable = argument ? ReferenceOf(*argument, frame) : nullptr;
    if (!variable && argument && argument->kind == ExprKind::Call)
      variable = ElementReference(*argument, frame, elements);
    if (variable)
      referenced[i] = variable;
    else
      values[i] = argument ? Evaluate(*argument, frame) : Missing();
  }
  for (size_t i = 0; i < arguments.size(); ++i) {
    Variable* variable = referenced[i];
    if (!variable) continue;
    COleVariant& reference = values[i];
    if (V_VT(&variable->value) == (VT_ARRAY | VT_VARIANT)) {
      reference.vt = VT_ARRAY | VT_BYREF | VT_VARIANT;
      reference.pparray = &variable->value.parray;
    } else {
      reference.vt = VT_BYREF | VT_VARIANT;
      reference.pvarVal = &variable->value;
    }
  }
  return values;
}

// The variable an argument names, made when the name is new; null for any other argument
// (an expression, a constant, Me, a name of the language or of the host).
Variable* Interpreter::ReferenceOf(const Expr& argument, Frame& caller) {
  if (argument.kind != ExprKind::Name) return nullptr;
  const auto& name = static_cast<const NameExpr&>(argument);
  Variable* variable = FindVariable(name.key, caller);
  if (variable) return variable->isConst ? nullptr : variable;
  if (IsDefined(name.key) || (name.key == u"me" && IsObject(Me(caller))) || FindHostName(name.key, name.name))
    return nullptr;
  return &VariableFor(name.key, name.name, caller);
}

// ByRef parameters take the caller's variable when the argument is one; everything else is
// passed as a copy.
// An array element passed to a ByRef parameter gets back what the parameter was set to.
COleVariant Interpreter::CallScript(const Procedure& procedure, const std::vector<ExprPtr>& arguments, Frame& caller) {
  if (arguments.size() != procedure.parameters.size()) Raise(kWrongArgumentCount);
  Frame callee;
  ElementWrites elements;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const Parameter& parameter = procedure.parameters[i];
    const Expr* argument = arguments[i].get();
    if (!argument) Raise(kArgumentNotOptional);
    Variable* bound = parameter.byVal ? nullptr : ReferenceOf(*argument, caller);
    if (!bound && !parameter.byVal) bound = ElementReference(*argument, caller, elements);
    if (!bound) bound = &callee.owned.emplace_back(Variable{Evaluate(*argument, caller)});
    callee.locals[parameter.key] = bound;
  }
  return elements.Around([&] { return Run(procedure, callee); });
}

// The copy that stands for an argument that is an element of an array variable (a(1)), or
// null for any other argument.
Variable* Interpreter::ElementReference(const Expr& argument, Frame& caller, ElementWrites& elements) {
  if (argument.kind != ExprKind::Call) return nullptr;
  const auto& element = static_cast<const CallExpr&>(argument);
  if (element.target->kind != ExprKind::Name) return nullptr;
  Variable* array = FindVariable(static_cast<const NameExpr&>(*element.target).key, caller);
  if (!array || !IsArray(array->value)) return nullptr;
  return &elements.Add(*array, Indices(EvaluateArguments(element.arguments, caller)));
}

COleVariant Interpreter::Run(const Procedure& procedure, Frame& callee) {
  CheckInterrupt();
  if (m_depth >= kMaxDepth || StackIsLow(kStackReserve)) Raise(kOutOfStack);
  callee.procedure = &procedure;
  callee.source = procedure.source.get();
  Variable* result = nullptr;
  if (procedure.isFunction) {
    result = &callee.owned.emplace_back();
    callee.locals[procedure.key] = result;
  }
  DeclareNames(procedure.declared, procedure.constants, callee);
  ++m_depth;
  try {
    ExecBlock(procedure.body, callee);
  } catch (...) {
    --m_depth;
    throw;
  }
  --m_depth;
  return result ? result->value : COleVariant();
}

COleVariant Interpreter::CallBuiltin(const Builtin& builtin, const std::vector<ExprPtr>& arguments, Frame& frame,
                                     bool resultUsed) {
  if (arguments.size() < builtin.minArguments || arguments.size() > builtin.maxArguments) Raise(kWrongArgumentCount);
  if (!resultUsed && builtin.resultUse == ResultUse::Required) Raise(kUnsupportedType);
  if (resultUsed && builtin.resultUse == ResultUse::None) Raise(kTypeMismatch);
  // A box runs the host's message loop, where other code may run: it takes copies.
  if (builtin.dialog) return builtin.dialog(EvaluateArguments(arguments, frame), DialogSite{m_host, &m_interrupt});
  return builtin.function(BuiltinArguments(arguments, frame));
}

// A built-in reads its arguments where they stand, so that its time does not grow with a text
// or an array it only looks at: a constant, a variable or an element of an array variable goes
// as a reference to its value. Built-ins only read through the references and make what they
// return anew. Code of the script or of an object may change or free what a reference stands
// for: an argument whose evaluation may run code, and an object among the arguments (the
// built-in may read its default property), first turn the references into copies, so that
// each argument keeps the value it had when it was read.
Arguments Interpreter::BuiltinArguments(const std::vector<ExprPtr>& arguments, Frame& frame) {
  Arguments values;
  values.reserve(arguments.size());
  for (const ExprPtr& argument : arguments) {
    if (!argument) {
      values.push_back(Missing());
      continue;
    }
    if (!values.empty() && !RunsNoCode(*argument, frame)) CopyReferences(values);
    values.push_back(BuiltinArgument(*argument, frame));
  }
  if (std::any_of(values.begin(), values.end(), [](const COleVariant& value) { return IsObject(value); }))
    CopyReferences(values);
  return values;
}

// A reference to where the argument's value stands when it is a constant, a variable or an
// element of an array variable; else its value.
COleVariant Interpreter::BuiltinArgument(const Expr& argument, Frame& frame) {
  if (argument.kind == ExprKind::Literal) return ReadReference(static_cast<const LiteralExpr&>(argument).value);
  if (argument.kind == ExprKind::Name) {
    if (const Variable* variable = FindVariable(static_cast<const NameExpr&>(argument).key, frame))
      return ReadReference(variable->value);
  }
  if (argument.kind == ExprKind::Call) {
    const auto& call = static_cast<const CallExpr&>(argument);
    const auto* name = call.target->kind == ExprKind::Name ? &static_cast<const NameExpr&>(*call.target) : nullptr;
    Variable* array = name && !IsOwnResult(name->key, frame) ? FindVariable(name->key, frame) : nullptr;
    if (array && HoldsVariants(array->value)) {
      const Arguments indices = EvaluateArguments(call.arguments, frame);
      // The indices' code may have changed the variable.
      if (!HoldsVariants(array->value)) return WithArguments(array->value, indices);
      return ReadReference(ElementOf(array->value, Indices(indices)));
    }
  }
  return Evaluate(argument, frame);
}

bool Interpreter::RunsNoCode(const Expr& expr, Frame& frame) {
  switch (expr.kind) {
    case ExprKind::Literal:
      return true;
    case ExprKind::Name: {
      const Variable* variable = FindVariable(static_cast<const NameExpr&>(expr).key, frame);
      return variable && !IsObject(variable->value);
    }
    case ExprKind::Paren:
      return RunsNoCode(*static_cast<const ParenExpr&>(expr).inner, frame);
    case ExprKind::Unary:
      return RunsNoCode(*static_cast<const UnaryExpr&>(expr).operand, frame);
    case ExprKind::Binary: {
      // Down the chain to its first operand, as EvaluateBinary goes.
      const Expr* operand = &expr;
      for (; operand->kind == ExprKind::Binary; operand = static_cast<const BinaryExpr*>(operand)->left.get())
        if (!RunsNoCode(*static_cast<const BinaryExpr*>(operand)->right, frame)) return false;
      return RunsNoCode(*operand, frame);
    }
    default:
      return false;
  }
}

// Assignments.

void Interpreter::AssignTo(const Expr& target, const VARIANT& value, bool isSet, Frame& frame) {
  switch (target.kind) {
    case ExprKind::Name:
      AssignName(static_cast<const NameExpr&>(target), value, isSet, frame);
      return;
    case ExprKind::Member: {
      const auto& member = static_cast<const MemberExpr&>(target);
      COleVariant object = Evaluate(*member.object, frame);
      if (ClassInstance* own = OwnInstance(object)) {
        InvokeMember(*own, OwnMember(*own, member.name, frame), PutFlags(isSet), {}, &value);
        return;
      }
      IDispatch* dispatch = ObjectOf(object);
      PutMember(dispatch, MemberId(dispatch, member.name), {}, value, isSet);
      return;
    }
    case ExprKind::Call:
      AssignCall(static_cast<const CallExpr&>(target), value, isSet, frame);
      return;
    default:
      Raise(kIllegalAssignment);
  }
}

void Interpreter::AssignName(const NameExpr& target, const VARIANT& value, bool isSet, Frame& frame) {
  if (Variable* variable = FindVariable(target.key, frame)) {
    if (variable->isConst) Raise(kIllegalAssignment, Quoted(u"Illegal assignment", target.name));
    variable->value = value;
    return;
  }
  if (const ClassMember* member = MemberOfMe(target.key, frame)) {
    InvokeMember(*frame.me, *member, PutFlags(isSet), {}, &value);
    return;
  }
  if (!IsDefined(target.key)) {
    if (const GlobalName* found = FindHostName(target.key, target.name)) {
      if (!found->isMember) Raise(kIllegalAssignment, Quoted(u"Illegal assignment", target.name));
      PutMember(found->object, found->memberId, {}, value, isSet);
      return;
    }
  } else {
    Raise(kIllegalAssignment, Quoted(u"Illegal assignment", target.name));
  }
  VariableFor(target.key, target.name, frame).value = value;
}

// target(arguments) = value: an array element, or a member put with arguments.
void Interpreter::AssignCall(const CallExpr& target, const VARIANT& value, bool isSet, Frame& frame) {
  Arguments arguments = EvaluateArguments(target.arguments, frame);
  if (target.target->kind == ExprKind::Member) {
    const auto& member = static_cast<const MemberExpr&>(*target.target);
    COleVariant object = Evaluate(*member.object, frame);
    if (ClassInstance* own = OwnInstance(object)) {
      std::deque<Variable> values;
      std::vector<Variable*> bound;
      for (const COleVariant& argument : arguments) bound.push_back(&values.emplace_back(Variable{argument}));
      InvokeMember(*own, OwnMember(*own, member.name, frame), PutFlags(isSet), bound, &value);
      return;
    }
    IDispatch* dispatch = ObjectOf(object);
    PutMember(dispatch, MemberId(dispatch, member.name), arguments, value, isSet);
    return;
  }
  if (target.target->kind == ExprKind::Name) {
    const auto& name = static_cast<const NameExpr&>(*target.target);
    if (Variable* variable = FindVariable(name.key, frame)) {
      if (IsArray(variable->value)) {
        VARIANT& element = ElementOf(variable->value, Indices(arguments));
        VariantClear(&element);
        if (FAILED(VariantCopy(&element, &value))) Raise(kOutOfMemory);
        return;
      }
      if (!IsObject(variable->value)) Raise(kTypeMismatch, Quoted(u"Type mismatch", name.name));
      PutMember(ObjectOf(variable->value), DISPID_VALUE, arguments, value, isSet);
      return;
    }
    const GlobalName* found = IsDefined(name.key) ? nullptr : FindHostName(name.key, name.name);
    if (found) {
      PutMember(found->object, found->isMember ? found->memberId : DISPID_VALUE, arguments, value, isSet);
      return;
    }
    if (frame.source->optionExplicit) Raise(kVariableUndefined, Quoted(u"Variable is undefined", name.name));
    Raise(kTypeMismatch, Quoted(u"Type mismatch", name.name));
  }
  COleVariant object = Evaluate(*target.target, frame);
  PutMember(ObjectOf(object), DISPID_VALUE, arguments, value, isSet);
}

// Names.

Variable* Interpreter::FindVariable(const std::u16string& key, Frame& frame) {
  if (frame.procedure) {
    auto local = frame.locals.find(key);
    if (local != frame.locals.end()) return local->second;
  }
  if (const ClassMember* member = MemberOfMe(key, frame); member && member->field >= 0)
    return &frame.me->Field(member->field);
  auto global = m_globals.find(key);
  return global == m_globals.end() ? nullptr : global->second.get();
}

Variable& Interpreter::VariableFor(const std::u16string& key, const std::u16string& name, Frame& frame) {
  if (Variable* variable = FindVariable(key, frame)) return *variable;
  if (frame.source->optionExplicit) Raise(kVariableUndefined, Quoted(u"Variable is undefined", name));
  return Declare(key, frame);
}

Variable& Interpreter::Declare(const std::u16string& key, Frame& frame) {
  if (frame.procedure) {
    Variable*& local = frame.locals[key];
    local = &frame.owned.emplace_back();
    return *local;
  }
  std::unique_ptr<Variable>& global = m_globals[key];
  global = std::make_unique<Variable>();
  return *global;
}

// A Dim or Const declares once per scope; a procedure's own names hide the global ones.
bool Interpreter::IsDeclaredHere(const std::u16string& key, const Frame& frame) const {
  return frame.procedure ? frame.locals.count(key) != 0 : m_globals.count(key) != 0;
}

// A name the host knows keeps its answer for the engine's life: items are added, never taken
// away, while an engine lives.
const GlobalName* Interpreter::FindHostName(const std::u16string& key, const std::u16string& name) {
  auto known = m_hostNames.find(key);
  if (known != m_hostNames.end()) return &known->second;
  GlobalName found;
  if (!m_host || !m_host->Resolve(name, found)) {
    if (found.object) found.object->Release();
    return nullptr;
  }
  if (!found.object) return nullptr;
  return &m_hostNames.emplace(key, found).first->second;
}

// Inside a function its own name is the result; with arguments it is a recursive call.
bool Interpreter::IsOwnResult(const std::u16string& key, const Frame& frame) const {
  return frame.procedure && frame.procedure->isFunction && frame.procedure->key == key;
}

// Names of the language: procedures, Err, constants and built-ins.
bool Interpreter::IsDefined(const std::u16string& key) const {
  COleVariant constant;
  return FindProcedure(key) || key == u"err" || IsLanguageName(key) || FindConstant(key, constant) || FindBuiltin(key);
}

}  // namespace vbscript
