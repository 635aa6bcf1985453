// The next-generation TwinCAT plug-in's module object: it makes the one CNGBeckhoffObj.
#include "DrvKit32/DrvKitApp.h"
#include "NGBeckhoffObj.h"

namespace {

class CAdsdrv2App : public CDrvKitApp {
 public:
  CTreiberObj* CreateDriverObject() override { return new CNGBeckhoffObj; }
  CLSID GetDriverClsid() const override { return CLSID_Ads2DriverServer; }
};

CAdsdrv2App theApp;

}  // namespace
