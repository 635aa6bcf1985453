// CEleVect: the base of the static shapes. It keeps the shape's vector attributes as one
// 32-byte block of the screen file, the second fill colour, the shading settings, the line-end
// settings and the settings of the automatic line colouring, and paints the basic shapes
// itself: rectangle (plain, shaded or rounded), ellipse and angle.
#pragma once

#include <array>

#include "vynor/Dynele32/EleObj.h"

class CALCEngine;
class CALCTopologyLink;

// Shape kinds (the element-type numbers of the shapes).
inline constexpr BYTE VECT_KIND_RECTANGLE = 102;
inline constexpr BYTE VECT_KIND_CIRCLE = 103;
inline constexpr BYTE VECT_KIND_ROUNDRECT = 127;
inline constexpr BYTE VECT_KIND_POLYGON = 128;
inline constexpr BYTE VECT_KIND_DXF_SEGMENT = 131;
inline constexpr BYTE VECT_KIND_ANGLE = 135;
// The older records' fill style of shaded shapes.
inline constexpr BYTE VECT_FILL_SHADED = 8;
// Back colour 2 with this bit is derived from the back colour.
inline constexpr COLORREF VECT_COLOR_DERIVED = 0x8000000;
inline constexpr WORD ELE_VECT_SUBVERSION = 10;

// The vector attributes block, field by field at its offsets.
struct CVectAttributes {
  std::array<BYTE, 32> bytes{};

  BYTE Kind() const { return bytes[0]; }
  COLORREF ForeColor() const { return Dword(1); }
  WORD SymbolId() const { return Word(5); }
  WORD SymbolNumber() const { return Word(7); }
  BYTE FillStyle() const { return bytes[9]; }
  WORD LineWidth() const { return Word(10); }
  BYTE LineStyle() const { return bytes[12]; }
  COLORREF BackColor() const { return Dword(25); }
  BYTE PaletteFlag() const { return bytes[29]; }
  BYTE FillFlag() const { return bytes[30]; }

  void SetKind(BYTE by) { bytes[0] = by; }
  void SetForeColor(COLORREF c) { SetDword(1, c); }
  void SetSymbolId(WORD w) { SetWord(5, w); }
  void SetSymbolNumber(WORD w) { SetWord(7, w); }
  void SetFillStyle(BYTE by) { bytes[9] = by; }
  void SetLineWidth(WORD w) { SetWord(10, w); }
  void SetLineStyle(BYTE by) { bytes[12] = by; }
  void SetBackColor(COLORREF c) { SetDword(25, c); }
  void SetPaletteFlag(BYTE by) { bytes[29] = by; }

 private:
  WORD Word(size_t at) const { return static_cast<WORD>(bytes[at] | bytes[at + 1] << 8); }
  DWORD Dword(size_t at) const { return static_cast<DWORD>(Word(at) | static_cast<DWORD>(Word(at + 2)) << 16); }
  void SetWord(size_t at, WORD w) {
    bytes[at] = static_cast<BYTE>(w);
    bytes[at + 1] = static_cast<BYTE>(w >> 8);
  }
  void SetDword(size_t at, DWORD dw) {
    SetWord(at, static_cast<WORD>(dw));
    SetWord(at + 2, static_cast<WORD>(dw >> 16));
  }
};

class CEleVect : public CEleRect {
  DECLARE_SERIAL(CEleVect)

 public:
  CEleVect();
  // Unregisters from the line colouring.
  ~CEleVect() override;

