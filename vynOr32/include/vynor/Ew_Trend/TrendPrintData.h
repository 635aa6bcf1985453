// The page layout a trend diagram stores for printing: header and footer texts, title,
// comment, switches and the printed size. The runtime keeps and stores them; it prints no
// trend and writes no trend picture.
#pragma once

#include "platform/framework.h"

class CProjekt;

class CTrendPrintData : public CObject {
  DECLARE_SERIAL(CTrendPrintData)

 public:
  static constexpr INT kMinSize = 250;
  static constexpr INT kMaxSize = 2000;

  explicit CTrendPrintData(CProjekt* pProjekt = nullptr) : m_pProjekt(pProjekt) {}
  CTrendPrintData(const CTrendPrintData& other) : CObject() { Assign(&other); }
  CTrendPrintData& operator=(const CTrendPrintData& other) {
    Assign(&other);
    return *this;
  }
  ~CTrendPrintData() override = default;

  // Nothing from null.
  virtual void Assign(const CTrendPrintData* pOther);
  // Tag (sub-version 2), the texts and switches; the file settings from 6500.1, the size from 6500.2.
  void Serialize(CArchive& ar) override;

  CProjekt* GetProjekt() const { return m_pProjekt; }
  void SetProjekt(CProjekt* pProjekt) { m_pProjekt = pProjekt; }
  // Written sizes are kept within 250..2000.
  void SetDiaWidth(INT n) { m_nDiaWidth = Clamp(n); }
  void SetDiaHeight(INT n) { m_nDiaHeight = Clamp(n); }

  CString m_strHeadLeft, m_strHeadMid, m_strHeadRight;
  CString m_strFootLeft, m_strFootMid, m_strFootRight;
  CString m_strTitel;
  CString m_strComment;
  BOOL m_bIsLegend = 1;
  BOOL m_bIsOneSite = 0;
  BYTE m_bIsFile = 0;
  CString m_strFileName = u"||||";
  INT m_nDiaWidth = 700;
  INT m_nDiaHeight = 500;

 private:
  static INT Clamp(INT n) { return n < kMinSize ? kMinSize : n > kMaxSize ? kMaxSize : n; }

  CProjekt* m_pProjekt = nullptr;
};
