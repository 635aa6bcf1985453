// The framework's wrappers of the standard controls: each is a CWnd whose members send the
// control's messages. Owner-drawn buttons, list boxes and combo boxes get their WM_DRAWITEM,
// WM_MEASUREITEM, WM_COMPAREITEM and WM_DELETEITEM from the parent as virtual calls.
#pragma once

#include "platform/afx_gdi.h"
#include "platform/afx_wnd.h"
#include "platform/ui_controls.h"
#include "platform/ui_ctlbase.h"

// Wraps the standard controls so that calls go two ways. Outward, a member packs its arguments
// into a message, or for scroll bars into a scroll function call, and casts the answer back; the
// text, items and selection stay in the window, none of them in the C++ object. Inward, owner-draw
// messages that the parent receives come back through OnChildNotify to the virtual item methods,
// which a derived class overrides. Failures mostly arrive as the control's own negative codes such
// as LB_ERR, passed on unchanged, so callers must test the results.
class CButton : public CWnd {
  DECLARE_DYNAMIC(CButton)
 public:
  CButton() = default;
  using CWnd::Create;
  virtual BOOL Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  UINT GetState() const { return static_cast<UINT>(SendMessage(BM_GETSTATE)); }
  // Changes just the pushed look; the check state stays as it is and no click is reported.
  void SetState(BOOL bHighlight) { SendMessage(BM_SETSTATE, static_cast<WPARAM>(bHighlight)); }
  int GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
  void SetCheck(int nCheck) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(nCheck)); }
  // The low 16 bits of the window style belong to the button class. A visible child auto check
  // box, 0x50000003, gives 3; WS_ flags such as WS_TABSTOP fall away.
  UINT GetButtonStyle() const { return GetStyle() & 0xFFFF; }
  void SetButtonStyle(UINT nStyle, BOOL bRedraw = TRUE) { SendMessage(BM_SETSTYLE, nStyle, bRedraw); }
  // Returns the image shown before. The button does not take ownership: the new bitmap must
  // outlive its use here, and the old one remains the caller's to delete.
  HBITMAP SetBitmap(HBITMAP hBitmap) {
    return reinterpret_cast<HBITMAP>(SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(hBitmap)));
  }
  HBITMAP GetBitmap() const { return reinterpret_cast<HBITMAP>(SendMessage(BM_GETIMAGE, IMAGE_BITMAP)); }
  HICON SetIcon(HICON hIcon) {
    return reinterpret_cast<HICON>(SendMessage(BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(hIcon)));
  }
  HICON GetIcon() const { return reinterpret_cast<HICON>(SendMessage(BM_GETIMAGE, IMAGE_ICON)); }

  // Draws an owner-drawn button; the parent's WM_DRAWITEM for this button comes here.
  virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

 protected:
  // An override in a derived class should pass on what it does not handle, or DrawItem is no
  // longer reached.
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

class CStatic : public CWnd {
  DECLARE_DYNAMIC(CStatic)
 public:
  CStatic() = default;
  using CWnd::Create;
  // The default nID is the customary one for statics that are never looked up or told apart, so
  // several in one parent may share it.
  virtual BOOL Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID = 0xFFFF);

  HBITMAP SetBitmap(HBITMAP hBitmap) {
    return reinterpret_cast<HBITMAP>(SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(hBitmap)));
  }
  HBITMAP GetBitmap() const { return reinterpret_cast<HBITMAP>(SendMessage(STM_GETIMAGE, IMAGE_BITMAP)); }
  // STM_SETICON takes the handle in wParam, whereas STM_SETIMAGE above takes the image type there
  // and the handle in lParam.
  HICON SetIcon(HICON hIcon) { return reinterpret_cast<HICON>(SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(hIcon))); }
  HICON GetIcon() const { return reinterpret_cast<HICON>(SendMessage(STM_GETICON)); }
};

