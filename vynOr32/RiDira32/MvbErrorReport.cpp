#include "vynor/RiDira32/MvbErrorReport.h"

#include "platform/ui_resource.h"

namespace {

constexpr int kTextChars = 255;

const HRESULT* g_pErrorTable = nullptr;
UINT g_nErrorTableSize = 0;

// The HRESULT of a message id: the table's entry, CONNECT_E_NOCONNECTION without one.
HRESULT ResultOf(WORD wMessageId) {
  const UINT nIndex = static_cast<UINT>(wMessageId) - CMvbErrorReporter::kFirstTableId;
  return g_pErrorTable != nullptr && nIndex < g_nErrorTableSize ? g_pErrorTable[nIndex] : CONNECT_E_NOCONNECTION;
}

}  // namespace

CMvbErrorReporter::~CMvbErrorReporter() { ClearRecord(); }

void CMvbErrorReporter::SetErrorTable(const HRESULT* pTable) { g_pErrorTable = pTable; }

void CMvbErrorReporter::SetErrorTableSize(UINT nEntries) { g_nErrorTableSize = nEntries; }

void CMvbErrorReporter::ClearRecord() {
  SysFreeString(m_excepInfo.bstrSource);
  SysFreeString(m_excepInfo.bstrDescription);
  SysFreeString(m_excepInfo.bstrHelpFile);
  m_excepInfo = EXCEPINFO{};
}

HRESULT CMvbErrorReporter::ReportError(WORD wMessageId) {
  ClearRecord();
  m_excepInfo.wCode = wMessageId;
  WCHAR szText[kTextChars + 1] = {};
  if (LoadString(m_hResources, wMessageId, szText, kTextChars) > 0)
    m_excepInfo.bstrDescription = SysAllocString(szText);
  m_excepInfo.bstrSource = SysAllocString(m_strSource);
  m_bFilled = TRUE;

  ICreateErrorInfo* pCreate = nullptr;
  if (SUCCEEDED(CreateErrorInfo(&pCreate))) {
    pCreate->SetGUID(m_iid);
    pCreate->SetSource(m_excepInfo.bstrSource);
    if (m_excepInfo.bstrDescription != nullptr) pCreate->SetDescription(m_excepInfo.bstrDescription);
    IErrorInfo* pInfo = nullptr;
    if (SUCCEEDED(pCreate->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&pInfo)))) {
      SetErrorInfo(0, pInfo);
      pInfo->Release();
    }
    pCreate->Release();
  }
  return ResultOf(wMessageId);
}
