#include "vynor/Energy/Befehlsgabe.h"

#include "platform/afx_resource.h"
#include "platform/ui.h"
#include "qvtools/QV_Profile.h"
#include "vynor/Dynele32/EleTypeTable.h"
#include "vynor/Energy/BefQuelmView.h"
#include "vynor/Energy/BefSkript.h"
#include "vynor/Energy/EleBefehl.h"
#include "vynor/Energy/TopEleLeitung.h"
#include "vynor/Energy/Torvbutton.h"
#include "vynor/Energy/VaterMDIView.h"
#include "vynor/Energy/ZustandView.h"
#include "vynor/MainFrame/BildTypMap.h"
#include "vynor/Projekt/ProjektListe.h"

namespace {

constexpr const char16_t* kSection = u"Befehlsgabe";
constexpr const char16_t* kIniFile = u"vynor6.ini";
// The command element's cursor; its module holds the runtime library's resources.
constexpr const char16_t* kCursor = u"CR_RBEFMDI";

// The element type with its display name from the language library and, in the run time, its
// class and its cursor (none for elements that cannot be operated).
void RegisterElementType(CEleTypeTable& table, DWORD dwType, const CRuntimeClass* pClass, LPCWSTR pszCursor) {
  const HMODULE hModule = AfxFindResourceHandle(kCursor, RT_GROUP_CURSOR);
  auto* pInfo = new CEleTypInfo;
  pInfo->m_hModule = hModule;
  if (CProjektListe::Get().GetApplicationKind() != APPLICATION_KIND_CONFIGURATION) {
    pInfo->m_pClass = pClass;
    if (hModule != nullptr && pszCursor != nullptr) pInfo->m_hCursor = LoadCursor(hModule, pszCursor);
  }
  table.SetType(dwType, pInfo);
}

// A screen type with its view creation and filter class; its display name is the registry's
// language text of the type.
void RegisterScreenType(CBildTypMap& map, WORD wType, BildTypCreateFunc pfnCreate, CRuntimeClass* pFilterClass) {
  auto* pInfo = new CBildTypInfo;
  pInfo->m_pfnCreate = pfnCreate;
  pInfo->m_pFilterClass = pFilterClass;
  map.Register(wType, pInfo);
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
  CBildTypMap* pScreenTypes = GetAppBildTypMap();
  if (pScreenTypes == nullptr) return 0;
  RegisterScreenType(*pScreenTypes, BILD_TYPE_BEFEHL, &CreateSollMDIView, RUNTIME_CLASS(CSollMDIFilter));
  RegisterScreenType(*pScreenTypes, BILD_TYPE_STATUS, &CreateStatMDIView, RUNTIME_CLASS(CStatMDIFilter));
  DefineOskoBefehl();
  RegisterScreenType(*pScreenTypes, BILD_TYPE_BEFQUELM, &CreateBefQuelmView, RUNTIME_CLASS(CDQuelmParameter));
  CEleTypeTable& table = GetEleTypeTable();
  RegisterElementType(table, ELE_TYPE_BEFEHL, RUNTIME_CLASS(CEle_Befehl), kCursor);
  RegisterScreenType(*pScreenTypes, BILD_TYPE_ZUSTAND, &ZustandViewCreate, RUNTIME_CLASS(CZustPara));
  RegisterElementType(table, ELE_TYPE_TOP_LEITUNG, RUNTIME_CLASS(CTopEleLeitung), nullptr);
  RegisterElementType(table, ELE_TYPE_TOP_STRANG, RUNTIME_CLASS(CTopEleStrang), nullptr);
  ReadSettings();
  return 0;
}
