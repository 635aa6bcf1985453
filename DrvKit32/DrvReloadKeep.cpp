/*
 * Holds a list of variables and a map from names to ids, which can be edited before the remaining
 * variables are taken out in their old order. Removing a variable only marks its place, so the
 * positions in the id index stay valid until TakeVariables closes the gaps. The reverse index from
 * id to names is built by the first Rename and kept in step by the name methods from then on.
 */
#include "DrvKit32/DrvReloadKeep.h"

#include <cstddef>
#include <utility>

CDrvReloadKeep::CDrvReloadKeep(std::vector<CDrvVariableRef> variables, std::map<CString, DWORD> names)
    : m_variables(std::move(variables)), m_removed(m_variables.size(), false), m_names(std::move(names)) {
  m_positions.reserve(m_variables.size());
  // emplace does not replace: of two variables with the same id, the first is the one found.
  for (size_t n = 0; n < m_variables.size(); ++n) m_positions.emplace(m_variables[n].GetPvID(), n);
}

CDrvVariableRef* CDrvReloadKeep::FindVariable(DWORD dwPvID) {
  const auto it = m_positions.find(dwPvID);
  return it != m_positions.end() ? &m_variables[it->second] : nullptr;
}

void CDrvReloadKeep::RemoveVariable(DWORD dwPvID) {
  const auto it = m_positions.find(dwPvID);
  if (it == m_positions.end()) return;
  m_removed[it->second] = true;
  m_positions.erase(it);
}

void CDrvReloadKeep::RemoveName(const CString& strName) {
  const auto it = m_names.find(strName);
  if (it == m_names.end()) return;
  Unindex(strName, it->second);
  m_names.erase(it);
}

void CDrvReloadKeep::SetName(const CString& strName, DWORD dwPvID) {
  auto [it, bNew] = m_names.try_emplace(strName, dwPvID);
  if (!bNew) {
    if (it->second == dwPvID) return;
    Unindex(strName, it->second);
    it->second = dwPvID;
  }
  if (m_bNamesIndexed) m_namesOf[dwPvID].insert(strName);
}

void CDrvReloadKeep::Rename(const CString& strName, DWORD dwPvID) {
  IndexNames();
  const auto held = m_namesOf.find(dwPvID);
  // The name is copied because RemoveName erases the very set element that the reference points
  // to.
  if (held != m_namesOf.end() && !held->second.empty() && *held->second.begin() != strName)
    RemoveName(CString(*held->second.begin()));
  SetName(strName, dwPvID);
}

std::vector<CDrvVariableRef> CDrvReloadKeep::TakeVariables() {
  size_t nKept = 0;
  for (size_t n = 0; n < m_variables.size(); ++n) {
    if (m_removed[n]) continue;
    // Kept entries move down over removed ones: with the middle of three removed, entry 2 goes to
    // place 1 and two remain.
    if (nKept != n) m_variables[nKept] = m_variables[n];
    ++nKept;
  }
  m_variables.erase(m_variables.begin() + static_cast<std::ptrdiff_t>(nKept), m_variables.end());
  m_removed.clear();
  m_positions.clear();
  return std::move(m_variables);
}

void CDrvReloadKeep::IndexNames() {
  if (m_bNamesIndexed) return;
  for (const auto& [name, dwPvID] : m_names) m_namesOf[dwPvID].insert(name);
  m_bNamesIndexed = true;
}

void CDrvReloadKeep::Unindex(const CString& strName, DWORD dwPvID) {
  if (!m_bNamesIndexed) return;
  if (const auto it = m_namesOf.find(dwPvID); it != m_namesOf.end()) it->second.erase(strName);
}
