/*
 * Shows one active message at a time out of bits spread over several variables, and moves on by
 * time or by click. Link 0 carries the control word, whose low byte selects the text column; the
 * further links carry 16 message bits apiece. Changed message bits, the blink phase and clicks can
 * lead to StepToNext, which sets m_dwCurrent, the number that Draw looks up in the text table.
 * LoadTexts reads that table from the list file, for instance when the column changes, and swaps
 * it in under m_lock. Without a table no text is drawn.
 */
#include "vynor/Dynele32/EleMeld.h"

#include <ctime>

#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_StdioFile.h"
#include "qvtools/QV_Version.h"
#include "vynor/Bilder/Border3D.h"
#include "vynor/Dynele32/EleProcess.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Prop/PropServices.h"
#include "vynor/Variablen/VariableRT.h"

IMPLEMENT_SERIAL(CEleMeld, CEleDyn, 0)

namespace {

constexpr char16_t kNoText[] = u"????";
constexpr char16_t kListFolder[] = u"\\vynor\\custom\\lists";
constexpr char16_t kOutsideListsText[] = u"Meldungsliste außerhalb des Listenordners, nicht geladen";
// Both flags sit in the high byte of the control word, clear of the text column in the low byte.
constexpr WORD kDisplayOff = 0x8000;
constexpr WORD kHold = 0x4000;

DWORD Now() { return static_cast<DWORD>(std::time(nullptr)); }

// A name part ".." (between separators) leads out of the folder, as does a rooted name.
bool LeadsOutOfFolder(const CString& name) {
  // The empty test comes first so that name[0] is never read on an empty name, which counts as
  // staying inside.
  if (name.IsEmpty() || name[0] == u'\\' || name[0] == u'/') return !name.IsEmpty();
  int nStart = 0;
  // Runs one step past the last character, so the end of the name closes a part like a separator
  // does: "a\.." is caught, "a..b" is not.
  for (int i = 0; i <= name.GetLength(); ++i) {
    if (i < name.GetLength() && name[i] != u'\\' && name[i] != u'/') continue;
    if (name.Mid(nStart, i - nStart) == u"..") return true;
    nStart = i + 1;
  }
  return false;
}

}  // namespace

// One line of the file belongs to one message number, with columns split by '|'. Column 0 is the
// fallback for lines that lack column nTextColumn: with column 1, "A|B" gives "B" and "C" gives
// "C". The result has at least nSlots entries, more if the file has more lines, and entries left
// empty become kNoText.
std::vector<CString> ParseMessageTexts(const CString& text, int nTextColumn, size_t nSlots) {
  std::vector<CString> texts(nSlots);
  size_t nLine = 0;
  int nColumn = 0;
  CString current;
  const auto endColumn = [&] {
    // Column 0 is stored first and overwritten once the wanted column ends, even if that column is
    // empty.
    if (nColumn == 0 || nColumn == nTextColumn) {
      // nLine rises by one at a time and column 0 of every line passes here, so one growth step is
      // enough.
      if (nLine >= texts.size()) texts.resize(texts.size() + 16);
      texts[nLine] = current;
    }
    current.Empty();
  };
  for (int i = 0; i < text.GetLength(); ++i) {
    const char16_t c = text[i];
    if (c == u'\n') {
      endColumn();
      ++nLine;
      nColumn = 0;
    } else if (c == u'|') {
      endColumn();
      // Characters of unwanted columns are dropped, and texts are cut at ELE_MELD_TEXT_MAX,
      // without ending the column.
      ++nColumn;
    } else if (c != u'\r' && current.GetLength() < ELE_MELD_TEXT_MAX && (nColumn == 0 || nColumn == nTextColumn)) {
      current += c;
    }
  }
  // Closes a last line that has no line feed; a file ending in a line feed gets no extra line.
  if (!current.IsEmpty() || nColumn != 0) endColumn();
  for (CString& entry : texts)
    if (entry.IsEmpty()) entry = kNoText;
  return texts;
}

CEleMeld::CEleMeld() : m_dwSwitchTime(Now()) {}

