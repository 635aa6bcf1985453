// The dynamic properties of screen elements: each links one process variable and turns its
// value, or the state the variable stands in, into one effect on its element: visibility, line
// and background colours, blinking, rotation, position and zoom, display and set-value limits,
// an animation number. An element hands every new value to all its properties (OnNewValue);
// a property whose result changes asks the element to repaint.
#pragma once

#include "platform/afx_gdi.h"
#include "qvtools/QV_Version.h"
#include "vynor/Dynele32/DynEleVar.h"

class CEleObj;

class CDynamic : public CDynEleVar {
  DECLARE_SERIAL(CDynamic)

 public:
  CDynamic() = default;
  ~CDynamic() override = default;

  // The variable link's record, then a version tag of sub-version 1.
  void Serialize(CArchive& ar) override;

  // TRUE unless the link names no variable and resolves to none.
  virtual BOOL IsActive();
  // Copies the variable link part of another property, with its project.
  virtual void CopyLink(const CDynamic& other);
  virtual void OnAttach(CEleObj*) {}
  virtual BOOL MoveRect(int, CRect&) { return FALSE; }
  // Reacts when the variable is the property's own.
  virtual void Evaluate(CVariableRT*, CEleObj*) {}
  virtual BOOL IsKnownInVersion(WORD) { return TRUE; }
  // The link part, then the own fields when the other property is of the same class.
  virtual void CopyFrom(const CDynamic& other);
  using CDynEleVar::CopyFrom;

  // The version of the owning project; 6500 without one.
  WORD GetProjektVersion() const;

 protected:
  // Copies the own fields of another property of the same class.
  virtual void CopyFields(const CDynamic&) {}
  // True when the variable is the one the link resolves to.
  BOOL IsOwnVariable(CVariableRT* pVariable) const;
  // The two limits converted with the variable's linear conversion.
  void AdjustedLimits(CVariableRT& variable, double& dA, double& dB) const;
  // The version tag of a subclass, with the owning project's version.
  QV_CVersion SerializeTag(CArchive& ar, WORD wSubVersion) const;

  CProjekt* m_pOwner = nullptr;
};

class CDynamicVisibility : public CDynamic {
  DECLARE_SERIAL(CDynamicVisibility)

 public:
  void Serialize(CArchive& ar) override;
  void Evaluate(CVariableRT* pVariable, CEleObj* pElement) override;
  void CopyFields(const CDynamic& other) override;
  BOOL IsVisible() const { return m_nState == 1; }

  LONG m_nState = -1;
  bool m_bFromLimit = true;
  BYTE m_reserved[8] = {};
};

// The colour that the variable's state supplies; 255 until evaluated.
class CDynamicColour : public CDynamic {
 public:
  // The colour while the state supplies one; FALSE and the output unchanged otherwise.
  BOOL GetColor(COLORREF& color) const;
  void Evaluate(CVariableRT* pVariable, CEleObj* pElement) override;
  void CopyFields(const CDynamic& other) override;

  BYTE m_byHasColour = 255;
  COLORREF m_colour = 0xFFFFFFFF;

 protected:
  // The element's own colour of this kind.
  virtual COLORREF ElementColour(CEleObj& element) = 0;
  // Stores a new state result; TRUE when it differs from the stored one.
  bool EvaluateColour(CVariableRT& variable, CEleObj& element, DWORD* pdwFlags);
};

class CDynamicLinienFarbe : public CDynamicColour {
  DECLARE_SERIAL(CDynamicLinienFarbe)

 protected:
  COLORREF ElementColour(CEleObj& element) override;
};

class CDynamicBKFarbe : public CDynamicColour {
  DECLARE_SERIAL(CDynamicBKFarbe)

 protected:
  COLORREF ElementColour(CEleObj& element) override;
};

class CDynamicBKFarbe2 : public CDynamicColour {
  DECLARE_SERIAL(CDynamicBKFarbe2)

 protected:
  COLORREF ElementColour(CEleObj& element) override;
};

class CDynamicBlinking : public CDynamicColour {
  DECLARE_SERIAL(CDynamicBlinking)

