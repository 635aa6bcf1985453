/*
 * Offers three independent services: it registers a screen type with the application's map, lists
 * the set bits of a 64-bit status as text, and writes a file stem built from the current time into
 * a caller's record.
 */
#include "vynor/XtWinLib/hxstartup.h"

#include "platform/wstring.h"
#include "vynor/Archiv/ArchivFileHeader.h"
#include "vynor/Archiv/ArvPrinter.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Treiber/StatusBits.h"

namespace {

constexpr int kStemSize = 13;  // twelve characters and the terminator
constexpr int kBitTextSize = 500;

CString BitText(CProjekt* project, int bit) {
  WCHAR text[kBitTextSize] = {};
  // A failed or empty lookup gives an empty text, which StatusBitsToText skips.
  if (project->GetStatusBitText(text, kBitTextSize, bit, FALSE) <= 0) text[0] = 0;
  return text;
}

}  // namespace

int HXTblRegisterScreenType(BildTypCreateFunc create, CRuntimeClass* filterClass) {
  CBildTypMap* map = GetAppBildTypMap();
  if (!map || !create) return 0;
  // The name stays empty: the registry gives the type its language text, "Recipegroup Manager".
  auto* info = new CBildTypInfo;
  info->m_pfnCreate = create;
  info->m_pFilterClass = filterClass;
  info->m_hResourceModule = AfxGetInstanceHandle();
  map->Register(kHXTblScreenType, info);
  return 0;
}

void StatusBitsToText(CProjekt* project, DWORD low, DWORD high, UINT maxLength, LPWSTR buffer, int withValues) {
  if (!buffer || maxLength == 0) return;
  buffer[0] = 0;
  if (!project) return;
  const ULONGLONG status = (static_cast<ULONGLONG>(high) << 32) | low;
  CString list;
  for (int bit = 0; bit < 64; ++bit) {
    if (!(status & (1ull << bit)) || !IsListedStatusBit(bit)) continue;
    const CString text = BitText(project, bit);
    if (text.IsEmpty()) continue;
    CString next = list.IsEmpty() ? text : list + u"," + text;
    if (withValues && StatusBitTakesValue(bit)) next += u"=1";
    // One place is kept for the terminator, and an entry that does not fit whole ends the list:
    // with maxLength 10, two four-letter texts and their comma just fit.
    if (static_cast<UINT>(next.GetLength()) > maxLength - 1) break;
    list = next;
  }
  lstrcpynW(buffer, list.GetString(), static_cast<int>(maxLength));
}

extern "C" int xt_xtwinlibUmwandeln(void* record) {
  if (!record) return 0;
  CString stem;
  BuildArchivFileStem(static_cast<DWORD>(CTime::GetCurrentTime().GetTime()), stem);
  // The stem goes behind the record's leading DWORD and is cut to twelve characters, so the record
  // needs room for thirteen there.
  lstrcpynW(reinterpret_cast<LPWSTR>(static_cast<BYTE*>(record) + sizeof(DWORD)), stem.GetString(), kStemSize);
  return 1;
}
