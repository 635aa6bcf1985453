// A project's users and user groups: the data record that carries a user's name,
// identification, scrambled password and rights (CUserData), the user (CUser) with its flags,
// groups and equipment-group links, and the user group (CUserGroup). Rights are 128 levels in
// four 32-bit masks: level n is bit (n mod 32) of mask (n div 32).
#pragma once

#include <array>
#include <memory>

#include "platform/framework.h"
#include "vynor/Projekt/ProjektBase.h"
#include "vynor/Projekt/SystemModelGroupLink.h"
#include "vynor/Prop/PropBase.h"
#include "vynor/RiDira32/QV_VBABaseCmdTarget.h"
#include "vynor/RiDira32/VynorIids.h"

class CProjekt;
class CUserListe;
class QV_CMemFile;


// The highest number of characters of an identification; a longer one is ignored.
inline constexpr int USER_ID_MAX = 20;
// The stored password: 22 scrambled UTF-16 units, of which at most 21 carry characters.
inline constexpr int USER_PASSWORD_UNITS = 22;
// The characters of a password that count: a longer one is cut to them when it is set and when
// it is checked alike.
inline constexpr int USER_PASSWORD_CHARS = USER_PASSWORD_UNITS - 1;
inline constexpr int USER_PASSWORD_BYTES = 2 * USER_PASSWORD_UNITS;

using CUserRightsMasks = std::array<DWORD, 4>;
using CUserPassword = std::array<WORD, USER_PASSWORD_UNITS>;

// The CRC-16/CCITT-FALSE of the bytes (polynomial 0x1021, start 0xFFFF, no reflection).
WORD UserCrc16(const BYTE* pBytes, size_t nBytes);
// The password's 22 units scrambled under the identification, and back (the characters before
// the first zero unit).
CUserPassword ScrambleUserPassword(const CString& password, const CString& identification);
CString UnscrambleUserPassword(const CUserPassword& units, const CString& identification);

class CUserData {
 public:
  CUserData() = default;
  CUserData(const CUserData& other) { Assign(other); }
  CUserData& operator=(const CUserData& other) {
    Assign(other);
    return *this;
  }
  virtual ~CUserData() = default;
  virtual BOOL IsValid() const { return TRUE; }
  virtual void Touch() {}
  virtual void Assign(const CUserData& other);

  // The bytes over which the check word is computed: the fields in declaration order without
  // the check word, texts as their UTF-16LE units, numbers little-endian.
  std::vector<BYTE> CheckImage() const;
  // The CRC of the image with its two bytes exchanged.
  WORD ComputeCheckWord() const;

  CString m_strName;
  CUserPassword m_password{};
  CString m_strIdentification;
  DWORD m_dwReservedA = 0;
  WORD m_wLegacy1 = 1;
  WORD m_wLegacy2 = 0;
  DWORD m_dwReservedB = 0;
  WORD m_wCheck = 0;
  CUserRightsMasks m_rights{};
};

// A user is configured through its properties: a setter returns PROP_OK when it takes the value
// and PROP_OUTOFLIMITS when it refuses it. In the checking state (CPropStateGuard::LIMITS) the
// setters of names, identification and lock code test the value and show why they refuse it;
// outside it they take the value as it is. Every accepted change saves the list.
class CUser : public QV_VBABaseCmdTarget, public CPropBase {
  DECLARE_SERIAL(CUser)

 public:
  // A user created by class name, to be read: no project, password tries not read yet.
  CUser();
  explicit CUser(CProjekt* pProjekt);
  CUser(const CUser& other);
  // A user from a record; without bEntry level 0 is added to the record's rights.
  CUser(CProjekt* pProjekt, const CUserData& data, BOOL bEntry);
  CUser& operator=(const CUser&) = delete;
  ~CUser() override;

  // The record of the user file, at each version gate (see the file's layout).
  void Serialize(CArchive& ar) override;
  // Copies everything but the lock code; the equipment-group links are copied.
  CUser& Assign(const CUser& other);
  using CPropBase::Assign;

