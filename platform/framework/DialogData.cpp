// Dialog data exchange: CDataExchange and the DDX_/DDV_ functions.
#include <cfloat>
#include <limits>

#include "platform/afx_dialog.h"
#include "platform/afx_exception.h"
#include "platform/wstring.h"

// Moves values between a dialog's controls and its members in the direction that
// m_bSaveAndValidate gives: TRUE reads and checks the controls, FALSE fills them. PrepareCtrl and
// PrepareEditCtrl record the control in hand as the last one, and the failure path and
// DDV_MaxChars work on that record, so a DDV_ call belongs directly after the DDX_ call of its
// value. A refused entry shows a message and ends in Fail, which throws; later exchanges then do
// not run, while members stored earlier keep their new values.
CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

HWND CDataExchange::PrepareCtrl(int nIDC) {
  HWND hwnd = ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC);
  // A missing control is not the user's error: this exception is not the CUserException that
  // UpdateData catches, so it goes on to UpdateData's caller.
  if (!hwnd) AfxThrowNotSupportedException();
  m_idLastControl = nIDC;
  m_bEditLastControl = FALSE;
  return hwnd;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC) {
  HWND hwnd = PrepareCtrl(nIDC);
  // This has to follow PrepareCtrl, which clears the flag.
  m_bEditLastControl = TRUE;
  return hwnd;
}

void CDataExchange::Fail() {
  // Focus moves only when reading the controls, and only if an exchange has recorded one.
  if (m_bSaveAndValidate && m_idLastControl) {
    HWND last = ::GetDlgItem(m_pDlgWnd->m_hWnd, m_idLastControl);
    ::SetFocus(last);
    // From 0 to -1 is the whole text, so the user's next typing replaces the refused entry.
    if (m_bEditLastControl) ::SendMessage(last, EM_SETSEL, 0, -1);
  }
  // UpdateData turns this exception into a FALSE result.
  AfxThrowUserException();
}

namespace {

CString WindowText(HWND hwnd) {
  CString text;
  CWnd::FromHandle(hwnd)->GetWindowText(text);
  return text;
}

// Sets the text only when it differs, so that an edit does not flicker or lose its selection.
void SetTextIfChanged(HWND hwnd, const CString& text) {
  if (WindowText(hwnd) != text) ::SetWindowText(hwnd, text.GetString());
}

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// An integer with optional blanks around it and an optional sign; false when the text is not
// one or lies outside [min, max].
bool ParseInteger(const CString& text, long long min, long long max, long long* out) {
  const char16_t* p = text.GetString();
  while (IsBlank(*p)) ++p;
  bool negative = *p == u'-';
  if (*p == u'-' || *p == u'+') ++p;
  // A sign or blanks alone are not a number; at least one digit must follow.
  if (*p < u'0' || *p > u'9') return false;
  long long value = 0;
  for (; *p >= u'0' && *p <= u'9'; ++p) {
    value = value * 10 + (*p - u'0');
    // Checked after each digit, so the value cannot overflow: the largest that passes,
    // 4,294,967,295, grows with one more digit to at most 42,949,672,959. The bound still covers
    // every type exchanged here.
    if (value > 0xFFFFFFFFll) return false;
  }
  while (IsBlank(*p)) ++p;
  if (*p) return false;
  if (negative) value = -value;
  // The sign is already applied, so -1 fails for an unsigned type, whose minimum is 0.
  if (value < min || value > max) return false;
  *out = value;
  return true;
}

bool ParseReal(const CString& text, double* out) {
  const char16_t* p = text.GetString();
  while (IsBlank(*p)) ++p;
  if (!*p) return false;
  char16_t* end = nullptr;
  double value = wcstod(p, &end);
  // wcstod leaves end at the start when it finds no number; the check after the blanks refuses
  // leftovers, as in "12abc".
  if (end == p) return false;
  while (IsBlank(*end)) ++end;
  if (*end) return false;
  *out = value;
  return true;
}

// The message box comes first, so that it does not take away the focus that Fail sets. Fail leaves
// by an exception, so callers can use their parsed value after this call without a further test.
[[noreturn]] void FailWith(CDataExchange* pDX, LPCTSTR prompt) {
  AfxMessageBox(prompt, MB_ICONEXCLAMATION);
  pDX->Fail();
}

template <class T>
void ExchangeInteger(CDataExchange* pDX, int nIDC, T& value, LPCTSTR prompt, const char16_t* format) {
  HWND hwnd = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    long long parsed;
    // The limits of T do the range check: for a BYTE 255 passes and 300 fails, so the cast below
    // loses nothing. A failure leaves the member as it was.
    if (!ParseInteger(WindowText(hwnd), std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), &parsed))
      FailWith(pDX, prompt);
    value = static_cast<T>(parsed);
  } else {
    CString text;
    text.Format(format, value);
    SetTextIfChanged(hwnd, text);
  }
}

