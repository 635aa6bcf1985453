// The simulation plug-in's module object: it makes the one CSSimulObj.
#include "DrvKit32/DrvKitApp.h"
#include "SSimulObj.h"

namespace {

class CEmuDrvApp : public CDrvKitApp {
 public:
  CTreiberObj* CreateDriverObject() override { return new CSSimulObj; }
  CLSID GetDriverClsid() const override { return CLSID_EmuDriverServer; }
};

CEmuDrvApp theApp;

}  // namespace
