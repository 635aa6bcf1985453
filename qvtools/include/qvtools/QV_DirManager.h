// The process's program directory and the folders derived from it, and the completion of
// project-relative paths.
#pragma once

#include "platform/afx_string.h"
#include "platform/types.h"

// The one record per process of where the program lies. The application, settings and
// program directories are the folder of the running program file; the user directory is
// empty. Each ends with "\" once initialised.
class QV_DirManager {
 public:
  // The single instance; the first call builds it. Not guarded: make the first call before
  // several threads can race for it.
  static QV_DirManager* GetManager();

  QV_DirManager(const QV_DirManager& other) = default;
  QV_DirManager& operator=(const QV_DirManager& other) = default;
  ~QV_DirManager() = default;

  // Computes the four folders from the program file's name (again, when called again).
  void InitPaths();

  const CString& GetAppPath() const { return m_strAppPath; }
  const CString& GetIniPath() const { return m_strIniPath; }
  const CString& GetUsrPath() const { return m_strUsrPath; }
  const CString& GetExePath() const { return m_strExePath; }

 protected:
  QV_DirManager() = default;

 private:
  BYTE m_bFlag = 0;
  CString m_strAppPath;
  CString m_strIniPath;
  CString m_strUsrPath;
  CString m_strExePath;
};

extern "C" {

// Completes a path relative to a project folder in place. Absolute paths (a drive letter and
// ":\", a leading "\", a leading "HTTP:", in any case) stay and give TRUE. Otherwise path
// becomes projectPath (which must end with "\") followed by the path in capitals, cut to
// size - 1 characters (size counts bytes when sizeInBytes is nonzero); TRUE when the
// relative path alone fitted.
BOOL c_funktionProjPathToAbsolut(LPCWSTR projectPath, LPWSTR path, WORD size, BOOL sizeInBytes);
}
