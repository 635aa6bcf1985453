/*
 * Finds the services that belong to a project and uses them to turn colour words into RGB values
 * and display texts. An exchangeable resolver function maps a project to its services, and a
 * shared default object steps in when there is no project, no resolver or no answer. The resolver
 * is a plain global without a lock.
 */
#include "vynor/Prop/PropServices.h"

#include "vynor/Projekt/ProjektListe.h"

namespace {

// The language texts of a palette colour without a name and of a project without palettes.
constexpr UINT IDS_COLOR_NO_NAME = 8074;
constexpr UINT IDS_COLOR_NO_PALETTE = 8075;

// With this bit set the low 24 bits are a palette index: 0x80000003 means entry 3. Without it the
// word is an RGB colour.
constexpr DWORD kPaletteBit = 0x80000000;

PropServicesResolver g_resolver = nullptr;

IPropProjectServices& NoServices() {
  static IPropProjectServices services;
  return services;
}

}  // namespace

IPropProjectServices* GetPropServices(CProjekt* pProjekt) {
  if (pProjekt != nullptr && g_resolver != nullptr) {
    if (IPropProjectServices* pServices = g_resolver(pProjekt)) return pServices;
  }
  // Never null, so callers use the result without a check.
  return &NoServices();
}

// Returns the previous resolver so that a caller can put it back later.
PropServicesResolver SetPropServicesResolver(PropServicesResolver resolver) {
  PropServicesResolver old = g_resolver;
  g_resolver = resolver;
  return old;
}

COLORREF GetRGBValue(CProjekt* pProjekt, DWORD dwColor) {
  if ((dwColor & kPaletteBit) == 0) return dwColor;
  // Without an active palette the word stays as it is.
  COLORREF color = 0;
  return GetPropServices(pProjekt)->GetPaletteColor(pProjekt, dwColor & 0xFFFFFF, color) ? color : dwColor;
}

void GetColorText(CString& strText, CProjekt* pProjekt, DWORD dwColor) {
  if ((dwColor & kPaletteBit) == 0) {
    // COLORREF keeps red in the low byte, so the swap turns 0x000000FF into "#FF0000".
    strText.Format(u"#%.6X", PropSwapRedBlue(dwColor));
    return;
  }
  const DWORD dwIndex = dwColor & 0xFFFFFF;
  CProjekt* pGlobal = CProjektListe::Get().GetGlobalProjekt();
  bool bPalettes = false;
  // The project's own palettes go before those of the global project. An empty name counts as none
  // and lets the search go on.
  for (CProjekt* pSource : {pProjekt, pGlobal}) {
    IPropProjectServices* pServices = GetPropServices(pSource);
    if (pSource == nullptr || !pServices->HasPalettes(pSource)) continue;
    bPalettes = true;
    CString strName;
    if (pServices->GetPaletteColorName(pSource, dwIndex, strName) && !strName.IsEmpty()) {
      strText = strName;
      return;
    }
  }
  strText.LoadString(bPalettes ? IDS_COLOR_NO_NAME : IDS_COLOR_NO_PALETTE);
}
