#include "vynor/vynFunctions/FktListe.h"

#include "vynor/vynFunctions/FunktionTexts.h"

void CFktBase::GetDisplayText(CString& strText) const {
  CString strType;
  strType.LoadString(IDS_FUNKTION_TYPE_BASE + m_dwType);
  CString strParams;
  GetParamText(strParams);
  strText.Format(u"%s: %s - %s", m_strName.GetString(), strType.GetString(), strParams.GetString());
}

CFktListe::~CFktListe() {
  for (INT_PTR n = 0; n < m_functions.GetSize(); ++n) delete m_functions[n];
}

CFktBase* CFktListe::GetAt(INT_PTR nIndex) const {
  return nIndex >= 0 && nIndex < m_functions.GetSize() ? m_functions[nIndex] : nullptr;
}
