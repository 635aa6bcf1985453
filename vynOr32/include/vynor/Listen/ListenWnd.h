// CListenWnd: the notepad screen (screen type 1). Its text field (element 10007) shows a list
// file of the lists folder, in UTF-16 when the file starts with its byte-order mark, else in
// the ANSI code page; the operator opens another, reads it again, saves it under its name or a
// new one, prints it and scrolls it with the screen's command elements.
#pragma once

#include <memory>

#include "vynor/Screens/BildView.h"

class CVynorEdit;

inline constexpr WORD BILD_TYPE_NOTIZ = 1;
// The largest part of a file the text field shows.
inline constexpr DWORD NOTIZ_MAX_BYTES = 65535;

class CListenWnd : public CBildView {
  DECLARE_DYNAMIC(CListenWnd)

 public:
  explicit CListenWnd(CProjekt* pProjekt);
  ~CListenWnd() override;

  // The screen as every screen window makes it, then the rights applied to its commands.
  BOOL CreateNotiz(CWnd* pFrameWnd, const TemplateRecord& header, CFktBase* pFunction);
  CWnd* CreateElementWnd(DWORD dwSetting, CEleObj* pElement, const CRect& rect) override;
  // A screen switch made from this screen carries the file path and the read-only state.
  BOOL GetBildFkt(CFktBase* pFunction) override;

  // A list file filter names the file (and read-only) and loads it; any other filter empties
  // the text field unless a file is being read.
  LRESULT OnSetFilter(WPARAM wParam, LPARAM lParam);
  BOOL LoadFile();
  // Writes the text under the file path (asking for a name when bAskName or without path).
  // The file is replaced only once the new one is complete.
  BOOL Save(BOOL bAskName);
  void OnReload();
  // The operator chooses a list file, which the screen then shows.
  void OnOpenFile();
  // Prints the text on the default printer, page by page, unless the printer holds as many
  // jobs as the project allows.
  void OnPrint();
  // The operating token of the window's project came (wParam 1) or went: saving and opening
  // follow it.
  LRESULT OnTokenChanged(WPARAM wParam, LPARAM lParam);
  // The operable state of the commands: save and open by the user's rights.
  void EnableControls(BOOL bEnable);
  void Close() { CloseFrame(); }

  CVynorEdit* GetTextField() const { return m_pText.get(); }
  const CString& GetFilePath() const { return m_strPath; }
  BOOL IsUnicode() const { return m_bUnicode; }
  BOOL IsReadOnly() const { return m_bReadOnly; }

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // The rights of the commands follow a changed user before the screen's own handling.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnRightsChanged();

  DECLARE_MESSAGE_MAP()

 private:
  // The full path of the file path: below the lists folder and its sub-folder when relative.
  CString ReadPath() const;
  BOOL IsAllowed(int nAction) const;
  // The save dialog's path, with the base name kept for the next time; FALSE when cancelled
  // or when the window went meanwhile.
  BOOL AskSaveName(CString& strPath);
  void PrintText(HDC hPrinter, const CString& text);
  void SetText(const CString& text);

  CString m_strLastSaveName;
  CString m_strPath;
  BOOL m_bReadOnly = FALSE;
  BOOL m_bUnicode = FALSE;
  std::unique_ptr<CVynorEdit> m_pText;
};

// The creation function of screen type 1.
CBildView* CreateNotizScreen(CWnd* pFrame, const TemplateRecord& header, CProjekt* pProjekt, CFktBase* pFunction);
