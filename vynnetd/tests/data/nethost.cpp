// The network tests' host: one computer of a test network. It registers the network service
// under its own device root, creates NetSrv, advises projects with sinks that print what they
// receive, and takes commands on stdin, one per line (texts without blanks, "-" for empty):
//   advise <sink> <project> <computer> <server1> <server2> <knoten>   -> "advised <sink> <cookie>"
//   send <project> <destination> <type> <prio> <body>                 -> "sent <result>"
//   switch <project> <request>                                        -> "switched <project> <active>"
//   twice                                                             -> "same 1" when a second
//                                                                         creation gives the same object
//   unadvise <sink> | close | quit
// A sink prints "recv <sink> <source> <project> <destination> <type> <prio> <body>", and for a
// link notice "notice <sink> <project> <error> <prio> <sender> <name2>".
#include <cstdio>
#include <iostream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>

#include "platform/com_object.h"
#include "platform/kernel.h"
#include "platform/objbase.h"
#include "platform/oleauto.h"
#include "platform/safearray.h"
#include "qvtools/INetSrv.h"
#include "qvtools/QV_Host.h"
#include "qvtools/QV_Library.h"
#include "qvtools/QV_MemFile.h"
#include "qvtools/QV_ObjectFile.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_SystemDaten.h"
#include "qvtools/QV_Variant.h"

namespace {

std::mutex g_outLock;

void Say(const std::string& line) {
  const std::lock_guard lock(g_outLock);
  std::cout << line << std::endl;
}

std::string Narrow(const VARIANT* pVar) {
  if (pVar == nullptr || pVar->vt != VT_BSTR || pVar->bstrVal == nullptr) return "-";
  const std::string text(CStringA(CString(pVar->bstrVal)).GetString());
  return text.empty() ? "-" : text;
}

std::string Narrow(const CString& text) { return text.IsEmpty() ? "-" : std::string(CStringA(text).GetString()); }

QV_CVariant Wide(const std::string& text) { return QV_CVariant(CString(text == "-" ? "" : text.c_str())); }

std::string BodyText(const VARIANT* pData, QV_CMemFile& file) {
  std::string bytes;
  if (pData && pData->vt == (VT_ARRAY | VT_UI1) && pData->parray) {
    LONG lUpper = -1;
    SafeArrayGetUBound(pData->parray, 1, &lUpper);
    void* p = nullptr;
    if (lUpper >= 0 && SUCCEEDED(SafeArrayAccessData(pData->parray, &p))) {
      bytes.assign(static_cast<const char*>(p), static_cast<size_t>(lUpper + 1));
      SafeArrayUnaccessData(pData->parray);
    }
  }
  if (!bytes.empty()) file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
  file.SeekToBegin();
  return bytes.empty() ? "-" : bytes;
}

class CRecordingSink : public vyn::ComObject<CRecordingSink, INetSrv> {
 public:
  explicit CRecordingSink(std::string name) : m_name(std::move(name)) {}
  STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }
  STDMETHODIMP SendeDaten(VARIANT* pvQuelle, VARIANT* pvProjekt, VARIANT* pvZiel, ULONG dwType, VARIANT* bvData,
                          UCHAR cPrio) override {
    QV_CMemFile file;
    const std::string body = BodyText(bvData, file);
    std::ostringstream line;
    if (dwType == 0xFFFF0000u) {
      QV_CSerialize context(nullptr, QV_CSerialize::NilUuid, 6500);
      auto* pNotice = dynamic_cast<QV_CSystemDaten*>(
          c_funktionSerializeFileInObject(&file, &context, RUNTIME_CLASS(QV_CSystemDaten)));
      if (pNotice) {
        line << "notice " << m_name << ' ' << Narrow(pvProjekt) << ' ' << pNotice->m_dwParam2 << ' '
             << pNotice->m_dwSubKind << ' ' << Narrow(pNotice->m_strSender) << ' ' << Narrow(pNotice->m_strName2);
        delete pNotice;
        Say(line.str());
        return S_OK;
      }
    }
    line << "recv " << m_name << ' ' << Narrow(pvQuelle) << ' ' << Narrow(pvProjekt) << ' ' << Narrow(pvZiel) << ' '
         << dwType << ' ' << static_cast<int>(cPrio) << ' ' << body;
    Say(line.str());
    return S_OK;
  }
  STDMETHODIMP AdviseProjekt(VARIANT*, VARIANT*, VARIANT*, VARIANT*, UCHAR, IUnknown*, ULONG*, UCHAR) override {
    return E_NOTIMPL;
  }
  STDMETHODIMP UnadviseProjekt(ULONG) override { return E_NOTIMPL; }
  STDMETHODIMP ServerClose() override { return E_NOTIMPL; }
  STDMETHODIMP SwitchServer(VARIANT*, VARIANT*) override { return E_NOTIMPL; }

