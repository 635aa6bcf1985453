/*
 * Keeps a module's property list: its project, its module name, an array of numbers and two maps.
 * Serialize stores the version, the name and the numbers, while the maps travel only through
 * Assign. On loading, the archive's QV_CSerialize context supplies the project, and names from
 * older files are replaced on the way in.
 */
#include "vynor/RiDira32/VbaPropertieList.h"

#include "qvtools/QV_Serialize.h"

IMPLEMENT_SERIAL(CVB_CDPropertieList, CObject, 0)

namespace {

constexpr DWORD kRecordVersion = 1;

// The module names of older files and the names that replace them.
CString CurrentModuleName(const CString& strName) {
  if (strName == u"ModulElement") return u"ModuleElement";
  if (strName == u"Scheduler") return u"ModuleScheduler";
  return strName;
}

template <class KEY, class VALUE, class ARG_VALUE>
void CopyMap(CMap<KEY, KEY, VALUE, ARG_VALUE>& target, const CMap<KEY, KEY, VALUE, ARG_VALUE>& source) {
  target.RemoveAll();
  for (auto* pPair = source.PGetFirstAssoc(); pPair != nullptr; pPair = source.PGetNextAssoc(pPair))
    target.SetAt(pPair->key, pPair->value);
}

}  // namespace

CVB_CDPropertieList::CVB_CDPropertieList(CProjekt* pProjekt, LPCWSTR pszModuleName) {
  // The table size can be set only while the map is empty; FALSE puts off its allocation until the
  // first entry.
  m_numberTable.InitHashTable(17, FALSE);
  SetProjectAndName(pProjekt, pszModuleName);
}

// Null leaves the respective value as it is, so either one can be set alone.
void CVB_CDPropertieList::SetProjectAndName(CProjekt* pProjekt, LPCWSTR pszModuleName) {
  if (pProjekt != nullptr) m_projekt.SetProjekt(pProjekt);
  if (pszModuleName != nullptr) m_strModuleName = pszModuleName;
}

void CVB_CDPropertieList::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << kRecordVersion << m_strModuleName;
  } else {
    DWORD dwVersion = 0;
    CString strName;
    // The order must match the storing branch. The version is read to keep the archive in step and
    // selects nothing.
    ar >> dwVersion >> strName;
    if (const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar)) {
      SetProjectAndName(pContext->GetProjekt(), CurrentModuleName(strName));
    } else {
      m_strModuleName = strName;
    }
  }
  m_numbers.Serialize(ar);
}

CVB_CDPropertieList& CVB_CDPropertieList::Assign(const CVB_CDPropertieList& source) {
  // Without this test the RemoveAll calls below would empty the source itself.
  if (&source == this) return *this;
  m_projekt = source.m_projekt;
  m_numbers.RemoveAll();
  m_numbers.Append(source.m_numbers);
  m_strModuleName = source.m_strModuleName;
  CopyMap(m_names, source.m_names);
  CopyMap(m_numberTable, source.m_numberTable);
  return *this;
}
