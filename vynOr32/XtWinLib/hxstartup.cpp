#include "vynor/XtWinLib/hxstartup.h"

#include "platform/wstring.h"
#include "vynor/Archiv/ArchivFileHeader.h"

namespace {

constexpr int kStemSize = 13;  // twelve characters and the terminator

}  // namespace

int HXTblRegisterScreenType(BildTypCreateFunc create, CRuntimeClass* filterClass) {
  CBildTypMap* map = GetAppBildTypMap();
  if (!map || !create) return 0;
  auto* info = new CBildTypInfo;
  info->m_strName = u"HXTbl";
  info->m_pfnCreate = create;
  info->m_pFilterClass = filterClass;
  info->m_hResourceModule = AfxGetInstanceHandle();
  map->Register(kHXTblScreenType, info);
  return 0;
}

extern "C" int xt_xtwinlibUmwandeln(void* record) {
  if (!record) return 0;
  CString stem;
  BuildArchivFileStem(static_cast<DWORD>(CTime::GetCurrentTime().GetTime()), stem);
  lstrcpynW(reinterpret_cast<LPWSTR>(static_cast<BYTE*>(record) + sizeof(DWORD)), stem.GetString(), kStemSize);
  return 1;
}