class CEdit : public CWnd {
  DECLARE_DYNAMIC(CEdit)
 public:
  CEdit() = default;
  using CWnd::Create;
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  BOOL CanUndo() const { return static_cast<BOOL>(SendMessage(EM_CANUNDO)); }
  int GetLineCount() const { return static_cast<int>(SendMessage(EM_GETLINECOUNT)); }
  BOOL GetModify() const { return static_cast<BOOL>(SendMessage(EM_GETMODIFY)); }
  void SetModify(BOOL bModified = TRUE) { SendMessage(EM_SETMODIFY, static_cast<WPARAM>(bModified)); }
  void GetRect(LPRECT lpRect) const { SendMessage(EM_GETRECT, 0, reinterpret_cast<LPARAM>(lpRect)); }
  void SetRect(LPCRECT lpRect) { SendMessage(EM_SETRECT, 0, reinterpret_cast<LPARAM>(lpRect)); }
  // Same as SetRect but without the repaint; the caller has to redraw the control.
  void SetRectNP(LPCRECT lpRect) { SendMessage(EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(lpRect)); }
  // Start in the low word, end in the high word, so positions above 65535 do not fit; the overload
  // with two references is the one for long texts.
  DWORD GetSel() const { return static_cast<DWORD>(SendMessage(EM_GETSEL)); }
  void GetSel(int& nStartChar, int& nEndChar) const;
  // The halves are unpacked as unsigned words, so -1 cannot be expressed: 0xFFFF0000 becomes 0 to
  // 65535 and not "to the end". Use the overload with two positions for that.
  void SetSel(DWORD dwSelection, BOOL bNoScroll = FALSE) { SetSel(LOWORD(dwSelection), HIWORD(dwSelection), bNoScroll); }
  // 0 and -1 select the whole text. With two arguments the type of the first decides the overload:
  // an int comes here, while a DWORD picks the packed form and makes the second argument
  // bNoScroll.
  void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE);
  // With nothing selected the text goes in at the caret. By default the change cannot be undone.
  void ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo = FALSE) {
    SendMessage(EM_REPLACESEL, static_cast<WPARAM>(bCanUndo), reinterpret_cast<LPARAM>(lpszNewText));
  }
  // The line's characters (the buffer's first WORD need not be set); returns how many.
  int GetLine(int nIndex, LPTSTR lpszBuffer) const;
  // Take the returned count as the length: EM_GETLINE does not end the copied characters with a
  // null.
  int GetLine(int nIndex, LPTSTR lpszBuffer, int nMaxLength) const;
  // Zero asks for the control's largest limit, not for an empty field. The limit holds for what
  // the user enters and does not cut text already there.
  void LimitText(int nChars = 0) { SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(nChars)); }
  void SetLimitText(UINT nMax) { SendMessage(EM_SETLIMITTEXT, nMax); }
  UINT GetLimitText() const { return static_cast<UINT>(SendMessage(EM_GETLIMITTEXT)); }
  // The default -1 means the line with the caret.
  int LineIndex(int nLine = -1) const { return static_cast<int>(SendMessage(EM_LINEINDEX, static_cast<WPARAM>(nLine))); }
  int LineFromChar(int nIndex = -1) const {
    return static_cast<int>(SendMessage(EM_LINEFROMCHAR, static_cast<WPARAM>(nIndex)));
  }
  int LineLength(int nLine = -1) const { return static_cast<int>(SendMessage(EM_LINELENGTH, static_cast<WPARAM>(nLine))); }
  // The message wants characters in wParam and lines in lParam, the reverse of the parameter order
  // here.
  void LineScroll(int nLines, int nChars = 0) { SendMessage(EM_LINESCROLL, static_cast<WPARAM>(nChars), nLines); }
  int GetFirstVisibleLine() const { return static_cast<int>(SendMessage(EM_GETFIRSTVISIBLELINE)); }
  // A zero character turns masking off and shows the text as typed.
  void SetPasswordChar(TCHAR ch) { SendMessage(EM_SETPASSWORDCHAR, ch); }
  TCHAR GetPasswordChar() const { return static_cast<TCHAR>(SendMessage(EM_GETPASSWORDCHAR)); }
  BOOL SetReadOnly(BOOL bReadOnly = TRUE) { return static_cast<BOOL>(SendMessage(EM_SETREADONLY, static_cast<WPARAM>(bReadOnly))); }
  void SetMargins(UINT nLeft, UINT nRight) {
    // Both flags are sent, so both margins change at once; a side left out of the flags would keep
    // its old width. The widths are pixels, 16 bits each.
    SendMessage(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(nLeft, nRight));
  }
  DWORD GetMargins() const { return static_cast<DWORD>(SendMessage(EM_GETMARGINS)); }
  CPoint PosFromChar(UINT nChar) const;
  int CharFromPos(CPoint pt) const { return static_cast<int>(SendMessage(EM_CHARFROMPOS, 0, MAKELPARAM(pt.x, pt.y))); }
  void EmptyUndoBuffer() { SendMessage(EM_EMPTYUNDOBUFFER); }
  BOOL Undo() { return static_cast<BOOL>(SendMessage(EM_UNDO)); }
  void Clear() { SendMessage(WM_CLEAR); }
  void Copy() { SendMessage(WM_COPY); }
  void Cut() { SendMessage(WM_CUT); }
  void Paste() { SendMessage(WM_PASTE); }
};

