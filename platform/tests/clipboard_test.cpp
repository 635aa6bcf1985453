// The clipboard: text round trips, the two text formats made from each other, late rendering
// by the owner, registered formats, and who may use it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui.h"
#include "uiwin_test_util.h"

using uiwin_test::Handler;

namespace {

HGLOBAL Block(const void* bytes, std::size_t size) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size);
  std::memcpy(GlobalLock(h), bytes, size);
  GlobalUnlock(h);
  return h;
}
HGLOBAL WideBlock(const std::u16string& text) { return Block(text.c_str(), (text.size() + 1) * 2); }
HGLOBAL NarrowBlock(const std::string& text) { return Block(text.c_str(), text.size() + 1); }

std::vector<BYTE> Bytes(HANDLE h) {
  const BYTE* p = static_cast<const BYTE*>(GlobalLock(h));
  std::vector<BYTE> out(p, p + GlobalSize(h));
  GlobalUnlock(h);
  return out;
}

std::vector<UINT> AllFormats() {
  std::vector<UINT> formats;
  for (UINT f = EnumClipboardFormats(0); f; f = EnumClipboardFormats(f)) formats.push_back(f);
  return formats;
}

// Puts one block on the clipboard for the window (or none).
void Put(HWND owner, UINT format, HANDLE data) {
  ASSERT_TRUE(OpenClipboard(owner));
  ASSERT_TRUE(EmptyClipboard());
  SetClipboardData(format, data);
  ASSERT_TRUE(CloseClipboard());
}

}  // namespace

TEST(Clipboard, TextRoundTripAndTheOtherTextFormat) {
  struct Case {
    UINT put;
    std::vector<BYTE> bytes;  // what was put, terminator included
    UINT get;
    std::vector<BYTE> expected;
  } cases[] = {
      // "Grüße" in Windows-1252 and in UTF-16LE.
      {CF_TEXT, {'G', 'r', 0xFC, 0xDF, 'e', 0}, CF_UNICODETEXT,
       {'G', 0, 'r', 0, 0xFC, 0, 0xDF, 0, 'e', 0, 0, 0}},
      // "€ 5": the euro sign is 0x80 in Windows-1252.
      {CF_UNICODETEXT, {0xAC, 0x20, ' ', 0, '5', 0, 0, 0}, CF_TEXT, {0x80, ' ', '5', 0}},
      // The same format comes back as it went in, text after the terminator included.
      {CF_UNICODETEXT, {'a', 0, 0, 0, 'b', 0}, CF_UNICODETEXT, {'a', 0, 0, 0, 'b', 0}},
  };
  for (const Case& c : cases) {
    Put(nullptr, c.put, Block(c.bytes.data(), c.bytes.size()));
    EXPECT_TRUE(IsClipboardFormatAvailable(c.get));
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE got = GetClipboardData(c.get);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(Bytes(got), c.expected);
    EXPECT_EQ(GetClipboardData(c.get), got);  // made once, kept until emptied
    const UINT other = c.put == CF_TEXT ? CF_UNICODETEXT : CF_TEXT;
    EXPECT_EQ(AllFormats(), (std::vector<UINT>{c.put, other}));
    EXPECT_TRUE(CloseClipboard());
  }
  ASSERT_TRUE(OpenClipboard(nullptr));
  ASSERT_TRUE(EmptyClipboard());
  EXPECT_EQ(CountClipboardFormats(), 0);
  EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
  EXPECT_TRUE(CloseClipboard());
}

