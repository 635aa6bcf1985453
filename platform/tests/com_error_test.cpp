/*
 * Checks that _com_issue_error throws a _com_error that keeps its HRESULT and names it in
 * hexadecimal text.
 */
#include <gtest/gtest.h>

#include "platform/com.h"
#include "platform/winerror.h"

TEST(ComError, CarriesItsCodeByValue) {
  try {
    _com_issue_error(DISP_E_TYPEMISMATCH);
    FAIL() << "no exception";
  } catch (const _com_error& e) {
    EXPECT_EQ(e.Error(), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(e.ErrorMessage(), CString(u"0x80020005"));
  }
}