class CListBox : public CWnd {
  DECLARE_DYNAMIC(CListBox)
 public:
  CListBox() = default;
  using CWnd::Create;
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  int GetCount() const { return Int(LB_GETCOUNT); }
  int GetTopIndex() const { return Int(LB_GETTOPINDEX); }
  int SetTopIndex(int nIndex) { return Int(LB_SETTOPINDEX, static_cast<WPARAM>(nIndex)); }
  // Bypasses Int, which would cut a stored pointer to 32 bits in a 64-bit build. LB_ERR cannot be
  // told from stored data of -1.
  DWORD_PTR GetItemData(int nIndex) const { return static_cast<DWORD_PTR>(SendMessage(LB_GETITEMDATA, static_cast<WPARAM>(nIndex))); }
  // On a bad index this yields a pointer with all bits set, not null, so a null test does not
  // catch the failure.
  void* GetItemDataPtr(int nIndex) const { return reinterpret_cast<void*>(GetItemData(nIndex)); }
  int SetItemData(int nIndex, DWORD_PTR dwItemData) {
    return Int(LB_SETITEMDATA, static_cast<WPARAM>(nIndex), static_cast<LPARAM>(dwItemData));
  }
  int SetItemDataPtr(int nIndex, void* pData) { return SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(pData)); }
  int GetItemRect(int nIndex, LPRECT lpRect) const {
    return Int(LB_GETITEMRECT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpRect));
  }
  int GetSel(int nIndex) const { return Int(LB_GETSEL, static_cast<WPARAM>(nIndex)); }
  // For multiple-selection lists; SetCurSel serves the single-selection ones. The state goes in
  // wParam and the index in lParam, and an index of -1 applies the state to all items.
  int SetSel(int nIndex, BOOL bSelect = TRUE) { return Int(LB_SETSEL, static_cast<WPARAM>(bSelect), nIndex); }
  // The buffer must have room for GetTextLen(nIndex) characters and the terminating null; the
  // message carries no size to stop at.
  int GetText(int nIndex, LPTSTR lpszBuffer) const {
    return Int(LB_GETTEXT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszBuffer));
  }
  void GetText(int nIndex, CString& rString) const;
  int GetTextLen(int nIndex) const { return Int(LB_GETTEXTLEN, static_cast<WPARAM>(nIndex)); }
  int GetCurSel() const { return Int(LB_GETCURSEL); }
  // -1 clears the selection, and the control then answers LB_ERR although nothing failed.
  int SetCurSel(int nSelect) { return Int(LB_SETCURSEL, static_cast<WPARAM>(nSelect)); }
  int GetSelCount() const { return Int(LB_GETSELCOUNT); }
  int GetSelItems(int nMaxItems, LPINT rgIndex) const {
    return Int(LB_GETSELITEMS, static_cast<WPARAM>(nMaxItems), reinterpret_cast<LPARAM>(rgIndex));
  }
  int GetCaretIndex() const { return Int(LB_GETCARETINDEX); }
  int SetCaretIndex(int nIndex, BOOL bScroll = TRUE) {
    // The message's flag runs opposite to bScroll: 0 scrolls until the item is fully visible, 1 is
    // content with a partly visible one. Hence TRUE is sent as 0.
    return Int(LB_SETCARETINDEX, static_cast<WPARAM>(nIndex), MAKELPARAM(bScroll ? 0 : 1, 0));
  }
  // The index counts only for lists with variable item heights; otherwise pass 0, and the height
  // holds for all items.
  int SetItemHeight(int nIndex, UINT cyItemHeight) {
    return Int(LB_SETITEMHEIGHT, static_cast<WPARAM>(nIndex), MAKELPARAM(cyItemHeight, 0));
  }
  int GetItemHeight(int nIndex) const { return Int(LB_GETITEMHEIGHT, static_cast<WPARAM>(nIndex)); }
  void SetHorizontalExtent(int cxExtent) { SendMessage(LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(cxExtent)); }
  int GetHorizontalExtent() const { return Int(LB_GETHORIZONTALEXTENT); }
  BOOL SetTabStops(int nTabStops, LPINT rgTabStops) {
    return Int(LB_SETTABSTOPS, static_cast<WPARAM>(nTabStops), reinterpret_cast<LPARAM>(rgTabStops));
  }
  // No stops and a null array put the default spacing back.
  BOOL SetTabStops() { return Int(LB_SETTABSTOPS); }
  // A single stop is repeated across the width at that distance. The address need only stay valid
  // during the call, because the message is sent and not posted.
  BOOL SetTabStops(const int& cxEachStop) { return SetTabStops(1, const_cast<LPINT>(&cxEachStop)); }
  // The item under a point; bOutside is set when the point is not on an item.
  UINT ItemFromPoint(CPoint pt, BOOL& bOutside) const;
  // In a sorted list the item may land anywhere, so use the returned index, not the old count, for
  // a following SetItemData.
  int AddString(LPCTSTR lpszItem) { return Int(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpszItem)); }
  int DeleteString(UINT nIndex) { return Int(LB_DELETESTRING, nIndex); }
  // Inserts at exactly nIndex, even in a sorted list; -1 appends.
  int InsertString(int nIndex, LPCTSTR lpszItem) {
    return Int(LB_INSERTSTRING, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszItem));
  }
  void ResetContent() { SendMessage(LB_RESETCONTENT); }
  // Matches items that begin with lpszItem, starting after nStartAfter and wrapping round to the
  // top; -1 searches from the first item. FindStringExact compares the whole text instead.
  int FindString(int nStartAfter, LPCTSTR lpszItem) const {
    return Int(LB_FINDSTRING, static_cast<WPARAM>(nStartAfter), reinterpret_cast<LPARAM>(lpszItem));
  }
  int FindStringExact(int nIndexStart, LPCTSTR lpszFind) const {
    return Int(LB_FINDSTRINGEXACT, static_cast<WPARAM>(nIndexStart), reinterpret_cast<LPARAM>(lpszFind));
  }
  int SelectString(int nStartAfter, LPCTSTR lpszItem) {
    return Int(LB_SELECTSTRING, static_cast<WPARAM>(nStartAfter), reinterpret_cast<LPARAM>(lpszItem));
  }

  // Owner drawing; the parent's messages for this list come here.
  virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
  // A list with fixed item heights asks once, while it is being created; one with variable heights
  // asks for each item.
  virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
  // The sign of the result orders the two items: negative puts the first before the second, zero
  // ranks them equal. Sorted owner-drawn lists that do not keep strings depend on it.
  virtual int CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct);
  // The place to release memory hung on an item through SetItemData, since removing the item does
  // not free what its data points to.
  virtual void DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct);

 protected:
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

 private:
  // Narrows the result to int, which suits counts, indexes and the negative error codes. Anything
  // of pointer size has to call SendMessage directly, as GetItemData does.
  int Int(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return static_cast<int>(SendMessage(message, wParam, lParam));
  }
};

