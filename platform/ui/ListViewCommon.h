// What the item views (header, list view, tree view) share: their font, text measuring and
// copying, check boxes, and the edit window of label editing.
#pragma once

#include <functional>
#include <string>

#include "platform/ui_gdi.h"
#include "platform/ui_imagelist.h"
#include "platform/ui_window.h"

namespace vyn::itemview {

// The font set by WM_SETFONT, else the default GUI font.
HFONT FontOr(HFONT font);
// The height of a line of text in the font.
int LineHeight(HFONT font);
int TextWidth(HFONT font, const std::u16string& text);
// The size of one image of a list; zero without a list.
SIZE ImageSize(HIMAGELIST list);

// Copies a text into a caller's buffer as the list messages do (truncated, always ended);
// returns the units copied.
int CopyText(const std::u16string& text, LPWSTR buffer, int capacity);
std::u16string TextOf(LPCWSTR text);

// A check box of the given size, ticked or not, centred in the rectangle.
void DrawCheckBox(HDC dc, const RECT& r, bool checked);
// The state images of LVS_EX_CHECKBOXES and TVS_CHECKBOXES: image 0 unchecked, 1 checked.
HIMAGELIST CreateCheckBoxImages();
// The picture of an item being dragged: its image and label, transparent around them; the
// caller destroys the list.
HIMAGELIST MakeDragImage(HIMAGELIST images, int image, const std::u16string& text, HFONT font, COLORREF textColor,
                         int height);
// The expand button of a tree item: a boxed plus or minus.
void DrawExpandButton(HDC dc, POINT centre, bool expanded);

// The editor of an item's label: an EDIT child of the view, which ends the edit on Enter
// (accepted), Escape (cancelled) and when it loses the focus (accepted).
class LabelEditor {
 public:
  // Called once per edit with the final text, or null when the edit was cancelled.
  using Done = std::function<void(const std::u16string* text)>;

  LabelEditor() = default;
  ~LabelEditor();
  LabelEditor(const LabelEditor&) = delete;
  LabelEditor& operator=(const LabelEditor&) = delete;

  // Creates the edit over the rectangle (client coordinates of the view) with the text, all
  // selected and focused. Null when no edit window can be made.
  HWND Begin(HWND view, const RECT& r, const std::u16string& text, HFONT font, Done done);
  // Ends a running edit, accepting its text or not.
  void End(bool accept);
  HWND Window() const { return m_edit; }

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  HWND m_edit = nullptr;
  WNDPROC m_editProc = nullptr;
  Done m_done;
};

}  // namespace vyn::itemview
