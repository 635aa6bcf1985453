// CEleBeweg: the moved-symbol element. Up to five variable links move a symbol of the screen
// along x or y, zoom it along x or y, or rotate it, in proportion to each variable's value in a
// configured range. The element draws nothing itself; the symbol draws. Each link is a
// CDynEleVarBeweg: a variable link with its value range, target range and kind of movement.
#pragma once

#include <array>
#include <memory>
#include <optional>

#include "vynor/Dynele32/DynEleVar.h"
#include "vynor/Dynele32/EleDyn.h"

// The class sub-versions of the element's and the link's records.
inline constexpr WORD ELE_BEWEG_SUBVERSION = 6;
inline constexpr WORD DYNELEVAR_BEWEG_SUBVERSION = 3;
inline constexpr char16_t ELEBEWEG_SOURCE[] = u"..\\vynOr32\\Dynele32\\ELEBEWEG";

// Kinds of movement.
enum EleMoveKind : WORD { MOVE_X = 1, MOVE_Y = 2, ZOOM_X = 3, ZOOM_Y = 4, ROTATE = 5 };

class CDynEleVarBeweg : public CDynEleVar {
  DECLARE_SERIAL(CDynEleVarBeweg)

 public:
  CDynEleVarBeweg() = default;
  // The link's assignment; from a moving link also its five fields.
  void CopyFrom(const CProjektVariable& other) override;
  // A new link clears the five fields.
  void SetLink(const CProjektVariable& source) override;
  // The link's record, then its version tag and the five fields; positions of kinds 1 and 2
  // are stored in the screen's global coordinates and held in client pixels.
  void Serialize(CArchive& ar) override;

  double m_dRawMin = 0.0;
  double m_dRawMax = 0.0;
  LONG m_nPixelStart = 0;
  LONG m_nPixelEnd = 0;
  WORD m_wMoveKind = 0;

 private:
  void ClearFields();
};

class CEleBeweg : public CEleDyn {
  DECLARE_SERIAL(CEleBeweg)

 public:
  CEleBeweg() = default;

  void Serialize(CArchive& ar) override;
  void Zoom(int nOffsetX, int nOffsetY, double dFactorX, double dFactorY) override;
  BOOL ConnectVariables() override;
  void Draw(CDC* pDC, BOOL) override { DrawFocusFrame(pDC); }
  void OnNewValue(CVariableRT* pVariable) override;
  void OnBlinkPhase() override;
  BOOL CanOperate(int nKind) override { return nKind > 3 || nKind < 1; }
  BOOL IsInputRT() override;
  int GetElementType() override { return 6; }

  CEleObj* GetSymbol() const { return m_pSymbol; }

  // A movement made when connecting: target range and the value range in measuring units.
  struct Movement {
    LONG nStart = 0;
    LONG nEnd = 0;
    LONG nRange = 0;
    double dA = 0.0;
    double dB = 0.0;
    double dWidth = 0.0;
  };
  const std::optional<Movement>& GetMovement(int nKind) const { return m_movements[static_cast<std::size_t>(nKind - 1)]; }

  WORD m_wReserved1 = 6;
  WORD m_wReserved2 = 65534;
  WORD m_wSymbolNumber = 65534;
  BYTE m_byXReference = 1;
  BYTE m_byYReference = 1;
  BYTE m_byKindActive[5] = {0, 0, 0, 0, 0};

 private:
  void Move(const CDynEleVarBeweg& link, CVariableRT* pVariable);

  CEleObj* m_pSymbol = nullptr;
  std::array<std::optional<Movement>, 5> m_movements;
};
