#include "vynor/Dynele32/EleStatus.h"

#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/Dynele32/EleProcess.h"
#include "vynor/Dynele32/EleSymb.h"
#include "vynor/Dynele32/EleValueText.h"
#include "qvtools/QV_DrawHelp.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Prop/PropServices.h"
#include "vynor/Screens/BildDoc.h"

IMPLEMENT_SERIAL(CStatusElemZustand, CObject, 0xFFFF)
IMPLEMENT_SERIAL(CEle_Status, CEleDyn, 0)

namespace {

// Bytes a stored row takes at least: tag, patterns, colours, flags, texts and formula.
constexpr ULONGLONG kMinRowSize = 40;
// Bytes a stored snapshot takes at least.
constexpr ULONGLONG kMinSnapshotSize = 16;

// Input bits of the process-linked record that projects below 6220 read in their own way.
constexpr WORD kOldProjectFlags = 0x0100 | 0x0800;
constexpr BYTE kCommandBits = 0x07;

// A 64-bit field, stored as 32 bits (the upper half 0 on reading) when bWide is false.
void SerializeWide(CArchive& ar, ULONGLONG& qwValue, bool bWide) {
  if (bWide) {
    vyn::SerializeValue(ar, qwValue);
    return;
  }
  DWORD dwLow = static_cast<DWORD>(qwValue);
  vyn::SerializeValue(ar, dwLow);
  qwValue = dwLow;
}

// A flag stored as 32 bits.
void SerializeDwordFlag(CArchive& ar, BOOL& bFlag) {
  DWORD dwValue = bFlag != 0;
  vyn::SerializeValue(ar, dwValue);
  bFlag = dwValue != 0;
}

}  // namespace

CStatusElemZustand::CStatusElemZustand(const CStatusElemZustand& other) : CObject(), CPropBase(other) {
  CopyFields(other);
}

CStatusElemZustand& CStatusElemZustand::operator=(const CStatusElemZustand& other) {
  if (this == &other) return *this;
  CPropBase::operator=(other);
  CopyFields(other);
  m_pSymbol.reset();
  return *this;
}

CStatusElemZustand::~CStatusElemZustand() = default;

void CStatusElemZustand::CopyFields(const CStatusElemZustand& other) {
  m_pProjekt = other.m_pProjekt;
  m_dwValue = other.m_dwValue;
  m_dwValueMask = other.m_dwValueMask;
  m_qwStatus = other.m_qwStatus;
  m_qwStatusMask = other.m_qwStatusMask;
  m_color = other.m_color;
  m_bkColor = other.m_bkColor;
  m_byFlags = other.m_byFlags;
  m_dwAdditive = other.m_dwAdditive;
  m_dwAdditiveMask = other.m_dwAdditiveMask;
  m_strTextOrBitmap = other.m_strTextOrBitmap;
  m_strDownText = other.m_strDownText;
  m_strSymbolName = other.m_strSymbolName;
  m_strSymbolPath = other.m_strSymbolPath;
  m_formula.CopyElements(other.m_formula);
  m_strExtra1 = other.m_strExtra1;
  m_strExtra2 = other.m_strExtra2;
  m_dwExtra1 = other.m_dwExtra1;
  m_dwExtra2 = other.m_dwExtra2;
  m_dwExtra3 = other.m_dwExtra3;
}

void CStatusElemZustand::SetSymbol(std::unique_ptr<CEleSymbImCombi> pSymbol) { m_pSymbol = std::move(pSymbol); }

void CStatusElemZustand::Serialize(CArchive& ar) {
  if (ar.IsLoading())
    if (const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar)) m_pProjekt = pContext->GetProjekt();
  const WORD wVersion = m_pProjekt != nullptr && m_pProjekt->GetVersion() != 0 ? m_pProjekt->GetVersion() : 6500;
  QV_CVersion version(STATUS_ZUSTAND_SUBVERSION, wVersion);
  version.SerializeDW(ar);
  vyn::SerializeValue(ar, m_dwValue);
  vyn::SerializeValue(ar, m_dwValueMask);
  const bool bWide = version.IstVersion(6210, 6) != 0;
  SerializeWide(ar, m_qwStatus, bWide);
  SerializeWide(ar, m_qwStatusMask, bWide);
  vyn::SerializeValue(ar, m_color);
  vyn::SerializeValue(ar, m_bkColor);
  vyn::SerializeValue(ar, m_byFlags);
  vyn::SerializeValue(ar, m_dwAdditive);
  vyn::SerializeValue(ar, m_dwAdditiveMask);
  vyn::SerializeValue(ar, m_strTextOrBitmap);
  if (version.IstVersion(6200, 5)) {
    vyn::SerializeValue(ar, m_strDownText);
  } else if (ar.IsLoading()) {
    m_strDownText.Empty();
  }
  SerializeSymbol(ar, version);
  if (ar.IsStoring() || version.IstVersion(0, 2)) m_formula.Serialize(ar);
  if (version.IstVersion(6220, 7)) {
    vyn::SerializeValue(ar, m_strExtra1);
    vyn::SerializeValue(ar, m_strExtra2);
    vyn::SerializeValue(ar, m_dwExtra1);
    vyn::SerializeValue(ar, m_dwExtra2);
    vyn::SerializeValue(ar, m_dwExtra3);
  }
  if (version.IstVersion(6010, 4)) CPropBase::Serialize(ar);
}

