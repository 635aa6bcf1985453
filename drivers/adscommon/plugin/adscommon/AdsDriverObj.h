// What the ADS drivers' driver objects share: the running driver object, the primitive objects
// of their catalogue and the registration of their four callbacks. Header only, for the drivers
// (they link the driver kit; the adscommon library itself does not).
#pragma once

#include <cstddef>

#include "DrvKit32/DrvKitApp.h"
#include "DrvKit32/TreiberObj.h"
#include "qvtools/DrvPrimObj.h"

namespace AdsDriverObj {

// The plug-in's driver object, or null when there is none or it is not a TDriver.
template <class TDriver>
TDriver* Current() {
  CDrvKitApp* pApp = GetDrvKitApp();
  return pApp ? dynamic_cast<TDriver*>(pApp->GetDriverObject()) : nullptr;
}

// One primitive object of the object type per data type of the catalogue; data type 8 is the
// object type's default.
template <std::size_t N>
void AddPrimObjs(CTreiberObj& driver, WORD wObjType, const BYTE (&dataTypes)[N]) {
  for (BYTE byType : dataTypes)
    driver.AddPrimObj(new CDrvPrimObj(wObjType, byType, 1, 65535, 5, 2, true, false, true, byType == 8, 1, u"", u""),
                      TRUE);
}

// TDriver's static resolve, extract, block read and write callbacks for the object type.
template <class TDriver>
void RegisterCallbacks(TDriver& driver, WORD wObjType) {
  driver.SetResolveCallback(wObjType, &TDriver::ReadSetupCallback);
  driver.SetExtractCallback(wObjType, &TDriver::DeliverCallback);
  driver.SetBlockReadCallback(wObjType, &TDriver::BlockReadCallback);
  driver.SetWriteCallback(wObjType, &TDriver::WriteCallback);
}

}  // namespace AdsDriverObj
