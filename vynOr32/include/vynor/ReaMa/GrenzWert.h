// CGrenzWert: the private reaction matrix that a variable without a shared matrix builds from
// its active limit values. Each limit becomes a limit state: CGrenzZustand for a fixed limit,
// CVarGrenzZustand for one whose value another variable supplies. The matrix decides which
// limit a value violates, with hysteresis: a current limit state is left only when the value
// passes its threshold.
#pragma once

#include "platform/framework.h"
#include "vynor/ReaMa/Matrix.h"
#include "vynor/Variablen/ProjektVariable.h"

class CVarGrenze;

class CGrenzZustand : public CZustand {
  DECLARE_DYNCREATE(CGrenzZustand)

 public:
  CGrenzZustand() = default;
  explicit CGrenzZustand(CProjekt* pProjekt) : CZustand(pProjekt) {}

  // Whether x violates the limit; the limit compared with is returned in dLimit.
  virtual BOOL Check(CVariableRT& variable, double x, BOOL bCurrent, double& dLimit);
  // The time stamp of a change that the value causes.
  virtual void GetEventTime(const W& value, DWORD& dwSeconds, WORD& wMilliseconds);
  virtual BOOL IsReady() { return TRUE; }

  BOOL FillStateRecord(MATRIX_STATE_RECORD& record) override;
  void Assign(const CZustand& other) override;

  double GetRawLimit() const { return m_dRawLimit; }
  void SetRawLimit(double d) { m_dRawLimit = d; }
  double GetRawThreshold() const { return m_dRawThreshold; }
  void SetRawThreshold(double d) { m_dRawThreshold = d; }
  // In the measuring range.
  double GetLimitValue() const { return m_dLimit; }
  void SetLimitValue(double d) { m_dLimit = d; }
  // A fixed limit: the value at which the state is left; a variable limit: the distance.
  double GetThreshold() const { return m_dThreshold; }
  void SetThreshold(double d) { m_dThreshold = d; }
  BOOL IsMax() const { return HasStatus(ZUSTAND_MAX); }

 private:
  double m_dRawLimit = 0.0;
  double m_dRawThreshold = 0.0;
  double m_dLimit = 0.0;
  double m_dThreshold = 0.0;
};

class CVarGrenzZustand : public CGrenzZustand {
  DECLARE_DYNCREATE(CVarGrenzZustand)

 public:
  CVarGrenzZustand() = default;
  explicit CVarGrenzZustand(CProjekt* pProjekt) : CGrenzZustand(pProjekt), m_limitLink(pProjekt) {}

  // The limit variable, resolved in the link's project and kept once found.
  CVariableRT* GetLimitVariable() override;
  const CProjektVariable* GetLimitVariableLink() const override { return &m_limitLink; }
  // Forgets the resolved variable.
  void SetLimitVariableLink(const CProjektVariable& link) override;
  BOOL FillStateRecord(MATRIX_STATE_RECORD& record) override;
  void Assign(const CZustand& other) override;
  // Never violated before the limit variable has a value; the limit is its value, moved by the
  // threshold while the state is current, compared with x in the measuring range.
  BOOL Check(CVariableRT& variable, double x, BOOL bCurrent, double& dLimit) override;
  // The later of the value's and the limit variable's time stamps.
  void GetEventTime(const W& value, DWORD& dwSeconds, WORD& wMilliseconds) override;
  // The limit variable is resolved and has delivered a value.
  BOOL IsReady() override;

 protected:
  // Forgets the resolved variable too.
  void DetachModule() override {
    CGrenzZustand::DetachModule();
    m_pLimitVariable = nullptr;
  }

 private:
  CVariableRT* m_pLimitVariable = nullptr;
  CProjektVariable m_limitLink;
};

class CGrenzWert : public CMatrix {
  DECLARE_DYNCREATE(CGrenzWert)

 public:
  CGrenzWert() = default;
  // One limit state per active limit value of the variable, minima before maxima, each
  // group by ascending limit, variable minima first and variable maxima last.
  CGrenzWert(CProjekt* pProjekt, CVariableRT* pVariable);
  // The matrix without states that the variables without an active limit value share; it
  // stays empty for good.
  static CGrenzWert* NewWithoutLimits();

  // The limit the value violates: the nearest violated minimum or maximum, where a variable
  // limit wins over a fixed one only when strictly nearer; MATRIX_STATE_NONE when none is.
  LONG FindState(CVariableRT& variable, const W& value, LONG nCurrent, DWORD* pdwSeconds,
                 WORD* pwMilliseconds) override;
  // The raw limit and the state text of a fixed limit; FALSE for a variable limit.
  BOOL GetSetValue(CString& text, double& dValue, LONG nStateId) override;
  // Every limit state is ready.
  BOOL IsReady() override;

 private:
  CGrenzZustand* LimitAt(int nIndex) const { return static_cast<CGrenzZustand*>(GetStateAt(nIndex)); }
};