void CStatusElemZustand::SerializeSymbol(CArchive& ar, const QV_CVersion& version) {
  BYTE byEmbedded = m_pSymbol != nullptr;
  if (ar.IsStoring() || version.IstVersion(0, 3)) vyn::SerializeValue(ar, byEmbedded);
  if (ar.IsLoading()) m_pSymbol.reset();
  if (byEmbedded == 0) {
    vyn::SerializeValue(ar, m_strSymbolName);
    vyn::SerializeValue(ar, m_strSymbolPath);
    return;
  }
  if (ar.IsLoading()) m_pSymbol = std::make_unique<CEleSymbImCombi>();
  m_pSymbol->Serialize(ar);
}

BOOL CStatusElemZustand::Matches(double dValue, ULONGLONG qwStatus, DWORD dwAdditive, CVarWertArray& snapshots) {
  const DWORD dwValue = EleToDword(dValue);
  return (qwStatus & m_qwStatusMask) == (m_qwStatus & m_qwStatusMask) &&
         (dwValue & m_dwValueMask) == (m_dwValue & m_dwValueMask) &&
         (dwAdditive & m_dwAdditiveMask) == (m_dwAdditive & m_dwAdditiveMask) &&
         m_formula.Evaluate(snapshots) == CCombiFormel::EVAL_TRUE;
}

CStatusElemZustand& CStatusZustandArray::ElementAt(INT_PTR nIndex) {
  if (nIndex < 0 || nIndex >= GetSize()) AfxThrowInvalidArgException();
  return *m_rows[static_cast<size_t>(nIndex)];
}

INT_PTR CStatusZustandArray::Add(const CStatusElemZustand& row) {
  m_rows.push_back(std::make_unique<CStatusElemZustand>(row));
  return GetSize() - 1;
}

void CStatusZustandArray::SetSize(INT_PTR nSize) {
  if (nSize < 0) AfxThrowInvalidArgException();
  const size_t nOld = m_rows.size();
  m_rows.resize(static_cast<size_t>(nSize));
  for (size_t i = nOld; i < m_rows.size(); ++i) m_rows[i] = std::make_unique<CStatusElemZustand>();
}

void CStatusZustandArray::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteCount(m_rows.size());
  } else {
    const DWORD_PTR nCount = ar.ReadCount();
    ar.RequireBytes(static_cast<ULONGLONG>(nCount) * kMinRowSize);
    SetSize(static_cast<INT_PTR>(nCount));
  }
  for (auto& pRow : m_rows) pRow->Serialize(ar);
}

void CEle_Status::SerializeBase(CArchive& ar, WORD wVersion) {
  if (ar.IsLoading() || wVersion >= 6220) {
    CEleDyn::Serialize(ar);
    return;
  }
  const WORD wFlags = m_wFlags;
  const SHORT nLockWord = m_nLockWord;
  const BYTE byCommandMode = m_byCommandMode;
  m_wFlags |= kOldProjectFlags;
  m_nLockWord = 0;
  m_byCommandMode &= static_cast<BYTE>(~kCommandBits);
  try {
    CEleDyn::Serialize(ar);
  } catch (...) {
    m_wFlags = wFlags, m_nLockWord = nLockWord, m_byCommandMode = byCommandMode;
    throw;
  }
  m_wFlags = wFlags, m_nLockWord = nLockWord, m_byCommandMode = byCommandMode;
}

