// The list controls of the alarm and event lists: the element's window style and the header
// settings, the rows in pixels (received and cleared colours, grey for an entry that is not
// available, "Creating list...", the frame of a selected row without highlight, the
// acknowledgement marker and its blink), the sort on a column click with its arrow, a dragged
// column width stored in the column format, the selection moves and the double click.
#include <gtest/gtest.h>

#include <functional>

#include "../../Alarme/tests/GrenzwertTesting.h"
#include "../../Projekt/tests/ProjektTesting.h"
#include "platform/ui.h"
#include "vynor/Bilder/QV_ImageGif.h"
#include "vynor/Dynele32/EleFenst.h"
#include "vynor/Listen/AmlCelListCtrl.h"
#include "vynor/Listen/QV_AmlCelListInfo.h"

using namespace eintrag_test;

namespace {

// A COLORREF keeps red in its lowest byte, so these match the settings used below: FARBE_KOMMT=255
// is red, FARBE_GEHT=16711680 (0xFF0000) is blue and COLOR_ACKN_MARKER=65280 (0x00FF00) is green.
constexpr COLORREF kRot = RGB(255, 0, 0);
constexpr COLORREF kBlau = RGB(0, 0, 255);
constexpr COLORREF kGruen = RGB(0, 255, 0);
constexpr COLORREF kWeiss = RGB(255, 255, 255);

// The list window as the control sees it; it keeps the commands it receives.
class Fenster : public CWnd, public IListenFenster {
 public:
  CProjekt* GetListProjekt() const override { return pProjekt; }
  // Null until a test sets pInfo; the tests for sorting and for column widths need it, the others
  // run without.
  QV_CAmlCelListInfo* GetListInfo() const override { return pInfo; }
  BOOL IsRelationTime() const override { return FALSE; }
  BOOL IsAlarmFenster() const override { return TRUE; }
  void OnSelectionChanged(CEintrag* pEntry) override {
    ++nAuswahlen;
    pAuswahl = pEntry;
  }
  CWnd* GetListWnd() override { return this; }

  CProjekt* pProjekt = nullptr;
  QV_CAmlCelListInfo* pInfo = nullptr;
  int nAuswahlen = 0;
  CEintrag* pAuswahl = nullptr;
  std::vector<UINT> befehle;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    // The command identifier is recorded before the base class handles it, so it is kept whatever
    // the base returns.
    befehle.push_back(LOWORD(wParam));
    return CWnd::OnCommand(wParam, lParam);
  }
};

