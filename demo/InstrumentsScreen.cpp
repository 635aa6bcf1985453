/*
 * Adds a screen whose elements show and set simulation variables, and puts it into the chain of
 * screens that open one another. AddInstrumentsScreen stores a callback that fills the screen's
 * document, one helper for each element, in the order of the calls. The values screen must already
 * be in demo.screens, since its opening function is what leads to the new screen.
 */
#include "demo/InstrumentsScreen.h"

#include "demo/DemoProject.h"
#include "demo/ValuesScreen.h"
#include "vynor/Dynele32/DynEleVar.h"
#include "vynor/Dynele32/EleComboList.h"
#include "vynor/Dynele32/EleFenst.h"
#include "vynor/Dynele32/EleInst.h"
#include "vynor/Dynele32/EleMeld.h"
#include "vynor/Dynele32/EleZeiger.h"
#include "vynor/Screens/BildDoc.h"

namespace {

constexpr DWORD kRampId = 1;
constexpr DWORD kBitId = 3;

// Each call makes a new link, so the instrument and the pointer follow the same variable without
// sharing one object.
CDynEleVar* RampLink() { return new CDynEleVar(nullptr, kRampId, nullptr); }

void AddInstrument(CBildDoc& doc) {
  auto* pInst = new CEleInst;
  pInst->m_rect = DEMO_INSTRUMENT_RECT;
  pInst->m_nInstrumentKind = 1;
  pInst->m_bShowValueText = 0;
  pInst->m_dRawMax = DEMO_INSTRUMENT_RANGE;
  pInst->m_bUseStateColor = FALSE;
  pInst->SetForeColor(DEMO_INSTRUMENT_COLOR);
  pInst->SetBackColor(RGB(255, 255, 255));
  pInst->GetLinks().Add(RampLink());
  doc.m_EleList.AddTail(pInst);
}

void AddPointer(CBildDoc& doc) {
  auto* pZeiger = new CEleZeiger;
  pZeiger->m_rect = DEMO_POINTER_RECT;
  pZeiger->m_nShortF = DEMO_POINTER_SWEEP;
  pZeiger->m_wStartAngle = DEMO_POINTER_START_ANGLE;
  pZeiger->m_wFlags = ZEIGER_VALUE_BOX;
  // The same upper limit as the instrument's, so that both show the ramp on one range.
  pZeiger->m_dRawMax = DEMO_INSTRUMENT_RANGE;
  pZeiger->m_bUseStateColor = FALSE;
  pZeiger->SetForeColor(DEMO_INSTRUMENT_COLOR);
  pZeiger->SetBackColor(RGB(255, 255, 255));
  pZeiger->GetLinks().Add(RampLink());
  doc.m_EleList.AddTail(pZeiger);
}

void AddSetpointList(CBildDoc& doc) {
  auto* pList = new CEleComboList;
  pList->m_rect = DEMO_INSTRUMENT_LIST_RECT;
  pList->m_dwControlId = 30;
  pList->m_nControlKind = 1;  // a drop-down list
  pList->SetForeColor(RGB(0, 0, 0));
  pList->SetBackColor(RGB(255, 255, 255));
  pList->GetLinks().Add(new CDynEleVar(nullptr, DEMO_SETPOINT_VARIABLE_ID, nullptr));
  // The middle entry is the value that "SetpointCycle" writes.
  for (const auto& [pszText, pszValue] : {std::pair{u"Setpoint 0", u"0"}, {u"Setpoint 42", u"42"}, {u"Setpoint 100", u"100"}}) {
    // The list takes the pointer, so each pass needs an entry of its own. The text is what the
    // entry is labelled with, the value is kept apart from it as a string.
    auto* pEntry = new CComboListEntryNew;
    pEntry->m_strText = pszText;
    pEntry->m_strValue = pszValue;
    pList->AddEntry(pEntry);
  }
  doc.m_EleList.AddTail(pList);
}

void AddCaption(CBildDoc& doc) {
  auto* pCaption = new CEleFenst;
  pCaption->m_rect = DEMO_INSTRUMENT_CAPTION_RECT;
  pCaption->m_nShortF = 0;  // STATIC
  pCaption->m_dwWindowStyle = WS_VISIBLE;
  pCaption->m_strWindowText = u"SimRamp";
  pCaption->SetForeColor(RGB(255, 255, 255));
  pCaption->SetBackColor(RGB(0, 0, 0));
  doc.m_EleList.AddTail(pCaption);
}

// Message 0 is bit 0 of SimBit; the control word selects the list file's first column.
void AddMessage(CBildDoc& doc) {
  auto* pMessage = new CEleMeld;
  pMessage->m_rect = DEMO_MESSAGE_RECT;
  pMessage->SetForeColor(RGB(0, 0, 0));
  pMessage->SetBackColor(RGB(255, 255, 160));
  pMessage->m_dwDisplayTime = 2;
  pMessage->m_strListFile = DEMO_MESSAGE_LIST;
  // Both links are made alike and differ only in variable number and position: the control word
  // goes in first, the variable with the message bits second.
  pMessage->GetLinks().Add(new CDynEleVar(nullptr, DEMO_MESSAGE_CONTROL_VARIABLE_ID, nullptr));
  pMessage->GetLinks().Add(new CDynEleVar(nullptr, kBitId, nullptr));
  doc.m_EleList.AddTail(pMessage);
}

}  // namespace

void AddInstrumentsScreen(CDemoProject& demo) {
  CDemoScreen screen{DEMO_INSTRUMENTS_SCREEN, DEMO_INSTRUMENTS_SCREEN, u"", 6, u"_Instruments"};
  // The callback captures nothing and builds new elements on each run, so it can fill more than
  // one document.
  screen.content = [](CBildDoc& doc) {
    AddCaption(doc);
    AddInstrument(doc);
    AddPointer(doc);
    AddSetpointList(doc);
    AddMessage(doc);
  };
  CStringA texts(DEMO_MESSAGE_TEXT);
  // The line end is added here, so that the last message of the list file is a closed line too.
  demo.listFiles.emplace_back(DEMO_MESSAGE_LIST, texts + "\r\n");
  for (CDemoScreen& values : demo.screens) {
    if (values.name != DEMO_VALUES_SCREEN) continue;
    // Splices the new screen in behind the values screen: if values opened function F, values now
    // opens the instruments and the instruments open F. The old number must be saved before it is
    // overwritten, and both steps must come before the push_back below, which stores a copy of the
    // screen.
    screen.dwOpenFunction = values.dwOpenFunction;
    values.dwOpenFunction = DEMO_FKT_OPEN_INSTRUMENTS;
  }
  demo.screens.push_back(screen);
  demo.frames.push_back({u"_Instruments", DEMO_INSTRUMENTS_FRAME_RECT, 0x00C00000, FALSE});
}
