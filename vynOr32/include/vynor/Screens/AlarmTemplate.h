// The frame of the alarm status line: built by every frame list for its project, never stored,
// red and in the foreground; its one own setting is whether it takes its standard position.
#pragma once

#include "vynor/Screens/SchablonenPrototyp.h"

inline constexpr char16_t ALARM_TEMPLATE_NAME[] = u"ALARM STATUS LINE";

class CAlarmTemplate : public CSchablonenPrototyp {
  DECLARE_DYNAMIC(CAlarmTemplate)

 public:
  CAlarmTemplate();
  // The project's screen rectangle as frame rectangle.
  explicit CAlarmTemplate(CProjekt* pProjekt);

  BOOL IsStandardPosition() const override { return m_bStandardPosition; }
  BOOL IsOrdinaryFrame() const override { return FALSE; }
  BOOL GetStandardPosition() const { return m_bStandardPosition; }
  void SetStandardPosition(BOOL bOn) { m_bStandardPosition = bOn ? 1 : 0; }

  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CAlarmTemplate"); }
  // The frame's description read-only, with "StandardPosition" and without the free shape.
  void InitPropEntries(CPropStatic* pInfo, int) override;
  static CPropBase* CreatePropBase() { return new CAlarmTemplate; }

 protected:
  // The frame's value, reported disabled.
  void GetTemplateNameProp(CString& name, CPropParam* pParam, int& nArg) override;
  void GetBackgroundColorProp(DWORD& color, CPropParam* pParam, int& nArg) override;
  void GetBackgroundPictureProp(CString& picture, CPropParam* pParam, int& nArg) override;
  void GetBackgroundPictureStyleProp(SHORT& nStyle, CPropParam* pParam, int& nArg) override;
  void GetPosLeftProp(LONG& n, CPropParam* pParam, int& nArg) override;
  void GetPosTopProp(LONG& n, CPropParam* pParam, int& nArg) override;
  void GetPosRightProp(LONG& n, CPropParam* pParam, int& nArg) override;
  void GetPosBottomProp(LONG& n, CPropParam* pParam, int& nArg) override;
  void GetShowForegroundProp(bool& b, CPropParam* pParam, int& nArg) override;
  void GetShowTitleProp(bool& b, CPropParam* pParam, int& nArg) override;
  void GetShowSysMenuProp(bool& b, CPropParam* pParam, int& nArg) override;
  void GetShowMinimizeProp(bool& b, CPropParam* pParam, int& nArg) override;
  void GetBorderStyleProp(SHORT& nStyle, CPropParam* pParam, int& nArg) override;

 private:
  void GetStandardPositionProp(bool& b, CPropParam*, int&) { b = m_bStandardPosition != 0; }
  tagPropError SetStandardPositionProp(const bool& b, int);

  void InitAlarmFrame();

  BYTE m_bStandardPosition = 1;

  static CPropStatic m_cStatic;
};