TEST(Clipboard, TheOwnerRendersAnnouncedFormatsWhenAsked) {
  ASSERT_TRUE(vyn::OpenDisplayBackend("headless", 320, 240));
  std::vector<UINT> seen;
  Handler h = [&](HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
    if (msg == WM_RENDERFORMAT || msg == WM_DESTROYCLIPBOARD || msg == WM_RENDERALLFORMATS) seen.push_back(msg);
    if (msg == WM_RENDERFORMAT && wp == CF_UNICODETEXT) SetClipboardData(CF_UNICODETEXT, WideBlock(u"late\r\n"));
    if (msg == WM_RENDERALLFORMATS && OpenClipboard(hwnd)) {
      SetClipboardData(CF_UNICODETEXT, WideBlock(u"at the end"));
      CloseClipboard();
    }
    return DefWindowProc(hwnd, msg, wp, lp);
  };
  HWND owner = uiwin_test::MakeWindow(&h);
  Put(owner, CF_UNICODETEXT, nullptr);
  EXPECT_EQ(GetClipboardOwner(), owner);
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));

  // Another thread asks; the owner renders on its own thread.
  std::string text;
  std::thread reader([&] {
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE narrow = GetClipboardData(CF_TEXT);  // made from the rendered wide text
    ASSERT_NE(narrow, nullptr);
    text = static_cast<const char*>(GlobalLock(narrow));
    GlobalUnlock(narrow);
    CloseClipboard();
  });
  ASSERT_TRUE(uiwin_test::PumpUntil([&] { return !seen.empty(); }));
  reader.join();
  EXPECT_EQ(text, "late\r\n");
  EXPECT_EQ(seen, (std::vector<UINT>{WM_RENDERFORMAT}));

  // Emptying tells the owner; announcing again and going away renders the rest.
  Put(owner, CF_UNICODETEXT, nullptr);
  EXPECT_EQ(seen.back(), static_cast<UINT>(WM_DESTROYCLIPBOARD));
  DestroyWindow(owner);
  EXPECT_EQ(seen.back(), static_cast<UINT>(WM_RENDERALLFORMATS));
  EXPECT_EQ(GetClipboardOwner(), nullptr);
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE wide = GetClipboardData(CF_UNICODETEXT);
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(std::u16string(static_cast<const char16_t*>(GlobalLock(wide))), u"at the end");
  GlobalUnlock(wide);
  CloseClipboard();
  vyn::CloseDisplay();
}

TEST(Clipboard, RegisteredFormatCarriesItsBlock) {
  const UINT format = RegisterClipboardFormat(u"HXTbl");
  EXPECT_GE(format, 0xC000u);
  EXPECT_EQ(RegisterClipboardFormat(u"hxtbl"), format);
  EXPECT_EQ(RegisterClipboardFormatW(u"HXTbl"), format);
  EXPECT_NE(RegisterClipboardFormat(u"FpmWnd"), format);
  const BYTE tag[16] = {'H', 0, 'X', 0, 'T', 0, 'b', 0, 'l', 0};
  HGLOBAL block = Block(tag, sizeof tag);
  Put(nullptr, format, block);
  EXPECT_TRUE(IsClipboardFormatAvailable(format));
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_EQ(GetClipboardData(format), block);
  EXPECT_EQ(Bytes(block), std::vector<BYTE>(tag, tag + sizeof tag));
  EXPECT_EQ(AllFormats(), (std::vector<UINT>{format}));
  EXPECT_TRUE(EmptyClipboard());
  EXPECT_EQ(GlobalSize(block), 0u);  // the clipboard freed the block it owned
  EXPECT_TRUE(CloseClipboard());
}

TEST(Clipboard, OnlyTheThreadThatOpenedItUsesIt) {
  HGLOBAL block = NarrowBlock("x");
  EXPECT_EQ(SetClipboardData(CF_TEXT, block), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLIPBOARD_NOT_OPEN));
  EXPECT_EQ(GlobalFree(block), nullptr);  // refused: still the caller's
  EXPECT_FALSE(EmptyClipboard());
  EXPECT_FALSE(CloseClipboard());
  ASSERT_TRUE(OpenClipboard(nullptr));
  std::thread other([] {
    EXPECT_FALSE(OpenClipboard(nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
  });
  other.join();
  EXPECT_TRUE(CloseClipboard());
}
