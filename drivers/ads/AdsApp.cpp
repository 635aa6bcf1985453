// The TwinCAT plug-in's module object: it makes the one CBeckhoffObj.
#include "BeckhoffObj.h"
#include "DrvKit32/DrvKitApp.h"

namespace {

class CAdsDrvApp : public CDrvKitApp {
 public:
  CTreiberObj* CreateDriverObject() override { return new CBeckhoffObj; }
  CLSID GetDriverClsid() const override { return CLSID_AdsDriverServer; }
};

CAdsDrvApp theApp;

}  // namespace
