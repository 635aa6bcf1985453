// The runtime's side of the driver interface, as the tests play it: commands into bytes and
// answers out of them, a sink that records what the driver sends, and the value lists of
// code 0x5010 read back.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "../../qvtools/tests/ErrorLogCapture.h"
#include "platform/com_dispatch.h"
#include "platform/ocidl.h"
#include "platform/oleauto.h"
#include "qvtools/CmdDrvBase.h"
#include "qvtools/DrvVariable.h"
#include "qvtools/IDriverServer.h"
#include "qvtools/QV_MemFile.h"
#include "qvtools/QV_ObjectFile.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/SL.h"
#include "qvtools/WP_WS.h"

namespace drvtest {

using Bytes = std::vector<BYTE>;

using LogCapture = qvtest::ErrorLogCapture;

inline Bytes FileBytes(CFile& file) {
  Bytes bytes(static_cast<size_t>(file.GetLength()));
  file.SeekToBegin();
  if (!bytes.empty()) file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  return bytes;
}

// A variable's own record, whatever its class.
inline Bytes VariableRecord(CDrvVariable& variable) {
  CMemFile file(256);
  {
    CArchive ar(&file, CArchive::store);
    variable.CDrvVariable::Serialize(ar);
  }
  return FileBytes(file);
}

inline Bytes CommandBytes(CCmdDrv& cmd, WORD wVersion = 6500) {
  QV_CMemFile file(1024);
  cmd.Write(file, wVersion);
  return FileBytes(file);
}

// A VT_UI1 array variant holding the bytes; VariantClear frees it.
inline VARIANT ByteVariant(const Bytes& bytes) {
  VARIANT var;
  VariantInit(&var);
  var.vt = VT_ARRAY | VT_UI1;
  var.parray = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
  void* pData = nullptr;
  SafeArrayAccessData(var.parray, &pData);
  if (!bytes.empty()) memcpy(pData, bytes.data(), bytes.size());
  SafeArrayUnaccessData(var.parray);
  return var;
}

inline Bytes VariantBytes(const VARIANT& var) {
  if (var.vt != (VT_ARRAY | VT_UI1) || var.parray == nullptr) return {};
  LONG lUpper = -1;
  SafeArrayGetUBound(var.parray, 1, &lUpper);
  void* pData = nullptr;
  SafeArrayAccessData(var.parray, &pData);
  Bytes bytes(static_cast<BYTE*>(pData), static_cast<BYTE*>(pData) + lUpper + 1);
  SafeArrayUnaccessData(var.parray);
  return bytes;
}

// Calls the driver with the bytes; the answer bytes (S_OK expected).
inline Bytes Exchange(IDriverServer* pDriver, LONG lCookie, LONG lCode, const Bytes& request, HRESULT* pHr = nullptr) {
  VARIANT var = ByteVariant(request);
  const HRESULT hr = pDriver->Exchange(lCookie, lCode, &var);
  if (pHr) *pHr = hr;
  Bytes answer = VariantBytes(var);
  VariantClear(&var);
  return answer;
}

// Reads an answer into the command (its own answer form).
inline void ReadAnswer(const Bytes& answer, CCmdDrv& cmd, WORD wVersion = 6500) {
  CMemFile file(const_cast<BYTE*>(answer.data()), static_cast<UINT>(answer.size()));
  CArchive ar(&file, CArchive::load, 4096);
  QV_CSerialize context(&ar, nullptr, QV_CSerialize::NilUuid, wVersion);
  cmd.Answer(ar);
}

// The records of type T in one 0x5010 payload, copied.
template <class T>
std::vector<T> RecordList(const Bytes& payload, WORD wVersion = 6500) {
  CMemFile file(const_cast<BYTE*>(payload.data()), static_cast<UINT>(payload.size()));
  QV_CSerialize context(nullptr, QV_CSerialize::NilUuid, wVersion);
  std::unique_ptr<CObject> object(c_funktionSerializeFileInObject(&file, &context));
  std::vector<T> records;
  if (auto* pList = dynamic_cast<SL*>(object.get())) {
    POSITION pos = pList->GetHeadPosition();
    while (pos)
      if (auto* pRecord = dynamic_cast<T*>(pList->GetNext(pos))) records.push_back(*pRecord);
  }
  return records;
}

// The values of one 0x5010 payload, copied.
inline std::vector<WS> ValueList(const Bytes& payload, WORD wVersion = 6500) { return RecordList<WS>(payload, wVersion); }

// The runtime's advise sink: records every call of the driver.
class RecordingSink : public vyn::ComObject<RecordingSink, vyn::DispatchImpl<RecordingSink, IDriverServer>> {
 public:
  struct Call {
    LONG lCookie;
    LONG lCode;
    Bytes payload;
  };

  static const vyn::DispInterface& DispatchTable() {
    static const vyn::DispInterface table(IID_IDriverServer, u"IDriverServer", {});
    return table;
  }

  STDMETHODIMP Exchange(LONG clientCookie, LONG code, VARIANT* data) override {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_calls.push_back({clientCookie, code, data ? VariantBytes(*data) : Bytes{}});
    m_changed.notify_all();
    return m_answer ? m_answer(code) : S_OK;
  }

  // What the sink answers for a code (S_OK when not set).
  void Answer(std::function<HRESULT(LONG)> answer) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_answer = std::move(answer);
  }
  std::vector<Call> Calls() {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_calls;
  }
  void Clear() {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_calls.clear();
  }
  // Waits (at most the bound) until the calls satisfy the test (called under the sink's lock).
  bool WaitFor(const std::function<bool(const std::vector<Call>&)>& test,
               std::chrono::milliseconds bound = std::chrono::seconds(20)) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, bound, [&] { return test(m_calls); });
  }
  // Every value of the 0x5010 calls, in order.
  static std::vector<WS> ValuesOf(const std::vector<Call>& calls) {
    std::vector<WS> values;
    for (const Call& call : calls)
      if (call.lCode == DRIVER_CODE_VALUE_LIST)
        for (WS& value : ValueList(call.payload)) values.push_back(value);
    return values;
  }
  std::vector<WS> Values() { return ValuesOf(Calls()); }

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::vector<Call> m_calls;
  std::function<HRESULT(LONG)> m_answer;
};

// A sink advised on an object's connection point for IDriverServer while the helper lives.
template <class SINK = RecordingSink>
class AdvisedSinkT {
 public:
  explicit AdvisedSinkT(IUnknown* pObject) : m_pSink(new SINK) {
    IConnectionPointContainer* pContainer = nullptr;
    if (SUCCEEDED(pObject->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&pContainer)))) {
      pContainer->FindConnectionPoint(IID_IDriverServer, &m_pPoint);
      pContainer->Release();
    }
    if (m_pPoint) m_pPoint->Advise(m_pSink->GetUnknown(), &m_dwCookie);
  }
  ~AdvisedSinkT() {
    if (m_pPoint) {
      m_pPoint->Unadvise(m_dwCookie);
      m_pPoint->Release();
    }
    m_pSink->Release();
  }
  AdvisedSinkT(const AdvisedSinkT&) = delete;
  AdvisedSinkT& operator=(const AdvisedSinkT&) = delete;

  SINK& Sink() { return *m_pSink; }
  SINK* operator->() { return m_pSink; }
  DWORD Cookie() const { return m_dwCookie; }

 private:
  SINK* m_pSink;
  IConnectionPoint* m_pPoint = nullptr;
  DWORD m_dwCookie = 0;
};
using AdvisedSink = AdvisedSinkT<>;

}  // namespace drvtest