  void SetName(const CString& name);
  void SetIdentification(const CString& identification);
  // Stores the password cut to USER_PASSWORD_CHARS characters.
  void SetPassword(const CString& password, BOOL bTimeStamp);
  CString GetPassword() const;
  // Compares the text cut as SetPassword cuts it, so that a longer password set through
  // automation still logs in.
  BOOL CheckPassword(const CString& password) const { return GetPassword() == password.Left(USER_PASSWORD_CHARS); }
  BOOL ChangePassword(const CString& oldPassword, const CString& newPassword);
  BOOL ChangeIdentification(const CString& identification);
  CUserRightsMasks GetRights() const { return m_pData->m_rights; }
  void SetRights(const CUserRightsMasks& rights);
  const CUserRightsMasks& GetEffectiveRights() const { return m_effectiveRights; }
  // Own rights OR the rights of every group of the user that the project's user list holds.
  void BuildEffectiveRights();
  // The level (0..127), or in mask mode every needed bit, among the effective rights; a locked
  // user holds nothing.
  BOOL HasRight(int nLevel, BOOL bMaskMode, const CUserRightsMasks& need) const;
  // Identification, TAB, name, TAB, then 128 characters 1/0 per level with a blank after each 8.
  CString GetRightsText() const;
  BOOL IsInGroup(const CString& group) const;
  BOOL HasSameGroups(const CStringList& groups) const;
  void SetGroups(const CStringList& groups);
  const CStringList& GetGroups() const { return m_groups; }
  // The import and export texts: every group name followed by ";", and the 44 stored password
  // bytes as 88 lower-case hexadecimal digits. Setting them touches neither the check word nor
  // the file; a password text of other than 88 hexadecimal digits changes nothing.
  CString GetGroupsImExpo() const;
  void SetGroupsImExpo(const CString& text);
  CString GetPasswordImExpo() const;
  BOOL SetPasswordImExpo(const CString& text);
  void InitPasswordTries();
  LONG GetPasswordTries();
  void LowerPasswordTries(LONG n);
  // FALSE exactly when administrator, active and locked flags and all four own masks agree.
  BOOL IsDifferent(const CUser& other) const;
  void UpdateCheckWord() { m_pData->m_wCheck = m_pData->ComputeCheckWord(); }

  CProjekt* GetProjekt() const { return m_projekt.GetProjekt(); }
  void SetProjekt(CProjekt* pProjekt) { m_projekt.SetProjekt(pProjekt); }
  CUserListe* GetUserListe() const;
  const CUserData& GetData() const { return *m_pData; }
  CUserData& GetData() { return *m_pData; }
  const CString& GetName() const { return m_pData->m_strName; }
  const CString& GetIdentification() const { return m_pData->m_strIdentification; }
  WORD GetCheckWord() const { return m_pData->m_wCheck; }
  BOOL IsAdmin() const { return m_byAdmin != 0; }
  void SetAdmin(BOOL b) { m_byAdmin = b ? 1 : 0; }
  BOOL IsActive() const { return m_byActive != 0; }
  void SetActive(BOOL b) { m_byActive = b ? 1 : 0; }
  BOOL IsLocked() const { return m_byLocked != 0; }
  void SetLocked(BOOL b) { m_byLocked = b ? 1 : 0; }
  BOOL IsPasswordExpired() const { return m_byExpired != 0; }
  void SetPasswordExpired(BOOL b) { m_byExpired = b ? 1 : 0; }
  BOOL IsDeleted() const { return m_byDeleted != 0; }
  void SetDeleted(BOOL b) { m_byDeleted = b ? 1 : 0; }
  const CString& GetLockCode() const { return m_strLockCode; }
  void SetLockCode(const CString& code) { m_strLockCode = code; }
  LONG GetLoginRTP() const { return m_nLoginRTP; }
  void SetLoginRTP(LONG n) { m_nLoginRTP = n; }
  LONGLONG GetLastPasswordChange() const { return m_tPasswordChange; }
  void SetLastPasswordChange(LONGLONG t) { m_tPasswordChange = t; }
  LONG GetReservedC() const { return m_nReservedC; }
  CSystemModelGroupLinkList& GetAnlagen() { return m_anlagen; }
  // The raw password bytes, as stored.
  std::array<BYTE, USER_PASSWORD_BYTES> GetPasswordBytes() const;
  void SetPasswordBytes(const std::array<BYTE, USER_PASSWORD_BYTES>& bytes);

