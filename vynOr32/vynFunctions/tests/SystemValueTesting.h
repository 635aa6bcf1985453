// While it lives, the project has a system driver that records the system variables it is
// given, as "number=value" (booleans as 1 and 0); the process's module registry is given back
// at the end.
#pragma once

#include <string>
#include <vector>

#include "platform/variant.h"
#include "qvtools/DrvCmdInit.h"
#include "qvtools/QV_Variant.h"
#include "qvtools/WP_WS.h"
#include "vynor/Projekt/ProjektModules.h"
#include "vynor/Projekt/ProjektRT.h"

namespace fkt_test {

class SystemValueRecorder {
 public:
  explicit SystemValueRecorder(CProjektRT& projekt) : m_projekt(projekt), m_saved(GetProjektModules()) {
    CSysMathEntry& entry = GetProjektModules().sysMath;
    entry = CSysMathEntry{};
    entry.pfnCreate = [](CProjektRT&) { return reinterpret_cast<CSysMathGlobal*>(&Dummy()); };
    entry.pfnSystemWertSetzenVariant = [](CSysMathGlobal&, WORD wNumber, const VARIANT& value) -> BOOL {
      const std::string text = value.vt == VT_BOOL ? (value.boolVal != VARIANT_FALSE ? "1" : "0")
                                                    : CStringA(c_funktionVariantToCString(&value)).GetString();
      Values().push_back(std::to_string(wNumber) + "=" + text);
      return TRUE;
    };
    entry.pfnSystemWertSetzen = [](CSysMathGlobal&, WORD wNumber, DWORD dwValue, BOOL) -> BOOL {
      Values().push_back(std::to_string(wNumber) + "=" + std::to_string(dwValue));
      return TRUE;
    };
    entry.pfnPokeForSy = [](CSysMathGlobal&, CDrvCmdPokeValue& cmd) -> BOOL {
      for (INT_PTR i = 0; i < cmd.GetData().GetSize(); ++i) {
        const WP& value = *cmd.GetData().GetAt(i);
        Pokes().push_back(std::to_string(value.GetKanalNummer()) + "=" +
                          std::to_string(static_cast<int>(value.COleVariantToDouble())));
      }
      return TRUE;
    };
    m_projekt.CreateSysMath(FALSE);
    Values().clear();
    Pokes().clear();
  }
  ~SystemValueRecorder() {
    m_projekt.DeleteSysMath(FALSE);
    GetProjektModules() = m_saved;
  }
  SystemValueRecorder(const SystemValueRecorder&) = delete;
  SystemValueRecorder& operator=(const SystemValueRecorder&) = delete;

  // The values given since the last call.
  std::vector<std::string> Take() {
    std::vector<std::string> values;
    values.swap(Values());
    return values;
  }
  // The writes to the driver's variables since the last call.
  std::vector<std::string> TakePokes() {
    std::vector<std::string> pokes;
    pokes.swap(Pokes());
    return pokes;
  }

 private:
  static std::vector<std::string>& Values() {
    static std::vector<std::string> values;
    return values;
  }
  static std::vector<std::string>& Pokes() {
    static std::vector<std::string> pokes;
    return pokes;
  }
  static int& Dummy() {
    static int n = 0;
    return n;
  }
  CProjektRT& m_projekt;
  CProjektModules m_saved;
};

}  // namespace fkt_test
