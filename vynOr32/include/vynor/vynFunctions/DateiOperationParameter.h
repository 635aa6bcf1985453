// The parameter record of the file-operation function: what is copied, moved or deleted
// (source, destination and how their paths are completed), the age filter and the options.
#pragma once

#include "platform/framework.h"
#include "vynor/Projekt/ProjektBase.h"
#include "vynor/Prop/PropBase.h"

class CDateiOperationParameter : public CObject, public CPropBase {
  DECLARE_SERIAL(CDateiOperationParameter)

 public:
  enum Modus : WORD { KOPIEREN = 0, VERSCHIEBEN = 1, LOESCHEN = 2 };
  enum PfadModus : WORD { ABSOLUT = 0, PROJEKTORDNER = 1, DATENORDNER = 2 };

  explicit CDateiOperationParameter(CProjekt* pProjekt = nullptr) : m_projekt(pProjekt) {}
  // An empty project reference, then every field.
  CDateiOperationParameter(const CDateiOperationParameter& other) : CObject(), CPropBase() { Assign(other); }

  // A version tag (sub-version 2), mode, younger-than age, five flags, source and destination;
  // from (6220, 2) the path modes, the older-than flag and age and the sub-folder flag. An older
  // record derives those: a path mode from whether its path is absolute, older-than from
  // younger-than.
  void Serialize(CArchive& ar) override;
  // Every field but the project reference.
  virtual void Assign(const CDateiOperationParameter& other);
  using CPropBase::Assign;

  // Flags read as 0 or 1; a setter stores 1 for any value that is not 0.
  BYTE GetRecursive() const { return m_bRecursive; }
  void SetRecursive(DWORD dw) { m_bRecursive = Flag(dw); }
  BYTE GetIsTimeCond() const { return m_bIsTimeCond; }
  void SetIsTimeCond(DWORD dw) { m_bIsTimeCond = Flag(dw); }
  BYTE GetIsYounger() const { return m_bIsYounger; }
  void SetIsYounger(DWORD dw) { m_bIsYounger = Flag(dw); }
  BYTE GetIsOlder() const { return m_bIsOlder; }
  void SetIsOlder(DWORD dw) { m_bIsOlder = Flag(dw); }
  BYTE GetIsOverwrite() const { return m_bIsOverwrite; }
  void SetIsOverwrite(DWORD dw) { m_bIsOverwrite = Flag(dw); }
  BYTE GetIsErrorMsg() const { return m_bIsErrorMsg; }
  void SetIsErrorMsg(DWORD dw) { m_bIsErrorMsg = Flag(dw); }
  BYTE GetIsFilterRT() const { return m_bIsFilterRT; }
  void SetIsFilterRT(DWORD dw) { m_bIsFilterRT = Flag(dw); }
  // 16-bit fields: a setter keeps the low 16 bits.
  LONG GetDays() const { return m_nDays; }
  void SetDays(DWORD dw) { m_nDays = static_cast<SHORT>(dw); }
  LONG GetHours() const { return m_nHours; }
  void SetHours(DWORD dw) { m_nHours = static_cast<SHORT>(dw); }
  LONG GetOlderDays() const { return m_nOlderDays; }
  void SetOlderDays(DWORD dw) { m_nOlderDays = static_cast<SHORT>(dw); }
  LONG GetOlderHours() const { return m_nOlderHours; }
  void SetOlderHours(DWORD dw) { m_nOlderHours = static_cast<SHORT>(dw); }
  DWORD GetModus() const { return m_wModus; }
  void SetModus(DWORD dw) { m_wModus = static_cast<WORD>(dw); }
  DWORD GetSrcPathModus() const { return m_wSrcPathModus; }
  void SetSrcPathModus(DWORD dw) { m_wSrcPathModus = static_cast<WORD>(dw); }
  DWORD GetDstPathModus() const { return m_wDstPathModus; }
  void SetDstPathModus(DWORD dw) { m_wDstPathModus = static_cast<WORD>(dw); }
  const CString& GetSource() const { return m_strSource; }
  void SetSource(const CString& text) { m_strSource = text; }
  const CString& GetDestination() const { return m_strDestination; }
  void SetDestination(const CString& text) { m_strDestination = text; }

  // The full path of the source (bSource) or the destination: as it stands, or below the
  // project's folder or its data folder by the path mode. FALSE without a project or for an
  // unknown mode.
  BOOL BuildPath(BOOL bSource, CString& strOut) const;

  CProjekt* GetProjekt() const { return m_projekt.GetProjekt(); }
  void SetProjekt(CProjekt* pProjekt) { m_projekt.SetProjekt(pProjekt); }
  CObject* GetThis() override { return this; }
  CProjekt* GetPropProject() const override { return GetProjekt(); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  bool DelProperty(DWORD dwId) override { return RemoveProp(dwId); }
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;

 private:
  static BYTE Flag(DWORD dw) { return dw != 0 ? 1 : 0; }
  static CPropStatic m_cStatic;

  template <class T, T CDateiOperationParameter::*pMember>
  void GetMemberProp(T& value, CPropParam*, int&) {
    value = this->*pMember;
  }
  template <class T, T CDateiOperationParameter::*pMember>
  tagPropError SetMemberProp(const T& value, int) {
    this->*pMember = value;
    return PROP_OK;
  }
  template <BYTE CDateiOperationParameter::*pMember>
  void GetFlagProp(bool& value, CPropParam*, int&) {
    value = this->*pMember != 0;
  }
  template <BYTE CDateiOperationParameter::*pMember>
  tagPropError SetFlagProp(const bool& value, int) {
    this->*pMember = value ? 1 : 0;
    return PROP_OK;
  }

  CProjektPtr m_projekt;
  BYTE m_bRecursive = 0;
  BYTE m_bIsTimeCond = 0;
  BYTE m_bIsYounger = 0;
  BYTE m_bIsOlder = 0;
  BYTE m_bIsOverwrite = 0;
  BYTE m_bIsErrorMsg = 0;
  BYTE m_bIsFilterRT = 0;
  SHORT m_nDays = 1;
  SHORT m_nHours = 0;
  SHORT m_nOlderDays = 1;
  SHORT m_nOlderHours = 0;
  WORD m_wModus = KOPIEREN;
  WORD m_wSrcPathModus = ABSOLUT;
  WORD m_wDstPathModus = ABSOLUT;
  CString m_strSource;
  CString m_strDestination;
};

// Carries the operation out in the calling thread: every file the source names (optionally in
// its sub-folders, optionally filtered by age) is copied or moved to the destination, or
// deleted. TRUE when no file failed; FALSE at once without a source (or a destination for copy
// and move). Only files inside the device root are touched: a path that leaves it, through ".."
// or a link, fails and is logged.
BOOL DateiOperationAusfuehren(const CDateiOperationParameter& parameter);
// Appends the files of the folder that match the pattern and the age limits (0: none), then
// those of its sub-folders when the record says so, depth first.
void DateiOperationFindFiles(const CDateiOperationParameter& parameter, const CString& strFolder,
                             const CString& strPattern, LONGLONG nYoungerLimit, LONGLONG nOlderLimit,
                             CStringArray& files);
