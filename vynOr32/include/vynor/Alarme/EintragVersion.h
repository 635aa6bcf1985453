// While an entry list is stored: the entries' record version and the list class's schema are
// the project's version; both return to what they were however the store ends.
#pragma once

#include "platform/framework.h"
#include "vynor/Alarme/Eintrag.h"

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