 protected:
  DECLARE_DISPATCH_MAP()
  // ---- automation (IUser); the other members are the property entries of their dispatch id ----
  LPDISPATCH DispParent();
  BSTR DispIdentification();
  BOOL DispPasswordChange(LPCTSTR pszOld, LPCTSTR pszNew);
  BOOL DispIdentificationChange(LPCTSTR pszIdentification);
  // The masks take numbers, which their entries take only as text.
  template <int MASK>
  LONG DispLevel() {
    return static_cast<LONG>(GetRights()[MASK]);
  }
  template <int MASK>
  void DispSetLevel(LONG nMask) {
    SetLevelMask(MASK, static_cast<DWORD>(nMask));
  }

 public:
  // ---- the property description ----
  static CPropStatic m_cStatic;
  static CPropBase* CreatePropBase() { return new CUser; }
  CObject* GetThis() override { return this; }
  bool DelProperty(DWORD dwId) override {
    RemoveProp(dwId);
    return true;
  }
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CUser"); }
  CProjekt* GetPropProject() const override { return GetProjekt(); }
  CString GetPropDisplayName() override { return GetName(); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  // The equipment-group links as the value of "SystemModelGroup", and back; a value that does
  // not hold a link list leaves no links and is refused.
  virtual void GetSystemModelGroupValue(QV_CMemFile& file, CPropParam* pParam, int& nArg);
  virtual tagPropError SetSystemModelGroupValue(QV_CMemFile& file, int nFlag);
  // The name of the object kind: text 8631 with bSingular, else text 5500.
  virtual void GetTypeText(CString& strText, BOOL bSingular) const;

 protected:
  // ---- the property getters and setters ----
  template <BYTE CUser::*FLAG>
  void GetFlagProp(bool& value, CPropParam*, int&) {
    value = this->*FLAG != 0;
  }
  template <BYTE CUser::*FLAG>
  tagPropError SetFlagProp(const bool& value, int);
  void GetIdentificationProp(CString& value, CPropParam*, int&) { value = GetIdentification(); }
  tagPropError SetIdentificationProp(const CString& value, int);
  void GetNameProp(CString& value, CPropParam*, int&) { value = GetName(); }
  tagPropError SetNameProp(const CString& value, int);
  void GetNoValueProp(QV_CMemFile&, CPropParam*, int&) {}
  void GetPasswordProp(QV_CMemFile&, CPropParam* pParam, int&);
  tagPropError SetNoValueProp(QV_CMemFile&, int) { return PROP_OK; }
  void GetGroupsImExpoProp(CString& value, CPropParam*, int&) { value = GetGroupsImExpo(); }
  tagPropError SetGroupsImExpoProp(const CString& value, int);
  void GetPasswordImExpoProp(CString& value, CPropParam*, int&) { value = GetPasswordImExpo(); }
  tagPropError SetPasswordImExpoProp(const CString& value, int);
  void GetLockCodeProp(CString& value, CPropParam*, int&) { value = GetLockCode(); }
  tagPropError SetLockCodeProp(const CString& value, int);
  template <int MASK>
  void GetLevelProp(DWORD& value, CPropParam*, int&) {
    value = GetRights()[MASK];
  }
  template <int MASK>
  tagPropError SetLevelProp(const DWORD& value, int) {
    return SetLevelMask(MASK, value);
  }
  tagPropError SetLevelMask(size_t nMask, DWORD value);
  void GetLoginRTPProp(LONG& value, CPropParam* pParam, int&);
  tagPropError SetLoginRTPProp(const LONG& value, int);
  // The edit dialogs of the value-less entries.
  tagPropError EditPassword(CPropBase*);
  tagPropError EditLevels(CPropBase*);
  tagPropError EditGroups(CPropBase*);

 private:
  void SerializeOldest(CArchive& ar, const class QV_CVersion& version);
  // Saves the list the user belongs to after a change.
  void SaveList();
  void SetIdentificationIfShort(const CString& identification);
  void RightsFromLegacyWords();

  CProjektPtr m_projekt;
  CSystemModelGroupLinkList m_anlagen;
  LONG m_nReservedC = 0;
  LONG m_nPasswordTries = -1;
  LONG m_nLoginRTP = 0;
  std::unique_ptr<CUserData> m_pData;
  BYTE m_byAdmin = 0;
  LONGLONG m_tPasswordChange = 0;
  BYTE m_byActive = 1;
  BYTE m_byLocked = 0;
  BYTE m_byExpired = 0;
  BYTE m_byDeleted = 0;
  CString m_strLockCode;
  CStringList m_groups;
  CUserRightsMasks m_effectiveRights{1, 0, 0, 0};
};

// A user group is configured through its properties like a user (see CUser).
class CUserGroup : public QV_VBABaseCmdTarget, public CPropBase {
  DECLARE_SERIAL(CUserGroup)