  // The common record, a version tag of sub-version 10, the block and the shading, topology,
  // second colour and line-end fields of the version; older records are converted.
  void Serialize(CArchive& ar) override;
  // The dynamic properties, then the registration with the project's line colouring.
  BOOL ConnectVariables() override;
  void Draw(CDC* pDC, BOOL bAlone) override;
  BOOL DrawFrame(CDC* pDC, CRect rect) override;
  BOOL IsSymbolId(WORD wId) override { return wId == m_attr.SymbolId(); }
  void SetParentElement(CEleObj* pParent) override;
  WORD GetSymbolId() override { return m_attr.SymbolId(); }
  int GetDrawMargin() override;
  void SetBackColor(COLORREF color) override;
  COLORREF GetBackColor() override { return m_attr.BackColor(); }
  void SetBackColor2(COLORREF color) override;
  COLORREF GetBackColor2() override { return m_backColor2; }
  void SetForeColor(COLORREF color) override;
  COLORREF GetForeColor() override { return m_attr.ForeColor(); }
  int GetSymbolNumber() override { return m_attr.SymbolNumber(); }

  // The line colouring's colour of the element's topology link; else, unless strict, the
  // dynamic colour.
  virtual BOOL GetVectLineColor(COLORREF& color, BOOL bStrict);
  virtual BOOL GetVectFillColor(COLORREF& color, BOOL bStrict);
  // With topology colouring: the feed marking and the topology colours, in the order that
  // feed marking first asks for.
  virtual BOOL GetTopologyStyle(COLORREF& line, int& nWidth, BOOL& bTwoColors, COLORREF* pLine2, COLORREF& fill,
                                COLORREF* pFill2);
  // Colour mode 1: the line colouring's colours as second line and fill colours, each only
  // when asked for; every colour found sets the two-colour flag.
  virtual BOOL GetTopologyColors(COLORREF& line, BOOL& bTwoColors, COLORREF* pLine2, COLORREF& fill,
                                 COLORREF* pFill2);
  // Fed from more than one source: feed mode 2 lightens both colours, 3 doubles the width.
  virtual BOOL GetTopologyFeedStyle(COLORREF& line, int& nWidth, COLORREF& fill);
  CALCTopologyLink* GetTopologyLink() const { return m_pTopologyLink; }

  // The shading direction (across the width) and peak position (tenths) of the fill angle and
  // percentage.
  BOOL GetShadeDirection() const;
  int GetShadePeak() const;

  CVectAttributes m_attr;
  BYTE m_bSubstituteTopologyName = 0;
  CString m_strTopologyName;
  SHORT m_nConvertedFill = 0;
  COLORREF m_backColor2 = 0;
  BYTE m_storedBytes[3] = {0xFF, 0xFF, 0xFF};
  BOOL m_bEndA = FALSE;
  BOOL m_bEndB = FALSE;
  float m_fEndFactor = 1.0f;
  LONG m_nStartLum = 0;
  LONG m_nPeakLum = 0;
  BYTE m_bShaded = 0;
  BYTE m_bTopology = 0;
  SHORT m_nTopologyColorMode = 0;
  SHORT m_nTopologyFeedMode = 0;
  SHORT m_nFeedMarkingFirst = 0;

 protected:
  // The fill, second fill and line colours to paint: standard colours, the parent symbol's and
  // the dynamic colours, resolved through the palette.
  void GetPaintColors(COLORREF& fill, COLORREF& fill2, COLORREF& line);
  // The line and the fill colour before the palette: the standard colour for the palette flag,
  // the parent symbol's and then the element's dynamic colour.
  COLORREF ResolveLineColor();
  COLORREF ResolveFillColor();
  // Draws the element frame around the shape rectangle grown by the line width's half.
  void DrawFrameAround(CDC* pDC, CRect shape);
  // The version tag of a derived shape's own record (sub-version 1).
  QV_CVersion SerializeShapeTag(CArchive& ar);

 private:
  void LoadOldFields(CArchive& ar, const QV_CVersion& version, DWORD& dwInverse, LONG& nPeak);
  void SerializeTopology(CArchive& ar, const QV_CVersion& version);
  void ConvertOldShading(DWORD dwInverse, LONG nPeak);
  CALCEngine* GetLineColouring() const;
  // The colour resolved through the palette, with its luminance raised for feed marking.
  COLORREF Lightened(COLORREF color) const;

  CALCTopologyLink* m_pTopologyLink = nullptr;
};
