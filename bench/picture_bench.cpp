// Picture drawing speed into an 800 x 600 memory context: a cached 200 x 150 BMP stretched over
// the whole context and tiled over it, a 200 x 150 PNG with alpha stretched over it, and a
// plain 800 x 600 BitBlt as the yardstick of the same run.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/ui_gdi.h"
#include "platform/ui_picture.h"
#include "vynor/Bilder/GrafikCache.h"
#include "vynor/Projekt/Projekt.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kPictureWidth = 200;
constexpr int kPictureHeight = 150;

// A gradient picture; with alpha falling from left to right when asked.
vyn::Picture MakePicture(bool alpha) {
  vyn::Picture p;
  p.width = kPictureWidth;
  p.height = kPictureHeight;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const uint32_t a = alpha ? 255u - static_cast<uint32_t>(x) : 255u;
      p.pixels.push_back((a << 24) | ((x * a / 255) << 16) | ((y * a / 255) << 8) | (((x + y) & 0xFF) * a / 255));
    }
  return p;
}

// The project of the run, whose graphics folder is a temporary folder with the two pictures.
class BenchFolder : public CProjekt {
 public:
  BenchFolder() : CProjekt(u"Bench", u"\\bench\\", FALSE), m_dir(std::filesystem::temp_directory_path() / ("vynpicbench_" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(m_dir);
    Write("TILE.BMP", vyn::EncodeBmp(MakePicture(false)));
    Write("GLASS.PNG", vyn::EncodePng(MakePicture(true)));
  }
  ~BenchFolder() override { std::filesystem::remove_all(m_dir); }
  BOOL FindCustomFile(LPCWSTR pszFile, LPCWSTR, CString* pResult) override {
    const std::u16string name(pszFile);
    const std::string path = (m_dir / std::string(name.begin(), name.end())).string();
    if (pResult) *pResult = std::u16string(path.begin(), path.end()).c_str();
    return std::filesystem::exists(path);
  }

 private:
  void Write(const char* name, const std::vector<BYTE>& bytes) {
    std::ofstream(m_dir / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  std::filesystem::path m_dir;
};

class Target {
 public:
  Target() {
    m_dc.Attach(CreateCompatibleDC(nullptr));
    m_bitmap = CreateBitmap(kWidth, kHeight, 1, 32, nullptr);
    m_old = SelectObject(m_dc, m_bitmap);
  }
  ~Target() {
    SelectObject(m_dc, m_old);
    DeleteObject(m_bitmap);
  }
  CDC* Dc() { return &m_dc; }

 private:
  CDC m_dc;
  HBITMAP m_bitmap;
  HGDIOBJ m_old;
};

BenchFolder& Folder() {
  static BenchFolder folder;
  return folder;
}

// The picture from the program's cache; the use taken here lasts for the run.
QV_CImage* Cached(const char16_t* name) { return GetGrafikCache().GetImage(&Folder(), name); }

void BM_BitBlt800x600(benchmark::State& state) {
  Target source, target;
  PatBlt(*source.Dc(), 0, 0, kWidth, kHeight, WHITENESS);
  for (auto _ : state) BitBlt(*target.Dc(), 0, 0, kWidth, kHeight, *source.Dc(), 0, 0, SRCCOPY);
}
BENCHMARK(BM_BitBlt800x600);

void BM_CachedBmpStretched(benchmark::State& state) {
  QV_CImage* image = Cached(u"tile.bmp");
  if (!image) return state.SkipWithError("no picture");
  Target target;
  for (auto _ : state) image->Draw(target.Dc(), 0, 0, kWidth, kHeight, 0, SRCCOPY);
}
BENCHMARK(BM_CachedBmpStretched);

void BM_CachedBmpTiled(benchmark::State& state) {
  QV_CImage* image = Cached(u"tile.bmp");
  if (!image) return state.SkipWithError("no picture");
  Target target;
  for (auto _ : state) image->DrawTiled(target.Dc(), CRect(0, 0, kWidth, kHeight), 0, SRCCOPY);
}
BENCHMARK(BM_CachedBmpTiled);

void BM_CachedPngAlphaStretched(benchmark::State& state) {
  QV_CImage* image = Cached(u"glass.png");
  if (!image) return state.SkipWithError("no picture");
  Target target;
  for (auto _ : state) image->Draw(target.Dc(), 0, 0, kWidth, kHeight, 0, SRCCOPY);
}
BENCHMARK(BM_CachedPngAlphaStretched);

}  // namespace