template <class T>
void ExchangeReal(CDataExchange* pDX, int nIDC, T& value, int digits) {
  HWND hwnd = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    double parsed;
    if (!ParseReal(WindowText(hwnd), &parsed)) FailWith(pDX, u"Please enter a number.");
    value = static_cast<T>(parsed);
  } else {
    CString text;
    // The digit count is what the type surely holds: a float of 0.1 shows as 0.1 with 6 digits,
    // but with 15 would show as 0.100000001490116. Further digits are lost when the text is read
    // back.
    text.Format(u"%.*g", digits, static_cast<double>(value));
    SetTextIfChanged(hwnd, text);
  }
}

template <class T>
void CheckRange(CDataExchange* pDX, T value, T minVal, T maxVal, const char16_t* format, const char16_t* prompt) {
  // Both bounds are allowed values. A NaN compares false with each of them and so is refused.
  if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal)) return;
  // The bounds become text first, so one prompt with two %s serves each number type.
  CString low, high, text;
  low.Format(format, minVal);
  high.Format(format, maxVal);
  text.Format(prompt, low.GetString(), high.GetString());
  FailWith(pDX, text.GetString());
}

const char16_t kIntegerRange[] = u"Please enter an integer between %s and %s.";
const char16_t kNumberRange[] = u"Please enter a number between %s and %s.";

// The text of a list (or combo) entry, by the messages for its length and text.
CString EntryText(HWND hwnd, int index, UINT lenMessage, UINT textMessage) {
  CString text;
  LRESULT len = ::SendMessage(hwnd, lenMessage, static_cast<WPARAM>(index), 0);
  // A bad index gives a negative length and so an empty text.
  if (len < 0) return text;
  ::SendMessage(hwnd, textMessage, static_cast<WPARAM>(index),
                reinterpret_cast<LPARAM>(text.GetBuffer(static_cast<int>(len) + 1)));
  text.ReleaseBuffer();
  return text;
}

// No selection is -1 in both directions: the control reports it that way, and setting -1 clears
// the selection.
void ExchangeIndex(CDataExchange* pDX, int nIDC, int& index, UINT getMessage, UINT setMessage) {
  HWND hwnd = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate)
    index = static_cast<int>(::SendMessage(hwnd, getMessage, 0, 0));
  else
    ::SendMessage(hwnd, setMessage, static_cast<WPARAM>(index), 0);
}

}  // namespace

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
  HWND hwnd = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate)
    value = WindowText(hwnd);
  else
    SetTextIfChanged(hwnd, value);
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) {
  ExchangeInteger(pDX, nIDC, value, u"Please enter an integer.", u"%d");
}
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) {
  ExchangeInteger(pDX, nIDC, value, u"Please enter a positive integer.", u"%u");
}
void DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value) {
  ExchangeInteger(pDX, nIDC, value, u"Please enter an integer between 0 and 255.", u"%u");
}
void DDX_Text(CDataExchange* pDX, int nIDC, short& value) {
  ExchangeInteger(pDX, nIDC, value, u"Please enter an integer.", u"%d");
}
void DDX_Text(CDataExchange* pDX, int nIDC, double& value) { ExchangeReal(pDX, nIDC, value, DBL_DIG); }
void DDX_Text(CDataExchange* pDX, int nIDC, float& value) { ExchangeReal(pDX, nIDC, value, FLT_DIG); }

// The value is the button's check state: 0 for unchecked, 1 for checked and 2 for the third state
// of a three-state box.
void DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
  HWND hwnd = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate)
    value = static_cast<int>(::SendMessage(hwnd, BM_GETCHECK, 0, 0));
  else
    ::SendMessage(hwnd, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

// The id is that of the group's first button, and the value is the checked button's position from
// 0, or -1 for none. Other controls in between are passed over without being counted: with a radio
// button, a label and two more radio buttons, checking the one right after the label gives 1.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value) {
  HWND hwnd = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) value = -1;
  int button = 0;
  // The group test comes at the end because the first button usually carries WS_GROUP itself and
  // would stop the walk at once.
  do {
    if (::SendMessage(hwnd, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) {
      if (!pDX->m_bSaveAndValidate)
        ::SendMessage(hwnd, BM_SETCHECK, button == value ? BST_CHECKED : BST_UNCHECKED, 0);
      else if (::SendMessage(hwnd, BM_GETCHECK, 0, 0))
        value = button;
      ++button;
    }
    // Siblings follow in the dialog's tab order, so a group's buttons must stand together there,
    // and the next control with WS_GROUP ends them.
    hwnd = ::GetWindow(hwnd, GW_HWNDNEXT);
  } while (hwnd && !(::GetWindowLong(hwnd, GWL_STYLE) & WS_GROUP));
}

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index) {
  ExchangeIndex(pDX, nIDC, index, CB_GETCURSEL, CB_SETCURSEL);
}

