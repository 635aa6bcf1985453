// The graphics cache on a folder laid out like a project's graphics folder, with a picture
// sub-folder that the tests switch; four threads drawing while the pictures reload; and the
// folders of a running project.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

#include "../../../platform/tests/picture_files.h"
#include "BilderTestUtil.h"
#include "vynor/Bilder/GrafikCache.h"
#include "vynor/Bilder/QV_Dib.h"
#include "vynor/Bilder/QV_ImageGif.h"
#include "vynor/Bilder/QV_ImageJpg.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektRT.h"

using namespace bilder_test;
namespace fs = std::filesystem;

namespace {

const COLORREF kDay = RGB(255, 0, 0);
const COLORREF kNight = RGB(0, 0, 255);
// Far from both picture colours, so it shows that a picture drew nothing.
const COLORREF kBack = RGB(10, 20, 30);

// A project that looks for a file in <root>/vynor/custom/graphics/<sub-folder> first, then in
// the folder itself, and counts its searches.
class FolderFinder : public CProjekt {
 public:
  explicit FolderFinder(const fs::path& root)
      : CProjekt(u"Cache", u"\\cache\\", FALSE), m_folder(root / "vynor" / "custom" / "graphics") {
    fs::create_directories(m_folder);
  }
  // Stands in for the project's file search. It finds only exact file names, so the upper-case
  // files of the tests also show in which form the cache asks.
  BOOL FindCustomFile(LPCWSTR lpszFile, LPCWSTR lpszFolder, CString* pResult) override {
    ++calls;
    // Called before m_lock is taken, because the callback may request a picture and so re-enter
    // this method; the mutex is not recursive and would block.
    if (onFind) onFind();
    EXPECT_EQ(std::u16string(lpszFolder), u"\\vynor\\custom\\graphics");
    const std::u16string name16(lpszFile);
    const std::string name(name16.begin(), name16.end());
    // The worker threads search while the test switches the sub-folder, so m_sub is read under the
    // lock.
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<fs::path> candidates;
    if (!m_sub.empty()) candidates.push_back(m_folder / m_sub / name);
    candidates.push_back(m_folder / name);
    for (const fs::path& candidate : candidates) {
      if (fs::is_regular_file(candidate)) {
        if (pResult) *pResult = Wide(candidate.string());
        return TRUE;
      }
    }
    if (pResult) pResult->Empty();
    return FALSE;
  }
  // Also creates the folder, so a test selects it once before writing files into it. An empty name
  // goes back to the graphics folder alone.
  void SetSubFolder(const std::string& sub) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_sub = sub;
    if (!sub.empty()) fs::create_directories(m_folder / sub);
  }
  std::string Write(const std::string& relative, const Bytes& bytes) {
    const fs::path path = m_folder / relative;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return path.string();
  }
  void Remove(const std::string& relative) { fs::remove(m_folder / relative); }

  // Atomic because several threads search at the same time.
  std::atomic<int> calls{0};
  std::function<void()> onFind;

 private:
  fs::path m_folder;
  std::string m_sub;
  std::mutex m_lock;
};

// Four bytes per pixel keep every row a multiple of four, so no padding is needed. A 4 by 4
// picture has 14 + 40 + 64 = 118 bytes.
Bytes SolidBmp(COLORREF c, int w = 4, int h = 4) {
  Bytes rows;
  for (int i = 0; i < w * h; ++i) Le(rows).U8(GetBValue(c)).U8(GetGValue(c)).U8(GetRValue(c)).U8(0);
  return BmpFile(InfoHeader(w, h, 32), rows);
}

Bytes SolidPng(COLORREF c) {
  Bytes rgba;
  for (int i = 0; i < 16; ++i) rgba.insert(rgba.end(), {GetRValue(c), GetGValue(c), GetBValue(c), 255});
  return picture_files::Png(4, 4, rgba);
}

// The colour table has one entry, and all 16 pixels refer to it by index 0.
Bytes SolidGif(COLORREF c) {
  picture_files::Gif gif(4, 4, {{GetRValue(c), GetGValue(c), GetBValue(c)}});
  gif.Frame(0, 0, 4, 4, false, std::vector<GifPixelType>(16, 0));
  return gif.Finish();
}

// JPEG is lossy, so the tests compare its colours through Near instead of exactly.
Bytes SolidJpeg(COLORREF c) {
  return picture_files::Jpeg(8, 8, 3, 75, [&](int, unsigned char* row) {
    for (int x = 0; x < 8; ++x) {
      row[3 * x] = GetRValue(c);
      row[3 * x + 1] = GetGValue(c);
      row[3 * x + 2] = GetBValue(c);
    }
  });
}