void CEleMeld::Serialize(CArchive& ar) {
  SerializeEleVersion(ar, *this, ELE_MELD_SUBVERSION);
  CEleDyn::Serialize(ar);
  vyn::SerializeValue(ar, m_dwDisplayTime);
  vyn::SerializeValue(ar, m_strListFile);
}

BOOL CEleMeld::ConnectVariables() {
  if (!CEleDyn::ConnectVariables() || GetVariable(0) == nullptr) return FALSE;
  for (INT_PTR i = 1; i < GetLinks().GetSize(); ++i)
    if (GetVariable(static_cast<int>(i)) == nullptr) return FALSE;
  return TRUE;
}

// Link 0 holds no messages, so three links give 2 * 16 = 32 messages.
int CEleMeld::GetMessageCount() {
  const INT_PTR nLinks = GetLinks().GetSize();
  return nLinks > 1 ? static_cast<int>(nLinks - 1) * 16 : 0;
}

WORD CEleMeld::ControlWord() { return static_cast<WORD>(EleVariableDword(GetVariable(0))); }

// Message 20 is bit 4 of link 2: 1 + 20 / 16 = 2 and 20 % 16 = 4. A number beyond the links counts
// as inactive.
BOOL CEleMeld::IsActive(int nMessage) {
  const int nLink = 1 + nMessage / 16;
  if (nLink >= GetLinks().GetSize()) return FALSE;
  CVariableRT* pVariable = GetVariable(nLink);
  return pVariable != nullptr && (static_cast<WORD>(EleVariableDword(pVariable)) & (1u << (nMessage % 16))) != 0;
}

BOOL CEleMeld::StepToNext() {
  if (!IsDisplayOn()) {
    SetShown(FALSE);
    return FALSE;
  }
  const int nCount = GetMessageCount();
  // After the current message, round all numbers, the current one last.
  int nMessage = m_dwCurrent == ELE_MELD_NONE ? -1 : static_cast<int>(m_dwCurrent);
  // Position nCount is a gap between the last and the first number, hence nCount + 1 tries. With
  // 16 messages and 5 current, the order is 6 to 15, the gap, then 0 to 5. If only the current
  // message is active it is chosen again and its time restarts.
  for (int nTried = 0; nTried <= nCount; ++nTried) {
    nMessage = nMessage + 1 > nCount ? 0 : nMessage + 1;
    if (nMessage < nCount && IsActive(nMessage)) {
      m_dwCurrent = static_cast<DWORD>(nMessage);
      m_dwSwitchTime = Now();
      SetShown(TRUE);
      return TRUE;
    }
  }
  m_dwCurrent = ELE_MELD_NONE;
  SetShown(FALSE);
  return FALSE;
}

void CEleMeld::StepAndRepaint() {
  if (StepToNext()) Invalidate(!HandlesOwnRedraw());
}

void CEleMeld::OnNewValue(CVariableRT* pVariable) {
  CEleDyn::OnNewValue(pVariable);
  if (pVariable == nullptr) return;
  int nLink = -1;
  for (INT_PTR i = 0; i < GetLinks().GetSize() && nLink < 0; ++i)
    if (GetVariable(static_cast<int>(i)) == pVariable) nLink = static_cast<int>(i);
  if (nLink < 0) return;
  // A control word change reloads the texts only if the column differs, but repaints in any case,
  // as the other bits may have changed.
  if (nLink == 0) {
    const WORD wColumn = ControlWord() & 0xFF;
    if (wColumn != m_wTextColumn) {
      m_wTextColumn = wColumn;
      LoadTexts();
    }
    Invalidate(!HandlesOwnRedraw());
    return;
  }
  // A shown message stays until its own bit drops; newly set bits wait for their turn.
  if (m_dwCurrent != ELE_MELD_NONE) {
    const int nShown = static_cast<int>(m_dwCurrent);
    if (1 + nShown / 16 != nLink || IsActive(nShown)) return;
  }
  // Whether a message was found or not, the display changes.
  StepToNext();
  Invalidate(!HandlesOwnRedraw());
}