 public:
  void Serialize(CArchive& ar) override;
  void Evaluate(CVariableRT* pVariable, CEleObj* pElement) override;
  void OnAttach(CEleObj* pElement) override;
  void CopyFields(const CDynamic& other) override;
  // Known from 6220 on.
  BOOL IsKnownInVersion(WORD wVersion) override { return wVersion >= 6220; }
  BOOL IsBlinking() const { return m_dwBlink != 0; }

  DWORD m_dwBlink = 0;
  bool m_bByColour = false;

 protected:
  COLORREF ElementColour(CEleObj& element) override;
};

// The linear maps of a value range onto a view range.
class CDynamicBewegung : public CDynamic {
  DECLARE_SERIAL(CDynamicBewegung)

 public:
  void Evaluate(CVariableRT* pVariable, CEleObj* pElement) override;
  void OnAttach(CEleObj* pElement) override;
  void CopyFields(const CDynamic& other) override;

  LONG m_nViewMin = 0;
  LONG m_nViewMax = 0;
  double m_dResult = 0.0;

 protected:
  // The tag and the view range; bX: the range is an x coordinate, bWithGlobal: records from
  // 6000/2 hold it in global coordinates, else only those before 6200/3 do, as read.
  QV_CVersion SerializeRange(CArchive& ar, WORD wSubVersion, bool bX, bool bAlwaysGlobal);
};

class CDynamicDrehen : public CDynamicBewegung {
  DECLARE_SERIAL(CDynamicDrehen)

 public:
  void Serialize(CArchive& ar) override;
  BOOL IsActive() override;
  void CopyFields(const CDynamic& other) override;
  // The angle in degrees: the result truncated plus the offset.
  LONG GetAngle() const;

  LONG m_nAngleOffset = 0;
};

class CDynamicX : public CDynamicBewegung {
  DECLARE_SERIAL(CDynamicX)

 public:
  void Serialize(CArchive& ar) override;
  BOOL MoveRect(int, CRect& rect) override;
};

class CDynamicY : public CDynamicBewegung {
  DECLARE_SERIAL(CDynamicY)

 public:
  void Serialize(CArchive& ar) override;
  BOOL MoveRect(int, CRect& rect) override;
};

class CDynamicXZoom : public CDynamicBewegung {
  DECLARE_SERIAL(CDynamicXZoom)

 public:
  void Serialize(CArchive& ar) override;
};

class CDynamicYZoom : public CDynamicBewegung {
  DECLARE_SERIAL(CDynamicYZoom)

 public:
  void Serialize(CArchive& ar) override;
};

// The last value of the variable; the element reads it in UpdateFromDynamics.
class CDynamicValue : public CDynamic {
 public:
  void Evaluate(CVariableRT* pVariable, CEleObj* pElement) override;
  void CopyFields(const CDynamic& other) override;

  double m_dValue;

 protected:
  explicit CDynamicValue(double dInitial) : m_dValue(dInitial) {}
};

class CDynamicMinValue : public CDynamicValue {
  DECLARE_SERIAL(CDynamicMinValue)

 public:
  CDynamicMinValue() : CDynamicValue(2147483648.0) {}
};

class CDynamicMaxValue : public CDynamicValue {
  DECLARE_SERIAL(CDynamicMaxValue)

 public:
  CDynamicMaxValue() : CDynamicValue(2147483647.0) {}
};

class CDynamicSollwertMinValue : public CDynamicValue {
  DECLARE_SERIAL(CDynamicSollwertMinValue)

 public:
  CDynamicSollwertMinValue() : CDynamicValue(2147483648.0) {}
};

class CDynamicSollwertMaxValue : public CDynamicValue {
  DECLARE_SERIAL(CDynamicSollwertMaxValue)

 public:
  CDynamicSollwertMaxValue() : CDynamicValue(2147483647.0) {}
};

class CDynamicAnimate : public CDynamic {
  DECLARE_SERIAL(CDynamicAnimate)

 public:
  void Evaluate(CVariableRT* pVariable, CEleObj* pElement) override;
  void CopyFields(const CDynamic& other) override;

  LONG m_nValue = -1;
};
