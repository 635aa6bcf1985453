/*
 * Draws a button with a row of numbered cells below its text, fed by class records from the object
 * behind GetBaVerw. ConnectVariables prepares the keys or the project, the class count, the
 * colours and the cell flags that drawing relies on. DrawButtonFace enters that object, repaints
 * the face if needed and lets DrawKlassenZeile fetch the records, which bab_ba_butDisplay matches
 * to the cells through the class table. The flags in m_awZellen remember which cells show text, so
 * unchanged cells are left alone; a full redraw sets them back to 0.
 */
#include "vynor/Dynele32/EleBaBut.h"

#include <algorithm>

#include "qvtools/QV_Uuid.h"
#include "qvtools/QV_Version.h"
#include "vynor/Alarme/Gruppe.h"
#include "platform/afx_wnd.h"
#include "vynor/Prop/PropServices.h"
#include "vynor/Projekt/ProjektLinkBase.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/vynFunctions/QV_Bildumschaltung.h"

IMPLEMENT_SERIAL(CEleBaBut, CEleBut, 0)

namespace {

// Division rounding towards minus infinity.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// The vertical offset of the cell row below the one or two text lines.
int ZeilenAbstand(const CBaButZeile& zeile, int t) {
  // With a height of 60 and t = 16 the row starts at 38 below two lines, (60 - 48 - 2) / 2 + 32 +
  // 1, at 29 below one line and at 22 without text.
  const int h = zeile.rect.Height();
  int nAbstand = 0;
  if (!zeile.strZeile2.IsEmpty()) {
    nAbstand = FloorDiv(h - 3 * t - 2, 2) + 2 * t + 1;
  } else if (!zeile.strZeile1.IsEmpty()) {
    nAbstand = FloorDiv(h - 2 * t - 1, 2) + t;
  } else {
    nAbstand = FloorDiv(h - t, 2);
  }
  // The fallback needs the division to round down: h = 15 and t = 16 without text give -1 and so
  // 2, where plain integer division would give 0 and miss it.
  return nAbstand < 0 ? 2 : nAbstand;
}

// Draws one cell when what it shows changes: active classes stand in their colour,
// unacknowledged ones blink, gone but unacknowledged ones blink in the text colour.
void ZelleZeichnen(CDC* pDC, const CRect& zelle, int nBlink, BOOL bGedrueckt, WORD& wFlag, const CBaAnzeige& anzeige) {
  const int nVersatz = bGedrueckt ? 2 : 0;
  const auto loeschen = [&] {
    CRect rect = zelle;
    rect.left += nVersatz;
    rect.top += nVersatz;
    rect.right += nVersatz;
    // Rectangle uses the selected pen and brush; DrawKlassenZeile selects both in the background
    // colour, so outline and inside are wiped alike.
    pDC->Rectangle(rect);
  };
  const auto schreiben = [&](WORD wKlasse) {
    CString text;
    text.Format(u"%u", static_cast<UINT>(wKlasse));
    pDC->TextOut(zelle.left + nVersatz, zelle.top + nVersatz, text);
  };
  // wFlag is 1 while the cell shows text and 0 while it is empty. Phase 0 empties a blinking cell;
  // an active class with nothing unacknowledged ignores the phase.
  if (anzeige.wAktiv != 0) {
    if (nBlink == 0 && anzeige.wUnquittiert != 0) {
      if (wFlag != 0) loeschen();
      wFlag = 0;
    } else if (wFlag == 0) {
      wFlag = 1;
      const COLORREF old = pDC->SetTextColor(anzeige.dwFarbe);
      const int nOldMode = pDC->SetBkMode(TRANSPARENT);
      schreiben(anzeige.wAktiv);
      pDC->SetBkMode(nOldMode);
      pDC->SetTextColor(old);
    }
  } else if (anzeige.wUnquittiert == 0 || nBlink == 0) {
    if (wFlag != 0) loeschen();
    wFlag = 0;
  } else if (wFlag == 0) {
    wFlag = 1;
    schreiben(anzeige.wUnquittiert);
  }
}

// The first record that shows the class; class 0 is no class and matches none.
const CBaAnzeige* AnzeigeDer(WORD wKlasse, int nKlassen, const CBaAnzeige* pAnzeige) {
  // Unused table entries and empty record fields both hold 0, so without this test an unused cell
  // would match such a record.
  if (wKlasse == 0) return nullptr;
  for (int j = 0; j < nKlassen; ++j)
    if (pAnzeige[j].wAktiv == wKlasse || pAnzeige[j].wUnquittiert == wKlasse) return &pAnzeige[j];
  return nullptr;
}

// Single cell: the first cell with an unacknowledged record of its class, else the first with
// an active one, else the first cell still showing something (to erase it); -1 for none.
int EinzelZelle(const CBaButZeile& zeile, int nKlassen, const CBaAnzeige* pAnzeige, const WORD* pZellen,
                CBaAnzeige& gewaehlt) {
  // The unacknowledged pass runs over all cells first: with table {5, 7}, 5 active and 7
  // unacknowledged, cell 1 wins although cell 0 comes earlier.
  for (const bool bUnquittiert : {true, false}) {
    for (int i = 0; i < zeile.wZellen; ++i) {
      const WORD wKlasse = zeile.pKlassenTabelle[i];
      if (wKlasse == 0) continue;
      for (int j = 0; j < nKlassen; ++j) {
        if ((bUnquittiert ? pAnzeige[j].wUnquittiert : pAnzeige[j].wAktiv) != wKlasse) continue;
        gewaehlt = pAnzeige[j];
        return i;
      }
    }
  }
  gewaehlt = CBaAnzeige{};
  for (int i = 0; i < zeile.wZellen; ++i)
    if (pZellen[i] != 0) return i;
  return -1;
}

}  // namespace

