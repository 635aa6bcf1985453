/*
 * Fills a screen document with elements that show the demo's variables as numbers, text, times,
 * states and a trend, and with an ActiveX and a WPF element. AddValueElements takes each element
 * through AddElement, which places, colours, links and lists it, and then sets what is particular
 * to its class through the returned pointer. The elements are therefore already in the document's
 * list while they are being configured.
 */
#include "demo/ValuesScreen.h"

#include "qvtools/QV_MemFile.h"
#include "vynor/Dynele32/EleAktivX.h"
#include "vynor/Dynele32/EleStatus.h"
#include "vynor/Dynele32/EleText.h"
#include "vynor/Dynele32/EleTrend.h"
#include "vynor/Dynele32/EleUhr.h"
#include "vynor/Dynele32/EleValueText.h"
#include "vynor/Dynele32/EleWPF.h"
#include "vynor/Dynele32/EleZahl.h"
#include "vynor/Screens/BildDoc.h"

namespace {

// The demo's variables the screen shows.
constexpr DWORD kRamp = 1;
constexpr DWORD kCounter = 2;
constexpr DWORD kBit = 3;
constexpr DWORD kUptime = 4;
constexpr DWORD kProject = 5;
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// Variable 0 means no link: the clock, the ActiveX and the WPF element stay without one, and the
// trend adds its own kind of link later.
template <class T>
T* AddElement(CBildDoc& doc, const CRect& rect, DWORD dwVariable) {
  auto* pElement = new T;
  pElement->m_rect = rect;
  pElement->SetForeColor(kBlack);
  pElement->SetBackColor(kWhite);
  if (dwVariable != 0) pElement->GetLinks().Add(new CDynEleVar(nullptr, dwVariable, nullptr));
  doc.m_EleList.AddTail(pElement);
  return pElement;
}

// The mask follows from the value: StatusRow(0, ...) gets mask 0 and StatusRow(1, ...) gets mask
// 0x1, the bit that the snapshot's mask also names.
CStatusElemZustand StatusRow(DWORD dwValue, const char16_t* pszText, COLORREF back) {
  CStatusElemZustand row;
  row.m_dwValue = dwValue;
  row.m_dwValueMask = dwValue != 0 ? 0x1 : 0;
  row.m_strTextOrBitmap = pszText;
  row.m_color = kWhite;
  row.m_bkColor = back;
  return row;
}

// The binary block of an ActiveX element: its length, counting itself, then the control data.
void SetControlBlock(CEleAktivX& element, const QV_CAktiveXControlData& data) {
  QV_CMemFile file(1024);
  {
    CArchive ar(&file, CArchive::store);
    ar.WriteObject(&data);
    // Closing flushes the archive's buffer into the file; without it GetLength could miss data.
    ar.Close();
  }
  const DWORD dwSize = static_cast<DWORD>(file.GetLength());
  element.m_block.SetSize(static_cast<INT_PTR>(dwSize) + 4);
  const DWORD dwLength = dwSize + 4;
  // Stores the length low byte first. With 300 bytes of data it is 304, or 0x130, giving the bytes
  // 30 01 00 00.
  for (int i = 0; i < 4; ++i) element.m_block[i] = static_cast<BYTE>(dwLength >> (8 * i));
  // Writing left the position at the end, so reading has to start over from 0.
  file.SeekToBegin();
  file.Read(element.m_block.GetData() + 4, dwSize);
}

}  // namespace

void AddValueElements(CBildDoc& doc) {
  auto* pRamp = AddElement<CEleZahl>(doc, DEMO_VALUES_RAMP_RECT, kRamp);
  pRamp->m_wFlags2 = ELETEXT_SHOW_UNIT;
  auto* pCounter = AddElement<CEleZahl>(doc, DEMO_VALUES_COUNTER_RECT, kCounter);
  pCounter->m_wNumberFormat = 1;
  AddElement<CEleText>(doc, DEMO_VALUES_PROJECT_RECT, kProject);
  auto* pClock = AddElement<CEleUhr>(doc, DEMO_VALUES_CLOCK_RECT, 0);
  pClock->m_wFlags = ELEUHR_CLOCK | ELEUHR_CONVERTED;
  pClock->m_wParts = ELEUHR_SECONDS | ELEUHR_MINUTES | ELEUHR_HOURS;
  auto* pUptime = AddElement<CEleUhr>(doc, DEMO_VALUES_UPTIME_RECT, kUptime);
  // Without ELEUHR_CLOCK, unlike the clock above, as this element has a variable to take its time
  // from.
  pUptime->m_wFlags = ELEUHR_CONVERTED;
  pUptime->m_wParts = ELEUHR_SECONDS | ELEUHR_MINUTES | ELEUHR_HOURS;

  auto* pStatus = AddElement<CEle_Status>(doc, DEMO_VALUES_STATUS_RECT, kBit);
  pStatus->m_wDisplayMode = ELESTATUS_MODE_TEXT;
  pStatus->m_wOptions = ELESTATUS_OWN_BACKGROUND;
  pStatus->m_wFlags2 = 0x08 | 0x10;  // centred both ways
  pStatus->GetRows().Add(StatusRow(0, u"Off", DEMO_STATUS_OFF_BACK));
  pStatus->GetRows().Add(StatusRow(1, u"On", DEMO_STATUS_ON_BACK));
  pStatus->GetSnapshots().SetSize(1);
  pStatus->GetSnapshots().ElementAt(0).m_dwValueMask = 0x1;

  auto* pTrend = AddElement<CEleTrend>(doc, DEMO_VALUES_TREND_RECT, 0);
  auto* pCurve = new CDynEleVarTrend;
  pCurve->CopyFrom(CProjektVariable(nullptr, kRamp, nullptr));
  pCurve->m_dwLineColor = RGB(0, 0, 200);
  pCurve->m_dViewMin = 0.0;  // as the start screen's bar
  pCurve->m_dViewMax = 100.0;
  pTrend->GetLinks().Add(pCurve);
  pTrend->SetOrientation(1);  // time runs to the right
  pTrend->SetFlags(TREND_FLAG_VALUES | TREND_FLAG_TIMEAXIS);
  pTrend->m_nJumpPercent = 20;
  // 60 steps of one second make the range a minute long.
  pTrend->m_wStepsPerRange = 60;
  pTrend->m_dwStepTime = 10;  // a second per step

  auto* pActiveX = AddElement<CEleAktivX>(doc, DEMO_VALUES_ACTIVEX_RECT, 0);
  SetControlBlock(*pActiveX, QV_CAktiveXControlData(nullptr, u"{8E27C92B-1264-101C-8A2F-040224009C02}", u"Calendar", 0, 0));
  auto* pWpf = AddElement<CEleWPF>(doc, DEMO_VALUES_WPF_RECT, 0);
  pWpf->m_strFileName = u"Gauge.xaml";
}
