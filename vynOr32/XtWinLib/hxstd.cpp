#include "vynor/XtWinLib/hxstd.h"

#include <string>

#include "platform/wstring.h"
#include "vynor/XtWinLib/HCtlBase.h"
#include "vynor/XtWinLib/HEdit.h"
#include "vynor/XtWinLib/HMem.h"
#include "vynor/XtWinLib/HStrings.h"
#include "vynor/XtWinLib/hxctlmgr.h"
#include "vynor/XtWinLib/hxentry.h"
#include "vynor/XtWinLib/hxlayout.h"
#include "vynor/XtWinLib/hxlist.h"
#include "vynor/XtWinLib/hxmouse.h"
#include "vynor/XtWinLib/hxprops.h"
#include "vynor/XtWinLib/hxprpmgr.h"
#include "vynor/XtWinLib/hxval.h"
#include "vynor/XtWinLib/hxwin.h"

namespace {

constexpr const char16_t* kClassName = u"HXStd";
constexpr int kControlId = 101;
constexpr const char* kTag = "HXStdWnd,lpActive (hxstd)";

// The control's record: the text it started from, the text being edited, the cell's format,
// value and dependency node, and whether the edit holds the text (1) or shows the value (0).
struct Active {
  LPWSTR original;
  LPWSTR formula;
  LPWSTR format;
  HXVal value;
  void* node;
  INT editing;
};

HEditInfo* Edit(HWND window) { return reinterpret_cast<HEditInfo*>(SendMessage(window, HCM_GETINFO, 0, 0)); }
Active* Record(HWND window) { return static_cast<Active*>(GetDlgInfo(window)); }

LPCWSTR OrEmpty(LPCWSTR text) { return text ? text : u""; }

// Makes the edit a text editor holding the text. The text is handed over as the datum, so
// that leading digits or a "%" are never read as a length or a type.
void EditText(HWND window, LPCWSTR text) {
  HEditInfo* info = Edit(window);
  if (!info || !HEParseWinText(info, u"%ss")) return;
  HEditSetData(info, OrEmpty(text));
}

void KeepTypedText(HWND window, Active* a) {
  if (HEditInfo* info = Edit(window)) hstrset(&a->formula, OrEmpty(info->lpText));
}

void ClearChangeMarks(HWND window) {
  if (HEditInfo* info = Edit(window)) info->flags &= static_cast<WORD>(~(kHEditModified | kHEditChanged));
}

void ShowValue(HWND window, Active* a) {
  HXCtlSetEditValue(window, &a->value, a->format);
  a->editing = 0;
}

LRESULT OnCreate(HWND window, WPARAM wParam, LPARAM lParam) {
  auto* a = static_cast<Active*>(CreateDlgInfo(window, nullptr, sizeof(Active)));
  const LRESULT result = HEditWndProc(window, WM_CREATE, wParam, lParam);
  if (a && result != -1) {
    const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
    a->formula = hstrdup(OrEmpty(cs->lpszName));
    a->original = hstrdup(OrEmpty(cs->lpszName));
  }
  return result;
}

void OnDestroy(HWND window) {
  Active* a = Record(window);
  if (!a) return;
  for (LPWSTR* text : {&a->original, &a->formula, &a->format}) HFree(*text, kTag);
  HXValEmpty(&a->value);
  FreeDlgInfo(window, TRUE);
}

// Focused below edit state 6, the control edits the text; in state 6 it keeps the value.
void OnSetFocus(HWND window, Active* a) {
  const HXTblInfo* owner = HXTGetInfo(reinterpret_cast<HWND>(SendMessage(window, HCM_GETNOTIFY, 0, 0)));
  if (owner && HXEditState(owner) >= 6) return;
  EditText(window, a->formula);
  a->editing = 1;
}

void OnKillFocus(HWND window, Active* a) {
  const HEditInfo* info = Edit(window);
  if (!a->editing || !info) return;
  if (info->flags & kHEditModified) KeepTypedText(window, a);
  ClearChangeMarks(window);
  ShowValue(window, a);
}

// Changed when the edit was typed into or the kept text differs from the starting one.
LRESULT IsChanged(HWND window, Active* a) {
  const HEditInfo* info = Edit(window);
  if (info && (info->flags & (kHEditModified | kHEditChanged))) return 1;
  return wcscmp(OrEmpty(a->formula), OrEmpty(a->original)) != 0;
}

LRESULT CALLBACK SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return HXCtlForwardProc(window, message, wParam, lParam, kHXKindEntry, HXStdWnd);
}

