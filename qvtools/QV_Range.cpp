#include "qvtools/QV_Range.h"

#include <bit>
#include <utility>

#include "platform/ui_dialog.h"
#include "platform/ui_input.h"
#include "platform/ui_message.h"

namespace {

// The raw range's width: floats subtract in single precision, integers as doubles.
double RawWidth(DWORD rawMin, DWORD rawMax, short dataType) {
  switch (dataType) {
    case 5: case 6: case 7: case 20:
      return static_cast<double>(std::bit_cast<float>(rawMax) - std::bit_cast<float>(rawMin));
    case 1: case 3: case 10:
      return static_cast<double>(static_cast<INT>(rawMax)) - static_cast<double>(static_cast<INT>(rawMin));
    default:
      return static_cast<double>(rawMax) - static_cast<double>(rawMin);
  }
}

}  // namespace

extern "C" double c_rechneKalibr(DWORD rawMin, DWORD rawMax, double low, double high, short dataType) {
  const double width = RawWidth(rawMin, rawMax, dataType);
  return (high - low) / (width == 0.0 ? 1.0 : width);
}

extern "C" double c_rechneGetBereichBis(DWORD rawMin, DWORD rawMax, double factor, double low, DWORD,
                                         short dataType) {
  return RawWidth(rawMin, rawMax, dataType) * factor + low;
}

extern "C" void c_rechneBelegDWMinMax(DWORD* min, DWORD* max, DWORD minValue, DWORD maxValue) {
  *min = minValue;
  *max = maxValue;
}

extern "C" void c_qvtoolsQuickSort(INT* values, INT first, INT last) {
  if (first >= last) return;
  if (last - first == 1) {
    if (values[first] > values[last]) std::swap(values[first], values[last]);
    return;
  }
  const INT pivot = values[last];
  INT i;
  INT j;
  do {
    i = first;
    j = last;
    while (i < last && values[i] <= pivot) ++i;
    while (j > i && values[j] >= pivot) --j;
    if (i < j) std::swap(values[i], values[j]);
  } while (i < j);
  std::swap(values[i], values[last]);
  if (i - first >= last - i) {
    c_qvtoolsQuickSort(values, i + 1, last);
    c_qvtoolsQuickSort(values, first, i - 1);
  } else {
    c_qvtoolsQuickSort(values, first, i - 1);
    c_qvtoolsQuickSort(values, i + 1, last);
  }
}

INT Qv_toolsCheckkeylb(HWND parent, UINT, WPARAM wParam, LPARAM listBox) {
  constexpr WORD kListBoxDoubleClick = 2;
  const WORD key = LOWORD(wParam);
  const HWND box = reinterpret_cast<HWND>(listBox);
  const WORD id = static_cast<WORD>(GetDlgCtrlID(box));
  switch (key) {
    case VK_INSERT:
    case VK_DELETE:
    case VK_ADD:
    case VK_SUBTRACT:
      PostMessage(parent, WM_COMMAND, MAKEWPARAM(id, key), listBox);
      break;
    case VK_SPACE:
      if (id) PostMessage(parent, WM_COMMAND, MAKEWPARAM(id, kListBoxDoubleClick), listBox);
      break;
    default:
      break;
  }
  return 1;
}

BOOL c_FunktionAbbruch(HWND dialog, BOOL cancelled) {
  if (cancelled) return FALSE;
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (dialog && IsDialogMessageW(dialog, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return TRUE;
}
