// A driver plug-in for the tests: it reads every command it is sent, records it and answers it
// (with success unless the test asked for a failure).
#include <functional>

#include "RecDrv.h"
#include "platform/com_connection.h"
#include "platform/com_module.h"
#include "platform/oleauto.h"
#include "qvtools/DrvCmdCtl.h"
#include "qvtools/DrvCmdGeneric.h"
#include "qvtools/DrvCmdReq.h"
#include "qvtools/DrvVariable.h"
#include "qvtools/IDriverServer.h"
#include "qvtools/QV_MemFile.h"
#include "qvtools/QV_ObjectFile.h"
#include "qvtools/QV_SafeArray.h"
#include "qvtools/QV_Variant.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/WP_WS.h"
#include "qvtools/cmddrv.h"

namespace {

// {6C3E2D10-8B44-4C11-9E2A-5D1F00A0C0DE}
constexpr CLSID CLSID_RecDrv = {0x6C3E2D10, 0x8B44, 0x4C11, {0x9E, 0x2A, 0x5D, 0x1F, 0x00, 0xA0, 0xC0, 0xDE}};

RecDrvRecord g_record;

// Reads the request as a COMMAND, lets `handle` see it and writes the answer into the array.
template <class COMMAND>
void Answer(VARIANT* pData, WORD wVersion, const std::function<void(COMMAND&)>& handle = {}) {
  QV_CSafeArray array(pData);
  CArray<BYTE, BYTE> bytes;
  array.GetByteArray(bytes);
  QV_CMemFile in(bytes.GetData(), static_cast<UINT>(bytes.GetSize()), 0);
  COMMAND* pCommand = vyn::ReadCmdDrv<COMMAND>(in, wVersion, __LINE__);
  if (pCommand == nullptr) return;
  if (g_record.failing.count(pCommand->GetCmd())) pCommand->SetResult(CCmdDrv::ERR_FAILED);
  if (handle) handle(*pCommand);
  QV_CMemFile out(1024);
  pCommand->WrAnswer(out, wVersion);
  delete pCommand;
  const UINT nLength = static_cast<UINT>(out.GetLength());
  BYTE* pBytes = out.Detach();
  VariantClear(pData);
  QV_CSafeArray answer;
  answer.CreateOneDim(VT_UI1, nLength, pBytes);
  free(pBytes);
  *pData = answer.Detach();
}

void AnswerConfiguration(CDrvCmdCfgProp& cmd) {
  if (!cmd.Succeeded()) return;
  switch (cmd.GetCmd()) {
    case CCmdDrv::CMD_CFG_PROP_LIST:
      for (const auto& [name, type] : g_record.cfgProps) {
        cmd.GetNames().AddTail(CString(name.c_str()));
        cmd.GetTypes().AddTail(type);
      }
      break;
    case CCmdDrv::CMD_CFG_PROP_GET:
      cmd.GetValue() = QV_CVariant(static_cast<int>(g_record.cfgValues[cmd.GetName().GetString()]));
      break;
    default:
      g_record.cfgValues[cmd.GetName().GetString()] = static_cast<LONG>(c_funktionVariantToDouble(&cmd.GetValue()));
      break;
  }
}

// A value read answers every channel with the recorded value; other kinds echo their object.
void AnswerRequest(CDrvCmdReq& cmd, WORD wVersion) {
  g_record.requestKinds.push_back(cmd.GetReqCmd());
  if (cmd.GetReqCmd() != CDrvCmdReq::REQ_1) return;
  QV_CSerialize context(nullptr, QV_CSerialize::NilUuid, wVersion);
  QV_CWPArray values(true, RUNTIME_CLASS(WP));
  cmd.GetData().SeekToBegin();
  if (!c_funktionSerializeFileInObjectDirekt(&cmd.GetData(), &values, &context)) return;
  for (INT_PTR i = 0; i < values.GetSize(); ++i) {
    g_record.requestedValues.emplace_back(values[i]->GetKanalNummer(), values[i]->GetVarName().GetString());
    values[i]->GetSetWert() = QV_CVariant(static_cast<int>(g_record.requestAnswer));
  }
  QV_CMemFile answer(1024);
  c_funktionSerializeObjectInFileDirekt(&answer, &values, &context);
  cmd.SetData(answer);
}

class CRecDriver : public vyn::ComObject<CRecDriver, IDriverServer, vyn::ConnectionPointContainerImpl<CRecDriver>> {
 public:
  CRecDriver() {
    AddConnectionPoint(IID_IDriverServer);
    ++g_record.objects;
  }
  ~CRecDriver() override { --g_record.objects; }

  STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }

