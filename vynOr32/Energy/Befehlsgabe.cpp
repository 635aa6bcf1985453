#include "vynor/Energy/Befehlsgabe.h"

#include "platform/afx_resource.h"
#include "platform/ui.h"
#include "qvtools/QV_Profile.h"
#include "vynor/Dynele32/EleTypeTable.h"
#include "vynor/Energy/EleBefehl.h"
#include "vynor/Energy/Torvbutton.h"
#include "vynor/MainFrame/BildTypMap.h"
#include "vynor/Projekt/ProjektListe.h"

namespace {

constexpr const char16_t* kSection = u"Befehlsgabe";
constexpr const char16_t* kIniFile = u"vynor6.ini";
constexpr const char16_t* kCursor = u"CR_RBEFMDI";

// The element type with its display name from the language library and, in the run time, its
// class and its cursor from the runtime library's resources.
void RegisterElementType(CEleTypeTable& table, DWORD dwType, const CRuntimeClass* pClass) {
  const HMODULE hModule = AfxFindResourceHandle(kCursor, RT_GROUP_CURSOR);
  auto* pInfo = new CEleTypInfo;
  pInfo->m_hModule = hModule;
  if (CProjektListe::Get().GetApplicationKind() != APPLICATION_KIND_CONFIGURATION) {
    pInfo->m_pClass = pClass;
    if (hModule != nullptr) pInfo->m_hCursor = LoadCursor(hModule, kCursor);
  }
  table.SetType(dwType, pInfo);
}

void ReadSettings() {
  CBefehlsgabeSettings& settings = GetBefehlsgabeSettings();
  settings.nFrameNormal = QV_GetPrivateProfileInt(kSection, u"Frame_Normal", settings.nFrameNormal, kIniFile);
  settings.nFrameFocus = QV_GetPrivateProfileInt(kSection, u"Frame_Focus", settings.nFrameFocus, kIniFile);
  settings.nAutoSelectOff = QV_GetPrivateProfileInt(kSection, u"Auto_Select_Off", settings.nAutoSelectOff, kIniFile);
}

}  // namespace

CBefehlsgabeSettings& GetBefehlsgabeSettings() {
  static CBefehlsgabeSettings settings;
  return settings;
}

int BefehlsgabeInit() {
  RegisterTorvbutton(AfxGetInstanceHandle());
  if (GetAppBildTypMap() == nullptr) return 0;
  RegisterElementType(GetEleTypeTable(), ELE_TYPE_BEFEHL, RUNTIME_CLASS(CEle_Befehl));
  ReadSettings();
  return 0;
}