void CEle_Status::Serialize(CArchive& ar) {
  const WORD wVersion = GetProjekt() != nullptr ? GetProjekt()->GetVersion() : QV_CSerialize::ProjektVersion(ar);
  SerializeBase(ar, wVersion);
  const QV_CVersion version = SerializeEleVersion(ar, *this, ELE_STATUS_SUBVERSION);
  vyn::SerializeValue(ar, m_wDisplayMode);
  vyn::SerializeValue(ar, m_wOptions);
  m_rows.Serialize(ar);
  SerializeSnapshots(ar);
  SerializeOperation(ar, version);
  if (version.IstVersion(6200, 8)) {
    vyn::SerializeValue(ar, m_ownBackColor);
  } else if (ar.IsLoading() && m_wDisplayMode != 2 && m_wDisplayMode != 3) {
    m_wOptions &= static_cast<WORD>(~ELESTATUS_OWN_BACKGROUND);
  }
  if (version.IstVersion(6203, 9)) {
    vyn::SerializeValue(ar, m_wTopologyLink);
    vyn::SerializeValue(ar, m_wTopologyWord2);
  }
  if (version.IstVersion(6220, 10)) {
    SerializeBoolByte(ar, m_bReleaseOnLeave);
  } else if (ar.IsLoading()) {
    if (m_dwWriteMode == 0) m_nLockWord = 1;
    m_byExtraB = 0;
  }
  if (version.IstVersion(6500, 11)) {
    SerializeBoolByte(ar, m_bSubstituteTopologyName);
    vyn::SerializeValue(ar, m_strTopologyName);
  }
  if (version.IstVersion(6500, 12)) vyn::SerializeValue(ar, m_wFurther[0]);
  if (version.IstVersion(6500, 13)) {
    vyn::SerializeValue(ar, m_wFurther[1]);
    vyn::SerializeValue(ar, m_wFurther[2]);
    SerializeLinks(ar, {0, 1, 2, 4, 5, 6});
  }
  if (version.IstVersion(6500, 14)) {
    SerializeBoolByte(ar, m_bFurther);
    SerializeLinks(ar, {3, 7});
  }
}

void CEle_Status::SerializeSnapshots(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<DWORD_PTR>(m_snapshots.GetSize()));
  } else {
    const DWORD_PTR nCount = ar.ReadCount();
    ar.RequireBytes(static_cast<ULONGLONG>(nCount) * kMinSnapshotSize);
    m_snapshots.SetSize(0);
    m_snapshots.SetSize(static_cast<INT_PTR>(nCount));
  }
  const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar);
  const DWORD dwStoredVersion = pContext != nullptr && QV_CSerialize::ProjektVersion(ar) >= 6210 ? 2 : 1;
  for (INT_PTR i = 0; i < m_snapshots.GetSize(); ++i) {
    CVarWert& entry = m_snapshots.ElementAt(i);
    DWORD dwEntryVersion = dwStoredVersion;
    vyn::SerializeValue(ar, dwEntryVersion);
    vyn::SerializeValue(ar, entry.m_dwValueMask);
    SerializeWide(ar, entry.m_qwStatusMask, dwEntryVersion >= 2);
    vyn::SerializeValue(ar, entry.m_dwFlags);
  }
}

void CEle_Status::SerializeOperation(CArchive& ar, const QV_CVersion& version) {
  if (!version.IstVersion(6200, 7)) {
    if (!ar.IsLoading()) return;
    m_dwWriteMode = 0;
    m_bImmediateLook = m_bFunctionOnPress = m_bHeldLook = m_bMatrixColor = FALSE;
    m_wHotkeyCode = 0;
    m_dwReserved = m_dwHotkeyModifiers = 0;
    m_function.SetFktNr(0);
    return;
  }
  vyn::SerializeValue(ar, m_dwWriteMode);
  SerializeDwordFlag(ar, m_bImmediateLook);
  SerializeDwordFlag(ar, m_bFunctionOnPress);
  vyn::SerializeValue(ar, m_nShortF);
  SerializeDwordFlag(ar, m_bHeldLook);
  SerializeDwordFlag(ar, m_bMatrixColor);
  vyn::SerializeValue(ar, m_wHotkeyCode);
  vyn::SerializeValue(ar, m_dwReserved);
  vyn::SerializeValue(ar, m_dwHotkeyModifiers);
  m_function.Serialize(ar);
}

void CEle_Status::SerializeLinks(CArchive& ar, std::initializer_list<int> indexes) {
  for (const int nIndex : indexes) m_furtherLinks[nIndex].Serialize(ar);
}

BOOL CEle_Status::RowMatches(int nRow) {
  const bool bSnapshot = m_snapshots.GetSize() > 0;
  const CVarWert* pFirst = bSnapshot ? &m_snapshots.ElementAt(0) : nullptr;
  const DWORD dwAdditive = m_additive.empty() ? 0 : m_additive.front();
  return m_rows.ElementAt(nRow).Matches(pFirst != nullptr ? pFirst->m_dValue : 0.0,
                                         pFirst != nullptr ? pFirst->m_qwStatus : 0, dwAdditive, m_snapshots);
}

