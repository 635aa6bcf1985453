// CEleBin: the binary element. The state look of its one variable (the colour and text of the
// state the value stands in) colours a symbol of the screen, and the state text may be written
// into the element's own rectangle.
#pragma once

#include "vynor/Dynele32/EleDyn.h"

// The class sub-version of the binary element's record.
inline constexpr WORD ELE_BIN_SUBVERSION = 6;

enum EleBinFlags : WORD {
  ELEBIN_STATE_TEXT = 0x0002,
  ELEBIN_LINES_ONLY = 0x0080,
};

// The source name of the binary element's diagnosis records.
inline constexpr char16_t ELEBIN_SOURCE[] = u"..\\vynOr32\\Dynele32\\ELEBIN";
// The texts of the process elements' diagnosis records.
inline constexpr char16_t ELE_CONNECT_FAILED_TEXT[] =
    u"dynamisches Objekt konnte Verbindung zum Kanal nicht herstellen und wurde deshalb nicht angelegt";
inline constexpr char16_t ELE_NO_SYMBOL_TEXT[] = u"Symbol existiert nicht";

class CEleBin : public CEleDyn {
  DECLARE_SERIAL(CEleBin)

 public:
  CEleBin() = default;
  ~CEleBin() override { m_pSymbol = nullptr; }

  void Serialize(CArchive& ar) override;
  BOOL ConnectVariables() override;
  void Draw(CDC* pDC, BOOL bAlone) override;
  void OnNewValue(CVariableRT* pVariable) override;
  void OnBlinkPhase() override;
  void OnBlink() override;
  void OnNotify(UINT nCode, LPARAM lArgument, LPARAM) override;
  BOOL HandlesOwnRedraw() override { return TRUE; }
  int GetElementType() override { return 7; }

  // The symbol that the element colours; the screen owns it.
  CEleObj* GetSymbol() const { return m_pSymbol; }

 private:
  void DrawStateText(CDC* pDC, const CRect& rect);

  CEleObj* m_pSymbol = nullptr;
};
