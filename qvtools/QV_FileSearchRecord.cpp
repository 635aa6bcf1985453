/*
 * Wraps one find handle with its last result, and frees the status objects a list owns; a null
 * handle means no open search, so First turns INVALID_HANDLE_VALUE into null for Next to test.
 */
#include "qvtools/QV_FileSearchRecord.h"

#include <cstring>

CFileSpec::CFileSpec() { std::memset(&m_FindData, 0, sizeof m_FindData); }

// Copies the result but not the handle, which both objects would otherwise close.
CFileSpec::CFileSpec(const CFileSpec& other) : m_FindData(other.m_FindData) {}

CFileSpec& CFileSpec::operator=(const CFileSpec& other) {
  if (this != &other) {
    Close();
    m_FindData = other.m_FindData;
  }
  return *this;
}

CFileSpec::~CFileSpec() { Close(); }

void CFileSpec::Close() {
  if (m_hSearch && m_hSearch != INVALID_HANDLE_VALUE) FindClose(m_hSearch);
  m_hSearch = nullptr;
}

BOOL CFileSpec::First(LPCWSTR pattern) {
  Close();
  m_hSearch = FindFirstFileW(pattern, &m_FindData);
  if (m_hSearch == INVALID_HANDLE_VALUE) {
    m_hSearch = nullptr;
    return FALSE;
  }
  return TRUE;
}

BOOL CFileSpec::Next() {
  if (!m_hSearch) return FALSE;
  return FindNextFileW(m_hSearch, &m_FindData);
}

void CLstFileStatus::DeleteAll() {
  // GetNext moves pos on before the delete.
  POSITION pos = GetHeadPosition();
  while (pos) delete static_cast<CFileStatus*>(GetNext(pos));
  RemoveAll();
}

extern "C" void dos_fileGetcwd(LPWSTR) {}