class CComboBox : public CWnd {
  DECLARE_DYNAMIC(CComboBox)
 public:
  CComboBox() = default;
  using CWnd::Create;
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  int GetCount() const { return Int(CB_GETCOUNT); }
  int GetCurSel() const { return Int(CB_GETCURSEL); }
  // -1 clears the selection and the edit field. The parent gets no CBN_SELCHANGE for a selection
  // made this way.
  int SetCurSel(int nSelect) { return Int(CB_SETCURSEL, static_cast<WPARAM>(nSelect)); }
  DWORD GetEditSel() const { return static_cast<DWORD>(SendMessage(CB_GETEDITSEL)); }
  BOOL LimitText(int nMaxChars) { return Int(CB_LIMITTEXT, static_cast<WPARAM>(nMaxChars)); }
  BOOL SetEditSel(int nStartChar, int nEndChar) {
    // Both ends share one lParam, so an end of -1 travels as 0xFFFF: 0 and -1 give 0xFFFF0000,
    // which selects the whole text.
    return Int(CB_SETEDITSEL, 0, MAKELPARAM(static_cast<WORD>(nStartChar), static_cast<WORD>(nEndChar)));
  }
  // Read at full pointer width for the same reason as in CListBox: Int would truncate it.
  DWORD_PTR GetItemData(int nIndex) const { return static_cast<DWORD_PTR>(SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(nIndex))); }
  void* GetItemDataPtr(int nIndex) const { return reinterpret_cast<void*>(GetItemData(nIndex)); }
  int SetItemData(int nIndex, DWORD_PTR dwItemData) {
    return Int(CB_SETITEMDATA, static_cast<WPARAM>(nIndex), static_cast<LPARAM>(dwItemData));
  }
  int SetItemDataPtr(int nIndex, void* pData) { return SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(pData)); }
  // As with a list box, the caller sizes the buffer: GetLBTextLen(nIndex) characters and a
  // terminating null.
  int GetLBText(int nIndex, LPTSTR lpszText) const {
    return Int(CB_GETLBTEXT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszText));
  }
  void GetLBText(int nIndex, CString& rString) const;
  int GetLBTextLen(int nIndex) const { return Int(CB_GETLBTEXTLEN, static_cast<WPARAM>(nIndex)); }
  // Index -1 addresses the selection field instead of the list items.
  int SetItemHeight(int nIndex, UINT cyItemHeight) {
    return Int(CB_SETITEMHEIGHT, static_cast<WPARAM>(nIndex), MAKELPARAM(cyItemHeight, 0));
  }
  int GetItemHeight(int nIndex) const { return Int(CB_GETITEMHEIGHT, static_cast<WPARAM>(nIndex)); }
  // The rectangle is in screen coordinates; convert it before using it with positions inside the
  // parent.
  void GetDroppedControlRect(LPRECT lprect) const {
    SendMessage(CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(lprect));
  }
  BOOL GetDroppedState() const { return Int(CB_GETDROPPEDSTATE); }
  // Sets a minimum: the list is never narrower than the combo box itself.
  int SetDroppedWidth(UINT nWidth) { return Int(CB_SETDROPPEDWIDTH, nWidth); }
  int GetDroppedWidth() const { return Int(CB_GETDROPPEDWIDTH); }
  int GetTopIndex() const { return Int(CB_GETTOPINDEX); }
  int SetTopIndex(int nIndex) { return Int(CB_SETTOPINDEX, static_cast<WPARAM>(nIndex)); }
  void ShowDropDown(BOOL bShowIt = TRUE) { SendMessage(CB_SHOWDROPDOWN, static_cast<WPARAM>(bShowIt)); }
  int AddString(LPCTSTR lpszString) { return Int(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpszString)); }
  int DeleteString(UINT nIndex) { return Int(CB_DELETESTRING, nIndex); }
  int InsertString(int nIndex, LPCTSTR lpszString) {
    return Int(CB_INSERTSTRING, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszString));
  }
  // Empties the edit field along with the list.
  void ResetContent() { SendMessage(CB_RESETCONTENT); }
  int FindString(int nStartAfter, LPCTSTR lpszString) const {
    return Int(CB_FINDSTRING, static_cast<WPARAM>(nStartAfter), reinterpret_cast<LPARAM>(lpszString));
  }
  int FindStringExact(int nIndexStart, LPCTSTR lpszFind) const {
    return Int(CB_FINDSTRINGEXACT, static_cast<WPARAM>(nIndexStart), reinterpret_cast<LPARAM>(lpszFind));
  }
  int SelectString(int nStartAfter, LPCTSTR lpszString) {
    return Int(CB_SELECTSTRING, static_cast<WPARAM>(nStartAfter), reinterpret_cast<LPARAM>(lpszString));
  }
  // This and the three clipboard calls below work on the edit field, so they do nothing in a combo
  // box of the drop-down list style.
  void Clear() { SendMessage(WM_CLEAR); }
  void Copy() { SendMessage(WM_COPY); }
  void Cut() { SendMessage(WM_CUT); }
  void Paste() { SendMessage(WM_PASTE); }

  // Called for the selection field as well as for list items; itemState has ODS_COMBOBOXEDIT for
  // the former, and itemID can be -1 when there is no item to draw.
  virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
  virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
  virtual int CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct);
  virtual void DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct);

 protected:
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

 private:
  int Int(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return static_cast<int>(SendMessage(message, wParam, lParam));
  }
};

