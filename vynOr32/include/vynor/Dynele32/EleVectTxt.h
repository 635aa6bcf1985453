// CEleVectTxt: a static text in the element rectangle, in a font of its own (a complete font
// description) or of the project's font list, aligned and broken into lines, or on one line
// anchored by the rotation of its own font. The vector shape's fore colour is the text colour,
// its back colour the background; the line-style byte and the line-width word carry the
// alignment.
#pragma once

#include "platform/afx_gdi.h"
#include "vynor/Dynele32/EleVect.h"

// The record's face name: 32 bytes of 8-bit characters, at most 31 of them.
inline constexpr int VECT_TEXT_FACE_BYTES = 32;

class CEleVectTxt : public CEleVect {
  DECLARE_SERIAL(CEleVectTxt)

 public:
  CEleVectTxt();

  // The vector-shape record, a tag of sub-version 1, the text, the project font settings and
  // the 60-byte font description (width and height global while the document's mapping is on).
  void Serialize(CArchive& ar) override;
  void Zoom(int nOffsetX, int nOffsetY, double dFactorX, double dFactorY) override;
  void Draw(CDC* pDC, BOOL bAlone) override;
  // A language switch repaints texts that translate and project fonts.
  void OnNotify(UINT nCode, LPARAM lFirst, LPARAM lSecond) override;

  // DrawText's anchor of a single-line text rotated by the escapement (degrees).
  static UINT RotationAnchor(UINT nDegrees);

  CString m_strText;
  LOGFONT m_font{};
  LONG m_bProjectFont = 0;
  DWORD m_dwProjectFontNumber = 0;

 private:
  void SerializeFont(CArchive& ar);
};
