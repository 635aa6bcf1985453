// The sink an engine advises on a source item's connection point: it answers the item's
// event interface and runs the script's handlers of the events it was bound to.
#pragma once

#include <map>
#include <mutex>
#include <string>

#include "platform/com_object.h"
#include "platform/oaidl.h"

namespace vyn::script {

class ScriptEngine;

// The item's default source interface, found through its class information (a coclass);
// null when the class names none.
ITypeInfo* DefaultSourceInterface(ITypeInfo* classInfo);

class EventSink : public ComObject<EventSink, IDispatch> {
 public:
  // handlers: the events that have a handler, by DISPID, with their names.
  EventSink(ScriptEngine* engine, const IID& iid, std::u16string item, std::map<DISPID, std::u16string> handlers);

  // Answers the event interface as well.
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
  STDMETHODIMP GetTypeInfoCount(UINT* pctinfo) override;
  STDMETHODIMP GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
  STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId) override;
  // An event without a handler, or one raised after Detach, is S_OK and nothing else.
  STDMETHODIMP Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                      VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;

  // The engine's end of the binding: no event reaches it afterwards.
  void Detach();

 private:
  std::mutex m_mutex;
  ScriptEngine* m_engine;  // not counted: the engine detaches the sink before it goes
  IID m_iid;
  std::u16string m_item;
  std::map<DISPID, std::u16string> m_handlers;
};

}  // namespace vyn::script
