#include "VbsClass.h"

#include <deque>
#include <new>

#include "VbsErrors.h"
#include "VbsInterpreter.h"
#include "VbsLexer.h"
#include "platform/com_object.h"
#include "platform/safearray.h"

namespace vbscript {

namespace {

BSTR AllocText(const std::u16string& text) { return SysAllocStringLen(text.data(), static_cast<UINT>(text.size())); }

void FillException(EXCEPINFO* info, HRESULT scode, const std::u16string& description, const std::u16string& source) {
  if (!info) return;
  *info = EXCEPINFO{};
  info->scode = scode;
  info->bstrDescription = AllocText(description);
  info->bstrSource = AllocText(source);
}

// What a ByRef parameter was set to goes back where a by-reference argument points: into a
// variant, or (while it holds an array) into an array variable.
void WriteBack(VARIANT& argument, const VARIANT& value) {
  if (V_VT(&argument) == (VT_BYREF | VT_VARIANT)) {
    VariantClear(argument.pvarVal);
    VariantCopy(argument.pvarVal, &value);
    return;
  }
  if (V_VT(&argument) != (VT_ARRAY | VT_BYREF | VT_VARIANT) || V_VT(&value) != (VT_ARRAY | VT_VARIANT)) return;
  SAFEARRAY* copy = nullptr;
  if (FAILED(SafeArrayCopy(value.parray, &copy))) return;
  if (FAILED(SafeArrayDestroy(*argument.pparray))) {
    SafeArrayDestroy(copy);
    return;
  }
  *argument.pparray = copy;
}

// Calls body with the arguments (last first in the parameters, from first) as variables; a
// by-reference argument gets back what a ByRef parameter set. The script's errors become
// DISP_E_EXCEPTION.
template <typename Body>
HRESULT Guarded(DISPPARAMS* params, UINT first, VARIANT* result, EXCEPINFO* info, Body body) {
  const UINT count = params ? params->cArgs : 0;
  try {
    std::deque<Variable> values;
    std::vector<Variable*> bound;
    for (UINT i = count; i-- > first;) {
      Variable& value = values.emplace_back();
      if (FAILED(VariantCopyInd(&value.value, &params->rgvarg[i]))) return DISP_E_TYPEMISMATCH;
      bound.push_back(&value);
    }
    COleVariant got = body(bound);
    for (UINT i = first; i < count; ++i) WriteBack(params->rgvarg[i], bound[count - 1 - i]->value);
    if (result) *result = got.Detach();
    return S_OK;
  } catch (const RuntimeError& error) {
    FillException(info, ResultOf(error.number), error.description, error.source);
  } catch (const Interrupted&) {
    FillException(info, E_ABORT, u"The script was interrupted", kRuntimeErrorSource);
  } catch (const std::bad_alloc&) {
    FillException(info, ResultOf(kOutOfMemory), ErrorText(kOutOfMemory), kRuntimeErrorSource);
  }
  return DISP_E_EXCEPTION;
}

}  // namespace

ClassInfo::ClassInfo(std::shared_ptr<const ClassDecl> decl) : m_decl(std::move(decl)) {
  for (size_t i = 0; i < m_decl->fields.size(); ++i) {
    ClassMember& member = MemberFor(m_decl->fields[i].variable.name);
    member.field = static_cast<int>(i);
    member.isPublic = m_decl->fields[i].isPublic;
  }
  for (const std::unique_ptr<Procedure>& procedure : m_decl->members) {
    ClassMember& member = MemberFor(procedure->name);
    member.isPublic = procedure->isPublic;
    switch (procedure->what) {
      case ProcedureKind::PropertyGet:
        member.get = procedure.get();
        break;
      case ProcedureKind::PropertyLet:
        member.let = procedure.get();
        break;
      case ProcedureKind::PropertySet:
        member.set = procedure.get();
        break;
      default:
        member.method = procedure.get();
        break;
    }
    if (procedure->isDefault) m_default = static_cast<int>(m_byKey[procedure->key]);
    if (procedure->parameters.empty() && procedure->what == ProcedureKind::Sub) {
      if (procedure->key == u"class_initialize") m_initialize = procedure.get();
      if (procedure->key == u"class_terminate") m_terminate = procedure.get();
    }
  }
}

ClassMember& ClassInfo::MemberFor(const std::u16string& name) {
  auto [found, added] = m_byKey.emplace(FoldName(name), m_members.size());
  if (added) m_members.push_back(ClassMember{name});
  return m_members[found->second];
}

const ClassMember* ClassInfo::Find(const std::u16string& key) const {
  auto found = m_byKey.find(key);
  return found == m_byKey.end() ? nullptr : &m_members[found->second];
}

const ClassMember* ClassInfo::FindById(DISPID id) const {
  if (id == DISPID_VALUE) return m_default < 0 ? nullptr : &m_members[m_default];
  return id >= 1 && static_cast<size_t>(id) <= m_members.size() ? &m_members[id - 1] : nullptr;
}

DISPID ClassInfo::IdOf(const ClassMember& member) const { return static_cast<DISPID>(&member - m_members.data()) + 1; }

ScriptObject::ScriptObject(Interpreter* interpreter) : m_interpreter(interpreter) {
  ++vyn::ModuleLockCount();
  m_interpreter->Track(this, true);
}

ScriptObject::~ScriptObject() {
  if (m_interpreter) m_interpreter->Track(this, false);
  --vyn::ModuleLockCount();
}

ULONG ScriptObject::Release() {
  ULONG left = --m_refs;
  if (left == 0) delete this;
  return left;
}

STDMETHODIMP ScriptObject::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (riid != IID_IUnknown && riid != IID_IDispatch) return E_NOINTERFACE;
  *ppv = static_cast<IDispatch*>(this);
  AddRef();
  return S_OK;
}