// Compares each channel on its own: with tolerance 16, a red of 239 still passes for 255, but 238
// does not.
bool Near(COLORREF a, COLORREF b, int tolerance) {
  return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
         std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

// Draws onto a fresh canvas, so kBack as the result means that the picture is empty.
COLORREF DrawnCentre(QV_CImage* image) {
  Canvas canvas(4, 4, kBack);
  image->Draw(canvas.Dc(), 0, 0, 4, 4, 0, SRCCOPY);
  return canvas.At(2, 2);
}

// The order of the members matters: the project needs the folder's path, and destruction runs
// backwards, so the cache goes before the project and the folder last.
class Cache : public ::testing::Test {
 protected:
  ScratchDir dir{"cache"};
  FolderFinder project{dir.Path()};
  CGrafikCache cache;
};

}  // namespace

TEST_F(Cache, OneEntryPerKeyCountedPerUse) {
  project.Write("PUMP.BMP", SolidBmp(kDay));
  QV_CImage* a = cache.GetImage(&project, u"pump.bmp");
  ASSERT_NE(a, nullptr);
  EXPECT_NE(dynamic_cast<QV_CDib*>(a), nullptr);
  // Upper and lower case lead to the same key, so this is a second use of the entry and not a
  // second picture.
  EXPECT_EQ(cache.GetImage(&project, u"PUMP.BMP"), a);
  EXPECT_EQ(cache.GetUseCount(u"PUMP.BMP"), 2u);
  EXPECT_EQ(project.calls, 1);  // the second request did not look for the file
  EXPECT_EQ(DrawnCentre(a), kDay);
  cache.ReleaseImage(&project, a);
  EXPECT_EQ(cache.GetUseCount(u"PUMP.BMP"), 1u);
  // The last release removes the entry, so the pointer must not be used after it.
  cache.ReleaseImage(&project, a);
  EXPECT_EQ(cache.GetCount(), 0);
  // Released more often than requested, or never cached: nothing changes.
  QV_CImage* b = cache.GetImage(&project, u"Pump.Bmp");
  ASSERT_NE(b, nullptr);
  QV_CDib stranger;
  // The stranger lives on the stack, so the cache must ignore it and not delete it.
  cache.ReleaseImage(&project, &stranger);
  cache.ReleaseImage(&project, nullptr);
  EXPECT_EQ(cache.GetUseCount(u"PUMP.BMP"), 1u);
}

TEST_F(Cache, EndingsSelectTheClass) {
  // Files exist for the refused endings too, so their nullptr comes from the ending and not from a
  // missing file.
  project.Write("PHOTO.JPE", SolidJpeg(kDay));
  project.Write("PHOTO.JPG", SolidJpeg(kDay));
  project.Write("PHOTO.JPEG", SolidJpeg(kDay));
  project.Write("A.GIF", SolidGif(kDay));
  project.Write("A.PNG", SolidPng(kDay));
  project.Write("A.DIB", SolidBmp(kDay));
  project.Write("A.TIF", SolidBmp(kDay));
  project.Write("B.X", SolidBmp(kDay));
  const struct {
    const char16_t* name;
    CRuntimeClass* cls;
  } cases[] = {{u"photo.jpe", RUNTIME_CLASS(QV_CImageJpg)}, {u"photo.jpg", RUNTIME_CLASS(QV_CImageJpg)},
               {u"a.gif", RUNTIME_CLASS(QV_CImageGif)},     {u"a.png", RUNTIME_CLASS(QV_CImagePng)},
               {u"a.dib", RUNTIME_CLASS(QV_CDib)},          {u"photo.jpeg", nullptr},
               {u"a.tif", nullptr},                         {u"b.x", nullptr},
               {u"", nullptr}};
  for (const auto& c : cases) {
    QV_CImage* image = cache.GetImage(&project, c.name);
    if (!c.cls) {
      EXPECT_EQ(image, nullptr);
      continue;
    }
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetRuntimeClass(), c.cls);
    EXPECT_TRUE(Near(DrawnCentre(image), kDay, 16));
  }
  // Only the five accepted names have left an entry: jpe, jpg, gif, png and dib.
  EXPECT_EQ(cache.GetCount(), 5);
}

TEST_F(Cache, MissingOrDamagedFilesAreTriedAgain) {
  EXPECT_EQ(cache.GetImage(&project, u"late.bmp"), nullptr);
  // Four bytes are fewer than the 14 of a BMP file header, so reading has to fail.
  project.Write("LATE.BMP", {'B', 'M', 1, 2});
  EXPECT_EQ(cache.GetImage(&project, u"late.bmp"), nullptr);
  EXPECT_EQ(cache.GetCount(), 0);
  project.Write("LATE.BMP", SolidBmp(kDay));
  EXPECT_NE(cache.GetImage(&project, u"late.bmp"), nullptr);
  // One search each for the missing, the damaged and the good file: a failure is not remembered.
  EXPECT_EQ(project.calls, 3);
  EXPECT_EQ(cache.GetImage(nullptr, u"other.bmp"), nullptr);
}

