#include "qvtools/QV_ToolsStrings.h"

#include <atomic>
#include <string>

#include "platform/afx_string.h"
#include "qvtools/QV_ProgressIds.h"

namespace {

struct ToolsString {
  UINT id;
  const char16_t* text;
};

constexpr ToolsString kToolsStrings[] = {
    {IDS_QV_COPY_OF, u"Copy %d of %s"},
    {IDS_QV_NOT_ENOUGH_MEMORY, u"Not enough memory."},
    {IDS_QV_WAIT_WNDTITLE, u"Please wait..."},
    {IDS_QV_WAIT_TITLE, u"Progress:"},
    {IDS_QV_WAIT_SUBTITLE, u"Details:"},
    {IDS_QV_WAIT_CANCEL, u"&Cancel"},
    {IDS_QV_WAIT_STOPPED, u"Action is stopped..."},
    {IDS_QV_DATE_RANGE, u"The entered date must lie between 1.1.1970 and 19.1.2038!"},
};

std::atomic<vyn::StringLoader> g_previousLoader{nullptr};

// The loader that was installed before has the first word (a language library's table);
// the library's own table answers what it does not know.
bool LoadToolsString(UINT nID, std::u16string& text) {
  const vyn::StringLoader previous = g_previousLoader.load();
  if (previous && previous(nID, text)) return true;
  for (const ToolsString& entry : kToolsStrings) {
    if (entry.id == nID) {
      text = entry.text;
      return true;
    }
  }
  return false;
}

[[maybe_unused]] const bool g_installed = [] {
  g_previousLoader = vyn::SetStringLoader(&LoadToolsString);
  return true;
}();

}  // namespace
