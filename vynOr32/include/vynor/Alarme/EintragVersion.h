// The entries' archive version for one store or load (CEintragVersionFuer), and while an entry
// list is stored the list class's schema too (CSpeicherVersion); both return to what they were
// however the store or load ends.
#pragma once

#include "platform/framework.h"
#include "vynor/Alarme/Eintrag.h"

class CEintragVersionFuer {
 public:
  explicit CEintragVersionFuer(WORD wVersion) { g_wEintragVersion = wVersion; }
  CEintragVersionFuer(const CEintragVersionFuer&) = delete;
  CEintragVersionFuer& operator=(const CEintragVersionFuer&) = delete;
  ~CEintragVersionFuer() { g_wEintragVersion = 0; }
};

class CSpeicherVersion {
 public:
  CSpeicherVersion(CRuntimeClass* pKlasse, WORD wVersion) : m_pKlasse(pKlasse), m_wSchema(pKlasse->m_wSchema) {
    g_wEintragVersion = wVersion;
    m_pKlasse->m_wSchema = VERSIONABLE_SCHEMA | wVersion;
  }
  CSpeicherVersion(const CSpeicherVersion&) = delete;
  CSpeicherVersion& operator=(const CSpeicherVersion&) = delete;
  ~CSpeicherVersion() {
    g_wEintragVersion = 0;
    m_pKlasse->m_wSchema = m_wSchema;
  }

 private:
  CRuntimeClass* m_pKlasse;
  UINT m_wSchema;
};
