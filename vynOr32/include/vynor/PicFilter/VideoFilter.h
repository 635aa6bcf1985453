// CVideoFilter: the playback and recording settings that a screen switch to a video screen
// carries. The runtime plays and records nothing from them; they are kept, stored, copied and
// reached by name.
#pragma once

#include "vynor/Screens/BildFilter.h"

class CBildView;
class CFktBase;
class CWnd;
struct TemplateRecord;

inline constexpr WORD BILD_TYPE_VIDEO = 6;

class CVideoFilter : public CBildFilter {
  DECLARE_SERIAL(CVideoFilter)

 public:
  explicit CVideoFilter(CProjekt* pProjekt = nullptr) : CBildFilter(pProjekt) {}
  CVideoFilter(const CVideoFilter& other) : CBildFilter() { Assign(&other); }
  CVideoFilter& operator=(const CVideoFilter& other) {
    Assign(&other);
    return *this;
  }
  ~CVideoFilter() override = default;

  // The base's record, a tag (sub-version 1) and every field in table order.
  void Serialize(CArchive& ar) override;
  // The other's project and every field; the holder state stays.
  void Assign(const CBildFilter* pOther) override;
  // The filter offers no input.
  BOOL Input(CPropertySheet*, CFktBild*) override { return FALSE; }

  CObject* GetThis() override { return this; }
  bool DelProperty(DWORD dwId) override {
    RemoveProp(dwId);
    return true;
  }
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CVideoFilter"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropBase* CreatePropBase() { return new CVideoFilter; }
  static CPropStatic m_cStatic;

  CString m_strPicture;
  CString m_strAVIFile;
  CString m_strSaveAVI;
  DWORD m_dwSpeed = 1000;
  DWORD m_dwZoom = 100;
  DWORD m_dwFreq = 500;
  DWORD m_dwVolume = 1000;
  DWORD m_dwWndStyle = 0;
  WORD m_wDrvIndex = 0;
  WORD m_wExtension = 0;
  BOOL m_bIsAutoRec = FALSE;
  BOOL m_bIsWithMenu = FALSE;
  BOOL m_bIsWithPlay = FALSE;
  BOOL m_bIsAutosize = FALSE;
  BOOL m_bIsVideoMid = FALSE;
  BOOL m_bIsAutostart = FALSE;
  BOOL m_bIsRestart = FALSE;
  BOOL m_bIsHWSrc = FALSE;
  float m_fFrameRate = 15.0f;
  BOOL m_bIsAudio = FALSE;
  BOOL m_bIsDosBuffer = FALSE;
  WORD m_wVideoBuf = 5;
  BOOL m_bIsDisableSmartDrv = FALSE;
  BOOL m_bIsAutoName = FALSE;
  BOOL m_bIsTimeActive = FALSE;
  WORD m_wMaxDrop = 10;
  WORD m_wSeconds = 5;

 private:
  template <class T, T CVideoFilter::*pMember>
  void GetMemberProp(T& value, CPropParam*, int&) {
    value = this->*pMember;
  }
  template <class T, T CVideoFilter::*pMember>
  tagPropError SetMemberProp(const T& value, int) {
    this->*pMember = value;
    return PROP_OK;
  }
  template <BOOL CVideoFilter::*pMember>
  void GetFlagProp(bool& value, CPropParam*, int&) {
    value = this->*pMember != FALSE;
  }
  template <BOOL CVideoFilter::*pMember>
  tagPropError SetFlagProp(const bool& value, int) {
    this->*pMember = value ? TRUE : FALSE;
    return PROP_OK;
  }
};

// The video screen type's creator: this runtime plays no video, so it makes no window.
CBildView* CreateVideoScreen(CWnd* pFrame, const TemplateRecord& header, CProjekt* pProjekt, CFktBase* pFunction);
