// The remote-desktop configuration tool: one modal dialog that edits the settings of the
// remote-desktop server in the registry. It starts only while the administration service
// runs.
#include "platform/platform.h"
#include "qvtools/QV_SysOp.h"
#include "vyndeskcfg/vyndeskcfgDlg.h"
#include "vyndeskcfg/vyndeskcfgIds.h"

class CvyndeskcfgApp : public CWinApp {
 public:
  BOOL InitInstance() override;
};

namespace {

CvyndeskcfgApp theApp;

}  // namespace

BOOL CvyndeskcfgApp::InitInstance() {
  InitCommonControls();
  CAF_QueryServerStatus query;
  query.Execute(false);
  if (!query.GetStatus()) {
    AfxMessageBox(IDS_ADMIN_NOT_STARTED, MB_ICONERROR);
    return FALSE;
  }
  CvyndeskcfgDlg dlg;
  m_pMainWnd = &dlg;
  dlg.DoModal();
  m_pMainWnd = nullptr;
  return FALSE;
}

int main() {
  theApp.InitInstance();
  return 0;
}