void CEleMeld::OnBlinkPhase() {
  const WORD wControl = ControlWord();
  // m_dwDisplayTime counts in seconds, like the switch time it is compared with.
  if ((wControl & (kDisplayOff | kHold)) == 0 && m_dwCurrent != ELE_MELD_NONE && Now() - m_dwSwitchTime >= m_dwDisplayTime)
    StepAndRepaint();
  CEleDyn::OnBlinkPhase();
}

BOOL CEleMeld::OnLButtonDown(UINT, CPoint) {
  if (!HasTextTable() || !IsDisplayOn() || m_dwCurrent == ELE_MELD_NONE) return FALSE;
  StepAndRepaint();
  return TRUE;
}

BOOL CEleMeld::HasTextTable() {
  CSingleLock lock(&m_lock, TRUE);
  return !m_texts.empty();
}

CString CEleMeld::GetMessageText(DWORD dwMessage) {
  CSingleLock lock(&m_lock, TRUE);
  return dwMessage < m_texts.size() ? m_texts[dwMessage] : CString();
}

CString CEleMeld::ListFilePath() {
  CString name = m_strListFile;
  // A name with a drive is reduced to what follows its last backslash: "D:\old\a.txt" becomes
  // "a.txt", looked up in the list folder.
  if (name.GetLength() > 1 && name[1] == u':') name = name.Mid(name.ReverseFind(u'\\') + 1);
  CProjekt* pProjekt = GetProjekt();
  if (name.IsEmpty() || pProjekt == nullptr) return CString();
  if (LeadsOutOfFolder(name)) {
    qv_ErrorLog(ELEMELD_SOURCE, 150, kOutsideListsText);
    return CString();
  }
  CString path;
  pProjekt->MakeFilePath(path, kListFolder, name);
  return path;
}

// A missing, empty or unreadable file leaves the new table empty, and that replaces the old one
// too, so outdated texts do not stay on display.
void CEleMeld::LoadTexts() {
  std::vector<CString> texts;
  const CString path = ListFilePath();
  const size_t nSlots = static_cast<size_t>(GetMessageCount());
  QV_CStdioFile file;
  CString text;
  if (!path.IsEmpty() && nSlots > 0 && file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary, nullptr) &&
      file.ReadFileAsText(text) && !text.IsEmpty())
    texts = ParseMessageTexts(text, m_wTextColumn, nSlots);
  // Reading and parsing are done before the lock is taken, so that readers wait only for the swap.
  // The old texts are freed after the lock is released, since it is destroyed first.
  CSingleLock lock(&m_lock, TRUE);
  m_texts.swap(texts);
}

void CEleMeld::Draw(CDC* pDC, BOOL) {
  CRect rect;
  GetRect(rect, TRUE, FALSE, TRUE);
  DrawFrame(pDC, rect);
  CProjekt* pProjekt = GetProjekt();
  // The background is filled only when HandlesOwnRedraw is false.
  if (!HandlesOwnRedraw()) {
    COLORREF back = m_backColor;
    GetDynFillColor(back);
    pDC->FillSolidRect(rect, GetRGBValue(pProjekt, back));
    if ((m_wFlags & ELEDYN_FRAME_3D) != 0) {
      RECT border{rect.left, rect.top, rect.right - 1, rect.bottom - 1};
      DrawBorder3D(0, pDC->GetSafeHdc(), &border, 1, 1);
    }
  }
  // With nothing to show, only the frame and the background are drawn, without the focus frame.
  if (!IsDisplayOn() || m_dwCurrent == ELE_MELD_NONE || !HasTextTable()) return;
  CEleFontScope font(pDC, *this);
  COLORREF color = GetRGBValue(pProjekt, m_foreColor);
  GetDynLineColor(color);
  const COLORREF oldColor = pDC->SetTextColor(color);
  const int nOldMode = pDC->SetBkMode(TRANSPARENT);
  CString shown;
  CEleObj::TranslateText(shown, GetMessageText(m_dwCurrent));
  pDC->DrawText(shown, rect, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  pDC->SetBkMode(nOldMode);
  pDC->SetTextColor(oldColor);
  DrawFocusFrame(pDC);
}
