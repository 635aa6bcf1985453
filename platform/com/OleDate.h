// OLE dates: calendar fields and the en-US date and time texts.
#pragma once

#include <string>
#include <string_view>

#include "platform/variant.h"

namespace vyn {

// The valid range: 100-01-01 00:00:00 to 9999-12-31 23:59:59.
constexpr double kMinDate = -657434.0;
constexpr double kMaxDate = 2958466.0;  // exclusive
bool IsValidDate(double date);

// Fields of a date rounded to the nearest second; false outside the valid range.
bool DateToFields(double date, SYSTEMTIME& st);
// The date of the fields (milliseconds and day of week ignored); false for invalid fields.
bool FieldsToDate(const SYSTEMTIME& st, double& date);

// "M/d/yyyy h:mm:ss AM": the date alone when the time is midnight, the time alone on day 0.
// Flags VAR_DATEVALUEONLY and VAR_TIMEVALUEONLY keep only that part. E_INVALIDARG outside
// the valid range.
HRESULT FormatDateText(double date, ULONG flags, std::u16string& out);
// Reads en-US dates ("12/21/2026", "2026-12-21", "Dec 21, 2026", "21 December 2026") and
// times ("2:05:06 PM", "14:05", "2 PM") alone or together. DISP_E_TYPEMISMATCH when the
// text is no date.
HRESULT ParseDateText(std::u16string_view text, ULONG flags, double& out);

}  // namespace vyn
