// CEleBut: the button. Its operation is the combined element's; the button adds its face (a
// rectangle, rounded rectangle or ellipse, plain with a 3-D border or shaded in the project's
// graphics-effects style), a picture per state, one or two label lines, a label while pressed,
// and the rule that hides or disables it for a user without the needed rights.
#pragma once

#include "vynor/Dynele32/EleProcess.h"
#include "vynor/Dynele32/EleVer.h"

// The class sub-version of the button's record.
inline constexpr WORD ELE_BUT_SUBVERSION = 12;

enum EleButFlags : WORD {
  ELEBUT_FIXED_SIZE = 0x0008,
  ELEBUT_TRANSPARENT = 0x0040,
};

enum EleButShape : WORD { BUT_ROUNDED = 0, BUT_RECTANGLE = 1, BUT_ELLIPSE = 2 };
// The flat face style; 5 to 7 only come from older records.
inline constexpr WORD BUT_SHADING_FLAT = 4;
// Grey of the embossed label of a button that cannot be operated.
inline constexpr COLORREF BUT_EMBOSS_GREY = 0x818181;

class CEleBut : public CEleVer {
  DECLARE_SERIAL(CEleBut)

 public:
  CEleBut();
  ~CEleBut() override { PrepareClose(); }

  void Serialize(CArchive& ar) override;
  BOOL ConnectVariables() override;
  BOOL PrepareClose() override;
  void Draw(CDC* pDC, BOOL bAlone) override;
  BOOL DrawFrame(CDC* pDC, CRect rect) override;
  void UpdateFromDynamics() override;
  BOOL OnLButtonDown(UINT nFlags, CPoint point) override;
  BOOL OnLButtonUp(UINT nFlags, CPoint point) override;
  void OnMouseMove(UINT nFlags, CPoint point) override;
  void OnNotify(UINT nCode, LPARAM lArgument, LPARAM) override;
  BOOL HasTransparentFrame() override;
  BOOL HandlesOwnRedraw() override { return (m_wFlags & ELEBUT_TRANSPARENT) != 0; }
  void SetText(const CString& text) override;
  DWORD GetPendingFunction() override { return static_cast<DWORD>(m_nAnimate); }
  void SetPendingFunction(DWORD dwValue) override { m_nAnimationPhase = m_nAnimate != 0 ? static_cast<LONG>(dwValue) : 0; }
  int GetElementType() override { return 10; }

  virtual void DrawLabel(CDC* pDC, const CString& text, const CRect& rect);
  virtual void DrawTwoLabels(CDC* pDC, const CRect& rect);

  // The translated label of line 0 or 1; on a keyboard screen a key (KeyText1 longer than 5
  // characters) shows what it types under the screen's latches.
  CString GetLabel(int nLine);
  // The face, the picture of the shown state and the labels.
  void DrawFace(CDC* pDC);
  // The rights rule: shown and enabled, unless the user lacks the password level.
  void ApplyRights();
  QV_CImage* GetImage(int nState) const { return m_pImage[nState != 0 ? 1 : 0]; }
  const CEleStateRects& GetStateRects() const { return m_stateRects; }

  CString m_strLabel1;
  CString m_strLabel2;
  CString m_strLabelPressed;
  CString m_strKeyText1;
  CString m_strKeyText2;
  WORD m_wShape = BUT_ROUNDED;
  WORD m_wShading = 0;
  LONG m_nShadingReversed = 0;
  LONG m_nBorder3D = 0;
  CString m_strImageFile[2];
  LONG m_nAnimate = 0;
  LONG m_nExtraColor = 0x08000000;
  BYTE m_byExtraByte = 255;
  LONG m_nAnimationPhase = 0;

 protected:
  // What the button draws between the element's common drawing and its outline: the face.
  virtual void DrawButtonFace(CDC* pDC, BOOL /*bAlone*/) { DrawFace(pDC); }

 private:
  void ConvertLoaded(const class QV_CVersion& version);
  void LoadPictures();
  void FitSize();
  void ShowPressedLook(BOOL bPressed);
  // The label shifts while the button shows pressed.
  BOOL HasPressedOffset();
  void DrawPlainFace(CDC* pDC, CRect rect, COLORREF face);
  void DrawShadedFace(CDC* pDC, CRect rect, COLORREF face);
  void DrawShadingSteps(CDC* pDC, CRect rect, COLORREF face, int r);
  void DrawShadedOutline(CDC* pDC, CRect rect, COLORREF light, COLORREF dark, int r);
  void DrawPicture(CDC* pDC, const CRect& rect);
  void DrawEmbossed(CDC* pDC, const CString& text, CRect rect, UINT nFormat, UINT nVAlign, int nBreak);

  QV_CImage* m_pImage[2] = {nullptr, nullptr};
  CEleStateRects m_stateRects;
  CCriticalSection m_imageLock;
};