BOOL bab_ba_butDisplay(CWnd* pMainWnd, CDC* pDC, const CBaButZeile& zeile, int nKlassen, int nBlink, BOOL bGedrueckt,
                       WORD* pZellen, const CBaAnzeige* pAnzeige) {
  if (pMainWnd == nullptr || pMainWnd->GetSafeHwnd() == nullptr || pDC == nullptr) return FALSE;
  // Nothing to show counts as success; the test also keeps the column count below from being a
  // zero divisor.
  if (nKlassen <= 0 || zeile.wZellen == 0) return TRUE;
  const COLORREF oldText = pDC->SetTextColor(zeile.textFarbe);
  const COLORREF oldBack = pDC->SetBkColor(zeile.hintergrund);
  TEXTMETRIC tm{};
  pDC->GetTextMetrics(&tm);
  const int t = tm.tmHeight;
  const int nSpalten = zeile.bEinzelfeld ? 1 : zeile.wZellen;
  // A width of 107 with 4 columns gives (107 - 7 - 4) / 4 = 24 per cell, and the cells then follow
  // each other in steps of 25.
  const int nBreite = std::max((zeile.rect.Width() - 7 - nSpalten) / nSpalten, 2);
  CRect zelle;
  zelle.top = zeile.rect.top + ZeilenAbstand(zeile, t);
  zelle.bottom = std::min(zelle.top + t, static_cast<int>(zeile.rect.bottom));
  zelle.left = zeile.rect.left + 4;
  zelle.right = zelle.left + nBreite;
  if (!zeile.bEinzelfeld) {
    for (int i = 0; i < zeile.wZellen; ++i) {
      const CBaAnzeige* pGefunden = AnzeigeDer(zeile.pKlassenTabelle[i], nKlassen, pAnzeige);
      ZelleZeichnen(pDC, zelle, nBlink, bGedrueckt, pZellen[i], pGefunden != nullptr ? *pGefunden : CBaAnzeige{});
      zelle.OffsetRect(nBreite + 1, 0);
    }
  } else {
    CBaAnzeige gewaehlt;
    const int nZelle = EinzelZelle(zeile, nKlassen, pAnzeige, pZellen, gewaehlt);
    if (nZelle >= 0) ZelleZeichnen(pDC, zelle, nBlink, bGedrueckt, pZellen[nZelle], gewaehlt);
    // In single-cell mode all cells share one place, so just the chosen one keeps its flag; a cell
    // chosen later then counts as not yet drawn.
    for (int i = 0; i < zeile.wZellen; ++i)
      if (i != nZelle) pZellen[i] = 0;
  }
  pDC->SetTextColor(oldText);
  pDC->SetBkColor(oldBack);
  return TRUE;
}

