// The page layout a trend diagram stores for printing: header and footer texts, title,
// comment, switches and the printed size. The runtime keeps and stores them; it prints no
// trend and writes no trend picture.
#pragma once

#include "platform/framework.h"
#include "vynor/Prop/PropBase.h"
#include "vynor/Prop/PropMemberAccess.h"

class CProjekt;

class CTrendPrintData : public CObject, public CPropBase, public CPropMemberAccess<CTrendPrintData> {
  DECLARE_SERIAL(CTrendPrintData)

 public:
  static constexpr INT kMinSize = 250;
  static constexpr INT kMaxSize = 2000;

  explicit CTrendPrintData(CProjekt* pProjekt = nullptr) : m_pProjekt(pProjekt) {}
  CTrendPrintData(const CTrendPrintData& other) : CObject(), CPropBase() { Assign(&other); }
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

  // The texts, switches and sizes by name.
  CObject* GetThis() override { return this; }
  bool DelProperty(DWORD dwId) override {
    RemoveProp(dwId);
    return true;
  }
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CTrendPrintData"); }
  CProjekt* GetPropProject() const override { return m_pProjekt; }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropStatic m_cStatic;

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
  void GetDiaWidthProp(LONG& value, CPropParam*, int&) { value = m_nDiaWidth; }
  tagPropError SetDiaWidthProp(const LONG& value, int);
  void GetDiaHeightProp(LONG& value, CPropParam*, int&) { value = m_nDiaHeight; }
  tagPropError SetDiaHeightProp(const LONG& value, int);
  static INT Clamp(INT n) { return n < kMinSize ? kMinSize : n > kMaxSize ? kMaxSize : n; }

  CProjekt* m_pProjekt = nullptr;
};
