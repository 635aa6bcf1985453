// The "EDIT" class: single- and multi-line text editing with selection, caret, undo, limits
// and the edit styles.
#pragma once

#include <string>
#include <vector>

#include "StdControl.h"

namespace vyn {

class Edit : public StdControl {
 public:
  explicit Edit(HWND hwnd);
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // One displayed line: where it starts in the text, its characters without the line break,
  // and the break's length (2 for "\r\n", 0 for a wrapped line or the last line).
  struct Line {
    int start = 0;
    int length = 0;
    int breakLength = 0;
  };

  bool Multiline() const { return (Style() & ES_MULTILINE) != 0; }
  bool ReadOnly() const { return (Style() & ES_READONLY) != 0; }
  bool WordWrap() const { return Multiline() && !(Style() & (ES_AUTOHSCROLL | WS_HSCROLL)); }
  int Length() const { return static_cast<int>(m_text.size()); }
  int SelMin() const { return std::min(m_anchor, m_caret); }
  int SelMax() const { return std::max(m_anchor, m_caret); }

  // Editing (Edit.cpp).
  LRESULT OnChar(char16_t ch);
  LRESULT OnKeyDown(UINT vk);
  // Replaces the selection with text (filtered by the styles when typed), honouring the limit;
  // false when nothing could change. Sends EN_UPDATE/EN_CHANGE when notify is set.
  bool ReplaceSelection(std::u16string text, bool typed, bool notify, bool canUndo);
  void SetText(const std::u16string& text);
  void SetSelection(int anchor, int caret, bool scroll = true);
  void MoveCaret(int to, bool extend);
  void SaveUndo();
  void Undo();
  int WordLeft(int pos) const;
  int WordRight(int pos) const;
  void NotifyChange();
  LRESULT GetLine(int line, LPTSTR buffer) const;
  int LineLengthAt(int index) const;
  void Copy() const;
  void Paste();
  // An edit inside a combo box leaves the keys that open, close and walk the list to it.
  bool ForwardToCombo(UINT message, UINT vk) const;

  // Layout, drawing and hit testing (EditView.cpp).
  const std::vector<Line>& Lines() const;
  // The lines the text would take in the control as it is now.
  std::vector<Line> Layout(const std::u16string& text) const;
  int LineOf(int index) const;
  // A part of the text as shown: password characters in place of the text.
  std::u16string Shown(const std::u16string& text, int start, int length) const;
  int TextWidth(HDC hdc, const std::u16string& text, int start, int length) const;
  // Where a line's text starts on the client area, after alignment and scrolling.
  int LineOriginX(HDC hdc, const Line& line) const;
  RECT FormatRect() const;
  int VisibleLines() const;
  POINT PosFromChar(int index) const;
  int CharFromPos(POINT pt) const;
  // The character boundary of the line nearest to a client x.
  int CharAtX(int line, int x) const;
  void ScrollToCaret();
  bool Fits(const std::u16string& text) const;
  void PlaceCaret();
  void Paint();
  void PaintLine(HDC hdc, const Line& line, int y, const RECT& fmt, bool showSel);
  HBRUSH Colors(HDC hdc) const;
  void ScrollLines(int lines, int chars);
  LRESULT OnScroll(UINT message, WPARAM wParam);

  std::u16string m_text;
  int m_anchor = 0;  // the fixed end of the selection
  int m_caret = 0;   // the moving end, where the caret is
  int m_caretX = -1; // the column kept while moving up and down; -1: from the caret
  UINT m_limit = 0x7FFF;
  bool m_modified = false;
  std::u16string m_undoText;
  int m_undoAnchor = 0, m_undoCaret = 0;
  bool m_canUndo = false;
  bool m_typing = false;  // characters typed in a row are undone together
  char16_t m_passwordChar = u'*';
  bool m_tracking = false;
  int m_firstLine = 0;  // the topmost visible line
  int m_xOffset = 0;    // horizontal scroll in pixels
  int m_leftMargin = 1, m_rightMargin = 1;
  bool m_hasRect = false;  // EM_SETRECT gave the formatting rectangle
  RECT m_rect{};
  HWND m_combo = nullptr;
  mutable std::vector<Line> m_lines;
  mutable bool m_layoutValid = false;
};

}  // namespace vyn