CEleBaBut::CEleBaBut() {
  m_wShape = BUT_RECTANGLE;
  m_wShading = BUT_SHADING_FLAT;
  m_nBorder3D = 1;
}

// The cap keeps cell indexes inside m_awKlassenTabelle. A negative count ends there too, since -1
// becomes 65535 as a WORD.
WORD CEleBaBut::GetZellenAnzahl() const {
  return std::min(static_cast<WORD>(m_nShortE), static_cast<WORD>(BABUT_KLASSEN));
}

void CEleBaBut::Serialize(CArchive& ar) {
  const QV_CVersion version = SerializeEleVersion(ar, *this, ELE_BABUT_SUBVERSION);
  CEleBut::Serialize(ar);
  // A record is written in the form its own tag announces, so that it reads back as written.
  if (version.IstVersion(6200, 7)) {
    if (ar.IsStoring()) {
      WriteGuidBytes(ar, m_guidProjekt);
    } else {
      m_guidProjekt = ReadGuidBytes(ar);
    }
  } else if (ar.IsStoring()) {
    RPC_WSTR pszText = nullptr;
    UuidToString(&m_guidProjekt, &pszText);
    CString text(pszText != nullptr ? pszText : u"");
    // UuidToString allocates the string, so it is released here, after its content has been copied
    // into text.
    RpcStringFree(&pszText);
    ar << text;
  } else {
    CString text;
    ar >> text;
    // UuidFromString wants a writable string, hence the private copy; text that is no UUID leaves
    // the nil UUID rather than the former value.
    std::u16string puffer(text.View());
    if (UuidFromString(puffer.data(), &m_guidProjekt) != RPC_S_OK) UuidCreateNil(&m_guidProjekt);
  }
  vyn::SerializeValue(ar, m_bProjektModus);
  vyn::SerializeValue(ar, m_bEinzelfeld);
  vyn::SerializeValue(ar, m_bAus);
  // When this check fails, the stream holds half the table, and reading leaves the upper half as
  // it was.
  const int nTabelle = version.IstVersion(6200, 10) ? BABUT_KLASSEN : BABUT_KLASSEN / 2;
  for (int i = 0; i < nTabelle; ++i) vyn::SerializeValue(ar, m_awKlassenTabelle[i]);
  m_Zustandsvariable.Serialize(ar);
  if (version.IstVersion(6200, 8)) vyn::SerializeValue(ar, m_wErsteKlasse);
  if (version.IstVersion(6200, 9)) vyn::SerializeValue(ar, m_dwKlassenListe);
}

CBildKey CEleBaBut::EigenerKey() {
  CBildKey key;
  const CBildDoc* pDoc = GetDocument();
  if (pDoc == nullptr) return key;
  key.m_strBild = pDoc->GetBildName();
  key.m_pProjekt = pDoc->GetProjekt();
  const QV_CBildumschaltung* pParams = pDoc->GetSwitchParams();
  if (pParams != nullptr && pParams->HasSubstitution()) {
    key.m_dwFunktion = pDoc->m_nSwitchFktNr;
    key.m_pFktProjekt = pDoc->m_pSwitchProjekt;
  }
  return key;
}

