// The object behind an HIMAGELIST, shared by the image-list functions, the drag image and the
// item views.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/handles.h"
#include "platform/ui_imagelist.h"

namespace vyn {

class ImageList {
 public:
  // Where an added image's transparency comes from: a mask bitmap, or a colour key.
  struct MaskSource {
    HBITMAP bitmap = nullptr;
    bool useColor = false;
    uint32_t color = 0;  // pixel form (0x00RRGGBB)
  };

  ImageList(int cx, int cy, UINT flags, int grow);
  ~ImageList();
  ImageList(const ImageList&) = delete;
  ImageList& operator=(const ImageList&) = delete;

  int Width() const { return m_cx; }
  int Height() const { return m_cy; }
  int Count() const { return m_count; }
  UINT Flags() const { return m_flags; }
  bool HasMask() const { return (m_flags & ILC_MASK) != 0; }
  HBITMAP ImageBitmap() const { return m_image; }
  HBITMAP MaskBitmap() const { return m_mask; }
  COLORREF Background() const { return m_background; }
  void SetBackground(COLORREF color) { m_background = color; }

  bool Reserve(int capacity);
  bool SetCount(int count);
  int Add(HBITMAP hbmImage, const MaskSource& mask);
  bool Replace(int index, HBITMAP hbmImage, const MaskSource& mask);
  bool Remove(int index);
  void Resize(int cx, int cy);
  bool SetOverlay(int image, int overlay);
  int Overlay(int overlay) const;
  // Paints one image as a uniform colour, transparent or not.
  void Fill(int index, uint32_t color, bool transparent);
  // Draws the opaque pixels of another list's image into image `to` at (dx, dy).
  void CopyImage(int to, const ImageList& from, int index, int dx, int dy);
  bool Draw(int index, HDC hdc, int x, int y, int dx, int dy, COLORREF background, COLORREF foreground,
            UINT style) const;

 private:
  bool Store(int index, HBITMAP hbmImage, int sourceX, const MaskSource& mask);
  uint32_t Pixel(int index, int x, int y, bool* transparent) const;
  std::vector<uint32_t> Render(int index, COLORREF background, COLORREF foreground, UINT style) const;

  int m_cx;
  int m_cy;
  UINT m_flags;
  int m_grow;
  int m_count = 0;
  int m_capacity = 0;
  HBITMAP m_image = nullptr;
  HBITMAP m_mask = nullptr;
  COLORREF m_background = CLR_NONE;
  int m_overlays[16] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};

std::shared_ptr<ImageList> LookupImageList(HIMAGELIST himl);
HIMAGELIST RegisterImageList(std::shared_ptr<ImageList> list);

}  // namespace vyn
