// The application base class of the tools library: the framework's application with an
// allocation registry that lives as long as the application object.
#pragma once

#include <memory>

#include "platform/framework.h"
#include "qvtools/QV_MemCtrl.h"

class CWinDebugApp : public CWinApp {
  DECLARE_DYNAMIC(CWinDebugApp)

 public:
  CWinDebugApp();
  // Deletes the registry, which reports the allocations still open.
  ~CWinDebugApp() override;

  CSpeicherKontrolle* GetSpeicherKontrolle() const { return m_pSpeicherKontrolle.get(); }

 private:
  std::unique_ptr<CSpeicherKontrolle> m_pSpeicherKontrolle;
};
