// The bus-coupler plug-in's module object: it makes the one CBeckhoffBcObj.
#include "BeckhoffBcObj.h"
#include "DrvKit32/DrvKitApp.h"

namespace {

class CCouplerDrvApp : public CDrvKitApp {
 public:
  CTreiberObj* CreateDriverObject() override { return new CBeckhoffBcObj; }
  CLSID GetDriverClsid() const override { return CLSID_CouplerDriverServer; }
};

CCouplerDrvApp theApp;

}  // namespace
