// The resource chain: the resource handle, the resource libraries in load order, the program.
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <utility>

#include "platform/afx_resource.h"
#include "platform/framework_threads.h"
#include "platform/kernel_module.h"
#include "platform/text.h"

namespace vyn {
namespace {

struct Link {
  const ResourceChainLink* owner;
  std::string path;  // the library's file, to find its module handle
  // Found once the library is loaded; the link goes before the library does.
  HMODULE module = nullptr;
};

struct Chain {
  std::mutex lock;
  std::vector<Link> links;
};

Chain& chain() {
  static Chain* c = new Chain;  // never destroyed: libraries leave the chain late
  return *c;
}

std::atomic<HINSTANCE> g_resourceHandle{nullptr};

HMODULE ModuleOfPath(const std::string& path) {
  if (path.empty()) return nullptr;
  const DWORD error = GetLastError();
  HMODULE module = GetModuleHandleW(Utf8ToUtf16(path).c_str());
  SetLastError(error);
  return module;
}

bool ChainString(UINT nID, std::u16string& text) {
  for (HMODULE module : ResourceChain()) {
    std::u16string_view found;
    if (FindResourceString(module, nID, found)) {
      text.assign(found);
      return true;
    }
  }
  return false;
}

const bool g_loaderInstalled = (SetStringLoader(&ChainString), true);

// Replaces %1 to %9 by the inserts that exist; any other '%' stays as it is.
void FormatStrings(CString& rString, UINT nIDS, const LPCTSTR* inserts, int count) {
  CString format;
  rString.Empty();
  if (!format.LoadString(nIDS)) return;
  std::u16string out;
  for (const char16_t* p = format.GetString(); *p; ++p) {
    const int index = p[0] == u'%' ? p[1] - u'1' : -1;
    if (index >= 0 && index < count) {
      out += WideView(inserts[index]);
      ++p;
    } else {
      out += *p;
    }
  }
  rString = out.c_str();
}

}  // namespace

ResourceChainLink::ResourceChainLink(ResourceImageFunction image) {
  Dl_info info{};
  std::string path;
  if (dladdr(reinterpret_cast<void*>(image), &info) && info.dli_fname) path = info.dli_fname;
  Chain& c = chain();
  std::lock_guard<std::mutex> guard(c.lock);
  c.links.push_back({this, std::move(path)});
}

ResourceChainLink::~ResourceChainLink() {
  Chain& c = chain();
  std::lock_guard<std::mutex> guard(c.lock);
  std::erase_if(c.links, [this](const Link& link) { return link.owner == this; });
}

namespace {

// The module handles of the links, each looked up by its path once: the look-up searches the
// file system, and strings are loaded often. It runs outside the chain's lock, which a library
// takes while it is being loaded.
std::vector<HMODULE> LinkModules() {
  Chain& c = chain();
  std::vector<HMODULE> modules;
  std::vector<std::pair<const ResourceChainLink*, std::string>> missing;
  {
    std::lock_guard<std::mutex> guard(c.lock);
    for (const Link& link : c.links) {
      modules.push_back(link.module);
      if (link.module == nullptr) missing.emplace_back(link.owner, link.path);
    }
  }
  if (missing.empty()) return modules;
  std::vector<std::pair<const ResourceChainLink*, HMODULE>> found;
  for (const auto& [owner, path] : missing)
    if (HMODULE module = ModuleOfPath(path)) found.emplace_back(owner, module);
  std::lock_guard<std::mutex> guard(c.lock);
  for (Link& held : c.links)
    for (const auto& [owner, module] : found)
      if (held.owner == owner && held.module == nullptr) held.module = module;
  modules.clear();
  for (const Link& link : c.links) modules.push_back(link.module);
  return modules;
}

}  // namespace

std::vector<HMODULE> ResourceChain() {
  std::vector<HMODULE> modules;
  auto add = [&modules](HMODULE module) {
    if (module && std::find(modules.begin(), modules.end(), module) == modules.end()) modules.push_back(module);
  };
  add(g_resourceHandle.load());
  for (HMODULE module : LinkModules()) add(module);
  add(GetModuleHandleW(nullptr));
  return modules;
}

}  // namespace vyn

HINSTANCE AfxGetResourceHandle() {
  if (HINSTANCE set = vyn::g_resourceHandle.load()) return set;
  if (HINSTANCE instance = AfxGetInstanceHandle()) return instance;
  return GetModuleHandleW(nullptr);
}

void AfxSetResourceHandle(HINSTANCE hInstResource) {
  // The program is always searched last; naming it is the same as naming no module.
  if (hInstResource == GetModuleHandleW(nullptr)) hInstResource = nullptr;
  vyn::g_resourceHandle.store(hInstResource);
}

HINSTANCE AfxFindResourceHandle(LPCTSTR lpszName, LPCTSTR lpszType) {
  for (HMODULE module : vyn::ResourceChain())
    if (FindResourceW(module, lpszName, lpszType)) return module;
  return AfxGetResourceHandle();
}

void AfxFormatString1(CString& rString, UINT nIDS, LPCTSTR lpsz1) {
  vyn::FormatStrings(rString, nIDS, &lpsz1, 1);
}

void AfxFormatString2(CString& rString, UINT nIDS, LPCTSTR lpsz1, LPCTSTR lpsz2) {
  const LPCTSTR inserts[] = {lpsz1, lpsz2};
  vyn::FormatStrings(rString, nIDS, inserts, 2);
}
