#include "demo/ListsScreens.h"

#include "platform/ui.h"
#include "vynor/Dynele32/EleFenst.h"
#include "vynor/Screens/BildDoc.h"

namespace {

constexpr WORD kAlarmListType = 2;
constexpr WORD kEventListType = 4;
constexpr DWORD kEntryCountId = 10003;

// A window element with the id: the list view (an owner-drawn report list the screen window
// makes) or a static text.
void AddWindowElement(CBildDoc& doc, DWORD dwId, const CRect& rect, int nClass, DWORD dwStyle) {
  auto* pElement = new CEleFenst;
  pElement->m_rect = rect;
  pElement->m_dwControlId = dwId;
  pElement->m_nShortF = static_cast<SHORT>(nClass);
  pElement->m_dwWindowStyle = dwStyle;
  pElement->m_strWindowText = u"";
  pElement->SetForeColor(RGB(0, 0, 0));
  pElement->SetBackColor(RGB(255, 255, 255));
  doc.m_EleList.AddTail(pElement);
}

CDemoScreen ListScreen(const char16_t* pszName, DWORD dwNumber, WORD wType, DWORD dwListId) {
  CDemoScreen screen{pszName, pszName, u"", dwNumber, DEMO_LISTS_FRAME};
  screen.wType = wType;
  screen.content = [dwListId](CBildDoc& doc) {
    AddWindowElement(doc, kEntryCountId, CRect(4, 4, 120, 24), ELEFENST_STATIC, WS_VISIBLE);
    AddWindowElement(doc, dwListId, DEMO_LIST_RECT, ELEFENST_LISTVIEW,
                     WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_SHOWSELALWAYS);
  };
  return screen;
}

}  // namespace

void AddListsScreens(CDemoProject& demo) {
  demo.screens.push_back(ListScreen(DEMO_ALARMS_SCREEN, 7, kAlarmListType, 10022));
  demo.screens.push_back(ListScreen(DEMO_EVENTS_SCREEN, 8, kEventListType, 10013));
  // The left half of the display's lower half, opened by the screens' switches only.
  demo.frames.push_back({DEMO_LISTS_FRAME, CRect(0, 4096, 4096, 8192), 0x00C00000, FALSE});
}