// The control is built on the fixture's window and element, which therefore have to outlive it.
// Settings are fixed when the project is set up, so a test that needs others restarts the fixture
// with MitEinstellungen.
class ListCtrlTest : public GrenzwertTest {
 protected:
  void SetUp() override {
    GrenzwertTest::SetUp();
    // The project exists only after the base class SetUp, so the window gets its pointer here and
    // again after each restart.
    fenster.pProjekt = m_pProjekt.get();
    ASSERT_TRUE(fenster.CreateEx(0, nullptr, u"list", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
    // The tests send their notifications with this same identifier.
    element.m_dwControlId = 10022;
    element.SetForeColor(0);
    // The white background lets the pixel tests treat anything that is not white as drawn.
    element.SetBackColor(kWeiss);
  }
  void TearDown() override {
    // The control goes first, as it holds pointers to the window and the element and is a child of
    // that window.
    m_pListe.reset();
    fenster.DestroyWindow();
    GrenzwertTest::TearDown();
  }
  // The extra lines are placed inside their own sections, m_strRt under [RT] and m_strAlarm under
  // [ALARM]. Each has to end with a line break, or it would run into the text that follows.
  std::string Einstellungen() const override {
    return "[RT]\r\n" + m_strRt + "[ALARM]\r\nSAVE_ONLY_STACK=0\r\nALARMLISTE=034\r\nCOLOR_CLASS=0\r\nFARBE_KOMMT=255\r\n"
           "FARBE_GEHT=16711680\r\n" + m_strAlarm + "[BTB]\r\nSAVE_ONLY_STACK=0\r\n";
  }
  // Ends the running project, takes the new lines and runs SetUp again. The project is replaced by
  // this, so alarms created for the old one should be released before the call.
  void MitEinstellungen(const std::string& strAlarm, const std::string& strRt = "") {
    m_pListe.reset();
    fenster.DestroyWindow();
    Beende();
    m_strAlarm = strAlarm;
    m_strRt = strRt;
    SetUp();
  }
  void Erzeuge() {
    m_pListe = std::make_unique<CAmlListCtrl>(&fenster, &element);
    ASSERT_TRUE(m_pListe->Create(CRect(0, 0, 400, 200), &fenster));
  }
  // The caller owns the alarm; the list is given only its pointer. A null project gives the entry
  // that the list shows as not available.
  std::unique_ptr<CAlarm> Alarm(DWORD dwSek, CProjekt* pProjekt) {
    auto pAlarm = std::make_unique<CAlarm>(pProjekt);
    pAlarm->SetVariable(m_pVariable);
    pAlarm->m_Wert.SetTimeSek(dwSek);
    pAlarm->SetZustand(ZUSTAND_KOMMT);
    return pAlarm;
  }
  std::unique_ptr<CAlarm> Alarm(DWORD dwSek) { return Alarm(dwSek, m_pProjekt.get()); }
  // The list painted; how many pixels of the row's rectangle the predicate picks.
  int Pixel(int nZeile, const std::function<bool(COLORREF)>& is) {
    // Invalidate and UpdateWindow make the control paint right away, so the pixels read below show
    // the state just set. A test may also call Pixel for this repaint alone.
    m_pListe->Invalidate(TRUE);
    m_pListe->UpdateWindow();
    CRect row;
    EXPECT_TRUE(m_pListe->GetItemRect(nZeile, &row, LVIR_BOUNDS));
    CClientDC dc(m_pListe.get());
    int n = 0;
    // The row can be wider than the control, so reading stops at its width of 400. The predicate's
    // true counts as 1.
    for (int y = row.top; y < row.bottom; ++y)
      for (int x = row.left; x < std::min(static_cast<int>(row.right), 400); ++x) n += is(dc.GetPixel(x, y));
    return n;
  }
  static bool Ist(COLORREF c, COLORREF soll) { return c == soll; }
  // This adds to the selection and does not clear other rows, which one test uses to select two at
  // once.
  void Waehle(int nZeile) { m_pListe->SetItemState(nZeile, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED); }

  projekt_test::Display m_display;
  Fenster fenster;
  CEleFenst element;
  std::unique_ptr<CAmlListCtrl> m_pListe;
  std::string m_strAlarm;
  std::string m_strRt;
};

}  // namespace

TEST_F(ListCtrlTest, TheElementGetsTheListStyleAndTheHeaderSettingsAddTheirStyles) {
  struct Case {
    const char* what;
    int nKlasse;
    DWORD dwStil;
    std::string strAlarm;
    DWORD dwErwartet;
  } cases[] = {
      {"any element", 0, WS_VISIBLE, "", 0x54810409},
      {"an own list view keeps its style, without single selection", 7, WS_VISIBLE | LVS_SINGLESEL, "",
       WS_VISIBLE | 0x44010000},
      {"no header", 0, 0, "HEADER=0\r\nHEADER_ENABLE=0\r\n", 0x54810409 | LVS_NOCOLUMNHEADER},
      {"a header that does not sort", 0, 0, "HEADER_ENABLE=0\r\n", 0x54810409 | LVS_NOSORTHEADER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The header settings come from the project, so each case needs a restart before its control
    // is constructed.
    MitEinstellungen(c.strAlarm);
    element.m_nShortF = static_cast<SHORT>(c.nKlasse);
    // The constructor changes this field in the element, so it has to be set anew for each case.
    // The result is read back from the element without creating a window.
    element.m_dwWindowStyle = c.dwStil;
    CAmlListCtrl liste(&fenster, &element);
    EXPECT_EQ(element.m_dwWindowStyle, c.dwErwartet);
    ASSERT_NE(liste.GetZeile(), nullptr);
    // The sort column is an index into the column format: in 034 the character 3 stands at index
    // 1.
    EXPECT_EQ(liste.GetSortColumn(), 1) << "the column of the time received";
  }
}

TEST_F(ListCtrlTest, RowsShowTheirColoursGreyWhenNotAvailableAndCreatingListWithoutEntry) {
  Erzeuge();
  // A row whose data is 0 has no entry yet, which is the state in which the list shows its waiting
  // text.
  m_pListe->InsertItem(LVIF_TEXT | LVIF_PARAM, 0, u"", 0, 0, 0, 0);
  EXPECT_GT(Pixel(0, [](COLORREF c) { return c != kWeiss; }), 0) << "Creating list...";
  m_pListe->DeleteAllItems();

  auto pKommt = Alarm(Mittag());
  auto pGeht = Alarm(Mittag() + 1);
  // The time set here is what turns the row from the received colour to the cleared one.
  pGeht->m_tGeht = Mittag() + 2;
  auto pOhneModul = Alarm(Mittag() + 3, nullptr);
  // The result is the row number, counting up as the rows are appended. A null entry adds no row
  // and gives -1.
  EXPECT_EQ(m_pListe->InsertEntry(pKommt.get()), 0);
  EXPECT_EQ(m_pListe->InsertEntry(pGeht.get()), 1);
  EXPECT_EQ(m_pListe->InsertEntry(pOhneModul.get()), 2);
  EXPECT_EQ(m_pListe->InsertEntry(nullptr), -1);
  EXPECT_GT(Pixel(0, [](COLORREF c) { return Ist(c, kRot); }), 0);
  EXPECT_EQ(Pixel(0, [](COLORREF c) { return Ist(c, kBlau); }), 0);
  EXPECT_GT(Pixel(1, [](COLORREF c) { return Ist(c, kBlau); }), 0);
  EXPECT_GT(Pixel(2, [](COLORREF c) { return Ist(c, LIST_GRAU); }), 0);
  EXPECT_EQ(Pixel(2, [](COLORREF c) { return Ist(c, kRot); }), 0);
  // Selected with highlight, the unavailable entry stays grey.
  Waehle(2);
  EXPECT_GT(Pixel(2, [](COLORREF c) { return Ist(c, LIST_GRAU); }), 0);
  EXPECT_EQ(m_pListe->GetItemText(0, 0), CString(u"V"));
  EXPECT_EQ(m_pListe->FindEntry(pGeht.get()), 1);
}

TEST_F(ListCtrlTest, WithoutNormalSelectionASelectedRowKeepsItsColoursInAFrameAndRowsAreThreePixelsHigher) {
  Erzeuge();
  auto pAlarm = Alarm(Mittag());
  m_pListe->InsertEntry(pAlarm.get());
  CRect normal;
  m_pListe->GetItemRect(0, &normal, LVIR_BOUNDS);
  m_pListe.reset();
  // The alarm is released before the restart below replaces its project, and a new one is made
  // afterwards.
  pAlarm.reset();

  MitEinstellungen("", "SELECTION_NORMAL=0\r\n");
  Erzeuge();
  pAlarm = Alarm(Mittag());
  m_pListe->InsertEntry(pAlarm.get());
  CRect gerahmt;
  m_pListe->GetItemRect(0, &gerahmt, LVIR_BOUNDS);
  EXPECT_EQ(gerahmt.Height(), normal.Height() + 3);
  Waehle(0);
  // The predicate picks nothing; the call is there to paint the selected row before its pixels are
  // read directly.
  Pixel(0, [](COLORREF) { return false; });
  CClientDC dc(m_pListe.get());
  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  // Three pixels from the left at half height lies on the frame, so the highlight colour has to be
  // found there.
  EXPECT_EQ(dc.GetPixel(gerahmt.left + 3, gerahmt.top + gerahmt.Height() / 2), highlight);
  EXPECT_GT(Pixel(0, [](COLORREF c) { return Ist(c, kRot); }), 0) << "the text keeps its colour";
}

TEST_F(ListCtrlTest, TheMarkerShowsTwoBlocksAndHidesForABlinkingAlarmInTheBlinkPhase) {
  MitEinstellungen("COLOR_ACKN_MARKER=65280\r\n");
  Erzeuge();
  auto pRuhig = Alarm(Mittag());
  auto pBlinkt = Alarm(Mittag() + 1);
  pBlinkt->m_bBlink = 1;
  m_pListe->InsertEntry(pRuhig.get());
  m_pListe->InsertEntry(pBlinkt.get());
  const auto gruen = [](COLORREF c) { return Ist(c, kGruen); };
  EXPECT_GT(Pixel(0, gruen), 0);
  EXPECT_GT(Pixel(1, gruen), 0);
  // The phase is set by hand, so the test does not wait for a timer. With the phase on, only the
  // alarm whose m_bBlink is set loses its marker.
  m_pListe->m_bBlinkPhase = 1;
  EXPECT_GT(Pixel(0, gruen), 0);
  EXPECT_EQ(Pixel(1, gruen), 0);
}

TEST_F(ListCtrlTest, AColumnClickSortsAndInvertsTheDirectionOfTheSortColumnOnly) {
  QV_CAmlCelListInfo info(m_pProjekt.get());
  info.ReadSettings(m_pProjekt.get(), TRUE);
  fenster.pInfo = &info;
  Erzeuge();
  auto pFrueh = Alarm(Mittag());
  auto pSpaet = Alarm(Mittag() + 10);
  // The later alarm goes in first, so the order seen after a click cannot simply be that of the
  // insertion.
  m_pListe->InsertEntry(pSpaet.get());
  m_pListe->InsertEntry(pFrueh.get());
  // A list view reports a column click to its parent, so the message goes to the window and not to
  // the control. iItem is -1 because no row is involved.
  const auto klick = [&](int nSpalte) {
    NMLISTVIEW click{};
    click.hdr.hwndFrom = m_pListe->GetSafeHwnd();
    click.hdr.idFrom = 10022;
    click.hdr.code = LVN_COLUMNCLICK;
    click.iItem = -1;
    click.iSubItem = nSpalte;
    fenster.SendMessage(WM_NOTIFY, 10022, reinterpret_cast<LPARAM>(&click));
  };
  // Column 1 is already the sort column, so the first click inverts the direction to descending
  // and the later alarm comes first. The second click inverts it back.
  klick(1);
  EXPECT_TRUE(info.m_bSortDescending);
  EXPECT_EQ(m_pListe->GetItemData(0), reinterpret_cast<DWORD_PTR>(pSpaet.get()));
  EXPECT_EQ(m_pListe->GetSortHeader().GetSortColumn(), 1);
  klick(1);
  EXPECT_FALSE(info.m_bSortDescending);
  EXPECT_EQ(m_pListe->GetItemData(0), reinterpret_cast<DWORD_PTR>(pFrueh.get()));
  klick(0);
  EXPECT_FALSE(info.m_bSortDescending) << "another column keeps the direction";
  EXPECT_EQ(m_pListe->GetSortColumn(), 0);
  EXPECT_EQ(m_pListe->GetSortHeader().GetSortColumn(), 0);
  // New rows of a descending list go to the top.
  info.m_bSortDescending = TRUE;
  auto pNeu = Alarm(Mittag() + 20);
  EXPECT_EQ(m_pListe->InsertEntry(pNeu.get()), 0);
}

TEST_F(ListCtrlTest, ADraggedDividerStoresTheWidthInCharactersInTheColumnFormat) {
  QV_CAmlCelListInfo info(m_pProjekt.get());
  info.ReadSettings(m_pProjekt.get(), TRUE);
  fenster.pInfo = &info;
  Erzeuge();
  TEXTMETRIC metrics{};
  {
    CClientDC dc(m_pListe.get());
    // The width is measured in the control's own device context, since the stored value is in
    // characters of its font.
    dc.GetTextMetrics(&metrics);
  }
  ASSERT_GT(metrics.tmAveCharWidth, 0);
  HDITEMW item{};
  item.mask = HDI_WIDTH;
  item.cxy = 100;
  NMHEADER track{};
  track.hdr.hwndFrom = m_pListe->GetHeaderCtrl()->GetSafeHwnd();
  track.hdr.code = HDN_ENDTRACKW;
  track.iItem = 0;
  track.pitem = &item;
  // The list is the parent of its header, so this notification goes to the list itself.
  m_pListe->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&track));
  // The first column has the format character 0. The division drops the remainder: with characters
  // 7 pixels wide, 100 pixels are stored as 14.
  EXPECT_EQ(*info.WidthField(u'0'), 100 / metrics.tmAveCharWidth);
  // A notification from another header stores nothing.
  *info.WidthField(u'0') = 3;
  track.hdr.hwndFrom = fenster.GetSafeHwnd();
  m_pListe->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&track));
  // The value 3 was set just before and the notification still carries 100 pixels, so an unchanged
  // 3 shows that the sender was checked.
  EXPECT_EQ(*info.WidthField(u'0'), 3);
}

