#include "vynor/Dynele32/EleZeiger.h"

#include <cstdlib>

#include "qvtools/QV_Version.h"
#include "vynor/Dynele32/Dynamic.h"
#include "vynor/Dynele32/EleProcess.h"
#include "vynor/Prop/PropServices.h"
#include "vynor/ReaMa/VarMatrixState.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Variablen/VariableRT.h"

IMPLEMENT_SERIAL(CEleZeiger, CEleDyn, 0)

namespace {

// A flag byte behind its gate; an older record gives the default.
void SerializeGatedFlag(CArchive& ar, const QV_CVersion& version, WORD wVersion, WORD wSub, BOOL& flag, BOOL bDefault) {
  if (version.IstVersion(wVersion, wSub)) {
    SerializeFlagByte(ar, flag);
  } else if (ar.IsLoading()) {
    flag = bDefault;
  }
}

}  // namespace

void CEleZeiger::Serialize(CArchive& ar) {
  const QV_CVersion version = SerializeEleVersion(ar, *this, ELE_ZEIGER_SUBVERSION);
  CEleDyn::Serialize(ar);
  vyn::SerializeValue(ar, m_wStartAngle);
  vyn::SerializeValue(ar, m_dMinorInterval);
  vyn::SerializeValue(ar, m_dMajorInterval);
  if (version.IstVersion(6200, 7)) {
    vyn::SerializeValue(ar, m_wNumberFormat);
  } else if (ar.IsLoading()) {
    m_wNumberFormat = 0;
  }
  SerializeGatedFlag(ar, version, 6220, 8, m_bBaseSuffix, TRUE);
  SerializeGatedFlag(ar, version, 6221, 9, m_bLeadingZeros, FALSE);
  SerializeGatedFlag(ar, version, 6500, 10, m_bUseStateColor, TRUE);
}

BOOL CEleZeiger::ConnectVariables() {
  CVariableRT* pVariable = GetVariable(0);
  if (pVariable == nullptr || !CEleDyn::ConnectVariables()) return FALSE;
  m_wFlags &= static_cast<WORD>(~(ZEIGER_NEEDLE_VARIANT_A | ZEIGER_NEEDLE_VARIANT_B));
  m_data.states.clear();
  if (const CMatrix* pMatrix = pVariable->GetMatrixState() != nullptr ? pVariable->GetMatrixState()->GetMatrix() : nullptr) {
    int nCount = 0;
    MATRIX_STATE_RECORD* pRecords = pMatrix->GetStateArray(nCount);
    if (pRecords == nullptr) return FALSE;
    m_data.states.assign(pRecords, pRecords + std::max(nCount, 0));
    std::free(pRecords);
  }
  m_data.scalePoints.assign(m_data.states.size() + 2, ScalePoint{});
  m_data.dValue = pVariable->RawToValue(m_dRawMin);
  return TRUE;
}

void CEleZeiger::Draw(CDC* pDC, BOOL bAlone) {
  CVariableRT* pVariable = GetVariable(0);
  if (!m_bLaidOut || !bAlone || m_bFullRepaint) {
    CEleDyn::Draw(pDC, bAlone);
    CRect rect;
    GetRect(rect, TRUE, FALSE, TRUE);
    rect.NormalizeRect();
    ZeigerPaint(m_data, pDC, *this, rect, m_data.valueBox, m_rectDrawing, TRUE);
    ZeigerDrawInitialNeedle(*this, pDC);
    m_bLaidOut = TRUE;
    // The face is new; the needle follows the value at once, so nothing stays pending.
    double dValue = m_data.dValue;
    if (pVariable != nullptr && pVariable->HasValue()) pVariable->GetValue(dValue, 0);
    if (m_bValueChanged || dValue != m_data.dValue) {
      m_data.dValue = dValue;
      ZeigerUpdateNeedle(*this, pDC);
    }
    m_bFullRepaint = m_bValueChanged = FALSE;
  } else {
    ZeigerUpdateNeedle(*this, pDC);
    m_bValueChanged = FALSE;
  }
  CRect face(m_rectDrawing);
  if (face.IsRectEmpty()) GetRect(face, TRUE, FALSE, TRUE);
  COLORREF background = m_backColor;
  GetDynFillColor(background);
  DrawStatusMarker(pDC, &face, GetRGBValue(GetProjekt(), background));
  DrawLockMarker(pDC, &face);
  DrawElementOutline(pDC);
  DrawFocusFrame(pDC);
}

void CEleZeiger::OnNewValue(CVariableRT* pVariable) {
  CEleDyn::OnNewValue(pVariable);
  if (!m_bLaidOut || pVariable == nullptr || !HasVariable(pVariable)) return;
  double dValue = 0.0;
  pVariable->GetValue(dValue, 0);
  if (dValue != m_data.dValue) {
    m_data.dValue = dValue;
    m_bValueChanged = TRUE;
  }
  Invalidate(TRUE);
}

void CEleZeiger::OnBlink() {
  if ((m_wFlags & ZEIGER_VALUE_BOX) != 0) {
    const CDynamicBlinking* pBlinking = GetBlinking();
    CVariableRT* pVariable = GetVariable(0);
    if ((pBlinking != nullptr && pBlinking->IsBlinking() && m_bShown) || (pVariable != nullptr && pVariable->IsBlinking())) {
      m_bFullRepaint = TRUE;
      Invalidate(TRUE);
    }
  }
  CEleDyn::OnBlink();
}

void CEleZeiger::OnNotify(UINT nCode, LPARAM lArgument, LPARAM) {
  switch (nCode) {
    case 0x473:
    case 0x516:
    case 0x51B:
      m_bFullRepaint = TRUE;
      Invalidate(FALSE);
      break;
    case 0x4EE:
      if (CVariableRT* pVariable = GetVariable(0);
          (pVariable != nullptr && pVariable->GetUnitText().Find(u'@') >= 0) || (lArgument != 0 && m_wFontNumber != 0)) {
        m_bFullRepaint = lArgument != 0;
        Invalidate(FALSE);
      }
      break;
    default:
      break;
  }
}
