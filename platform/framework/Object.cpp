// CObject, class records and the process-wide registry of class records.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/afx_archive.h"
#include "platform/afx_classlist.h"
#include "platform/afx_exception.h"
#include "platform/afx_object.h"

namespace {

// Registered class records by name, those of one name in registration order (a look-up finds
// the first). Plug-ins register while they are loaded and other threads may look classes up
// meanwhile, hence the lock.
struct ClassRegistry {
  std::mutex lock;
  std::unordered_map<std::string_view, std::vector<CRuntimeClass*>> byName;
};

ClassRegistry& Registry() {
  static ClassRegistry* registry = new ClassRegistry;  // outlives every static class record
  return *registry;
}

}  // namespace

// The schema 0xFFFF marks a class that cannot be serialized, which IsSerializable tests. The null
// base ends the walk in IsDerivedFrom.
CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), 0xFFFF, nullptr, nullptr};
static const AFX_CLASSINIT vyn_classinit_CObject(&CObject::classCObject);

CRuntimeClass* CObject::GetThisClass() { return &classCObject; }
CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }

BOOL CObject::IsSerializable() const { return GetRuntimeClass()->m_wSchema != 0xFFFF; }

// Asks the record of the object's actual class, so the answer does not depend on the type of the
// pointer used.
BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const { return GetRuntimeClass()->IsDerivedFrom(pClass); }

void CObject::Serialize(CArchive&) {}

void CObject::Dump(CDumpContext&) const {}

// A class recorded without a creation function, as CObject itself is, gives null.
CObject* CRuntimeClass::CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const {
  // The walk starts with the class itself, so a class counts as derived from itself. A null
  // argument matches nothing and gives FALSE.
  for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
    if (c == pBaseClass) return TRUE;
  return FALSE;
}

CRuntimeClass* CRuntimeClass::FromName(LPCSTR lpszClassName) {
  if (!lpszClassName) return nullptr;
  ClassRegistry& registry = Registry();
  std::lock_guard<std::mutex> guard(registry.lock);
  const auto it = registry.byName.find(lpszClassName);
  // front needs a list that is not empty; the destructor of AFX_CLASSINIT keeps it so by removing
  // a name together with its last record.
  return it == registry.byName.end() ? nullptr : it->second.front();
}

// Class names are C++ identifiers, so a wide name with anything beyond ASCII names no class.
CRuntimeClass* CRuntimeClass::FromName(LPCTSTR lpszClassName) {
  if (!lpszClassName) return nullptr;
  std::string name;
  for (const char16_t* p = lpszClassName; *p; ++p) {
    if (*p > 0x7F) return nullptr;
    name.push_back(static_cast<char>(*p));
  }
  return FromName(name.c_str());
}

void CRuntimeClass::Store(CArchive& ar) const {
  const std::size_t length = std::strlen(m_lpszClassName);
  // The length is stored in a WORD, so a longer name could not be read back.
  if (length > 0xFFFF) AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
  // Load reads the same layout: schema, length, then the name without a terminator. For CObList
  // that is two words and seven characters, 11 bytes in all.
  ar << static_cast<WORD>(m_wSchema) << static_cast<WORD>(length);
  ar.Write(m_lpszClassName, static_cast<UINT>(length));
}

CRuntimeClass* CRuntimeClass::Load(CArchive& ar, UINT* pwSchemaNum) {
  WORD schema = 0;
  WORD length = 0;
  ar >> schema >> length;
  // Handed out before the name is looked up, so the caller learns the schema even when the class
  // turns out to be unknown.
  if (pwSchemaNum) *pwSchemaNum = schema;
  std::string name(length, '\0');
  // A short read means that the archive ended inside the name.
  if (ar.Read(name.data(), length) != length) AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
  // The look-up stops at the first zero character, so a stored name of "CObList", a zero and more
  // text would otherwise pass for CObList.
  if (name.find('\0') != std::string::npos) return nullptr;
  return FromName(name.c_str());
}

AFX_CLASSINIT::AFX_CLASSINIT(CRuntimeClass* pNewClass) : m_pClass(pNewClass) {
  ClassRegistry& registry = Registry();
  std::lock_guard<std::mutex> guard(registry.lock);
  // Records of the same name are appended, so the one registered first stays the one that FromName
  // finds.
  registry.byName[pNewClass->m_lpszClassName].push_back(pNewClass);
}

AFX_CLASSINIT::~AFX_CLASSINIT() {
  ClassRegistry& registry = Registry();
  std::lock_guard<std::mutex> guard(registry.lock);
  const auto named = registry.byName.find(m_pClass->m_lpszClassName);
  if (named == registry.byName.end()) return;
  std::vector<CRuntimeClass*>& classes = named->second;
  // The record is searched by address, so another class of the same name stays registered.
  const auto it = std::find(classes.begin(), classes.end(), m_pClass);
  if (it != classes.end()) classes.erase(it);
  if (classes.empty()) registry.byName.erase(named);
}

void AfxDoForAllClasses(void (*pfn)(const CRuntimeClass* pClass, void* pContext), void* pContext) {
  // The records are copied under the lock and the function is called after its release. The mutex
  // is not recursive, so a callback that looks up or registers a class would otherwise block
  // itself. The order of different names is not defined.
  std::vector<const CRuntimeClass*> classes;
  {
    ClassRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.lock);
    for (const auto& [name, records] : registry.byName) classes.insert(classes.end(), records.begin(), records.end());
  }
  for (const CRuntimeClass* pClass : classes) pfn(pClass, pContext);
}

CObject* AfxDynamicDownCast(CRuntimeClass* pClass, CObject* pObject) {
  // Returns the same pointer or null; a null object is accepted and gives null.
  return pObject && pObject->IsKindOf(pClass) ? pObject : nullptr;
}

namespace vyn {

CObject* ReadObjectOfClass(CArchive& ar, const CRuntimeClass* pClass) { return ar.ReadObject(pClass); }

void AssertFailed(const char* file, int line, const char* expression) {
  std::fprintf(stderr, "%s:%d: assertion failed: %s\n", file, line, expression);
  // Ends the process, so a failed assertion does not return to its caller.
  std::abort();
}

}  // namespace vyn
