// Resources of a library built from a resource script, found and loaded through the module.
#include <gtest/gtest.h>

#include <cstring>
#include <string_view>

#include "data/resource_ids.h"
#include "platform/kernel_module.h"
#include "platform/ui_resource.h"
#include "platform/winerror.h"
#include "resource_bytes.h"

namespace {

// The module is checked for null in TearDown because a test may free the library itself and then
// clears m_module to prevent a second free.
class ResourceLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    m_module = LoadLibraryW(u"RESOURCELIBA.DLL");
    ASSERT_NE(m_module, nullptr);
  }
  void TearDown() override {
    if (m_module) FreeLibrary(m_module);
  }
  // Goes through the full chain of find, load, lock and size, then copies the data, so the result
  // does not depend on the library staying loaded. A resource that is missing or cannot be locked
  // gives an empty vector, which fails a comparison instead of reading through null.
  std::vector<BYTE> Bytes(LPCWSTR name, LPCWSTR type) {
    HRSRC found = FindResourceW(m_module, name, type);
    if (!found) return {};
    const BYTE* data = static_cast<const BYTE*>(LockResource(LoadResource(m_module, found)));
    if (!data) return {};
    return std::vector<BYTE>(data, data + SizeofResource(m_module, found));
  }

  HMODULE m_module = nullptr;
};

// The extended dialog template of IDD_SAMPLE, from the layout of DLGTEMPLATEEX and
// DLGITEMTEMPLATEEX.
LaidBytes SampleDialog() {
  // The fields are appended in file order, so every call's position and width matters: one field
  // missing or too wide shifts all that follow and breaks the byte comparison.
  LaidBytes b;
  b.Word(1).Word(0xFFFF);          // version, signature
  b.Dword(0);                      // help id
  b.Dword(0x00000008);             // extended style
  b.Dword(0x80C800C0);             // style: DS_SETFONT, DS_MODALFRAME, WS_POPUP, WS_CAPTION, WS_SYSMENU
  // Has to equal the number of item blocks laid out below, the button and the edit field.
  b.Word(2);                       // items
  b.Word(10).Word(20).Word(120).Word(60);
  b.Word(0);                       // no menu
  b.Word(0);                       // the default class
  b.Text(u"Sample");
  // These fields are present only because the style contains DS_SETFONT (0x40); without that bit
  // the items would follow the title directly.
  b.Word(8).Word(400).Byte(1).Byte(0).Text(u"MS Sans Serif");  // point size, weight, italic, charset
  // Each item must begin on a DWORD boundary, and the texts before it can end at any even offset.
  b.Align();
  // PUSHBUTTON "OK": WS_CHILD | WS_VISIBLE | WS_TABSTOP, class button.
  b.Dword(0).Dword(0).Dword(0x50010000).Word(5).Word(6).Word(40).Word(14).Dword(IDC_SAMPLE_BUTTON);
  // The class is given as an ordinal instead of a name, followed by the caption. The closing zero
  // word says that the item has no creation data.
  b.Ordinal(0x0080).Text(u"OK").Word(0);
  b.Align();
  // EDITTEXT: WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, class edit.
  b.Dword(0).Dword(0).Dword(0x50810000).Word(50).Word(6).Word(60).Word(12).Dword(IDC_SAMPLE_EDIT);
  // No alignment follows the last item: padding here would make the bytes longer than the
  // resource, and the size is compared as well.
  b.Ordinal(0x0081).Text(u"").Word(0);
  return b;
}

TEST_F(ResourceLibrary, DialogTemplateIsTheCompiledExtendedLayout) {
  EXPECT_EQ(Bytes(MAKEINTRESOURCEW(IDD_SAMPLE), RT_DIALOG), SampleDialog().bytes());
}

TEST_F(ResourceLibrary, MenuTemplateIsTheCompiledLayout) {
  LaidBytes menu;
  menu.Word(0).Word(0);                                      // header: version, offset
  // A pop-up entry has no id word; its text follows the flags at once, and its children come next.
  // MF_END here marks the last entry of the bar, while the one on the quit entry closes the
  // pop-up.
  menu.Word(0x0010 | 0x0080).Text(u"&File");                 // MF_POPUP | MF_END
  menu.Word(0).Word(ID_SAMPLE_OPEN).Text(u"&Open");
  menu.Word(0).Word(0).Text(u"");                            // separator
  menu.Word(0x0080).Word(ID_SAMPLE_QUIT).Text(u"E&xit");     // MF_END
  EXPECT_EQ(Bytes(MAKEINTRESOURCEW(IDR_SAMPLE_MENU), RT_MENU), menu.bytes());
}

