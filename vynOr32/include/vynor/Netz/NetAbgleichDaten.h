// One folder and file pattern that a client or standby wants from its server, with the class
// of the file entries the server builds for it.
#pragma once

#include "platform/framework.h"

class QV_CNetAbgleichDaten : public CObject {
  DECLARE_SERIAL(QV_CNetAbgleichDaten)

 public:
  QV_CNetAbgleichDaten(LPCWSTR pszFolder = nullptr, LPCWSTR pszLocalPath = nullptr, LPCWSTR pszPattern = nullptr,
                       CRuntimeClass* pEntryClass = nullptr);

  // Folder, local path, pattern, mode, then a BYTE 1 and the class reference when an entry
  // class is set, else a BYTE 0. Reading only looks the class up.
  void Serialize(CArchive& ar) override;

  CString m_strFolder;
  CString m_strLocalPath;
  CString m_strPattern;
  INT m_nMode = 1;
  CRuntimeClass* m_pEntryClass = nullptr;
};