// Returns the colour as stored in the class, or 0 for an unknown class; DrawKlassenZeile turns it
// into RGB at drawing time.
DWORD CEleBaBut::KlassenFarbe(WORD wKlasse) {
  const CGruppe* pKlasse = FindeGruppeKlasse(GetProjekt(), wKlasse, TRUE);
  return pKlasse != nullptr ? pKlasse->m_dwFarbe : 0;
}

// With m_wKlassen at 0, DrawKlassenZeile returns before it asks for any records.
void CEleBaBut::KeineZellen() {
  SetZellenAnzahl(0);
  m_wKlassen = 0;
  m_EigenerKey.m_strBild.Empty();
  m_ZielKey.m_strBild.Empty();
  m_adwKlassenFarben.clear();
  m_awZellen.clear();
}

BOOL CEleBaBut::ConnectVariables() {
  if (m_bAus) return FALSE;
  if (!CEleBut::ConnectVariables()) return FALSE;
  const WORD wZellen = GetZellenAnzahl();
  if (wZellen == 0) return TRUE;
  const CBaVerw& verw = GetBaVerw();
  m_EigenerKey = EigenerKey();
  if (!m_bProjektModus) {
    verw.GetZiel(m_EigenerKey, m_dwId, m_ZielKey);
    // Without a target picture there are no classes to ask for, yet the button itself counts as
    // connected.
    if (m_ZielKey.m_strBild.IsEmpty()) return TRUE;
    m_wKlassen = verw.GetKlassenAnzahl(m_EigenerKey, m_ZielKey);
  } else {
    m_pProjekt = GetProjektByGuid(&m_guidProjekt);
    m_wKlassen = verw.GetKlassenAnzahl(m_pProjekt);
  }
  std::vector<WORD> klassen;
  if (m_wKlassen != 0 && (m_bProjektModus ? verw.GetKlassen(m_pProjekt, klassen, m_wKlassen)
                                          : verw.GetKlassen(m_EigenerKey, m_ZielKey, klassen, m_wKlassen))) {
    // The two vectors differ in their index: colours go by class record, flags by cell position.
    m_adwKlassenFarben.assign(m_wKlassen, 0);
    m_awZellen.assign(wZellen, 0);
    for (WORD i = 0; i < m_wKlassen && i < klassen.size(); ++i) m_adwKlassenFarben[i] = KlassenFarbe(klassen[i]);
    return TRUE;
  }
  KeineZellen();
  return FALSE;
}

void CEleBaBut::Invalidate(BOOL bDeferred) {
  m_bNeuZeichnen = TRUE;
  CEleBut::Invalidate(bDeferred);
}

void CEleBaBut::OnBlinkPhase() {
  if (!m_bKlassenZeile) return;
  m_bBlinkWechsel = TRUE;
  Invalidate(TRUE);
}

BOOL CEleBaBut::OnLButtonDown(UINT nFlags, CPoint point) {
  // Set before the base call, so that a draw started inside it already repaints the whole face.
  m_bNeuZeichnen = TRUE;
  return CEleBut::OnLButtonDown(nFlags, point);
}

BOOL CEleBaBut::OnLButtonUp(UINT nFlags, CPoint point) {
  m_bNeuZeichnen = TRUE;
  return CEleBut::OnLButtonUp(nFlags, point);
}

void CEleBaBut::DrawButtonFace(CDC* pDC, BOOL bAlone) {
  CBaVerw& verw = GetBaVerw();
  // If entering fails, the face is drawn without cells and m_bNeuZeichnen keeps its value, so a
  // pending full redraw stays pending.
  if (!verw.Betreten()) {
    DrawFace(pDC);
    return;
  }
  if (!bAlone || m_bNeuZeichnen) {
    m_bKlassenZeile = TRUE;
    m_bNeuZeichnen = FALSE;
    DrawFace(pDC);
    // The new face has covered the cell texts; with flags left at 1, ZelleZeichnen would take them
    // as still visible and not write them again.
    std::fill(m_awZellen.begin(), m_awZellen.end(), 0);
  }
  if (m_bKlassenZeile) DrawKlassenZeile(pDC);
  m_bBlinkWechsel = FALSE;
  // Pairs with the successful Betreten above; a return added in between would skip it.
  verw.Verlassen();
}

