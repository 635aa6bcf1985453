// The translated property sheet: page templates rewritten through the project, the sheet's
// texts translated when its first page initialises, its tab control and window grown, pages
// refused once it exists, and the project's dialog font in the sheet and its pages.
#include "vynor/App/QV_TranslatePropertySheet.h"

#include <gtest/gtest.h>

#include "../../Projekt/tests/ProjektTesting.h"
#include "platform/ui.h"
#include "vynor/App/Schrift.h"
#include "vynor/App/TextListe.h"
#include "vynor/Variablen/SelectionDlg.h"

namespace {

// A page of the variable selection's template that lets a translating sheet translate itself.
class TestPage : public CPropertyPage {
 public:
  TestPage() : CPropertyPage(IDD_VARIABLE_SELECTION) {}
  BOOL OnInitDialog() override {
    const BOOL bResult = CPropertyPage::OnInitDialog();
    if (auto* pSheet = dynamic_cast<QV_CTranslatePropertySheet*>(GetParent())) m_bFirst = pSheet->OnInitDlgPage(this);
    return bResult;
  }
  BOOL m_bFirst = FALSE;
};

struct Extents {
  CRect tab, window;
};

Extents Measure(CPropertySheet& sheet) {
  Extents e;
  sheet.GetTabControl()->GetWindowRect(&e.tab);
  sheet.GetWindowRect(&e.window);
  return e;
}

struct TranslateSheetTest : ::testing::Test {
  projekt_test::Display display;
  projekt_test::ProjektRoot root;
  projekt_test::ProjektRoot::Projekt plant;

  void MakePlant(const std::string& settings) {
    plant = root.Make("Plant", "Plant", projekt_test::ProjectIni(projekt_test::kGuidTextA, 6500) + settings);
    root.write("Plant/RT/FILES/vynor/custom/languages/VYNORSTR.TXT",
               "Variable selection|Variablenauswahl\r\n&Cancel|&Abbrechen\r\nPumps|Pumpen\r\n");
    plant->SetStringTable(new CTextListe(plant.get(), u""));
  }
  // The plant asks for its font 2, Tahoma of 16 pixels, as dialog font.
  void UseDialogFont() {
    MakePlant("[DEFAULT]\r\nEnRtDlgFont=1\r\nRtDlgFont=2\r\n");
    plant->ReadSettings(TRUE);
    if (plant->GetSchriften() == nullptr) plant->CreateModules();
    SCHRIFT_RECORD record = {};
    record.dwNumber = 2;
    record.logFont.lfHeight = -16;
    record.logFont.lfWeight = FW_BOLD;
    std::u16string(u"Tahoma").copy(record.logFont.lfFaceName, 6);
    plant->GetSchriften()->AddFont(2, new CSchrift(plant.get(), record, plant->GetSchriften()));
  }
  void TearDown() override {
    if (plant) plant->SetStringTable(nullptr);
  }
};

}  // namespace

TEST_F(TranslateSheetTest, PagesAndSheetTextsAreTranslatedAndTheSheetGrowsByFifteenAndTwentyPixels) {
  MakePlant("");
  TestPage plainPage;
  CPropertySheet plain(u"Pumps");
  plain.AddPage(&plainPage);
  ASSERT_TRUE(plain.Create());
  const Extents plainExtents = Measure(plain);

  TestPage page;
  QV_CTranslatePropertySheet sheet(plant.get(), u"Pumps");
  EXPECT_EQ(sheet.GetSheetFont(), nullptr);
  sheet.AddPage(&page);
  ASSERT_TRUE(sheet.Create());
  ASSERT_EQ(sheet.GetPageTemplateCount(), 1);
  EXPECT_FALSE(sheet.GetPageTemplate(0).empty());

  CString caption, cancel, pageText;
  sheet.GetWindowText(caption);
  page.GetDlgItemText(IDCANCEL, cancel);
  page.GetWindowText(pageText);
  EXPECT_EQ(caption, CString(u"Pumpen"));
  EXPECT_EQ(cancel, CString(u"&Abbrechen"));
  EXPECT_EQ(pageText, CString(u"Variablenauswahl"));
  EXPECT_TRUE(page.m_bFirst);
  EXPECT_FALSE(sheet.OnInitDlgPage(&page));

  const Extents e = Measure(sheet);
  EXPECT_EQ(e.tab.Width(), plainExtents.tab.Width());
  EXPECT_EQ(e.tab.Height(), plainExtents.tab.Height() + 15);
  EXPECT_EQ(e.window.Width(), plainExtents.window.Width());
  EXPECT_EQ(e.window.Height(), plainExtents.window.Height() + 20);

  // Once the sheet exists, further pages are refused at run time.
  TestPage late;
  sheet.AddPage(&late);
  EXPECT_EQ(sheet.GetPageCount(), 1);
  sheet.DestroyWindow();
  plain.DestroyWindow();
}