TEST_F(Cache, NamesWithoutDotAreResourcesFirst) {
  QV_CImage* logo = cache.GetImage(&project, u"logo");
  ASSERT_NE(logo, nullptr);
  EXPECT_EQ(cache.GetUseCount(u"LOGO"), 1u);
  EXPECT_EQ(logo->GetWidth(), 4u);
  EXPECT_EQ(logo->GetPixels(), nullptr);  // drawn from its display bitmap
  EXPECT_EQ(DrawnCentre(logo), RGB(0, 200, 0));
  // The resource was found without asking the project for a file.
  EXPECT_EQ(project.calls, 0);

  // No such resource: the file of that name with ".BMP", stored under that key.
  project.Write("VALVE.BMP", SolidBmp(kNight));
  QV_CImage* valve = cache.GetImage(&project, u"valve");
  ASSERT_NE(valve, nullptr);
  EXPECT_EQ(cache.GetUseCount(u"VALVE.BMP"), 1u);
  EXPECT_EQ(cache.GetUseCount(u"VALVE"), 0u);
  // The name without ending must reach the entry stored with ".BMP", which raises its count to 2
  // instead of loading again.
  EXPECT_EQ(cache.GetImage(&project, u"VALVE"), valve);
  EXPECT_EQ(cache.GetUseCount(u"VALVE.BMP"), 2u);

  // Reloading empties the resource picture: no file of its key's name.
  cache.ReloadAll(&project);
  EXPECT_EQ(DrawnCentre(logo), kBack);
  EXPECT_EQ(DrawnCentre(valve), kNight);
}

TEST_F(Cache, ReloadAllRefillsThePicturesInPlace) {
  project.Write("PUMP.BMP", SolidBmp(kDay));
  project.Write("VALVE.PNG", SolidPng(kDay));
  // Selected here only to create the folder; it is switched off again below so that the first load
  // takes the day picture.
  project.SetSubFolder("night");
  project.Write("night/PUMP.BMP", SolidBmp(kNight));
  project.SetSubFolder("");
  QV_CImage* pump = cache.GetImage(&project, u"pump.bmp");
  QV_CImage* valve = cache.GetImage(&project, u"valve.png");
  ASSERT_NE(pump, nullptr);
  ASSERT_NE(valve, nullptr);
  EXPECT_EQ(DrawnCentre(pump), kDay);

  project.SetSubFolder("night");
  project.Remove("VALVE.PNG");
  cache.ReloadAll(&project);
  EXPECT_EQ(cache.GetImage(&project, u"pump.bmp"), pump);
  // The request just above was the second use; reloading itself does not change the count.
  EXPECT_EQ(cache.GetUseCount(u"PUMP.BMP"), 2u);
  EXPECT_EQ(DrawnCentre(pump), kNight);
  EXPECT_EQ(DrawnCentre(valve), kBack);  // still a valid holder, drawing nothing
  EXPECT_EQ(cache.GetUseCount(u"VALVE.PNG"), 1u);
  // Empties the cache although uses are still counted, so pump and valve are invalid from here on.
  cache.RemoveAll();
  EXPECT_EQ(cache.GetCount(), 0);
}

TEST_F(Cache, OfTwoFirstLoadsTheLaterTakesTheStoredEntry) {
  project.Write("PUMP.BMP", SolidBmp(kDay));
  // The first request's file lookup lets a second request for the key finish first.
  QV_CImage* inner = nullptr;
  bool first = true;
  project.onFind = [&] {
    // Lets only the first search start the nested request. That request searches as well, and
    // without the exchange it would call itself endlessly.
    if (!std::exchange(first, false)) return;
    inner = cache.GetImage(&project, u"PUMP.BMP");
  };
  QV_CImage* outer = cache.GetImage(&project, u"pump.bmp");
  ASSERT_NE(inner, nullptr);
  // The nested request stored its picture while the outer one was still searching. The outer one
  // must hand out that entry, otherwise the pointer in inner would be replaced.
  EXPECT_EQ(outer, inner);
  EXPECT_EQ(cache.GetCount(), 1);
  EXPECT_EQ(cache.GetUseCount(u"PUMP.BMP"), 2u);
  cache.ReleaseImage(&project, outer);
  // One of the two uses is still open, so the picture has to remain drawable.
  EXPECT_EQ(DrawnCentre(inner), kDay);
  cache.ReleaseImage(&project, inner);
  EXPECT_EQ(cache.GetCount(), 0);
}

