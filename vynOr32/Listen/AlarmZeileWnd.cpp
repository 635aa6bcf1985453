#include "vynor/Listen/AlarmZeileWnd.h"

#include "platform/afx_resource.h"
#include "platform/ui.h"
#include "vynor/Alarme/DlgAllg.h"
#include "vynor/Alarme/Eintrag.h"
#include "vynor/Alarme/EintragListe.h"
#include "vynor/App/Schrift.h"
#include "vynor/App/Vynor.h"
#include "vynor/Listen/Zeile.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Users/UserListe.h"

BEGIN_MESSAGE_MAP(CAlarmZeileWnd, CWnd)
ON_WM_PAINT()
ON_MESSAGE(WM_RBUTTONDBLCLK, OnRButtonDblClk)
ON_MESSAGE(WM_SYSCOMMAND, OnSysCommand)
END_MESSAGE_MAP()

namespace {

constexpr int kTextRand = 5;
// The system cursor of a project that shows the cursor.
constexpr WORD kCursorSichtbar = 32516;
constexpr char16_t kUnsichtbar[] = u"CR_UNSICHTBAR";
constexpr char16_t kSymbol[] = u"ICO_ALARM_ZEILE";

CString& KlassenName() {
  static CString name;
  return name;
}

INT Einstellung(CProjekt* pProjekt, LPCWSTR pszKey, INT nDefault) {
  return pProjekt != nullptr ? pProjekt->GetProfileInt(u"ALARM", pszKey, nDefault, FALSE) : nDefault;
}

// The oldest (from the head) or newest alarm of the list that has a variable, is neither
// deleted nor acknowledged and is meant for the status line.
CAlarm* SucheAlarm(QV_CEintraege& liste, BOOL bAeltester) {
  POSITION pos = bAeltester ? liste.GetHeadPosition() : liste.GetTailPosition();
  while (pos != nullptr) {
    auto* pAlarm = dynamic_cast<CAlarm*>(bAeltester ? liste.GetNext(pos) : liste.GetPrev(pos));
    if (pAlarm == nullptr || pAlarm->GetVariable() == nullptr || pAlarm->m_tQuit != 0) continue;
    if ((pAlarm->m_dwListenBits & (ALARM_LISTE_RAUS | ALARM_LISTE_VERDRAENGT)) == 0) return pAlarm;
  }
  return nullptr;
}

// Seconds, then milliseconds: -1 when a comes before b.
int VergleicheKommen(const CAlarm& a, const CAlarm& b) { return CZeile::CompareEntryTimes(a, b, FALSE); }

}  // namespace

CAlarmZeileWnd::CAlarmZeileWnd(CProjektRT* pProjekt) : m_projekt(pProjekt) {}

CAlarmZeileWnd::~CAlarmZeileWnd() {
  if (GetSafeHwnd() != nullptr) DestroyWindow();
}

CProjektRT* CAlarmZeileWnd::GetProjekt() const { return static_cast<CProjektRT*>(m_projekt.GetProjekt()); }

CDlgAlarm* CAlarmZeileWnd::GetModul() const { return GetProjekt() != nullptr ? GetProjekt()->GetAlarm() : nullptr; }

BOOL CAlarmZeileWnd::PreCreateWindow(CREATESTRUCT& cs) {
  CString& name = KlassenName();
  WNDCLASS wc = {};
  if (name.IsEmpty() || !::GetClassInfo(AfxGetInstanceHandle(), name, &wc)) {
    HICON hIcon = ::LoadIcon(AfxFindResourceHandle(kSymbol, RT_GROUP_ICON), kSymbol);
    name = AfxRegisterWndClass(CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS, nullptr, nullptr, hIcon);
  }
  cs.lpszClass = name;
  return CWnd::PreCreateWindow(cs);
}

BOOL CAlarmZeileWnd::Erzeuge(CWnd* pParent) {
  if (!CreateEx(WS_EX_TOPMOST, nullptr, u"Status", WS_POPUP | WS_BORDER, 0, 0, 0, 0,
                pParent != nullptr ? pParent->GetSafeHwnd() : nullptr, nullptr))
    return FALSE;
  LoadSettings();
  return TRUE;
}

HFONT CAlarmZeileWnd::GetFont() const {
  CSchriften* pSchriften = GetProjekt() != nullptr ? GetProjekt()->GetSchriften() : nullptr;
  return m_dwSchrift != 0 && pSchriften != nullptr ? pSchriften->GetFontHandle(static_cast<WORD>(m_dwSchrift)) : nullptr;
}