STDMETHODIMP ScriptObject::GetTypeInfoCount(UINT* pctinfo) {
  if (!pctinfo) return E_INVALIDARG;
  *pctinfo = 0;
  return S_OK;
}

STDMETHODIMP ScriptObject::GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) {
  if (ppTInfo) *ppTInfo = nullptr;
  return DISP_E_BADINDEX;
}

ClassInstance::ClassInstance(Interpreter* interpreter, std::shared_ptr<const ClassInfo> info)
    : ScriptObject(interpreter), m_info(std::move(info)), m_fields(m_info->Decl().fields.size()) {}

ClassInstance::~ClassInstance() = default;

Variable& ClassInstance::Field(size_t index) { return m_fields[index]; }

void ClassInstance::DropValues() {
  for (Variable& field : m_fields) field.value.Clear();
}

// An object freed while another is being freed (a list of objects that hold the next) waits
// for the outer Release, which frees them one after the other, not by recursion.
ULONG ClassInstance::Release() {
  ULONG left = --m_refs;
  if (left != 0) return left;
  thread_local std::vector<ClassInstance*>* freeing = nullptr;
  if (freeing) {
    freeing->push_back(this);
    return 0;
  }
  std::vector<ClassInstance*> objects{this};
  freeing = &objects;
  while (!objects.empty()) {
    ClassInstance* object = objects.back();
    objects.pop_back();
    object->End();
  }
  freeing = nullptr;
  return 0;
}

// Class_Terminate runs with a reference of its own, so that Me inside it does not end the
// object again; an object that Class_Terminate stored somewhere stays.
void ClassInstance::End() {
  if (m_interpreter && m_info->Terminate()) {
    m_refs = 1;
    m_interpreter->Terminate(*this);
    if (--m_refs != 0) return;
  }
  delete this;
}

STDMETHODIMP ClassInstance::GetIDsOfNames(REFIID, LPOLESTR* rgszNames, UINT cNames, LCID, DISPID* rgDispId) {
  if (!rgszNames || !rgDispId || cNames == 0) return E_INVALIDARG;
  for (UINT i = 0; i < cNames; ++i) rgDispId[i] = DISPID_UNKNOWN;
  const ClassMember* member = m_info->Find(FoldName(rgszNames[0]));
  if (!member || !member->isPublic) return DISP_E_UNKNOWNNAME;
  rgDispId[0] = m_info->IdOf(*member);
  return cNames == 1 ? S_OK : DISP_E_UNKNOWNNAME;
}

STDMETHODIMP ClassInstance::Invoke(DISPID dispIdMember, REFIID, LCID, WORD wFlags, DISPPARAMS* pDispParams,
                                   VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT*) {
  if (!m_interpreter) return E_UNEXPECTED;
  const ClassMember* member = m_info->FindById(dispIdMember);
  if (!member || !member->isPublic) return DISP_E_MEMBERNOTFOUND;
  const bool put = (wFlags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
  if (put && (!pDispParams || pDispParams->cArgs == 0)) return DISP_E_BADPARAMCOUNT;
  return Guarded(pDispParams, put ? 1 : 0, pVarResult, pExcepInfo, [&](const std::vector<Variable*>& bound) {
    // The object stays while its member runs, whatever the member does with its references.
    COleVariant self;
    self.vt = VT_DISPATCH;
    self.pdispVal = this;
    AddRef();
    return m_interpreter->InvokeMember(*this, *member, wFlags, bound, put ? &pDispParams->rgvarg[0] : nullptr);
  });
}

ProcedureRef::ProcedureRef(Interpreter* interpreter, const Procedure& procedure)
    : ScriptObject(interpreter), m_procedure(procedure) {}

STDMETHODIMP ProcedureRef::GetIDsOfNames(REFIID, LPOLESTR*, UINT cNames, LCID, DISPID* rgDispId) {
  if (!rgDispId) return E_INVALIDARG;
  for (UINT i = 0; i < cNames; ++i) rgDispId[i] = DISPID_UNKNOWN;
  return DISP_E_UNKNOWNNAME;
}

STDMETHODIMP ProcedureRef::Invoke(DISPID dispIdMember, REFIID, LCID, WORD, DISPPARAMS* pDispParams, VARIANT* pVarResult,
                                  EXCEPINFO* pExcepInfo, UINT*) {
  if (!m_interpreter) return E_UNEXPECTED;
  if (dispIdMember != DISPID_VALUE) return DISP_E_MEMBERNOTFOUND;
  return Guarded(pDispParams, 0, pVarResult, pExcepInfo,
                 [&](const std::vector<Variable*>& bound) { return m_interpreter->Call(m_procedure, bound); });
}

ClassInstance* InstanceOf(const VARIANT& value) {
  const VARIANT& held = V_VT(&value) == (VT_BYREF | VT_VARIANT) ? *value.pvarVal : value;
  if (V_VT(&held) != VT_DISPATCH || !held.pdispVal) return nullptr;
  return dynamic_cast<ClassInstance*>(held.pdispVal);
}

bool ScriptClassName(IDispatch* object, std::u16string& name) {
  auto* instance = dynamic_cast<ClassInstance*>(object);
  if (!instance) return false;
  name = instance->Info().Decl().name;
  return true;
}

}  // namespace vbscript
