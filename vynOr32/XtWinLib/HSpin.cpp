#include "vynor/XtWinLib/HSpin.h"

namespace {

// Steps value within low … high, wrapping; true when it wrapped.
template <typename T>
bool Wrap(T& value, int low, int high, bool up) {
  const int v = value;
  if (up) {
    value = static_cast<T>(v >= high ? low : v + 1);
    return v >= high;
  }
  value = static_cast<T>(v <= low ? high : v - 1);
  return v <= low;
}

}  // namespace

int HSpinClamp(double* value, const double* minimum, const double* maximum) {
  if (!value) return 0;
  if (minimum && *value < *minimum) {
    *value = *minimum;
    return -1;
  }
  if (maximum && *value > *maximum) {
    *value = *maximum;
    return 1;
  }
  return 0;
}

int HSpinDaysInMonth(int month, int year) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 31;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

void HSpinStepField(HDateTime* r, int field, BOOL up, BOOL carry) {
  if (!r) return;
  bool wrapped = false;
  switch (field) {
    case kHSpinFraction: wrapped = Wrap(r->milliseconds, 0, 999, up); break;
    case kHSpinSecond: wrapped = Wrap(r->second, 0, 59, up); break;
    case kHSpinMinute: wrapped = Wrap(r->minute, 0, 59, up); break;
    case kHSpinHour: wrapped = Wrap(r->hour, 0, 23, up); break;
    case kHSpinDay: {
      const int last = HSpinDaysInMonth(r->month, r->year);
      if (up) {
        wrapped = r->day >= last;
        r->day = static_cast<BYTE>(wrapped ? 1 : r->day + 1);
      } else if (r->day <= 1) {
        wrapped = true;
        // Going down over the first, the day becomes the last one of the month it lands in.
        const int month = carry ? (r->month == 1 ? 12 : r->month - 1) : r->month;
        const int year = carry && r->month == 1 ? r->year - 1 : r->year;
        r->day = static_cast<BYTE>(HSpinDaysInMonth(month, year));
      } else {
        --r->day;
      }
      break;
    }
    case kHSpinMonth: wrapped = Wrap(r->month, 1, 12, up); break;
    case kHSpinYear: r->year = static_cast<SHORT>(r->year + (up ? 1 : -1)); break;
    default: return;
  }
  if (carry && wrapped && field < kHSpinYear) HSpinStepField(r, field + 1, up, carry);
}