void CAlarmZeileWnd::LoadSettings() {
  CProjektRT* pProjekt = GetProjekt();
  m_bAeltester = Einstellung(pProjekt, u"AELTESTER", 1);
  m_bNachschieben = Einstellung(pProjekt, u"NACHSCHIEBEN", 1);
  m_dwSchrift = static_cast<DWORD>(Einstellung(pProjekt, u"STATUS_SCHRIFT", 0));
  const CRect lage(Einstellung(pProjekt, u"POSLEFT", 0), Einstellung(pProjekt, u"POSTOP", 0),
                   Einstellung(pProjekt, u"POSRIGHT", 0), Einstellung(pProjekt, u"POSBOTTOM", 0));
  if (Einstellung(pProjekt, u"STANDARD", 1) != 1 && lage.Width() != 0 && lage.Height() != 0) {
    MoveWindow(lage, FALSE);
    return;
  }
  CClientDC dc(this);
  HGDIOBJ hAlt = GetFont() != nullptr ? ::SelectObject(dc.GetSafeHdc(), GetFont()) : nullptr;
  TEXTMETRIC tm{};
  ::GetTextMetrics(dc.GetSafeHdc(), &tm);
  if (hAlt != nullptr) ::SelectObject(dc.GetSafeHdc(), hAlt);
  const int nBreite = CVynor::Get() != nullptr ? CVynor::Get()->GetScreenWidth() : GetSystemMetrics(SM_CXSCREEN);
  MoveWindow(CRect(0, 0, nBreite, tm.tmHeight + 2), FALSE);
}

BOOL CAlarmZeileWnd::Beep() const { return Einstellung(GetProjekt(), u"BEEP", 1) != 0; }

BOOL CAlarmZeileWnd::IstGezeigt(const CAlarm& alarm) const { return m_pAlarm != nullptr && m_pAlarm->IsGleich(&alarm); }

void CAlarmZeileWnd::Zeige(const CAlarm& alarm) {
  if (m_pAlarm == nullptr) m_pAlarm = std::make_unique<CAlarm>(alarm.GetProjekt());
  m_pAlarm->Kopieren(alarm);
}

// The shown alarm left the line: the next one, or the line hides.
void CAlarmZeileWnd::NimmWeg() {
  m_pAlarm.reset();
  SelectAlarm(FALSE);
  if (m_pAlarm != nullptr) {
    Invalidate();
  } else {
    ShowWindow(SW_HIDE);
  }
}

void CAlarmZeileWnd::SelectAlarm(BOOL bForce) {
  if (m_bNachschieben || bForce) {
    for (CProjekt* p : CProjektListe::Get().GetProjekte()) {
      auto* pRT = dynamic_cast<CProjektRT*>(p);
      CDlgAlarm* pModul = pRT != nullptr ? pRT->GetAlarm() : nullptr;
      if (pModul == nullptr || pModul->GetListe() == nullptr) continue;
      const CAlarm* pKandidat = SucheAlarm(*pModul->GetListe(), m_bAeltester);
      if (pKandidat == nullptr) continue;
      const BOOL bBehalten = m_pAlarm != nullptr && (m_bAeltester ? VergleicheKommen(*m_pAlarm, *pKandidat) <= 0
                                                                   : VergleicheKommen(*m_pAlarm, *pKandidat) >= 0);
      if (!bBehalten) Zeige(*pKandidat);
    }
  }
  CheckFillLevels();
  UpdateCursor();
}

void CAlarmZeileWnd::UpdateCursor() {
  if (GetSafeHwnd() == nullptr) return;
  const BOOL bCursor = GetProjekt() != nullptr && GetProjekt()->GetProfileInt(u"DEFAULT", u"CURSOR", 0, FALSE) != 0;
  HCURSOR hCursor = bCursor ? ::LoadCursor(nullptr, MAKEINTRESOURCE(kCursorSichtbar))
                            : ::LoadCursor(AfxFindResourceHandle(kUnsichtbar, RT_GROUP_CURSOR), kUnsichtbar);
  ::SetClassLong(GetSafeHwnd(), GCL_HCURSOR, static_cast<LONG>(HandleToULong(hCursor)));
  if (m_pAlarm != nullptr) {
    ShowWindow(SW_SHOW);
    UpdateWindow();
  }
}

BOOL CAlarmZeileWnd::CheckFillLevels() {
  CDlgAlarm* pModul = GetModul();
  if (pModul == nullptr || pModul->GetListe() == nullptr) return FALSE;
  const LONG n = static_cast<LONG>(pModul->GetListe()->GetCount());
  if (n == m_nLetzteAnzahl) return FALSE;
  BOOL bGeaendert = FALSE;
  for (int i = 0; i < 3; ++i) {
    const LONG c = static_cast<LONG>(pModul->m_adwParam[i]);
    if (c == 0) continue;
    if (n >= c && m_nLetzteAnzahl < c && !m_abStufe[i]) {
      m_abStufe[i] = TRUE;
      m_nLetzteAnzahl = n;
      return TRUE;
    }
    if (n < c && m_abStufe[i]) {
      m_abStufe[i] = FALSE;
      bGeaendert = TRUE;
    }
  }
  m_nLetzteAnzahl = n;
  return bGeaendert;
}

int CAlarmZeileWnd::GetState() const {
  for (int i = 0; i < 3; ++i) {
    if (m_abStufe[i]) return i;
  }
  return 3;
}

