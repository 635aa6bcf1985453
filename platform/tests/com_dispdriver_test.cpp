// COleDispatchDriver: calls by DISPID with typed varargs, properties, failures and references.
#include "platform/com_dispdriver.h"

#include <gtest/gtest.h>

#include <string>

#include "com_test_env.h"
#include "platform/afx_exception.h"
#include "platform/com_cmdtarget.h"

namespace {

// The automation target behind the driver. Its results and parameters cover several types, so that
// each goes through the driver's varargs once.
class CValve : public CCmdTarget {
 public:
  CValve() { EnableAutomation(); }
  LONG m_opening = 0;

 protected:
  BOOL Open(LONG percent, LPCTSTR who) {
    m_opening = percent;
    m_who = who;
    return percent > 0;
  }
  CString Who() { return m_who; }
  double Scaled(double factor, short offset) { return m_opening * factor + offset; }
  // Exchanges the opening with the caller's variable, so one call shows a reference working in
  // both directions.
  void Swap(LONG* value) {
    const LONG old = m_opening;
    m_opening = *value;
    *value = old;
  }
  void Jam() { AfxThrowOleException(E_ACCESSDENIED); }
  CString m_who;

  DECLARE_DISPATCH_MAP()
};

// The test calls by number, and the numbers are places in this map: Open 1, Who 2, Opening 3,
// Scaled 4, Swap 5, Jam 6. Moving an entry breaks those calls.
BEGIN_DISPATCH_MAP(CValve, CCmdTarget)
DISP_FUNCTION(CValve, "Open", Open, VT_BOOL, VTS_I4 VTS_BSTR)
DISP_FUNCTION(CValve, "Who", Who, VT_BSTR, VTS_NONE)
DISP_PROPERTY(CValve, "Opening", m_opening, VT_I4)
DISP_FUNCTION(CValve, "Scaled", Scaled, VT_R8, VTS_R8 VTS_I2)
DISP_FUNCTION(CValve, "Swap", Swap, VT_EMPTY, VTS_PI4)
DISP_FUNCTION(CValve, "Jam", Jam, VT_EMPTY, VTS_NONE)
END_DISPATCH_MAP()

TEST(ComDispatchDriver, InvokesByDispidWithTypedArguments) {
  auto* valve = new CValve;
  {
    // TRUE adds a reference, which the driver releases at the end of this block.
    COleDispatchDriver driver(valve->GetIDispatch(TRUE));
    BOOL opened = FALSE;
    // The VTS string alone says how to read the varargs, and the compiler does not check it. That
    // is why a literal for VTS_I4 is cast to LONG.
    driver.InvokeHelper(1, DISPATCH_METHOD, VT_BOOL, &opened, VTS_I4 VTS_BSTR, static_cast<LONG>(40), u"op");
    EXPECT_TRUE(opened);
    EXPECT_EQ(valve->m_opening, 40);
    CString who;
    driver.InvokeHelper(2, DISPATCH_METHOD, VT_BSTR, &who, VTS_NONE);
    EXPECT_EQ(std::u16string(static_cast<LPCTSTR>(who)), u"op");
    double scaled = 0;
    // 40 * 0.5 - 1 is 19.
    driver.InvokeHelper(4, DISPATCH_METHOD, VT_R8, &scaled, VTS_R8 VTS_I2, 0.5, static_cast<short>(-1));
    EXPECT_EQ(scaled, 19.0);
    LONG swapped = 7;
    // The opening of 40 comes back in swapped, and its 7 becomes the new opening.
    driver.InvokeHelper(5, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_PI4, &swapped);
    EXPECT_EQ(swapped, 40);
    EXPECT_EQ(valve->m_opening, 7);

    driver.SetProperty(3, VT_I4, static_cast<LONG>(55));
    EXPECT_EQ(valve->m_opening, 55);
    LONG opening = 0;
    driver.GetProperty(3, VT_I4, &opening);
    EXPECT_EQ(opening, 55);
    CString asText;  // the result is converted to the type asked for
    driver.GetProperty(3, VT_BSTR, &asText);
    EXPECT_EQ(std::u16string(static_cast<LPCTSTR>(asText)), u"55");

    // The driver turns the exception information back into a C++ exception, with the member's own
    // code and not DISP_E_EXCEPTION.
    try {
      driver.InvokeHelper(6, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
      ADD_FAILURE() << "no exception";
    } catch (COleException* e) {
      EXPECT_EQ(e->m_sc, E_ACCESSDENIED);
      // The exception is caught by pointer, so the handler has to dispose of it.
      e->Delete();
    }
    try {
      driver.InvokeHelper(99, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
      ADD_FAILURE() << "no exception";
    } catch (COleException* e) {
      // No member ran here, so the error of Invoke itself is reported.
      EXPECT_EQ(e->m_sc, DISP_E_MEMBERNOTFOUND);
      e->Delete();
    }

    COleDispatchDriver copy(driver);  // holds its own reference
    EXPECT_EQ(copy.m_lpDispatch, driver.m_lpDispatch);
    EXPECT_EQ(valve->ExternalAddRef(), 4u);  // creation, driver, copy, this one
    valve->ExternalRelease();
  }
  EXPECT_EQ(valve->ExternalRelease(), 0u);  // the drivers released theirs
}

TEST(ComDispatchDriver, AttachDetachAndEmptyDriver) {
  auto* valve = new CValve;
  COleDispatchDriver driver;
  driver.AttachDispatch(valve->GetIDispatch(FALSE), FALSE);  // not released by the driver
  // Detaching returns the pointer without a release. Neither step changed the count, so the last
  // release below reaches zero.
  LPDISPATCH detached = driver.DetachDispatch();
  EXPECT_EQ(detached, valve->GetIDispatch(FALSE));
  EXPECT_EQ(driver.m_lpDispatch, nullptr);
  try {
    driver.InvokeHelper(1, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
    ADD_FAILURE() << "no exception";
  } catch (COleException* e) {
    // Without an object to call, the driver throws before anything is invoked.
    EXPECT_EQ(e->m_sc, E_POINTER);
    e->Delete();
  }
  EXPECT_EQ(valve->ExternalRelease(), 0u);
}

class ComDispatchDriverCreate : public ComTestEnv {};

TEST_F(ComDispatchDriverCreate, CreateDispatchReportsAnUnregisteredClass) {
  COleDispatchDriver driver;
  COleException error;
  const CLSID missing = {0x7E2D3B70, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x01}};
  // Failures fill the given exception object and return FALSE instead of throwing. A CLSID fails
  // at the class lookup; a name already fails when it is turned into a CLSID, hence the different
  // code.
  EXPECT_FALSE(driver.CreateDispatch(missing, &error));
  EXPECT_EQ(error.m_sc, REGDB_E_CLASSNOTREG);
  EXPECT_FALSE(driver.CreateDispatch(u"No.Such.Class", &error));
  EXPECT_EQ(error.m_sc, CO_E_CLASSSTRING);
}

}  // namespace
