// Pieces that the operable and picture-showing process elements share: saturating value
// conversions, tick deadlines, the waiting release, the set-value input they hand their writes
// to, the screen position of a press, picture loading by file name, and the pair of state
// rectangles of elements whose two pictures differ in size.
#pragma once

#include <functional>

#include "platform/afx_gdi.h"
#include "platform/framework.h"

class CDeleteWatch;
class CEleDyn;
class CEleObj;
class CProjekt;
class CProjektFunktion;
class CVariableRT;
class CWnd;
class QV_CImage;
class QV_CVersion;
struct QV_ViewWorld;

// The mapping of the screen document that the archive's context names, or null.
const QV_ViewWorld* ContextMapping(const CArchive& ar);
// Writes or reads an element record's version tag: the class sub-version and the version of the
// element's project (of the archive's context without one).
QV_CVersion SerializeEleVersion(CArchive& ar, CEleObj& element, WORD wSubVersion);

// A flag stored as one byte.
template <class T>
void SerializeFlagByte(CArchive& ar, T& flag) {
  BYTE byValue = flag != 0;
  vyn::SerializeValue(ar, byValue);
  flag = byValue;
}

// The value as an unsigned whole number: negative and NaN give 0, too large gives the maximum.
DWORD EleToDword(double dValue);
// The variable's current value (index 0) as EleToDword gives it; 0 without a variable.
DWORD EleVariableDword(CVariableRT* pVariable);
// TRUE once the tick count has reached the deadline; the difference is taken as signed 32 bits,
// so a wrap of the tick count neither ends nor stretches a wait.
BOOL EleTickReached(DWORD dwNow, DWORD dwDeadline);

// One round of other messages while a release waits; FALSE when the application is ending.
// Replaceable for tests; null restores c_qvtoolsMultitasking.
using ElePumpFunction = std::function<BOOL()>;
void SetElePump(ElePumpFunction pump);
// Serves messages until the deadline, holding the element's screen window open. FALSE at once,
// without touching the element again, when the application ends or the watch reports the
// element deleted.
BOOL EleWaitUntil(CEleObj& element, CDeleteWatch& watch, DWORD dwDeadline);

// The topmost visible element of the element's screen that the point hits, or null.
CEleObj* EleTopmostAt(CEleObj& element, CPoint point);

// The element's set value (first link) becomes the value and the set-value input
// (StartSetValueWrite) runs, with the press point and the element rectangle in screen
// coordinates, or without them.
BOOL EleWriteSetValue(CEleDyn& element, double dValue, const CPoint* pPoint);
// After the operator's authorisation: the element's control id goes to its screen window as a
// command, and the function runs when it accepts a run from here, with the user of a temporary
// login that the authorisation made; that login is cleared afterwards.
void EleRunAuthorized(CEleDyn& element, CProjektFunktion& function, CPoint point);
// After the element's variable was replaced by one with another signal range, its raw display
// minimum and maximum are converted so that they keep their values.
void EleKeepRawRange(CEleDyn& element, CVariableRT* pPrevious, CVariableRT* pNew);
// The operating token of the element's project allows the action, unless the variable is exempt.
BOOL EleTokenAllows(CEleDyn& element, CVariableRT* pVariable);

// The font of an in-place input field over the element: the project font of its font number,
// its height zoomed like the element's screen window (the zoomed font is made into pZoomed,
// replacing the one there, which the field owns); null for font number 0 or an unknown one.
HFONT EleInputFont(CEleDyn& element, CFont*& pZoomed);

// The background colour of an input field over the element: the element's, or the screen's
// for an element drawn without background (light grey without a screen).
COLORREF EleInputBackColor(CEleDyn& element);

// Selects the project font of the element's font number for the scope of a drawing (nothing
// for number 0 or a number the project's font list does not hold) and restores the old one.
class CEleFontScope {
 public:
  CEleFontScope(CDC* pDC, CEleObj& element);
  ~CEleFontScope();
  CEleFontScope(const CEleFontScope&) = delete;
  CEleFontScope& operator=(const CEleFontScope&) = delete;

 private:
  CDC* m_pDC;
  HGDIOBJ m_hOldFont = nullptr;
};

// The name's last four characters, upper-cased, are ".WMF".
BOOL IsWmfFile(const CString& name);
// The picture of the graphics cache, or null for an empty or WMF name.
QV_CImage* LoadElementPicture(CProjekt* pProjekt, const CString& name);
// After a change of the graphics, for a name that is not empty and does not end in ".WMF" as
// written: an empty slot loads its picture, one whose picture holds no image data is given
// back and emptied.
void RefreshElementPicture(CProjekt* pProjekt, QV_CImage*& pImage, const CString& name);
// Gives the picture back to the cache and clears it.
void ReleaseElementPicture(CProjekt* pProjekt, QV_CImage*& pImage);
// Width and height of the picture, 0 without one.
CSize PictureSize(QV_CImage* pImage);

// The rectangles of the two states of an element whose pictures differ in size, and the union
// of the areas to repaint.
class CEleStateRects {
 public:
  // Fits the element's rectangle to the two pictures; nShown is the state it shows now.
  void Fit(CEleDyn& element, QV_CImage* pFirst, QV_CImage* pSecond, int nShown);
  // The element takes the rectangle of the state; the areas of both are repainted and the
  // update locks of the elements under them follow.
  void Switch(CEleDyn& element, int nState);
  BOOL HasStates() const { return m_bStates; }
  const CRect& GetState(int nState) const { return m_rects[nState != 0 ? 1 : 0]; }
  const CRect& GetUnion() const { return m_union; }
  void SetUnion(const CRect& rect) { m_union = rect; }
  void Clear() { m_bStates = FALSE; }

 private:
  BOOL m_bStates = FALSE;
  CRect m_rects[2];
  CRect m_union{0, 0, 0, 0};
};
