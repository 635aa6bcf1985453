// The framework's resource chain: the resource handle, the loaded resource libraries and the
// program's own resources, searched in that order for a resource or a string.
#pragma once

#include "platform/afx_string.h"
#include <vector>

#include "platform/kernel_module.h"
#include "platform/types.h"
#include "platform/ui_resource.h"

namespace vyn {

// A library's place in the resource chain: a library built with vyn_add_resources holds one
// from the moment it is loaded until it is unloaded. Links are searched in the order in which
// the libraries were loaded.
class ResourceChainLink {
 public:
  explicit ResourceChainLink(ResourceImageFunction image);
  ~ResourceChainLink();
  ResourceChainLink(const ResourceChainLink&) = delete;
  ResourceChainLink& operator=(const ResourceChainLink&) = delete;
};

// The modules of the chain in search order: the resource handle when one is set, the
// libraries, the program; each once.
std::vector<HMODULE> ResourceChain();

}  // namespace vyn

// The module the framework takes resources from first; the program until it is set. The
// program is always searched last, so setting it (or null) leaves only the libraries before it.
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE hInstResource);
// The first module of the chain that has the resource; the resource handle when none has it.
HINSTANCE AfxFindResourceHandle(LPCTSTR lpszName, LPCTSTR lpszType);

// The chain's string nIDS with "%1" (and "%2") replaced by the given texts; empty when the
// string is missing.
void AfxFormatString1(CString& rString, UINT nIDS, LPCTSTR lpsz1);
void AfxFormatString2(CString& rString, UINT nIDS, LPCTSTR lpsz1, LPCTSTR lpsz2);

// The framework's library loading. A library built with resources joins the chain while it is
// loaded, so these are the kernel's loading functions.
inline HINSTANCE AfxLoadLibrary(LPCTSTR lpszModuleName) { return LoadLibraryW(lpszModuleName); }
inline BOOL AfxFreeLibrary(HINSTANCE hInstLib) { return FreeLibrary(hInstLib); }