TEST_F(ListCtrlTest, SelectionMovesStayInsideTheListAndNeedASingleSelection) {
  Erzeuge();
  std::vector<std::unique_ptr<CAlarm>> alarme;
  for (int i = 0; i < 3; ++i) {
    alarme.push_back(Alarm(Mittag() + i));
    m_pListe->InsertEntry(alarme.back().get());
  }
  EXPECT_EQ(m_pListe->GetSelectedEntry(), nullptr);
  Waehle(1);
  EXPECT_EQ(fenster.pAuswahl, alarme[1].get()) << "the window hears of the selection";
  m_pListe->SelectNextRow();
  EXPECT_EQ(m_pListe->GetSelectedEntry(), alarme[2].get());
  m_pListe->SelectNextRow();
  EXPECT_EQ(m_pListe->GetSelectedEntry(), alarme[2].get()) << "the last row stays";
  m_pListe->SelectPreviousPage();
  // All three rows fit on one page, so a page up from the last row reaches the first.
  EXPECT_EQ(m_pListe->GetSelectedEntry(), alarme[0].get());
  // Row 0 is still selected, so this makes two, and GetSelectedEntry has no single entry to
  // return.
  Waehle(2);
  EXPECT_EQ(m_pListe->GetSelectedEntry(), nullptr) << "two rows selected";
  m_pListe->SelectPreviousRow();
  EXPECT_EQ(m_pListe->GetSelectedCount(), 2u);
  // Unlike the step to the previous row, the jump to the last row also works from two selected
  // rows and leaves just one.
  m_pListe->SelectLastRow();
  EXPECT_EQ(m_pListe->GetSelectedEntry(), alarme[2].get());

  // A double click sends the acknowledge command to the window.
  NMHDR klick{m_pListe->GetSafeHwnd(), 10022, static_cast<UINT>(NM_DBLCLK)};
  fenster.SendMessage(WM_NOTIFY, 10022, reinterpret_cast<LPARAM>(&klick));
  EXPECT_EQ(fenster.befehle, std::vector<UINT>{LIST_CMD_QUITTIEREN});

  m_pListe->DeleteAllItems();
  // Emptying the list may have sent notifications of its own, so the counter starts again here.
  fenster.nAuswahlen = 0;
  m_pListe->SelectLastRow();
  // On an empty list the jump still tells the window once, with a null entry.
  EXPECT_EQ(fenster.nAuswahlen, 1);
  EXPECT_EQ(fenster.pAuswahl, nullptr);
}