int CEle_Status::FindRow() {
  if (m_rows.GetSize() == 0) return -1;
  for (int nRow = 1; nRow < m_rows.GetSize(); ++nRow)
    if (RowMatches(nRow)) return nRow;
  return 0;
}

void CEle_Status::EvaluateTexts() {
  const int nWinner = FindRow();
  if (nWinner < 0) return;
  CStatusElemZustand& winner = m_rows.ElementAt(nWinner);
  m_currentColor = winner.m_color;
  m_currentBackColor = winner.m_bkColor;
  m_bRowBackTransparent = (winner.m_byFlags & STATUSZ_BK_TRANSPARENT) != 0;
  TranslateText(m_strText, winner.m_strTextOrBitmap);
  TranslateText(m_strDownText, winner.m_strDownText);
  if ((m_wOptions & ELESTATUS_APPEND_TEXTS) == 0 || nWinner == 0) return;
  bool bFirstFurther = true;
  for (int nRow = nWinner + 1; nRow < m_rows.GetSize(); ++nRow) {
    if (!RowMatches(nRow)) continue;
    CStatusElemZustand& row = m_rows.ElementAt(nRow);
    CString text;
    TranslateText(text, row.m_strTextOrBitmap);
    m_strText += text;
    TranslateText(text, row.m_strDownText);
    m_strDownText += text;
    if (bFirstFurther) m_currentColor = row.m_color;
    bFirstFurther = false;
  }
}

BOOL CEle_Status::ConnectVariables() {
  if (m_rows.GetSize() == 0 || m_snapshots.GetSize() != GetLinks().GetSize()) return FALSE;
  if (!CEleDyn::ConnectVariables()) return FALSE;
  for (INT_PTR i = 0; i < m_snapshots.GetSize(); ++i) {
    CVariableRT* pVariable = GetVariable(static_cast<int>(i));
    if (pVariable == nullptr) return FALSE;
    m_snapshots.ElementAt(i).m_pVar = pVariable;
  }
  return TRUE;
}

void CEle_Status::OnNewValue(CVariableRT* pVariable) {
  CEleDyn::OnNewValue(pVariable);
  if (pVariable == nullptr) return;
  m_snapshots.UpdateVariable(pVariable);
  if (m_wDisplayMode == 2) EvaluateTexts();
  Invalidate(FALSE);
}

void CEle_Status::Draw(CDC* pDC, BOOL bAlone) {
  CEleDyn::Draw(pDC, bAlone);
  CRect rect;
  GetRect(rect, TRUE, FALSE, TRUE);
  rect.NormalizeRect();
  if ((m_wOptions & ELESTATUS_OWN_BACKGROUND) != 0 && m_wDisplayMode >= 1 && m_wDisplayMode <= 3) {
    const bool bScreen = m_bRowBackTransparent != 0;
    if (!bScreen) {
      pDC->FillSolidRect(rect, GetRGBValue(GetProjekt(), m_currentBackColor));
    } else if (bAlone && GetDocument() != nullptr) {
      pDC->FillSolidRect(rect, GetRGBValue(GetProjekt(), GetDocument()->m_ScreenRecord.backgroundColor));
    }
  }
  if (m_wDisplayMode == 2) DrawText(pDC, rect);
  DrawElementOutline(pDC);
  if ((m_wOptions & 0x0020) != 0) DrawStatusMarker(pDC, nullptr, 0xFFFFFFFF);
  DrawLockMarker(pDC, nullptr);
  DrawFocusFrame(pDC);
}

void CEle_Status::DrawText(CDC* pDC, const CRect& rect) {
  const CEleFontScope font(pDC, *this);
  const COLORREF oldColor = pDC->SetTextColor(GetRGBValue(GetProjekt(), m_currentColor));
  const int nOldMode = pDC->SetBkMode(TRANSPARENT);
  const UINT nHorizontal = (m_wFlags2 & 0x02) != 0 ? DT_LEFT : (m_wFlags2 & 0x04) != 0 ? DT_RIGHT : DT_CENTER;
  const UINT nVertical = (m_wFlags2 & 0x08) == 0 ? DT_BOTTOM : (m_wFlags2 & 0x10) != 0 ? DT_VCENTER : DT_TOP;
  DrawTextLinebreak(pDC, m_strText, rect, nHorizontal | DT_NOPREFIX, nVertical, (m_wFlags2 & ELETEXT_WORD_WRAP) != 0);
  pDC->SetBkMode(nOldMode);
  pDC->SetTextColor(oldColor);
}
