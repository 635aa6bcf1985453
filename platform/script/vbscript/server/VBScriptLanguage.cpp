#include "vbscript/server/VBScriptLanguage.h"

#include <algorithm>
#include <vector>

#include "platform/wstring.h"
#include "shell/ComMembers.h"
#include "vbscript/VbsEngine.h"

namespace vyn::script {

namespace {

// The error as the site receives it: a VBScript number as a result of the control facility.
HRESULT Failed(const vbscript::ScriptError& from, ScriptError& to) {
  to.scode = vbscript::ResultOfError(from.number);
  to.source = from.source;
  to.description = from.description;
  to.line = from.line;
  to.column = from.column;
  to.lineText = from.lineText;
  return FAILED(to.scode) ? to.scode : E_FAIL;
}

bool SameName(const std::u16string& a, const std::u16string& b) { return _wcsicmp(a.c_str(), b.c_str()) == 0; }

class VBScriptLanguage final : public Language, private vbscript::Host {
 public:
  explicit VBScriptLanguage(LanguageHost& host) : m_host(host), m_engine(this) {}

  HRESULT Parse(const std::u16string& code, ULONG startLine, ScriptError& error) override {
    vbscript::ScriptError failure;
    return m_engine.Parse(code, startLine, failure) ? S_OK : Failed(failure, error);
  }

  HRESULT Evaluate(const std::u16string& code, ULONG startLine, VARIANT* result, ScriptError& error) override {
    vbscript::ScriptError failure;
    return m_engine.Evaluate(code, startLine, result, failure) ? S_OK : Failed(failure, error);
  }

  void AddItem(const ScriptItem& item) override { m_items.push_back(item); }

  HRESULT RunPending(ScriptError& error) override {
    vbscript::ScriptError failure;
    return m_engine.RunGlobalCode(failure) ? S_OK : Failed(failure, error);
  }

  bool HasHandler(const std::u16string& item, const std::u16string& event) override {
    return m_engine.HasProcedure(HandlerName(item, event));
  }

  // The event's arguments, last first in DISPPARAMS, go to the procedure first first; they are
  // lent, so that by-reference arguments receive what the handler sets.
  HRESULT CallHandler(const std::u16string& item, const std::u16string& event, DISPPARAMS* params, VARIANT* result,
                      ScriptError& error) override {
    std::vector<VARIANT> arguments(params->rgvarg, params->rgvarg + params->cArgs);
    std::reverse(arguments.begin(), arguments.end());
    vbscript::ScriptError failure;
    const bool done = m_engine.CallProcedure(HandlerName(item, event), arguments.data(),
                                             static_cast<UINT>(arguments.size()), result, failure);
    return done ? S_OK : Failed(failure, error);
  }

 private:
  static std::u16string HandlerName(const std::u16string& item, const std::u16string& event) {
    return item + u"_" + event;
  }

  // A visible item by its name, else a member of an item whose members are global names (the
  // items in the order added).
  bool Resolve(const std::u16string& name, vbscript::GlobalName& found) override {
    for (const ScriptItem& item : m_items) {
      if ((item.flags & SCRIPTITEM_ISVISIBLE) == 0 || !SameName(item.name, name)) continue;
      found = {item.object, false, DISPID_VALUE};
      item.object->AddRef();
      return true;
    }
    for (const ScriptItem& item : m_items) {
      Member member;
      if ((item.flags & SCRIPTITEM_GLOBALMEMBERS) == 0 || FAILED(FindMember(item.object, name, member))) continue;
      found = {item.object, true, member.id};
      item.object->AddRef();
      return true;
    }
    return false;
  }

  IDispatch* GlobalObject() override {
    for (const ScriptItem& item : m_items) {
      if ((item.flags & SCRIPTITEM_GLOBALMEMBERS) == 0) continue;
      item.object->AddRef();
      return item.object;
    }
    return nullptr;
  }

  bool IsInterrupted() const override { return m_host.IsInterrupted(); }
  HWND DialogOwner() override { return m_host.DialogOwner(); }
  void EnableModeless(bool enable) override { m_host.EnableModeless(enable); }

  LanguageHost& m_host;
  std::vector<ScriptItem> m_items;
  vbscript::Engine m_engine;
};

}  // namespace

std::unique_ptr<Language> CreateVBScript(LanguageHost& host) { return std::make_unique<VBScriptLanguage>(host); }

}  // namespace vyn::script