TEST_F(TranslateSheetTest, TheProjectsDialogFontGoesIntoThePagesTheSheetTemplateAndItsWindows) {
  UseDialogFont();
  TestPage page;
  QV_CTranslatePropertySheet sheet(plant.get(), u"Pumps");
  const HFONT hFont = sheet.GetSheetFont();
  ASSERT_NE(hFont, nullptr);
  LOGFONT font = {};
  ASSERT_NE(::GetObject(hFont, sizeof(font), &font), 0);

  // Before the sheet is made, its own template loses DS_FIXEDSYS and takes the font's point
  // size and face; the callback then lets go of the sheet.
  std::vector<BYTE> own = {0x48, 0x00, 0xC0, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // style, no items
                           0, 0, 0, 0, 'P', 0, 0, 0,  // no menu, class, caption "P"
                           8, 0, 'M', 0, 'S', 0, 0, 0};
  own.resize(own.size() + 66, 0xEE);
  EXPECT_EQ(QV_CTranslatePropertySheet::PropSheetProc(nullptr, PSCB_PRECREATE, reinterpret_cast<LPARAM>(own.data())), 0);
  HDC hdc = ::GetDC(nullptr);
  const int nPoints = 16 * 72 / ::GetDeviceCaps(hdc, LOGPIXELSY);
  ::ReleaseDC(nullptr, hdc);
  const std::vector<BYTE> expected = {0x40, 0x00, 0xC0, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                      0, 0, 0, 0, 'P', 0, 0, 0, static_cast<BYTE>(nPoints), 0,
                                      'T', 0, 'a', 0, 'h', 0, 'o', 0, 'm', 0, 'a', 0, 0, 0};
  EXPECT_EQ(std::vector<BYTE>(own.begin(), own.begin() + expected.size()), expected);
  std::vector<BYTE> again = own;
  QV_CTranslatePropertySheet::PropSheetProc(nullptr, PSCB_PRECREATE, reinterpret_cast<LPARAM>(again.data()));
  EXPECT_EQ(again, own);

  sheet.AddPage(&page);
  ASSERT_TRUE(sheet.Create());

  // The page's font block (extended form: size, weight, italic and character set) names the face.
  const std::vector<BYTE>& bytes = sheet.GetPageTemplate(0);
  const std::u16string face(font.lfFaceName);
  std::u16string found;
  for (std::size_t i = 0; i + 2 <= bytes.size(); i += 2) found += static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
  EXPECT_NE(found.find(face + u'\0'), std::u16string::npos);

  EXPECT_EQ(reinterpret_cast<HFONT>(sheet.SendMessage(WM_GETFONT)), hFont);
  EXPECT_EQ(reinterpret_cast<HFONT>(page.SendMessage(WM_GETFONT)), hFont);
  sheet.DestroyWindow();
}

TEST_F(TranslateSheetTest, WithTheFontAndASheetTemplateWithoutOneTheTabControlFitsTheLargestPage) {
  UseDialogFont();
  TestPage page;
  QV_CTranslatePropertySheet sheet(plant.get(), u"Pumps");
  // A sheet template without a font of its own.
  std::vector<BYTE> own = {0x80, 0x00, 0xC0, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  QV_CTranslatePropertySheet::PropSheetProc(nullptr, PSCB_PRECREATE, reinterpret_cast<LPARAM>(own.data()));
  sheet.AddPage(&page);
  ASSERT_TRUE(sheet.Create());
  // The variable selection's template is 332 x 151 dialog units; the margins add 8 and 14.
  RECT largest = {0, 0, 332 + 8, 151 + 14};
  ::MapDialogRect(sheet.m_hWnd, &largest);
  CRect client;
  sheet.GetTabControl()->GetClientRect(&client);
  EXPECT_EQ(client.Width(), largest.right);
  EXPECT_EQ(client.Height(), largest.bottom);
  sheet.DestroyWindow();
}