TEST(ListSymbol, APictureScalesIntoTheCellAndACircleFillsItsHeight) {
  projekt_test::Display display;
  QV_CPlatformImage bild;
  CBitmap bitmap;
  {
    CClientDC screen(nullptr);
    bitmap.CreateCompatibleBitmap(&screen, 32, 16);
  }
  ASSERT_TRUE(bild.CreateFromBitmap(&bitmap));
  // 32 x 16 into 40 x 12: scale 0.75, 24 x 12, left-aligned; centred it takes no room.
  EXPECT_EQ(CAmlCelListCtrl::DrawSymbol(CRect(0, 0, 40, 12), nullptr, LIST_SYMBOL_PICTURE, 0, &bild, TRUE, FALSE), 24);
  // The return value is the width the symbol takes from the cell, which is where the following
  // text can start. A centred picture leaves that start unchanged, and a missing picture takes no
  // room either.
  EXPECT_EQ(CAmlCelListCtrl::DrawSymbol(CRect(0, 0, 40, 12), nullptr, LIST_SYMBOL_PICTURE, 0, &bild, TRUE, TRUE), 0);
  EXPECT_EQ(CAmlCelListCtrl::DrawSymbol(CRect(0, 0, 40, 12), nullptr, LIST_SYMBOL_PICTURE, 0, nullptr, TRUE, FALSE), 0);
  // The circle's width follows the cell height less 2: 14 gives 12.
  EXPECT_EQ(CAmlCelListCtrl::DrawSymbol(CRect(0, 0, 40, 14), nullptr, LIST_SYMBOL_CIRCLE, kRot, nullptr, TRUE, FALSE), 12);
  // The value 2 is no symbol that DrawSymbol draws here, so it takes no room.
  EXPECT_EQ(CAmlCelListCtrl::DrawSymbol(CRect(0, 0, 40, 14), nullptr, 2, kRot, nullptr, TRUE, FALSE), 0);
}
