#include "platform/afx_wnd.h"
#include "vynor/App/VynorApp.h"
#include "vynor/RiDira32/MvbHost.h"
#include "vynor/RiDira32/ScriptHost.h"
#include "vynor/RiDira32/VBApplication.h"

CVynorScriptApp::CVynorScriptApp() = default;

CVynorScriptApp::~CVynorScriptApp() { ExitScripting(); }

BOOL CVynorScriptApp::InitScripting() {
  // Macros are on whatever [VBA] EIN says.
  m_bMacroEnabled = TRUE;
  m_bScriptHostEnabled = GetIniInt(u"PCE", u"ON", 1) != 0;
  CScriptHost::Get().SetScriptHostOn(m_bScriptHostEnabled);
  if (m_pMacroHost == nullptr) {
    m_pMacroHost = std::make_unique<CMvbMfcAppHost>(this, 0, m_pMainWnd != nullptr ? m_pMainWnd->GetSafeHwnd() : nullptr);
    m_pMacroHost->CreateProject(0, 0, kMvbProjectFilter, 0);
  }
  if (m_pApplication == nullptr) m_pApplication = new CVB_CApplication;
  m_pMacroHost->SetApplicationObject(m_pApplication);
  CMvbMfcHostBase::SetMacroBusy(FALSE);
  return m_pApplication->RegisterActiveObject();
}

void CVynorScriptApp::ExitScripting() {
  if (m_pApplication != nullptr) {
    if (m_pMacroHost != nullptr) m_pMacroHost->SetApplicationObject(nullptr);
    m_pApplication->ExternalRelease();
    m_pApplication = nullptr;
  }
  m_pMacroHost.reset();
}

HRESULT CVynorScriptApp::OpenMacroProject() {
  return m_pMacroHost != nullptr ? m_pMacroHost->OpenMacroProject() : E_FAIL;
}

void CVynorScriptApp::SwitchToApplicationED() { CVB_CApplicationFactory::Get().UseApplicationED(TRUE); }
