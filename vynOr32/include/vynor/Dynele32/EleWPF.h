// CEleWPF: the WPF element. It stores the XAML file it shows and its parameter entries; this
// build has no WPF host, so the element keeps its record and draws a placeholder with the file
// name.
#pragma once

#include "qvtools/QV_ObList.h"
#include "vynor/Dynele32/EleDyn.h"

// The class sub-version of the WPF element's record.
inline constexpr WORD ELE_WPF_SUBVERSION = 1;

class CEleWPF;

// The element's parameter entries, owned, stored with their class records.
class CWPFParamList : public QV_CObList {
 public:
  CWPFParamList() : QV_CObList(10) {}
  CEleWPF* GetOwner() const { return m_pOwner; }
  void SetOwner(CEleWPF* pOwner) { m_pOwner = pOwner; }

 private:
  CEleWPF* m_pOwner = nullptr;
};

class CEleWPF : public CEleDyn {
  DECLARE_SERIAL(CEleWPF)

 public:
  CEleWPF() = default;

  // The version tag first, then the process-linked record, the parameter list and the file.
  void Serialize(CArchive& ar) override;
  BOOL ConnectVariables() override;
  void Draw(CDC* pDC, BOOL bAlone) override;
  BOOL OnLButtonUp(UINT, CPoint) override { return TRUE; }
  int GetElementType() override { return 29; }

  CWPFParamList& GetParams() { return m_params; }

  CString m_strFileName;

 private:
  CWPFParamList m_params;
};