CString CAlarmZeileWnd::GetText() const {
  const int nZustand = GetState();
  CDlgAlarm* pModul = GetModul();
  if (nZustand < 3) {
    if (pModul == nullptr) return CString();
    return GetProjekt()->Translate(pModul->m_astrParam[nZustand]);
  }
  if (m_pAlarm == nullptr || m_pAlarm->GetVariable() == nullptr || pModul == nullptr) return CString();
  CString text;
  pModul->GetZeile().GetRowText(text, *m_pAlarm, u' ', TRUE);
  return text;
}

BOOL CAlarmZeileWnd::OnEntryEvent(CAlarm* pAlarm) {
  if (GetSafeHwnd() == nullptr || pAlarm == nullptr) return FALSE;
  switch (pAlarm->GetZustand()) {
    case ZUSTAND_KOMMT: {
      const BOOL bGeaendert = CheckFillLevels();
      if (m_pAlarm == nullptr) {
        if (::GetCapture() != nullptr) ::ReleaseCapture();
        if (Beep()) ::MessageBeep(0);
        Zeige(*pAlarm);
        ShowWindow(SW_SHOWNOACTIVATE);
        UpdateWindow();
        return TRUE;
      }
      if (!m_bAeltester) {
        Zeige(*pAlarm);
        Invalidate();
      }
      if (bGeaendert) {
        if (Beep()) ::MessageBeep(0);
        Invalidate();
      }
      return TRUE;
    }
    case ZUSTAND_GEHT:
    case ZUSTAND_REAKTIVIERT:
      if (!IstGezeigt(*pAlarm)) return TRUE;
      if ((pAlarm->m_dwListenBits & ALARM_LISTE_RAUS) != 0) {
        NimmWeg();
      } else {
        Zeige(*pAlarm);
        Invalidate();
      }
      return TRUE;
    case ZUSTAND_QUITTIERT:
    case ZUSTAND_GELOESCHT:
    case ZUSTAND_VERDRAENGT: {
      const BOOL bGeaendert = CheckFillLevels();
      if (IstGezeigt(*pAlarm)) {
        NimmWeg();
      } else if (bGeaendert) {
        Invalidate();
      }
      return TRUE;
    }
    case 23:
      if (m_pAlarm != nullptr) {
        Zeige(*pAlarm);
        Invalidate();
      }
      return TRUE;
    default:
      return TRUE;
  }
}

void CAlarmZeileWnd::Clear() {
  if (m_pAlarm == nullptr) return;
  m_pAlarm.reset();
  if (GetSafeHwnd() != nullptr) ShowWindow(SW_HIDE);
}

void CAlarmZeileWnd::Refresh(int nFlag) {
  if (GetSafeHwnd() == nullptr) return;
  if (nFlag == 1) {
    Clear();
    SelectAlarm(TRUE);
  } else {
    LoadSettings();
    SelectAlarm(FALSE);
  }
  Invalidate();
}

void CAlarmZeileWnd::OnPaint() {
  CPaintDC dc(this);
  CRect rect;
  GetClientRect(&rect);
  const int nZustand = GetState();
  if (nZustand < 3) {
    dc.FillSolidRect(rect, RGB(0, 0, 255));
    dc.SetTextColor(RGB(255, 255, 255));
  } else if (m_pAlarm != nullptr) {
    dc.FillSolidRect(rect, RGB(255, 0, 0));
    dc.SetTextColor(RGB(0, 0, 0));
  }
  HGDIOBJ hAlt = GetFont() != nullptr ? ::SelectObject(dc.GetSafeHdc(), GetFont()) : nullptr;
  dc.SetBkMode(TRANSPARENT);
  rect.DeflateRect(kTextRand, 0);
  const CString text = GetText();
  dc.DrawText(text, rect, DT_WORDBREAK);
  if (hAlt != nullptr) ::SelectObject(dc.GetSafeHdc(), hAlt);
}

LRESULT CAlarmZeileWnd::OnRButtonDblClk(WPARAM, LPARAM) {
  const int nZustand = GetState();
  CProjektRT* pProjekt = GetProjekt();
  if (nZustand < 3) {
    CUserListe* pUsers = pProjekt != nullptr ? pProjekt->GetUserListe() : nullptr;
    if (pUsers != nullptr && !pUsers->CheckActionAuthorization(ALARM_AKTION_STATUSZEILE, FALSE)) return 0;
    m_abStufe[nZustand] = FALSE;
    Invalidate();
    return 0;
  }
  if (m_pAlarm == nullptr) return 0;
  auto* pAlarmProjekt = dynamic_cast<CProjektRT*>(m_pAlarm->GetProjekt());
  CDlgAlarm* pModul = pAlarmProjekt != nullptr ? pAlarmProjekt->GetAlarm() : nullptr;
  if (pModul == nullptr || !pAlarmProjekt->CheckToken(0)) return 0;
  CAlarm kopie(pAlarmProjekt);
  kopie.Kopieren(*m_pAlarm);
  CEintragVerweise liste;
  liste.AddTail(&kopie);
  pModul->QuittiereListe(liste, ALARM_AKTION_STATUSZEILE);
  return 0;
}

LRESULT CAlarmZeileWnd::OnSysCommand(WPARAM wParam, LPARAM) {
  if ((wParam & 0xFFF0) == SC_CLOSE) return 0;
  return Default();
}