void CEleBaBut::DrawKlassenZeile(CDC* pDC) {
  const WORD wZellen = GetZellenAnzahl();
  if (m_wKlassen == 0 || wZellen == 0) return;
  const CBaVerw& verw = GetBaVerw();
  std::vector<CBaAnzeige> anzeige(m_wKlassen);
  // Drawing works on a copy of the flags that is stored at the end, so a failed read leaves the
  // old state untouched.
  std::vector<WORD> zellen(m_awZellen);
  zellen.resize(wZellen, 0);
  const BOOL bGelesen = m_bProjektModus ? verw.bal_balarmAnzeigeKl(m_pProjekt, anzeige.data(), m_wKlassen)
                                        : verw.bal_balarmAnzeigeKl(m_EigenerKey, m_ZielKey, anzeige.data(), m_wKlassen);
  if (!bGelesen) return;
  // Record i takes colour i, which relies on the records coming in the class order that
  // ConnectVariables received.
  for (size_t i = 0; i < anzeige.size() && i < m_adwKlassenFarben.size(); ++i)
    anzeige[i].dwFarbe = GetRGBValue(GetProjekt(), m_adwKlassenFarben[i]);
  const COLORREF hintergrund = GetRGBValue(GetProjekt(), m_backColor);
  CPen pen(PS_SOLID, 1, hintergrund);
  CBrush brush(hintergrund);
  CPen* pOldPen = pDC->SelectObject(&pen);
  CBrush* pOldBrush = pDC->SelectObject(&brush);
  {
    const CEleFontScope font(pDC, *this);
    CBaButZeile zeile;
    zeile.wZellen = wZellen;
    zeile.textFarbe = GetRGBValue(GetProjekt(), m_foreColor);
    zeile.hintergrund = hintergrund;
    zeile.bEinzelfeld = m_bEinzelfeld;
    zeile.pKlassenTabelle = m_awKlassenTabelle;
    GetRect(zeile.rect, TRUE, FALSE, TRUE);
    zeile.rect.NormalizeRect();
    zeile.strZeile1 = GetLabel(0);
    zeile.strZeile2 = GetLabel(1);
    // Without a document the phase counts as 1, so blinking cells show their text.
    const int nBlink = GetDocument() != nullptr ? GetDocument()->GetViewBlinkPhase() : 1;
    bab_ba_butDisplay(AfxGetMainWnd(), pDC, zeile, m_wKlassen, nBlink, IsShownPressed(), zellen.data(),
                      anzeige.data());
  }
  // The old objects go back before pen and brush are destroyed, as GDI objects must not be deleted
  // while selected.
  pDC->SelectObject(pOldBrush);
  pDC->SelectObject(pOldPen);
  m_awZellen = std::move(zellen);
}

// Cuts the text area at the bottom to make room for the cell row. With top 0, bottom 60 and t = 16
// it ends at 40; with bottom 30 the minimum of 6 + t = 22 applies.
void CEleBaBut::DrawLabel(CDC* pDC, const CString& text, const CRect& rect) {
  const int t = pDC->GetTextExtent(text).cy;
  CRect area = rect;
  area.bottom = area.bottom - 4 - t >= area.top + 6 + t ? area.bottom - 4 - t : area.top + 6 + t;
  CEleBut::DrawLabel(pDC, text, area);
}

// Same cut as for one label, but the area may shrink to a single text height: bottom 30 and t = 16
// give 16.
void CEleBaBut::DrawTwoLabels(CDC* pDC, const CRect& rect) {
  const int t = pDC->GetTextExtent(GetLabel(0)).cy;
  CRect area = rect;
  area.bottom = area.bottom - 4 - t >= area.top + t ? area.bottom - 4 - t : area.top + t;
  CEleBut::DrawTwoLabels(pDC, area);
}
