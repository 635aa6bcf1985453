// The system values a test's project publishes, kept by a stand-in for its system driver.
#pragma once

#include <map>
#include <string>

#include "platform/text.h"
#include "qvtools/QV_Variant.h"
#include "vynor/Projekt/ProjektModules.h"
#include "vynor/Projekt/ProjektRT.h"

namespace rgm_test {

// The project's system driver keeps the system values the screen sets.
class PublishedValues {
 public:
  explicit PublishedValues(CProjektRT& projekt) : m_projekt(projekt), m_saved(GetProjektModules()) {
    CSysMathEntry& entry = GetProjektModules().sysMath;
    entry = CSysMathEntry{};
    entry.pfnCreate = [](CProjektRT&) { return reinterpret_cast<CSysMathGlobal*>(&Values()); };
    // Set locally and through the network alike.
    entry.pfnSystemWertSetzenVariant = [](CSysMathGlobal&, WORD wNumber, const VARIANT& value) -> BOOL {
      QV_CVariant copy(value);
      Values()[wNumber] = copy.vt == VT_EMPTY ? "<empty>" : (copy.ChangeType(VT_BSTR), vyn::Utf16ToUtf8(copy.bstrVal));
      return TRUE;
    };
    entry.pfnSystemWertSetzenVariantNetz = entry.pfnSystemWertSetzenVariant;
    Values().clear();
    m_projekt.CreateSysMath(FALSE);
  }
  ~PublishedValues() {
    m_projekt.DeleteSysMath(FALSE);
    GetProjektModules() = m_saved;
  }
  PublishedValues(const PublishedValues&) = delete;
  PublishedValues& operator=(const PublishedValues&) = delete;
  static std::map<WORD, std::string>& Values() {
    static std::map<WORD, std::string> values;
    return values;
  }

 private:
  CProjektRT& m_projekt;
  CProjektModules m_saved;
};

}  // namespace rgm_test
