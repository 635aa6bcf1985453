// CEleBit: the bitmap element, a picture from a graphics file stretched into the element
// rectangle, optionally with a raised or sunken 3-D border, that the operator clicks like a
// button (the operation is the combined element's).
#pragma once

#include "vynor/Dynele32/EleVer.h"

// The class sub-version of the bitmap element's record.
inline constexpr WORD ELE_BIT_SUBVERSION = 7;

class CEleBit : public CEleVer {
  DECLARE_SERIAL(CEleBit)

 public:
  CEleBit() = default;
  ~CEleBit() override { PrepareClose(); }

  void Serialize(CArchive& ar) override;
  BOOL ConnectVariables() override;
  BOOL PrepareClose() override;
  void Draw(CDC* pDC, BOOL bAlone) override;
  void Invalidate(BOOL) override { CEleVer::Invalidate(FALSE); }
  void UpdateFromDynamics() override;
  void OnMouseMove(UINT nFlags, CPoint point) override;
  void OnNotify(UINT nCode, LPARAM lArgument, LPARAM) override;
  DWORD GetPendingFunction() override { return static_cast<DWORD>(m_nAnimate); }
  void SetPendingFunction(DWORD dwValue) override { m_nAnimationPhase = m_nAnimate != 0 ? static_cast<LONG>(dwValue) : 0; }
  int GetElementType() override { return 8; }

  QV_CImage* GetImage() const { return m_pImage; }

  CString m_strImageFile;
  LONG m_nSizeToImage = 0;
  LONG m_nAnimate = 0;
  LONG m_nAnimationPhase = 0;

 private:
  void LoadPicture();

  QV_CImage* m_pImage = nullptr;
  CCriticalSection m_imageLock;
};
