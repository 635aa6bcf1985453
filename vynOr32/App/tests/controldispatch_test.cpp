// The coupling of a hosted control: "vynOrInit" with the project's object, "vynOrExit", and a
// control without them left uncoupled.
#include "vynor/App/VynorControlDispatch.h"

#include <gtest/gtest.h>

#include "platform/com_cmdtarget.h"

namespace {

// Plays the hosted control in tests of a wrapper that calls two methods by name through IDispatch.
// The control records the object it was given and counts its exits, so a test sees what reached it
// as well as what the wrapper returned. Each target is made with new and ended by ExternalRelease,
// after the wrapper's block has closed.
class CHostedControl : public CCmdTarget {
 public:
  CHostedControl() { EnableAutomation(); }
  IDispatch* m_pReceived = nullptr;
  int m_nExits = 0;

 protected:
  BOOL Init(LPDISPATCH pObject) {
    m_pReceived = pObject;
    return pObject != nullptr;
  }
  BOOL Exit() {
    ++m_nExits;
    return TRUE;
  }
  DECLARE_DISPATCH_MAP()
};

// The map ties the outside names to the protected members; without an entry a name is not found.
BEGIN_DISPATCH_MAP(CHostedControl, CCmdTarget)
DISP_FUNCTION(CHostedControl, "vynOrInit", Init, VT_BOOL, VTS_DISPATCH)
DISP_FUNCTION(CHostedControl, "vynOrExit", Exit, VT_BOOL, VTS_NONE)
END_DISPATCH_MAP()

// A control that knows neither call.
class CPlainControl : public CCmdTarget {
 public:
  CPlainControl() { EnableAutomation(); }
};

}  // namespace

TEST(VynorControlDispatch, TheControlIsCoupledWithTheObjectAndUncoupled) {
  auto* pControl = new CHostedControl;
  auto* pObject = new CPlainControl;
  {
    CVynorControlDispatch dispatch(pControl->GetIDispatch(FALSE));
    EXPECT_TRUE(dispatch.VynOrInit(pObject->GetIDispatch(FALSE)));
    EXPECT_EQ(pControl->m_pReceived, pObject->GetIDispatch(FALSE));
    // The control's own FALSE comes back through the wrapper. This call also overwrites
    // m_pReceived with null, so the pointer is compared before it.
    EXPECT_FALSE(dispatch.VynOrInit(nullptr));
    EXPECT_TRUE(dispatch.VynOrExit());
    EXPECT_EQ(pControl->m_nExits, 1);
  }
  pControl->ExternalRelease();
  pObject->ExternalRelease();
}

TEST(VynorControlDispatch, WithoutControlOrMethodsNothingIsCoupled) {
  CVynorControlDispatch none;
  EXPECT_FALSE(none.VynOrInit(nullptr));
  EXPECT_FALSE(none.VynOrExit());
  auto* pPlain = new CPlainControl;
  {
    CVynorControlDispatch plain(pPlain->GetIDispatch(FALSE));
    // The object does offer IDispatch here, but its class has no map entries, so the lookup by
    // name fails.
    EXPECT_FALSE(plain.VynOrInit(pPlain->GetIDispatch(FALSE)));
    EXPECT_FALSE(plain.VynOrExit());
  }
  pPlain->ExternalRelease();
}
