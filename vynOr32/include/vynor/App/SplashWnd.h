// CSplashWnd: the borderless pop-up that the runtime shows while it starts: a picture or the
// default face, the product kind and version, the caller text, the rights notice, a status
// text and a block of lines that a thread of its own scrolls upward.
#pragma once

#include <array>

#include "platform/afx_gdi.h"
#include "platform/afx_wnd.h"
#include "qvtools/QV_Thread.h"

class CSplashWnd : public CWnd {
  DECLARE_DYNAMIC(CSplashWnd)

 public:
  // Bits of the flags.
  static constexpr DWORD kAnimateShow = 1;
  static constexpr DWORD kAnimateHide = 2;
  static constexpr DWORD kDropShadow = 4;
  static constexpr DWORD kCentreOnScreen = 8;
  static constexpr DWORD kCentreOnParent = 16;

  CSplashWnd();
  ~CSplashWnd() override;

  // The display time is not used. FALSE when the window cannot be made.
  BOOL Create(CWnd* pParent, LPCTSTR pszCaller, LPCTSTR pszStatus, DWORD dwDisplayTime, DWORD dwFlags);
  // The picture of a bitmap file (FALSE and no change when it does not load) or of a bitmap
  // resource (the old picture goes first); a colour component of -1 means no transparent
  // colour, otherwise the pixels of that colour are cut out of the window.
  BOOL SetBitmapFile(LPCTSTR pszFile, SHORT nRed, SHORT nGreen, SHORT nBlue);
  BOOL SetBitmapResource(LPCTSTR pszName, SHORT nRed, SHORT nGreen, SHORT nBlue);
  void Show(bool bForeground);
  void Hide();

  // Size in tenths of a point; style bits 1 bold, 2 italic, 4 underlined.
  void SetFont(int nIndex, LPCTSTR pszFace, int nSize, DWORD dwStyle);
  void SetTextColor(int nIndex, COLORREF color);
  void SetStatusText(LPCTSTR pszText);
  void SetStatusRect(const CRect& rect);
  void SetTextFormat(UINT nFormat) { m_nTextFormat = nFormat; }

  CRect GetPlacement() const { return CRect(m_nLeft, m_nTop, m_nLeft + m_nWidth, m_nTop + m_nHeight); }
  HRGN GetRegion() const { return m_hRegion; }
  BOOL IsScrolling() const { return m_scrollThread.IsThreadRun(); }

 protected:
  void OnPaint();
  void OnDestroy();
  void OnLButtonDown(UINT nFlags, CPoint point);
  void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  DECLARE_MESSAGE_MAP()

 private:
  static UINT ScrollProc(LPVOID pParam);
  void Scroll(QV_CThread& thread);
  CRect GetScrollArea();
  BOOL TakePicture(HBITMAP hBitmap, SHORT nRed, SHORT nGreen, SHORT nBlue);
  // The region of the picture's pixels that are not of the colour.
  HRGN RegionOf(COLORREF transparent);
  COLORREF FaceColour() const;
  void PaintFace(CDC& dc);

  QV_CThread m_scrollThread;
  BOOL (*m_pfnAnimateWindow)(HWND, DWORD, DWORD) = nullptr;
  CWnd* m_pParent = nullptr;
  CBitmap m_picture;
  std::array<CFont, 3> m_fonts;
  HRGN m_hRegion = nullptr;
  CString m_strStatus;
  DWORD m_dwFlags = 0;
  CRect m_rcStatus{0, 0, 0, 0};
  UINT m_nTextFormat = DT_WORDBREAK;
  std::array<COLORREF, 3> m_colors{RGB(192, 0, 33), RGB(38, 55, 127), RGB(0, 0, 0)};
  // Laid out by the first paint on the main thread, then read by the scroll thread: both
  // under the lock.
  CCriticalSection m_scrollLock;
  CRect m_rcScroll{0, 0, 0, 0};
  int m_nWidth = 513;
  int m_nHeight = 405;
  int m_nLeft;
  int m_nTop;
  CString m_strKind;
  CString m_strVersion;
  CString m_strCaller;
  CString m_strRights;
  BYTE m_bForeground = 0;
};