class CScrollBar : public CWnd {
  DECLARE_DYNAMIC(CScrollBar)
 public:
  CScrollBar() = default;
  using CWnd::Create;
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  // SB_CTL says that m_hWnd is itself the scroll bar, not a window with bars on its edges. The
  // leading :: is needed here and below, since the member of the same name hides the global
  // function.
  int GetScrollPos() const { return ::GetScrollPos(m_hWnd, SB_CTL); }
  int SetScrollPos(int nPos, BOOL bRedraw = TRUE) { return ::SetScrollPos(m_hWnd, SB_CTL, nPos, bRedraw); }
  void GetScrollRange(LPINT lpMinPos, LPINT lpMaxPos) const { ::GetScrollRange(m_hWnd, SB_CTL, lpMinPos, lpMaxPos); }
  void SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw = TRUE) {
    ::SetScrollRange(m_hWnd, SB_CTL, nMinPos, nMaxPos, bRedraw);
  }
  void ShowScrollBar(BOOL bShow = TRUE) { ::ShowScrollBar(m_hWnd, SB_CTL, bShow); }
  // The flags name the arrows to disable, so the default enables both.
  BOOL EnableScrollBar(UINT nArrowFlags = ESB_ENABLE_BOTH) { return ::EnableScrollBar(m_hWnd, SB_CTL, nArrowFlags); }
  BOOL SetScrollInfo(LPSCROLLINFO lpScrollInfo, BOOL bRedraw = TRUE) {
    ::SetScrollInfo(m_hWnd, SB_CTL, lpScrollInfo, bRedraw);
    // The global function returns the scroll position, which may well be 0, so its result is no
    // sign of success and is dropped. The caller must have filled in cbSize and fMask, unlike for
    // GetScrollInfo.
    return TRUE;
  }
  BOOL GetScrollInfo(LPSCROLLINFO lpScrollInfo, UINT nMask = SIF_ALL) {
    // Size and mask are set here, overwriting what the caller put there; choose the wanted fields
    // through nMask.
    lpScrollInfo->cbSize = sizeof(*lpScrollInfo);
    lpScrollInfo->fMask = nMask;
    return ::GetScrollInfo(m_hWnd, SB_CTL, lpScrollInfo);
  }
  // With a page size set, the thumb stops short of the range's maximum, at maximum - page + 1: for
  // 0 to 99 with a page of 10 that is 90.
  int GetScrollLimit() const;
};