void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index) {
  ExchangeIndex(pDX, nIDC, index, LB_GETCURSEL, LB_SETCURSEL);
}

void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value) {
  HWND hwnd = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    // The edit's text, or for a list without one the selected entry's.
    value = WindowText(hwnd);
    if (!value.IsEmpty()) return;
    int index = static_cast<int>(::SendMessage(hwnd, CB_GETCURSEL, 0, 0));
    // An index of -1 means that nothing is selected, and the value stays empty.
    if (index >= 0) value = EntryText(hwnd, index, CB_GETLBTEXTLEN, CB_GETLBTEXT);
    return;
  }
  // The first entry that starts with the value; the value as the text when none does.
  if (::SendMessage(hwnd, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.GetString())) ==
      CB_ERR)
    ::SetWindowText(hwnd, value.GetString());
}

void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value) {
  HWND hwnd = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    int index = static_cast<int>(::SendMessage(hwnd, LB_GETCURSEL, 0, 0));
    value = index >= 0 ? EntryText(hwnd, index, LB_GETTEXTLEN, LB_GETTEXT) : CString();
    return;
  }
  // The match is by beginning, so "ab" can select "abc". A list box has no text of its own to show
  // the value in, so without a match its selection is cleared.
  if (::SendMessage(hwnd, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.GetString())) < 0)
    ::SendMessage(hwnd, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
  // The first exchange subclasses the control; later ones, in either direction, find the handle
  // and leave. They then do not record it as the last control either.
  if (rControl.m_hWnd) return;
  HWND hwnd = pDX->PrepareCtrl(nIDC);
  if (!rControl.SubclassWindow(hwnd)) AfxThrowNotSupportedException();
}

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal) {
  CheckRange(pDX, value, minVal, maxVal, u"%d", kIntegerRange);
}
void DDV_MinMaxLong(CDataExchange* pDX, LONG value, LONG minVal, LONG maxVal) {
  CheckRange(pDX, value, minVal, maxVal, u"%d", kIntegerRange);
}
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal) {
  CheckRange(pDX, value, minVal, maxVal, u"%u", kIntegerRange);
}
void DDV_MinMaxDWord(CDataExchange* pDX, DWORD value, DWORD minVal, DWORD maxVal) {
  CheckRange(pDX, value, minVal, maxVal, u"%u", kIntegerRange);
}
void DDV_MinMaxByte(CDataExchange* pDX, BYTE value, BYTE minVal, BYTE maxVal) {
  // The bytes are widened to UINT so that the comparison and the %u format work on plain numbers.
  CheckRange<UINT>(pDX, value, minVal, maxVal, u"%u", kIntegerRange);
}
void DDV_MinMaxShort(CDataExchange* pDX, short value, short minVal, short maxVal) {
  CheckRange<int>(pDX, value, minVal, maxVal, u"%d", kIntegerRange);
}
void DDV_MinMaxDouble(CDataExchange* pDX, const double& value, double minVal, double maxVal) {
  CheckRange(pDX, value, minVal, maxVal, u"%.15g", kNumberRange);
}
void DDV_MinMaxFloat(CDataExchange* pDX, const float& value, float minVal, float maxVal) {
  // Widening a float to double is exact, so the comparison gives the same answer; the format keeps
  // to a float's 6 digits.
  CheckRange<double>(pDX, value, minVal, maxVal, u"%.6g", kNumberRange);
}

void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars) {
  // When filling, the limit goes to the edit itself, so that typing stops there. This relies on
  // the edit's DDX_Text call having come just before.
  if (!pDX->m_bSaveAndValidate) {
    if (pDX->m_idLastControl && pDX->m_bEditLastControl)
      ::SendMessage(::GetDlgItem(pDX->m_pDlgWnd->m_hWnd, pDX->m_idLastControl), EM_LIMITTEXT,
                    static_cast<WPARAM>(nChars), 0);
    return;
  }
  // The limit itself is allowed: with nChars of 5, five characters pass and six are refused.
  // Length counts UTF-16 units, so a character outside the basic plane takes two.
  if (value.GetLength() <= nChars) return;
  CString text;
  text.Format(u"Please enter no more than %d characters.", nChars);
  FailWith(pDX, text.GetString());
}