  STDMETHODIMP Exchange(LONG, LONG code, VARIANT* data) override {
    g_record.codes.push_back(code);
    switch (code) {
      case CCmdDrv::CMD_INIT:
        Answer<CDrvInit>(data, m_wVersion, [this](CDrvInit& init) {
          g_record.init = init;
          m_wVersion = init.GetPrjVersion();
        });
        break;
      case CCmdDrv::CMD_TRB_INFO:
        Answer<CDrvCmdTrbInfo>(data, m_wVersion, [](CDrvCmdTrbInfo& cmd) { *cmd.GetTrbInfo() = g_record.info; });
        break;
      case CCmdDrv::CMD_GENERIC:
        Answer<CDrvCmd>(data, m_wVersion, [](CDrvCmd& cmd) { g_record.drvCmds.push_back(cmd.GetDrvCmd()); });
        break;
      case CCmdDrv::CMD_CFG_PROP_LIST:
      case CCmdDrv::CMD_CFG_PROP_GET:
      case CCmdDrv::CMD_CFG_PROP_SET:
        Answer<CDrvCmdCfgProp>(data, m_wVersion, AnswerConfiguration);
        break;
      case CCmdDrv::CMD_REQ:
        if (g_record.answersRequests)
          Answer<CDrvCmdReq>(data, m_wVersion, [this](CDrvCmdReq& cmd) { AnswerRequest(cmd, m_wVersion); });
        else
          Answer<CCmdDrv>(data, m_wVersion);
        break;
      case CCmdDrv::CMD_REM_IMG_GET:
        Answer<CDrvCmdRemImg>(data, m_wVersion, [](CDrvCmdRemImg& cmd) {
          g_record.imageIds.assign(cmd.GetIds().GetData(), cmd.GetIds().GetData() + cmd.GetIds().GetSize());
          g_record.imageCause = cmd.GetCause();
          if (!g_record.image.empty()) cmd.GetImages().Write(g_record.image.data(), static_cast<UINT>(g_record.image.size()));
        });
        break;
      case CCmdDrv::CMD_REM_IMG_SET:
        Answer<CDrvCmdRemImg>(data, m_wVersion, [](CDrvCmdRemImg& cmd) {
          QV_CMemFile& images = cmd.GetImages();
          g_record.image.resize(static_cast<size_t>(images.GetLength()));
          images.SeekToBegin();
          if (!g_record.image.empty()) images.Read(g_record.image.data(), static_cast<UINT>(g_record.image.size()));
          g_record.imageCause = cmd.GetCause();
        });
        break;
      case CCmdDrv::CMD_ADVISE_VAR:
        Answer<CDrvCmdAdviseVar>(data, m_wVersion, [](CDrvCmdAdviseVar& cmd) {
          std::vector<DWORD>& ids = g_record.advised.emplace_back();
          for (INT_PTR i = 0; i < cmd.GetArrDefVar().GetSize(); ++i) ids.push_back(cmd.GetArrDefVar().GetAt(i)->GetPvID());
        });
        break;
      case CCmdDrv::CMD_UNADVISE_VAR:
        Answer<CDrvCmdUnAdviseVar>(data, m_wVersion, [](CDrvCmdUnAdviseVar& cmd) {
          const CArray<DWORD, DWORD>& ids = cmd.GetArrVar();
          g_record.unadvised.emplace_back(ids.GetData(), ids.GetData() + ids.GetSize());
        });
        break;
      case CCmdDrv::CMD_POKE_VALUE:
        Answer<CDrvCmdPokeValue>(data, m_wVersion, [](CDrvCmdPokeValue& cmd) {
          auto& values = g_record.poked.emplace_back();
          for (INT_PTR i = 0; i < cmd.GetData().GetSize(); ++i) {
            WP* pValue = cmd.GetData().GetAt(i);
            values.push_back({pValue->GetKanalNummer(), pValue->COleVariantToDouble(), pValue->GetSetCommand(),
                              pValue->GetVarName(), pValue->GetStatus(), pValue->GetStatusMaske()});
          }
        });
        break;
      case CCmdDrv::CMD_RELOAD:
        Answer<CDrvCmdReLoad>(data, m_wVersion, [](CDrvCmdReLoad& cmd) {
          RecDrvRecord::Reload& reload = g_record.reloads.emplace_back();
          reload.bNewSettings = cmd.GetNewSettings();
          reload.strName = cmd.Text1();
          for (int i = 0; i < 3; ++i)
            for (INT_PTR j = 0; j < cmd.GetList(i).GetSize(); ++j) reload.lists[i].push_back(cmd.GetList(i)[j]->GetPvID());
          if (const QV_CDrvTypeInfo* pTypes = cmd.GetDrvTypen()) {
            for (const auto* pType = pTypes->PGetFirstAssoc(); pType != nullptr; pType = pTypes->PGetNextAssoc(pType)) {
              std::vector<DWORD>& ids = reload.types[pType->key];
              for (INT_PTR j = 0; pType->value != nullptr && j < pType->value->GetSize(); ++j)
                ids.push_back(pType->value->GetAt(j)->GetPvID());
            }
          }
        });
        break;
      case CCmdDrv::CMD_TERMINATE:
        Answer<CDrvCmdTerminate>(data, m_wVersion);
        break;
      default:
        Answer<CCmdDrv>(data, m_wVersion);
        break;
    }
    g_record.sinks = GetConnectionPoint(IID_IDriverServer)->ConnectionCount();
    return S_OK;
  }

 private:
  WORD m_wVersion = 0;
};

vyn::ComModule g_module({
    {&CLSID_RecDrv, &vyn::CreateComObject<CRecDriver>, u"RecDrv Class", nullptr, nullptr, u"Both"},
});

}  // namespace

VYN_COM_EXPORT HRESULT DllGetClassObject(REFCLSID c, REFIID i, void** p) { return g_module.GetClassObject(c, i, p); }
VYN_COM_EXPORT HRESULT DllCanUnloadNow() { return g_module.CanUnloadNow(); }
VYN_COM_EXPORT HRESULT DllRegisterServer() { return g_module.RegisterServer(); }
VYN_COM_EXPORT HRESULT DllUnregisterServer() { return g_module.UnregisterServer(); }
#ifndef RECDRV_NO_CLSID
VYN_COM_EXPORT HRESULT DllvynOrGetClassCLSID(CLSID* pClsid) {
  *pClsid = CLSID_RecDrv;
  return S_OK;
}
#endif
VYN_COM_EXPORT RecDrvRecord* RecDrvGetRecord() { return &g_record; }
