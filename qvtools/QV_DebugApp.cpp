#include "qvtools/QV_DebugApp.h"

#include <new>

IMPLEMENT_DYNAMIC(CWinDebugApp, CWinApp)

CWinDebugApp::CWinDebugApp() : CWinApp(nullptr), m_pSpeicherKontrolle(new (std::nothrow) CSpeicherKontrolle()) {}

CWinDebugApp::~CWinDebugApp() { m_pSpeicherKontrolle.reset(); }
