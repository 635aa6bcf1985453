// How the macro host's automation objects report errors to their caller: the message text of
// an id from a resource module becomes the thread's error information, with the object's source
// name and interface, and the id's HRESULT comes from a process-wide table (indexed by id minus
// 1001; the runtime installs none, so every report answers CONNECT_E_NOCONNECTION).
// CMvbSupportErrorInfo is the ISupportErrorInfo part of such an object.
#pragma once

#include "platform/framework.h"
#include "platform/oaidl.h"

class CMvbErrorReporter {
 public:
  CMvbErrorReporter(HINSTANCE hResources, const CString& strSource, const IID& iid)
      : m_hResources(hResources), m_strSource(strSource), m_iid(iid) {}
  ~CMvbErrorReporter();
  CMvbErrorReporter(const CMvbErrorReporter&) = delete;
  CMvbErrorReporter& operator=(const CMvbErrorReporter&) = delete;

  // Fills the exception record, publishes the error information on the calling thread and
  // answers the id's HRESULT.
  HRESULT ReportError(WORD wMessageId);

  const EXCEPINFO& GetExceptionRecord() const { return m_excepInfo; }
  BOOL IsFilled() const { return m_bFilled; }

  // The process-wide table of the ids' HRESULTs.
  static void SetErrorTable(const HRESULT* pTable);
  static void SetErrorTableSize(UINT nEntries);
  static constexpr WORD kFirstTableId = 1001;

 private:
  void ClearRecord();

  HINSTANCE m_hResources;
  CString m_strSource;
  IID m_iid;
  EXCEPINFO m_excepInfo{};
  BOOL m_bFilled = FALSE;
};

class CMvbSupportErrorInfo : public ISupportErrorInfo {
 public:
  // pControlling: the object's unknown, which counts and answers for this part.
  CMvbSupportErrorInfo(IUnknown* pControlling, const IID& iidDispatch)
      : m_pControlling(pControlling), m_iid(iidDispatch) {}
  virtual ~CMvbSupportErrorInfo() = default;
  CMvbSupportErrorInfo(const CMvbSupportErrorInfo&) = delete;
  CMvbSupportErrorInfo& operator=(const CMvbSupportErrorInfo&) = delete;

  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override { return m_pControlling->QueryInterface(riid, ppv); }
  STDMETHODIMP_(ULONG) AddRef() override { return m_pControlling->AddRef(); }
  STDMETHODIMP_(ULONG) Release() override { return m_pControlling->Release(); }
  // S_OK for the object's dispatch interface, E_FAIL for any other.
  STDMETHODIMP InterfaceSupportsErrorInfo(REFIID riid) override { return riid == m_iid ? S_OK : E_FAIL; }

 private:
  IUnknown* m_pControlling;
  IID m_iid;
};
