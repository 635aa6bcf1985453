// The fixture of the recipe-group tests: the running projects with variables of the recipe
// tests, the group folders below their RGM folder, and the container's bytes.
#pragma once

#include <string>
#include <utility>

#include "../../Rezeptur/tests/RezepturTesting.h"
#include "ArchiveBytes.h"
#include "vynor/RGM/ObKanal.h"
#include "vynor/RGM/ObRezept.h"
#include "vynor/RGM/ObRezepturen.h"
#include "vynor/RGM/ObWert.h"

namespace rgm_test {

using archive_bytes::Lay;

// The 8-byte fields of the container.
inline Lay& Q(Lay& lay, ULONGLONG v) { return lay.raw(&v, sizeof v); }

inline Bytes Container(const Bytes& data, const Bytes& header) {
  Lay lay;
  Q(lay, 8 + data.size()).bytes(data);
  Q(lay, 8 + header.size()).bytes(header);
  return lay;
}

// A link to a variable of the own project: its tag, no GUID, the id.
inline Lay& Link(Lay& lay, WORD wVersion, DWORD dwId) { return lay.w(wVersion).w(3).b(0).dw(dwId); }

// A variable manager whose driver reads give the value the test put into the variable.
class StoredValueVerw : public CVarVerw {
 public:
  explicit StoredValueVerw(CProjekt* pProjekt) : CVarVerw(pProjekt) {
    const std::pair<BYTE, const char16_t*> types[] = {
        {QV_TYPE_DINT, u"DINT"}, {QV_TYPE_BOOL, u"BOOL"}, {QV_TYPE_STRING, u"STRING"}, {QV_TYPE_REAL, u"REAL"}};
    for (const auto& [byType, pszName] : types) AddType(new CSimpleType(pProjekt, byType, pszName, byType, TRUE));
  }
  BOOL ReadVariableValue(W& value, CVariableBase* pVariable) override {
    auto* pVariableRT = dynamic_cast<CVariableRT*>(pVariable);
    if (pVariableRT == nullptr || !readable) return FALSE;
    value = pVariableRT->GetStoredValue();
    return TRUE;
  }
  bool readable = true;
};

class RgmTest : public rezeptur_test::RezepturTest {
 protected:
  // Below the device root: the RGM folder of the project "Plant".
  std::string RgmFolder() const { return "Plant/RT/FILES/vynor/system/rgm_fb"; }
  Bytes FileBytes(const std::string& relative) const {
    const std::string text = root.read(RgmFolder() + "/" + relative);
    return Bytes(text.begin(), text.end());
  }
  void PutFile(const std::string& relative, const Bytes& bytes) const {
    root.write(RgmFolder() + "/" + relative, std::string(bytes.begin(), bytes.end()));
  }
  bool Exists(const std::string& relative) const { return root.exists(RgmFolder() + "/" + relative); }

  // A channel of the variable (with its element) for the group.
  static CObKanal* Kanal(CProjekt& projekt, const CVariableRT& variable, LONG nOffset = -1) {
    return new CObKanal(&projekt, CProjektVariable(&projekt, &variable), nOffset);
  }
};

}  // namespace rgm_test