 private:
  std::string m_name;
};

void Run(INetSrv* pService) {
  std::map<std::string, ULONG> cookies;
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream in(line);
    std::string command;
    in >> command;
    if (command == "advise") {
      std::string sink, project, computer, s1, s2;
      int knoten = 0;
      in >> sink >> project >> computer >> s1 >> s2 >> knoten;
      auto* pSink = new CRecordingSink(sink);
      QV_CVariant vP = Wide(project), vC = Wide(computer), v1 = Wide(s1), v2 = Wide(s2);
      ULONG cookie = 0;
      const HRESULT hr = pService->AdviseProjekt(&vP, &vC, &v1, &v2, static_cast<UCHAR>(knoten), pSink, &cookie, 0);
      pSink->Release();
      cookies[sink] = cookie;
      Say("advised " + sink + ' ' + std::to_string(SUCCEEDED(hr) ? cookie : 0));
    } else if (command == "send") {
      std::string project, ziel, body;
      ULONG type = 0;
      int prio = 0;
      in >> project >> ziel >> type >> prio >> body;
      QV_CVariant vQ(c_toolsGetComputername()), vP = Wide(project), vZ = Wide(ziel);
      VARIANT data;
      data.vt = VT_ARRAY | VT_UI1;
      data.parray = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(body.size()));
      void* p = nullptr;
      if (SUCCEEDED(SafeArrayAccessData(data.parray, &p))) {
        std::copy(body.begin(), body.end(), static_cast<char*>(p));
        SafeArrayUnaccessData(data.parray);
      }
      const HRESULT hr = pService->SendeDaten(&vQ, &vP, &vZ, type, &data, static_cast<UCHAR>(prio));
      VariantClear(&data);
      Say("sent " + std::to_string(hr));
    } else if (command == "switch") {
      std::string project, request;
      in >> project >> request;
      QV_CVariant vP = Wide(project), vR = Wide(request);
      pService->SwitchServer(&vP, &vR);
      Say("switched " + project + ' ' + Narrow(&vR));
    } else if (command == "unadvise") {
      std::string sink;
      in >> sink;
      pService->UnadviseProjekt(cookies[sink]);
      Say("unadvised " + sink);
    } else if (command == "twice") {
      INetSrv* pAgain = nullptr;
      CoCreateInstance(CLSID_NetSrv, nullptr, CLSCTX_INPROC_SERVER, IID_INetSrv, reinterpret_cast<void**>(&pAgain));
      Say(std::string("same ") + (pAgain == pService ? "1" : "0"));
      if (pAgain) pAgain->Release();
    } else if (command == "close") {
      pService->ServerClose();
      Say("closed");
    } else if (command == "quit") {
      return;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  const CString library(argv[1]);
  if (!c_toolsRegDllSrv(library)) {
    Say("failed register");
    return 1;
  }
  INetSrv* pService = nullptr;
  if (FAILED(CoCreateInstance(CLSID_NetSrv, nullptr, CLSCTX_INPROC_SERVER, IID_INetSrv,
                              reinterpret_cast<void**>(&pService)))) {
    Say("failed create");
    return 1;
  }
  Say("ready");
  Run(pService);
  pService->ServerClose();
  pService->Release();
  CoUninitialize();
  Say("bye");
  return 0;
}
