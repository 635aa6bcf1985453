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
  // The application's start-up information record, which the derived application class sets;
  // null until then. Not owned.
  void* GetLPHaupt() const { return m_pLPHaupt; }

 protected:
  void SetLPHaupt(void* pLPHaupt) { m_pLPHaupt = pLPHaupt; }

 private:
  std::unique_ptr<CSpeicherKontrolle> m_pSpeicherKontrolle;
  void* m_pLPHaupt = nullptr;
};