const HXCtlOps kOps{.WndProc = SubclassProc,
                    .CreateCtl = HXStdCreate,
                    .IsModified = HXDefIsModified,
                    .GetCtlData = HXStdGetCtlData,
                    .SetCtlData = HXStdSetCtlData};

}  // namespace

ATOM HXStdRegister() {
  return HRegisterClass(0x400B, HXStdWnd, 0, 4, HLibInstance(), nullptr, HArrowCursor(), nullptr, nullptr, kClassName);
}

void HXStdUnregister() { UnregisterClass(kClassName, HLibInstance()); }

const HXCtlOps* HXStdOps() { return &kOps; }

LRESULT CALLBACK HXStdWnd(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) return OnCreate(window, wParam, lParam);
  Active* a = Record(window);
  if (a) {
    switch (message) {
      case WM_DESTROY: {
        const LRESULT result = HEditWndProc(window, message, wParam, lParam);
        OnDestroy(window);
        return result;
      }
      case WM_SETFOCUS: OnSetFocus(window, a); break;
      case WM_KILLFOCUS:
        HXClearRefColon();
        OnKillFocus(window, a);
        break;
      case WM_KEYDOWN:
      case WM_LBUTTONDOWN: HXClearRefColon(); break;
      case HCM_GETBYUSER: return IsChanged(window, a);
      default: break;
    }
  }
  return HEditWndProc(window, message, wParam, lParam);
}

HWND HXStdCreate(HWND, HWND parent, HINSTANCE instance) {
  HWND window = CreateWindowEx(0, kClassName, u"", WS_CHILD | kHEditNoWidthLimit | kHEditNcFrame, 0, 0, 0, 0, parent,
                               reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(kControlId)), instance, nullptr);
  if (window) HSubclass(window, SubclassProc);
  return window;
}

int HXStdSetCtlData(HWND control, HXTable*, DWORD, HXSet* set) {
  HXCtlSetEditAlign(control, set);
  Active* a = Record(control);
  if (!a) return 0;
  // There is no formula language: a cell has no formula text, so typing replaces its content.
  hstrset(&a->formula, u"");
  hstrset(&a->original, a->formula);
  hstrset(&a->format, set->format);
  HXValCopy(&a->value, &set->value);
  a->node = set->node;
  ShowValue(control, a);
  ClearChangeMarks(control);
  return 0;
}

int HXStdGetCtlData(HWND control, HXTable* table, DWORD cell) {
  Active* a = Record(control);
  if (!a) return -1;
  if (a->editing) KeepTypedText(control, a);
  LPCWSTR text = OrEmpty(a->formula);
  if (wcscmp(text, OrEmpty(a->original)) == 0) return 0;
  if (text[0] == u'=') return table->bKeepFormulas ? -1 : HXV_INVALID;
  LPWSTR own = nullptr;
  HXTGetOwnProp(table, HXCellCol(cell), HXCellRow(cell), kHXPropFormat, &own);
  const int result = HXParseNumberEntry(text, &table->newValue, nullptr);
  if (own && own[0])
    hstrset(&table->lpNewFmt, own);
  else if (table->newValue.type == HXV_TEXT)
    hstrset(&table->lpNewFmt, nullptr);
  else
    hstrset(&table->lpNewFmt, u"*0.00");
  return result;
}

int HXCtlSetEditValue(HWND edit, const HXVal* value, LPCWSTR format) {
  WCHAR kind = u's', storage = u's';
  void* datum = HXValToData(value, &kind, &storage);
  HEditInfo* info = Edit(edit);
  std::u16string descriptor{u'%', kind, storage};
  // A text edit reads what follows its letters as its text, not as a format.
  if (kind != u's') descriptor += OrEmpty(format);
  if (info && HEParseWinText(info, descriptor.c_str()) && datum) HEditSetData(info, datum);
  HFree(datum, kTag);
  if (info) HEDisplay(info, FALSE);
  return 1;
}

HXVal* HXCtlGetEditValue(HWND edit) {
  const HEditInfo* info = Edit(edit);
  if (!info) return nullptr;
  return HXValFromData(info->cType, info->cSubType, (info->flags & kHEditNull) ? nullptr : info->lpData);
}

// The table's alignment setting is never on (it reads 0), so the edit keeps the left alignment
// whatever the cell's.
int HXCtlSetEditAlign(HWND edit, const HXSet*) {
  const DWORD style = static_cast<DWORD>(SendMessage(edit, HCM_GETSTYLE, 0, 0));
  SendMessage(edit, HCM_SETSTYLE, 0, static_cast<LPARAM>(style & ~(kHEditCentre | kHEditRight | kHEditRightEdit)));
  return 1;
}
