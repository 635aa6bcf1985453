// CLoginView: the screen type "Login" (13). The designer places window elements with fixed ids:
// 10002 shows the active user's name, 10004 and 10006 become the identification and password
// edits, 10007 logs in and closes, 10009 logs in and stays while password tries are configured,
// 10008 closes. The user list decides, counts and reports; the screen only passes the texts.
#pragma once

#include <memory>

#include "platform/framework.h"
#include "vynor/Screens/BildView.h"

class CVynorEdit;
struct TemplateRecord;

inline constexpr WORD BILD_TYPE_LOGIN = 13;
inline constexpr UINT LOGIN_ID_USER_NAME = 10002;
inline constexpr UINT LOGIN_ID_IDENTIFICATION = 10004;
inline constexpr UINT LOGIN_ID_PASSWORD = 10006;
inline constexpr UINT LOGIN_ID_LOGIN_CLOSE = 10007;
inline constexpr UINT LOGIN_ID_CLOSE = 10008;
inline constexpr UINT LOGIN_ID_LOGIN_STAY = 10009;
inline constexpr UINT WM_LOGIN_VIEW_INTERNAL = WM_USER + 241;

class CLoginView : public CBildView {
 public:
  // Reads USERTRIES and PWTRIES of the project's PASSWORD section (3 each by default).
  explicit CLoginView(CProjekt* pProjekt);
  ~CLoginView() override;

  // The screen, then the active user's name and empty edits.
  BOOL Create(CWnd* pFrame, const TemplateRecord& header, CFktBase* pFunction);
  // Elements 10004 and 10006 become edit windows of the screen; others get none from here.
  CWnd* CreateElementWnd(DWORD dwSetting, CEleObj* pElement, const CRect& rect) override;

  // Logs in with the two texts; a missing edit or an empty text beeps and counts no try.
  BOOL TryLogin();
  // What a login button does: TRUE when the screen closes afterwards.
  BOOL OnLoginButton(UINT nId);

  LONG GetUserTries() const { return m_nUserTries; }
  LONG GetPasswordTries() const { return m_nPwTries; }

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void ShowActiveUser();
  void Refused();

  LONG m_nUserTries;
  LONG m_nPwTries;
  std::unique_ptr<CVynorEdit> m_pIdentification;
  std::unique_ptr<CVynorEdit> m_pPassword;
};

// The screen-type registry's creation routine of type 13; null when the screen cannot be made.
CBildView* CreateLoginScreen(CWnd* pFrame, const TemplateRecord& header, CProjekt* pProjekt, CFktBase* pFunction);
