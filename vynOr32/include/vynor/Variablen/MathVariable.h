// The variables whose values the runtime computes itself: CMathVariableRT embeds a formula
// description (CMathInfo: source variables, formula type and text, compiled block, enabling
// variable) for the math driver; CInterneVariableRT carries the internal driver's settings.
// Also the link arrays of the source variables.
#pragma once

#include <vector>

#include "platform/framework.h"
#include "qvtools/QV_Array.h"
#include "vynor/Prop/PropBase.h"
#include "vynor/Variablen/ProjektVariable.h"
#include "vynor/Variablen/VariableRT.h"

// The link array's base class: copies are configurable links.
class CProjektVariableArrayBase : public QV_CArray<CProjektVariableProp*, CProjektVariableProp*, CProjektVariableProp> {
 public:
  using QV_CArray::QV_CArray;
  CProjektVariableArrayBase(const CProjektVariableArrayBase&) = delete;
  CProjektVariableArrayBase& operator=(const CProjektVariableArrayBase& src) {
    QV_CArray::operator=(src);
    return *this;
  }
};

// The source variables of a math variable: copies keep their own class.
class CMathVariableArray : public CProjektVariableArrayBase {
 public:
  CMathVariableArray() : CProjektVariableArrayBase(true, RUNTIME_CLASS(CProjektVariableProp)) {}
  CMathVariableArray& operator=(const CMathVariableArray& src) {
    CProjektVariableArrayBase::operator=(src);
    return *this;
  }
  CProjektVariableProp* CreateType(const CProjektVariableProp* pSource) override;
};

inline constexpr WORD MATHINFO_DEFAULT_TYPE = 6208;

class CMathInfo : public CObject, public CPropBase {
  DECLARE_SERIAL(CMathInfo)

 public:
  CMathInfo() = default;
  explicit CMathInfo(CProjekt* pProjekt) : m_enable(pProjekt) {}
  CMathInfo(const CMathInfo& other) : CObject(), CPropBase() { Assign(other); }
  CMathInfo& operator=(const CMathInfo&) = delete;
  ~CMathInfo() override { SetOwnedBuffer(nullptr, 0); }

  virtual void Assign(const CMathInfo& other);
  virtual BOOL IsValid() const { return TRUE; }

  // The project is the enabling link's owner; a change reaches every source link.
  CProjekt* GetProjekt() const { return m_enable.GetProjekt(); }
  void SetProjekt(CProjekt* pProjekt);
  virtual void OnSetProjekt(CProjekt* pProjekt);

  CMathVariableArray& GetSourceVars() { return m_sources; }
  WORD GetType() const { return m_wType; }
  void SetType(WORD w) { m_wType = w; }
  const CString& GetFormula() const { return m_strFormula; }
  void SetFormula(const CString& formula) { m_strFormula = formula; }
  const BYTE* GetBuffer() const { return m_pBuffer; }
  DWORD GetBufferLength() const { return m_dwBufferLength; }
  // The own block with another length is resized; any other bytes are copied.
  void SetOwnedBuffer(const BYTE* pBytes, DWORD dwLength);
  WORD GetCompiledWord() const { return m_wCompiled; }
  void SetCompiledWord(WORD w) { m_wCompiled = w; }
  CDWordArray& GetIndexList() { return m_indexes; }
  CProjektVariable& GetEnableCalc() { return m_enable; }

  // Replaces the old function names of a formula by the current ones; TRUE when any was.
  static BOOL NormalizeFunctionNames(CString& formula);

  CObject* GetThis() override { return this; }
  CProjekt* GetPropProject() const override { return GetProjekt(); }

  // Tag (sub-version 3); compiled word, type, formula, the compiled block; from 6200/2 the
  // source links, older the plain links and a dropped link; the index list; from 6500/3 the
  // enabling link.
  void Serialize(CArchive& ar) override;

 private:
  void SerializeOldSources(CArchive& ar);

  CMathVariableArray m_sources;
  WORD m_wType = MATHINFO_DEFAULT_TYPE;
  CString m_strFormula;
  BYTE* m_pBuffer = nullptr;
  DWORD m_dwBufferLength = 0;
  WORD m_wCompiled = 0;
  CDWordArray m_indexes;
  CProjektVariable m_enable;
};

class CMathVariableRT : public CVariableRT {
  DECLARE_SERIAL(CMathVariableRT)

 public:
  CMathVariableRT() = default;
  CMathVariableRT(CProjekt* pProjekt, DWORD dwId, CSimpleType* pType, DWORD dwDriverId, WORD wDriverObjectType)
      : CVariableRT(pProjekt, dwId, pType, dwDriverId, wDriverObjectType), m_math(pProjekt) {}
  CMathVariableRT(const CMathVariableRT& other) : CVariableRT() { Assign(other); }

  using CVariableRT::Assign;
  void Assign(const CVariableRT& other) override;
  BOOL IsValid() override { return m_math.IsValid() && CVariableRT::IsValid(); }
  CMathInfo& GetMathInfo() { return m_math; }

  // Tag (sub-version 1), the math info, the run-time variable.
  void Serialize(CArchive& ar) override;

 private:
  CMathInfo m_math;
};

class CInterneVariableRT : public CVariableRT {
  DECLARE_SERIAL(CInterneVariableRT)

 public:
  // Run-time flag 7 follows the local setting from the first copy or load on.
  CInterneVariableRT() = default;
  CInterneVariableRT(CProjekt* pProjekt, DWORD dwId, CSimpleType* pType, DWORD dwDriverId, WORD wDriverObjectType)
      : CVariableRT(pProjekt, dwId, pType, dwDriverId, wDriverObjectType) {}
  CInterneVariableRT(const CInterneVariableRT& other) : CVariableRT() { Assign(other); }

  using CVariableRT::Assign;
  void Assign(const CVariableRT& other) override;
  void CopyRuntimeState(const CVariableRT& other) override;

  bool IsLocal() const { return m_bLocal; }
  void SetLocal(bool bLocal) {
    m_bLocal = bLocal;
    SetRunFlag(VARRT_NO_TOKEN_CHECK, bLocal);
  }
  BYTE GetMode() const { return m_byMode; }
  void SetMode(BYTE by) { m_byMode = by; }
  LONGLONG GetNumber() const { return m_llNumber; }
  void SetNumber(LONGLONG ll) { m_llNumber = ll; }
  const CString& GetText() const { return m_strText; }
  void SetText(const CString& text) { m_strText = text; }

  // The run-time variable, a tag (sub-version 1), local, mode, number, text.
  void Serialize(CArchive& ar) override;

 private:
  bool m_bLocal = true;
  BYTE m_byMode = 0;
  LONGLONG m_llNumber = 0;
  CString m_strText;
};
