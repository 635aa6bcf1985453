#include "demo/RevisionScreen.h"

#include "demo/DemoButtons.h"
#include "demo/DemoFunctions.h"
#include "demo/DemoProject.h"
#include "demo/ListsScreens.h"
#include "platform/ui.h"
#include "vynor/Archiv/ArchEditView.h"
#include "vynor/Archiv/QV_ArchEditFilter.h"
#include "vynor/Dynele32/EleBut.h"
#include "vynor/vynFunctions/FktBild.h"

namespace {

constexpr DWORD kRevisionScreenNumber = 55;

void RevisionContent(CBildDoc& doc) {
  AddDemoControl(doc, AE_ID_TITLE, CRect(2, 2, 120, 18), ELEFENST_STATIC, WS_VISIBLE);
  AddDemoControl(doc, AE_ID_ROW_COUNT, CRect(124, 2, 180, 18), ELEFENST_STATIC, WS_VISIBLE);
  AddDemoControl(doc, AE_ID_DELETE, CRect(184, 2, 264, 18), ELEFENST_BUTTON, WS_VISIBLE | BS_PUSHBUTTON, u"Delete");
  AddDemoControl(doc, AE_ID_PRINT, CRect(268, 2, 348, 18), ELEFENST_BUTTON, WS_VISIBLE | BS_PUSHBUTTON, u"Print");
  AddDemoControl(doc, AE_ID_LIST, CRect(2, 20, 416, 100), ELEFENST_LISTVIEW, WS_VISIBLE | WS_BORDER);
  AddDemoControl(doc, AE_ID_DESCRIPTION, CRect(2, 102, 416, 132), ELEFENST_LISTBOX,
                 WS_VISIBLE | WS_VSCROLL | LBS_NOINTEGRALHEIGHT);
}

// The switch carries SR's last hour.
void AddOpenRevision(CFktListe& list) {
  auto* pOpen = AddDemoFunction<CFktBild>(list, FKT_TYPE_PICTURE, DEMO_FKT_OPEN_REVISION, u"OpenRevision");
  if (pOpen == nullptr) return;
  pOpen->GetBildumschaltung().SetPicture(DEMO_REVISION_SCREEN);
  pOpen->GetBildumschaltung().SetWndType(BILD_TYPE_ARCHEDIT);
  if (!pOpen->CreateFilter(list.GetProjekt(), RUNTIME_CLASS(QV_CArchEditFilter))) return;
  if (auto* pFilter = dynamic_cast<QV_CArchEditFilter*>(pOpen->GetFilter())) pFilter->m_strTitel = DEMO_ARCHIVE_NAME;
}

}  // namespace

void AddRevisionScreen(CDemoProject& demo) {
  CDemoScreen screen{DEMO_REVISION_SCREEN, DEMO_REVISION_SCREEN, u"", kRevisionScreenNumber, DEMO_LISTS_FRAME};
  screen.wType = BILD_TYPE_ARCHEDIT;
  screen.content = RevisionContent;
  demo.screens.push_back(screen);
  demo.functions = [functions = demo.functions](CFktListe& list) {
    if (functions) functions(list);
    AddOpenRevision(list);
  };
  demo.screens.front().content = [content = demo.screens.front().content](CBildDoc& doc) {
    if (content) content(doc);
    AddDemoButton<CEleBut>(doc, DEMO_REVISION_BUTTON_RECT, u"Revision", DEMO_FKT_OPEN_REVISION);
  };
}
