#include "qvtools/QV_DirManager.h"

#include <algorithm>
#include <vector>

#include "platform/kernel_module.h"
#include "platform/wstring.h"

namespace {

// The running program's full file name, however long it is.
CString ProgramFileName() {
  std::vector<WCHAR> buffer(MAX_PATH);
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length < buffer.size()) return CString(buffer.data(), static_cast<int>(length));
    buffer.resize(buffer.size() * 2);
  }
}

void EndWithBackslash(CString& folder) {
  if (folder.IsEmpty() || folder[folder.GetLength() - 1] != u'\\') folder += u'\\';
}

}  // namespace

QV_DirManager* QV_DirManager::GetManager() {
  static QV_DirManager manager = [] {
    QV_DirManager m;
    m.InitPaths();
    return m;
  }();
  return &manager;
}

void QV_DirManager::InitPaths() {
  m_bFlag = 0;
  const CString program = ProgramFileName();
  // The program's real path separates its folders with "/"; a device path with "\".
  const int cut = std::max(program.ReverseFind(u'\\'), program.ReverseFind(u'/'));
  m_strExePath = cut >= 0 ? program.Left(cut) : program;
  m_strAppPath = m_strExePath;
  m_strIniPath = m_strExePath;
  m_strUsrPath.Empty();
  EndWithBackslash(m_strExePath);
  EndWithBackslash(m_strAppPath);
  EndWithBackslash(m_strIniPath);
  EndWithBackslash(m_strUsrPath);
}

extern "C" BOOL c_funktionProjPathToAbsolut(LPCWSTR projectPath, LPWSTR path, WORD size, BOOL sizeInBytes) {
  CString upper(path);
  upper.MakeUpper();
  if (upper.Find(u":\\") == 1 || upper.Find(u'\\') == 0 || upper.Find(u"HTTP:") == 0) return TRUE;

  const UINT usable = sizeInBytes ? size / 2u : size;
  const CString combined = CString(projectPath) + upper;
  // A buffer of no characters can hold no completed path.
  if (usable == 0) return FALSE;
  wcsncpy(path, combined.GetString(), usable);
  path[usable - 1] = 0;
  return static_cast<UINT>(upper.GetLength()) <= usable - 1 ? TRUE : FALSE;
}
