// CPictureData: the saved state of one open screen in a runtime profile: the screen switch that
// reopens it (with its filter) and where its frame window stood.
#pragma once

#include <memory>
#include <vector>

#include "platform/framework.h"
#include "platform/afx_gdi.h"
#include "vynor/vynFunctions/FktBild.h"

class CBildView;

class CPictureData : public CObject {
  DECLARE_SERIAL(CPictureData)

 public:
  // An empty record.
  CPictureData() = default;
  // The screen of the view: the function that opened it (a copy, with the view's current filter),
  // else a plain switch to its screen on its monitor; the frame's rectangle in the client
  // coordinates of the main window.
  explicit CPictureData(CBildView* pView);

  // A version tag (sub-version 1), the rectangle in 1/8192 of the reference size, the project
  // name (empty for the writing project) and the function as a block of its own archive.
  void Serialize(CArchive& ar) override;

  CFktBild& GetFunction() { return m_Fkt; }
  const CRect& GetRect() const { return m_rect; }
  void SetRect(const CRect& rect) { m_rect = rect; }

  // Opens the screen through the main window and moves its frame onto the rectangle.
  void OpenScreen(CWnd& mainWnd);
  // Closes the screen through the main window.
  void CloseScreen(CWnd& mainWnd);

 private:
  void StoreFunction(CArchive& ar, CProjekt* pWriter);
  void LoadFunction(CArchive& ar, CProjekt* pWriter, const CString& projectName);

  CFktBild m_Fkt;
  CRect m_rect{0, 0, 0, 0};
};

using CPictureDataList = std::vector<std::unique_ptr<CPictureData>>;

// The list in the framework's list form: the count, then each record with its class tag. A
// loaded list is appended to the given one; a count beyond the archive's bytes throws before
// anything is allocated.
void SerializePictureDataList(CArchive& ar, CPictureDataList& list);