TEST_F(ResourceLibrary, BitmapIsTheFileWithoutItsFileHeader) {
  const std::vector<BYTE> dib = Bytes(MAKEINTRESOURCEW(IDB_SAMPLE), RT_BITMAP);
  // A row of 2 pixels at 3 bytes takes 6 bytes and is padded to 8, so two rows give 16 after the
  // 40-byte header.
  ASSERT_EQ(dib.size(), 40u + 16u);
  EXPECT_EQ(dib[0], 40);  // BITMAPINFOHEADER size
  EXPECT_EQ(dib[4], 2);   // width
  EXPECT_EQ(dib[14], 24);  // bits per pixel
  // 24-bit pixels are stored as blue, green, red, so a first byte of 255 is the blue part.
  EXPECT_EQ(dib[40], 255);  // bottom row, first pixel: blue
}

TEST_F(ResourceLibrary, NamesMatchAsOrdinalsTextsAndNumberTexts) {
  EXPECT_NE(FindResourceW(m_module, u"NAMED_DIALOG", RT_DIALOG), nullptr);
  // Text names are compared without regard to case.
  EXPECT_NE(FindResourceW(m_module, u"named_Dialog", RT_DIALOG), nullptr);
  // A # followed by decimal digits is read as an ordinal, so this must be the very handle found by
  // number. The type can be written the same way, as #5 for RT_DIALOG below.
  EXPECT_EQ(FindResourceW(m_module, u"#300", RT_DIALOG),
            FindResourceW(m_module, MAKEINTRESOURCEW(IDD_SAMPLE), RT_DIALOG));
  EXPECT_NE(FindResourceW(m_module, u"#300", u"#5"), nullptr);
  // FindResourceExW takes the type before the name, the reverse of FindResourceW. MAKELANGID(0x09,
  // 0x01) is 0x0409, US English.
  EXPECT_EQ(FindResourceExW(m_module, RT_DIALOG, MAKEINTRESOURCEW(IDD_SAMPLE), MAKELANGID(0x09, 0x01)),
            FindResourceW(m_module, MAKEINTRESOURCEW(IDD_SAMPLE), RT_DIALOG));
}

TEST_F(ResourceLibrary, MissingResourcesTellWhatIsMissing) {
  struct Case {
    LPCWSTR name;
    LPCWSTR type;
    WORD language;
    DWORD error;
  };
  // The search narrows from type to name to language, and the error names the first step that
  // fails. In the last row type and name both exist and only the language, 0x0407, does not. #30x
  // is not a number, so it is looked up as a text name and not found.
  const Case cases[] = {
      {MAKEINTRESOURCEW(999), RT_DIALOG, 0, ERROR_RESOURCE_NAME_NOT_FOUND},
      {u"#30x", RT_DIALOG, 0, ERROR_RESOURCE_NAME_NOT_FOUND},
      {MAKEINTRESOURCEW(IDD_SAMPLE), RT_VERSION, 0, ERROR_RESOURCE_TYPE_NOT_FOUND},
      {MAKEINTRESOURCEW(IDD_SAMPLE), RT_DIALOG, MAKELANGID(0x07, 0x01), ERROR_RESOURCE_LANG_NOT_FOUND},
  };
  for (const Case& c : cases) {
    // Clears the code left by the previous case, so a search that sets none cannot pass by
    // accident.
    SetLastError(0);
    EXPECT_EQ(FindResourceExW(m_module, c.type, c.name, c.language), nullptr);
    EXPECT_EQ(GetLastError(), c.error);
  }
}