TEST_F(Cache, FourThreadsDrawWhilePicturesReload) {
  const char* names[] = {"P.BMP", "P.JPG", "P.PNG", "P.GIF"};
  auto writeAll = [&](const std::string& prefix, COLORREF c) {
    project.Write(prefix + names[0], SolidBmp(c));
    project.Write(prefix + names[1], SolidJpeg(c));
    project.Write(prefix + names[2], SolidPng(c));
    project.Write(prefix + names[3], SolidGif(c));
  };
  writeAll("", kDay);
  // Creates the sub-folder that the next call writes into.
  project.SetSubFolder("night");
  writeAll("night/", kNight);
  project.SetSubFolder("");

  std::atomic<bool> done{false};
  // The threads only count their failures, and the main thread checks the sum after joining them.
  std::atomic<int> bad{0};
  std::atomic<int> draws[4] = {};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      std::u16string name(names[t], names[t] + std::strlen(names[t]));
      QV_CImage* image = cache.GetImage(&project, name.c_str());
      if (!image) {
        ++bad;
        return;
      }
      Canvas canvas(8, 8, kBack);
      // Draws at least three times even if all reloads are over before this thread gets going.
      while (!done || draws[t] < 3) {
        image->Draw(canvas.Dc(), 0, 0, 8, 8, 0, SRCCOPY);
        const COLORREF c = canvas.At(4, 4);
        // Either colour is right, depending on the reload, but the background would mean that a
        // picture was drawn while it was empty.
        if (!Near(c, kDay, 16) && !Near(c, kNight, 16)) ++bad;
        ++draws[t];
      }
      cache.ReleaseImage(&project, image);
    });
  }
  for (int round = 0; round < 20; ++round) {
    // Even rounds switch to the night pictures and odd ones back, so each reload really changes
    // the colours.
    project.SetSubFolder(round % 2 ? "" : "night");
    cache.ReloadAll(&project);
    std::this_thread::yield();
  }
  done = true;
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(bad, 0);
  // Each thread gave back its one use, so no entry may remain after the reloads.
  EXPECT_EQ(cache.GetCount(), 0);
}

TEST(CacheOfARunningProject, PicturesComeFromThePictureSubFolderFirst) {
  ScratchDir dir{"project"};
  CProjektRT projekt(u"P1", u"\\P1\\", FALSE);
  const fs::path graphics = dir.Path() / "P1" / "RT" / "FILES" / "vynor" / "custom" / "graphics";
  fs::create_directories(graphics / "night");
  const auto write = [](const fs::path& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
  };
  write(graphics / "PUMP.BMP", SolidBmp(kDay));
  write(graphics / "night" / "PUMP.BMP", SolidBmp(kNight));
  write(graphics / "LOGO.BMP", SolidBmp(kDay));
  CGrafikCache cache;

  // There is no resource of this name, so the search goes on to PUMP.BMP in the project's folder.
  QV_CImage* pump = cache.GetImage(&projekt, u"pump");
  ASSERT_NE(pump, nullptr);
  EXPECT_EQ(DrawnCentre(pump), kDay);
  // The program's bitmap resource comes before the project's LOGO.BMP.
  QV_CImage* logo = cache.GetImage(&projekt, u"Logo");
  ASSERT_NE(logo, nullptr);
  EXPECT_EQ(DrawnCentre(logo), RGB(0, 200, 0));
  // With a dot in the name the resource is passed over, and the file gets an entry of its own
  // beside the resource picture.
  QV_CImage* logoFile = cache.GetImage(&projekt, u"logo.bmp");
  ASSERT_NE(logoFile, nullptr);
  EXPECT_EQ(DrawnCentre(logoFile), kDay);

  // The project switches to its night pictures; the held picture reloads in place.
  projekt.SetGraphicsFolder(u"night");
  cache.ReloadAll(&projekt);
  EXPECT_EQ(DrawnCentre(pump), kNight);
  // The entry is stored under the file name, so the full name finds the picture first requested as
  // "pump".
  EXPECT_EQ(cache.GetImage(&projekt, u"PUMP.BMP"), pump);
  // With the night file gone, the next reload has to fall back to the graphics folder although
  // night is still selected.
  fs::remove(graphics / "night" / "PUMP.BMP");
  cache.ReloadAll(&projekt);
  EXPECT_EQ(DrawnCentre(pump), kDay);  // back to the folder itself
  cache.RemoveAll();
}
