// CFktBild: the screen-switch function and its relatives (close screen, close frame, frame
// focus on and off, activate input). It hands itself to the main window with a window command;
// the main frame and the screen operations do the work.
#pragma once

#include "platform/framework.h"
#include "vynor/vynFunctions/FktBase.h"
#include "vynor/vynFunctions/QV_Bildumschaltung.h"

class CBildFilter;

// The function types this class serves (2 is the old screen switch and becomes 3).
enum : BYTE {
  FKT_TYPE_PICTURE_OLD = 2,
  FKT_TYPE_PICTURE = 3,
  FKT_TYPE_CLOSE_TEMPLATE = 17,
  FKT_TYPE_CLOSE_PICTURE = 26,
  FKT_TYPE_TEMPLATE_FOCUS_ON = 87,
  FKT_TYPE_TEMPLATE_FOCUS_OFF = 88,
  FKT_TYPE_ACTIVATE_INPUT = 91,
};

// The window commands the main window runs for the types.
enum : UINT {
  ID_FKT_OPEN_PICTURE = 4017,
  ID_FKT_CLOSE_PICTURE = 4018,
  ID_FKT_CLOSE_TEMPLATE = 4019,
  ID_FKT_TEMPLATE_FOCUS = 4021,
  ID_FKT_ACTIVATE_INPUT = 4023,
};

class CFktBild : public CFktBase {
  DECLARE_SERIAL(CFktBild)

 public:
  enum : WORD { CLASS_VERSION = 3 };

  explicit CFktBild(CProjekt* pProjekt = nullptr, BYTE byType = FKT_TYPE_PICTURE);
  CFktBild(const CFktBild& other);
  ~CFktBild() override;

  // The base record, a version tag (sub-version 3), the parameter block, type, calling
  // monitor, filter flag, the text from 6500.3 and the filter.
  void Serialize(CArchive& ar) override;
  void OnSetProjekt(CProjekt* pProjekt) override;
  // A screen switch to a screen type needs that type registered and enabled.
  BOOL IsAvailable() override;
  void Assign(const CFktBase* pSource) override;
  DWORD GetFktType() const override { return m_byType; }
  // 2 for a screen switch that may ask the operator, else 1.
  int GetPriority() const override;
  // Sends the type's window command to the main window; TRUE when it handled it.
  BOOL Execute(HWND hWnd, FKT_QUEUE_ENTRY* pEntry) override;
  // Switching screens does not act on the process: no operating token is needed.
  BOOL CheckExecToken(LPARAM) override { return TRUE; }
  // The parameters at run time: the screen selection when asked for, the filter of the
  // target screen type.
  BOOL RuntimeInput(HWND hWnd, LPARAM lArgument) override;
  BOOL HasParameters() const override;
  BOOL GetParamText(CString& strText) override;

  // ---- the screen filter ----
  // The filter class of the parameter block's screen type; null without one.
  CRuntimeClass* GetFilterClass() const;
  // Replaces the filter by a new object of the class for the project; FALSE without a class
  // or when no filter could be made.
  BOOL CreateFilter(CProjekt* pProjekt, CRuntimeClass* pClass);
  CBildFilter* GetFilter() const { return m_pFilter; }

  // ---- parameters and the caller ----
  QV_CBildumschaltung& GetBildumschaltung() { return m_Bildumschaltung; }
  const QV_CBildumschaltung& GetBildumschaltung() const { return m_Bildumschaltung; }
  void SetType(BYTE byType) { m_byType = byType; }
  SHORT GetCallerMonitor() const { return m_nCallerMonitor; }
  void SetCallerMonitor(SHORT nMonitor) { m_nCallerMonitor = nMonitor; }
  HWND GetCallerWnd() const { return m_hCallerWnd; }
  void SetCallerWnd(HWND hWnd) { m_hCallerWnd = hWnd; }
  // The calling window, or the main window's when none was recorded.
  HWND GetHwndOrMainHwnd() const;
  // Where the trigger was, while Execute sends its command; null otherwise.
  const POINT* GetPopupPoint() const { return m_pPoint; }
  const RECT* GetPopupRect() const { return m_pRect; }
  const CString& GetText() const { return m_strText; }
  void SetText(const CString& strText) { m_strText = strText; }
  // The screen from which the switch was executed.
  void SetSourceScreen(const CString& strName, SHORT nMonitor);
  const CString& GetSourceScreen() const { return m_strSourceScreen; }
  SHORT GetSourceMonitor() const { return m_nSourceMonitor; }

  // ---- property holder: "PictSwitch", "PictFilter", "Picture", "WndType" ----
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CFktBild"); }
  static CPropStatic m_cStatic;

 private:
  void GetPictSwitchNode(LONG nIndex, DWORD& dwCount, CPropBase*& pSub, CPropParam*);
  tagPropError SetPictSwitchNode(LONG, DWORD& dwCount, CPropBase*& pSub);
  void GetPictFilterNode(LONG nIndex, DWORD& dwCount, CPropBase*& pSub, CPropParam*);
  tagPropError SetPictFilterNode(LONG, DWORD& dwCount, CPropBase*& pSub);
  void GetPictureProp(CString& value, CPropParam*, int&) { value = m_Bildumschaltung.GetPictureText(); }
  tagPropError SetPictureProp(const CString& value, int);
  void GetWndTypeProp(DWORD& value, CPropParam*, int&) { value = m_Bildumschaltung.GetWndType(); }
  tagPropError SetWndTypeProp(const DWORD& value, int);
  // An automation client that names the screen or its type gets the type's filter.
  void CreateFilterForAutomation();

  UINT GetWindowCommand() const;
  BOOL IsFrameType() const;
  BOOL SelectScreen(CWnd* pParent);
  int SelectionMode() const;
  DWORD ScreenTypeOf(const CString& strScreen) const;
  BOOL PrepareFilter(DWORD dwOldWndType);
  void BuildParamText(CString& strText);
  void StoreFilter(CArchive& ar, const QV_CVersion& version);
  void LoadFilter(CArchive& ar, const QV_CVersion& version);

  BYTE m_byType;
  SHORT m_nCallerMonitor = 0;
  HWND m_hCallerWnd = nullptr;
  QV_CBildumschaltung m_Bildumschaltung;
  CBildFilter* m_pFilter = nullptr;
  const POINT* m_pPoint = nullptr;
  const RECT* m_pRect = nullptr;
  CString m_strText;
  CString m_strSourceScreen;
  SHORT m_nSourceMonitor = 0;
};
