// What the records of the trend classes share: the project and version of the archive's
// context, the schema a record was stored under, objects read into owners, and the schema
// numbers a diagram gives its parts' classes while it stores them.
#pragma once

#include <memory>

#include "platform/framework.h"
#include "qvtools/QV_Serialize.h"

class CProjekt;

namespace ew_trend {

// From this schema (and project version) on, records end with their version tag.
inline constexpr UINT kNewLayout = 6500;

// The context's project version; 0 (the current one) without a context.
inline WORD ContextVersion(const CArchive& ar) { return QV_CSerialize::ProjektVersion(ar); }
inline CProjekt* ContextProjekt(const CArchive& ar) {
  const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar);
  return pContext != nullptr ? pContext->GetProjekt() : nullptr;
}
// The schema the object being read was stored under; a record read directly, without a
// class tag, counts as the newest layout.
inline UINT RecordSchema(CArchive& ar) {
  const UINT nSchema = ar.GetObjectSchema();
  return nSchema == static_cast<UINT>(-1) ? kNewLayout : nSchema;
}

// A time held as a double, in whole unsigned seconds: cut toward zero, below 0 becomes 0,
// beyond the 32-bit range its end, and NaN 0.
inline DWORD ToSeconds(double dTime) {
  if (!(dTime > 0.0)) return 0;
  if (dTime >= 4294967295.0) return 0xFFFFFFFFu;
  return static_cast<DWORD>(dTime);
}

// An object of the class (or none), held until its owner takes it.
template <class T>
std::unique_ptr<T> ReadOwned(CArchive& ar) {
  return std::unique_ptr<T>(static_cast<T*>(ar.ReadOwnedObject(T::GetThisClass())));
}

// While it lives, the curve and axis classes are written under the schemas of the layout:
// 6500 each in the new one, their registered numbers otherwise; they stay versionable.
class CTrendSchemas {
 public:
  explicit CTrendSchemas(bool bNewLayout);
  CTrendSchemas(const CTrendSchemas&) = delete;
  CTrendSchemas& operator=(const CTrendSchemas&) = delete;
  ~CTrendSchemas();

 private:
  static constexpr int kClasses = 5;
  UINT m_wSaved[kClasses];
};

}  // namespace ew_trend
