// One configured column of a list screen: which column it is, its caption key, width,
// alignment and cell kind. QV_CBaseColumn holds the fields and the property description;
// QV_CViewColumn adds the project through which the caption is translated at run time.
#pragma once

#include "platform/framework.h"
#include "vynor/Projekt/ProjektBase.h"
#include "vynor/Prop/PropBase.h"

class QV_CBaseColumn : public CObject, public CPropBase {
  DECLARE_SERIAL(QV_CBaseColumn)

 public:
  QV_CBaseColumn() = default;

  // Copies every field but the project link; nothing when the source is the column itself.
  virtual void Assign(const QV_CBaseColumn& source);
  using CPropBase::Assign;

  // A version word (1), then the stored fields; a record of version 0 holds one more dropped value.
  void Serialize(CArchive& ar) override;

  SHORT GetId() const { return m_nId; }
  void SetId(SHORT nId) { m_nId = nId; }
  const CString& GetName() const { return m_strName; }
  void SetName(const CString& name) { m_strName = name; }
  const CString& GetDropList() const { return m_strDropList; }
  void SetDropList(const CString& text) { m_strDropList = text; }
  BOOL IsOptimalWidth() const { return m_bOptimalWidth; }
  BOOL IsVisible() const { return m_bVisible; }
  void SetVisible(BOOL bVisible) { m_bVisible = bVisible; }
  BOOL IsReadOnly() const { return m_bReadOnly; }
  SHORT GetWidth() const { return m_nColumnWidth; }
  void SetWidth(SHORT nWidth) { m_nColumnWidth = nWidth; }
  // 1 left, 2 centred, 3 right.
  SHORT GetAlignment() const { return m_nAlignment; }
  void SetAlignment(SHORT nAlignment) { m_nAlignment = nAlignment; }
  SHORT GetCellFormat() const { return m_nCellFormat; }
  void SetCellFormat(SHORT nFormat) { m_nCellFormat = nFormat; }
  SHORT GetCellType() const { return m_nCellType; }
  void SetCellType(SHORT nType) { m_nCellType = nType; }

  CObject* GetThis() override { return this; }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  bool DelProperty(DWORD dwId) override { return RemoveProp(dwId); }
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;

 protected:
  // The fields after the version tag, shared by both records; bDropped reads one more value.
  void SerializeFields(CArchive& ar, BOOL bWithId, BOOL bDropped);

 private:
  static CPropStatic m_cStatic;

  template <class T, T QV_CBaseColumn::*pMember>
  void GetMemberProp(T& value, CPropParam*, int&) {
    value = this->*pMember;
  }
  template <class T, T QV_CBaseColumn::*pMember>
  tagPropError SetMemberProp(const T& value, int) {
    this->*pMember = value;
    return PROP_OK;
  }
  template <BOOL QV_CBaseColumn::*pMember>
  void GetFlagProp(bool& value, CPropParam*, int&) {
    value = this->*pMember != FALSE;
  }
  template <BOOL QV_CBaseColumn::*pMember>
  tagPropError SetFlagProp(const bool& value, int) {
    this->*pMember = value ? TRUE : FALSE;
    return PROP_OK;
  }

  CProjektPtr m_baseProjekt;
  SHORT m_nId = 0;
  CString m_strName;
  CString m_strDropList;
  BOOL m_bOptimalWidth = FALSE;
  BOOL m_bVisible = TRUE;
  BOOL m_bReadOnly = FALSE;
  SHORT m_nColumnWidth = 120;
  SHORT m_nAlignment = 1;
  SHORT m_nCellFormat = 0;
  SHORT m_nCellType = 0;
};

class QV_CViewColumn : public QV_CBaseColumn {
  DECLARE_SERIAL(QV_CViewColumn)

 public:
  QV_CViewColumn() = default;
  explicit QV_CViewColumn(CProjekt* pProjekt) : m_projekt(pProjekt) {}
  QV_CViewColumn(const QV_CViewColumn& other) : QV_CBaseColumn() { Assign(other); }

  using QV_CBaseColumn::Assign;
  // Takes the source's project, then its fields.
  virtual void Assign(const QV_CViewColumn& source);

  // A version tag (sub-version 3) with the project's version, then the stored fields; older
  // tags hold no ID (0.0) or one more dropped value after it (0.2).
  void Serialize(CArchive& ar) override;

  CProjekt* GetProjekt() const { return m_projekt.GetProjekt(); }
  void SetProjekt(CProjekt* pProjekt) { m_projekt.SetProjekt(pProjekt); }
  CProjekt* GetPropProject() const override { return GetProjekt(); }

  // The caption: the name on the configuration side; else the project's translation of the
  // name's "@" form, or the name itself when that translation is empty.
  const CString& GetColumnText(CString& text) const;

 private:
  CProjektPtr m_projekt;
};