TEST_F(ResourceLibrary, HandlesAreSmallNumbersRefusedAfterTheLibraryIsFreed) {
  HRSRC found = FindResourceW(m_module, MAKEINTRESOURCEW(IDD_SAMPLE), RT_DIALOG);
  HGLOBAL loaded = LoadResource(m_module, found);
  const ULONG_PTR number = reinterpret_cast<ULONG_PTR>(found);
  // The lower bound keeps handles above the 16-bit numbers that MAKEINTRESOURCEW produces.
  EXPECT_GE(number, 0x10000u);
  EXPECT_LT(number, 0x100000u);
  EXPECT_NE(reinterpret_cast<ULONG_PTR>(loaded), number);
  EXPECT_EQ(LockResource(reinterpret_cast<HGLOBAL>(found)), nullptr);  // a resource handle is no data handle
  EXPECT_EQ(SizeofResource(m_module, found), SampleDialog().size());
  // FALSE is the success answer of FreeResource. The data stays usable afterwards, for it lives as
  // long as the module does.
  EXPECT_EQ(FreeResource(loaded), FALSE);
  EXPECT_NE(LockResource(loaded), nullptr);

  ASSERT_TRUE(FreeLibrary(m_module));
  // Keeps TearDown from freeing the library a second time.
  m_module = nullptr;
  SetLastError(0);
  EXPECT_EQ(LockResource(loaded), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  // Null stands for the program itself, and even so a handle from the freed library must be
  // refused, with a size of 0.
  EXPECT_EQ(LoadResource(nullptr, found), nullptr);
  EXPECT_EQ(SizeofResource(nullptr, found), 0u);
}

TEST_F(ResourceLibrary, LoadStringCopiesTruncatesAndTerminates) {
  struct Case {
    UINT id;
    int buffer;
    int result;
    std::u16string_view text;
  };
  // The buffer size counts the terminator, the result does not. For the 5 characters of Hello, 6
  // places suffice, 3 leave room for 2 characters and 1 holds just the terminator, giving 0.
  const Case cases[] = {
      {IDS_GREETING, 64, 5, u"Hello"},
      {IDS_GREETING, 6, 5, u"Hello"},
      {IDS_GREETING, 3, 2, u"He"},
      {IDS_GREETING, 1, 0, u""},
      {IDS_NON_ASCII, 64, 11, u"Größe 5 € ✓"},
      {IDS_BLOCK_LAST, 64, 17, u"last of its block"},
      {IDS_GREETING + 2, 64, 0, u""},  // an empty slot of a block that exists
      {5000, 64, 0, u""},              // a block that does not exist
  };
  for (const Case& c : cases) {
    char16_t buffer[64];
    // The filler makes a missing terminator visible: the text read back would run on into #
    // characters instead of ending where it should.
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    EXPECT_EQ(LoadStringW(m_module, c.id, buffer, c.buffer), c.result) << c.id;
    EXPECT_EQ(std::u16string_view(buffer), c.text) << c.id;
  }
}

TEST_F(ResourceLibrary, LoadStringWithoutBufferGivesTheReadOnlyText) {
  LPCWSTR text = nullptr;
  // With size 0 the buffer argument is taken as the address of a pointer, which is set to the text
  // inside the resource. Strings there are counted, not terminated, so the returned length must
  // bound every read.
  EXPECT_EQ(LoadStringW(m_module, IDS_GREETING, reinterpret_cast<LPWSTR>(&text), 0), 5);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::u16string_view(text, 5), u"Hello");
  // text still holds the address from the call before, so the null below proves that a failed load
  // clears it.
  EXPECT_EQ(LoadStringW(m_module, 5000, reinterpret_cast<LPWSTR>(&text), 0), 0);
  EXPECT_EQ(text, nullptr);
}

TEST(ResourceProgram, TheNullModuleIsTheProgramsOwnResources) {
  char16_t buffer[64];
  EXPECT_EQ(LoadStringW(nullptr, IDS_PROGRAM_ONLY, buffer, 64), 19);
  EXPECT_EQ(std::u16string_view(buffer), u"only in the program");
  EXPECT_EQ(FindResourceW(nullptr, MAKEINTRESOURCEW(IDD_SAMPLE), RT_DIALOG), nullptr);
  // Strings are stored in blocks of 16, and block numbers start at 1: id 35 would be in block 35 /
  // 16 + 1 = 3. The null module and the program's explicit handle must lead to the same resource.
  EXPECT_EQ(FindResourceW(nullptr, MAKEINTRESOURCEW(IDS_CHAIN / 16 + 1), RT_STRING),
            FindResourceW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDS_CHAIN / 16 + 1), RT_STRING));
}

}  // namespace
