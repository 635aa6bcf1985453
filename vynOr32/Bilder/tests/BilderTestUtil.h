// Helpers of the picture tests: little-endian byte layouts, scratch folders, files and a
// memory device context whose pixels the tests read.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ArchiveBytes.h"
#include "QvTempFolder.h"
#include "platform/afx_gdi.h"
#include "platform/afx_string.h"
#include "platform/ui_gdi.h"

namespace bilder_test {

// Appends little-endian fields: Le(bytes).U16(0x4D42).U32(...).
class Le {
 public:
  explicit Le(Bytes& out) : m_out(out) {}
  Le& U8(uint32_t v) {
    m_out.push_back(static_cast<uint8_t>(v));
    return *this;
  }
  Le& U16(uint32_t v) { return U8(v).U8(v >> 8); }
  Le& U32(uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
  Le& Raw(const Bytes& b) {
    m_out.insert(m_out.end(), b.begin(), b.end());
    return *this;
  }

 private:
  Bytes& m_out;
};

// A 40-byte BITMAPINFOHEADER.
inline Bytes InfoHeader(int32_t width, int32_t height, uint16_t bits, uint32_t compression = 0,
                        uint32_t sizeImage = 0, uint32_t clrUsed = 0) {
  Bytes b;
  Le(b).U32(40).U32(static_cast<uint32_t>(width)).U32(static_cast<uint32_t>(height)).U16(1).U16(bits);
  Le(b).U32(compression).U32(sizeImage).U32(0).U32(0).U32(clrUsed).U32(0);
  return b;
}

// A BMP file: file header, the header bytes (with palette), the pixel bytes.
inline Bytes BmpFile(const Bytes& header, const Bytes& pixels) {
  Bytes b;
  Le(b).U16(0x4D42).U32(static_cast<uint32_t>(14 + header.size() + pixels.size())).U32(0);
  Le(b).U32(static_cast<uint32_t>(14 + header.size())).Raw(header).Raw(pixels);
  return b;
}

// A temporary folder (also the device root) for the pictures of one test.
class ScratchDir : public QvTempFolder {
 public:
  explicit ScratchDir(const std::string& /*purpose*/) {}
  std::filesystem::path Path() const { return root(); }
  // Writes the file and returns its path.
  std::string Write(const std::string& name, const Bytes& bytes) const {
    std::ofstream(at(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return at(name);
  }
};

inline CString Wide(const std::string& s) { return CString(std::u16string(s.begin(), s.end()).c_str()); }

inline Bytes ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// A memory device context over a 32-bit bitmap, filled with one colour.
class Canvas {
 public:
  Canvas(int width, int height, COLORREF fill = RGB(1, 2, 3)) {
    m_dc.Attach(::CreateCompatibleDC(nullptr));
    m_bitmap = ::CreateBitmap(width, height, 1, 32, nullptr);
    m_old = ::SelectObject(m_dc, m_bitmap);
    const RECT all{0, 0, width, height};
    HBRUSH brush = ::CreateSolidBrush(fill);
    ::FillRect(m_dc, &all, brush);
    ::DeleteObject(brush);
  }
  ~Canvas() {
    ::SelectObject(m_dc, m_old);
    ::DeleteObject(m_bitmap);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  CDC* Dc() { return &m_dc; }
  HDC Hdc() const { return m_dc.m_hDC; }
  COLORREF At(int x, int y) const { return ::GetPixel(m_dc.m_hDC, x, y); }

 private:
  CDC m_dc;
  HBITMAP m_bitmap = nullptr;
  HGDIOBJ m_old = nullptr;
};

}  // namespace bilder_test