 public:
  explicit CUserGroup(CProjekt* pProjekt = nullptr);
  CUserGroup(const CUserGroup&) = delete;
  CUserGroup& operator=(const CUserGroup&) = delete;
  ~CUserGroup() override = default;

  // Tag (sub-version 0), name, the four masks, deleted.
  void Serialize(CArchive& ar) override;
  virtual void Assign(const CUserGroup& other);
  using CPropBase::Assign;

  // Mask i for i 0 to 3; every other index answers all bits set.
  DWORD GetRights(int i) const;
  void SetRights(int i, DWORD dwMask);
  const CUserRightsMasks& GetAllRights() const { return m_rights; }
  const CString& GetName() const { return m_strName; }
  void SetName(const CString& name) { m_strName = name; }
  BOOL IsDeleted() const { return m_byDeleted != 0; }
  void SetDeleted(BOOL b) { m_byDeleted = b ? 1 : 0; }
  CProjekt* GetProjekt() const { return m_projekt.GetProjekt(); }
  void SetProjekt(CProjekt* pProjekt) { m_projekt.SetProjekt(pProjekt); }
  CUserListe* GetUserListe() const;

  // ---- the property description ----
  static CPropStatic m_cStatic;
  static CPropBase* CreatePropBase() { return new CUserGroup; }
  CObject* GetThis() override { return this; }
  bool DelProperty(DWORD dwId) override {
    RemoveProp(dwId);
    return true;
  }
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CUserGroup"); }
  CProjekt* GetPropProject() const override { return GetProjekt(); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }

 protected:
  DECLARE_DISPATCH_MAP()

  void GetNameProp(CString& value, CPropParam*, int&) { value = m_strName; }
  tagPropError SetNameProp(const CString& value, int);
  void GetNoValueProp(QV_CMemFile&, CPropParam*, int&) {}
  tagPropError SetNoValueProp(QV_CMemFile&, int) { return PROP_OK; }
  template <int MASK>
  void GetLevelProp(DWORD& value, CPropParam*, int&) {
    value = m_rights[MASK];
  }
  template <int MASK>
  tagPropError SetLevelProp(const DWORD& value, int);
  tagPropError EditLevels(CPropBase*);

 private:
  void SaveList();

  CProjektPtr m_projekt;
  CString m_strName;
  CUserRightsMasks m_rights{};
  BYTE m_byDeleted = 0;
};

// Users and groups are automation objects counted by reference: their owner releases its
// reference, and a script that holds one keeps the object until it lets go.
struct CReleaseCmdTarget {
  void operator()(CCmdTarget* pTarget) const {
    if (pTarget != nullptr) pTarget->InternalRelease();
  }
};
using CUserPtr = std::unique_ptr<CUser, CReleaseCmdTarget>;
using CUserGroupPtr = std::unique_ptr<CUserGroup, CReleaseCmdTarget>;

template <class... Args>
CUserPtr NewUser(Args&&... args) {
  return CUserPtr(new CUser(std::forward<Args>(args)...));
}
template <class... Args>
CUserGroupPtr NewUserGroup(Args&&... args) {
  return CUserGroupPtr(new CUserGroup(std::forward<Args>(args)...));
}
