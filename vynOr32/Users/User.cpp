#include "vynor/Users/User.h"

#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Users/UserListe.h"

IMPLEMENT_SERIAL(CUser, QV_VBABaseCmdTarget, 0)
IMPLEMENT_SERIAL(CUserGroup, QV_VBABaseCmdTarget, 0)

namespace {

constexpr WORD kUserSubVersion = 10;
constexpr WORD kGroupSubVersion = 0;
// The two addends of the password scramble, the same in every program that reads or writes the
// user file. They hide a password from a casual look at the file, nothing more.
constexpr WORD kScrambleK1 = 0x3A5C;
constexpr WORD kScrambleK2 = 0x71E3;
constexpr int kLevels = 128;

void AppendText(std::vector<BYTE>& image, const CString& text) {
  for (int i = 0; i < text.GetLength(); ++i) {
    const WORD w = static_cast<WORD>(text[i]);
    image.push_back(static_cast<BYTE>(w & 0xFF));
    image.push_back(static_cast<BYTE>(w >> 8));
  }
}

template <class T>
void AppendNumber(std::vector<BYTE>& image, T value) {
  for (size_t i = 0; i < sizeof value; ++i) image.push_back(static_cast<BYTE>(static_cast<ULONGLONG>(value) >> (8 * i)));
}

INT PasswordTriesSetting(CProjekt* pProjekt) {
  return pProjekt->GetProfileInt(u"PASSWORD", u"PWTRIES", 3, FALSE);
}

LONGLONG Now() { return CTime::GetCurrentTime().GetTime(); }

}  // namespace

WORD UserCrc16(const BYTE* pBytes, size_t nBytes) {
  WORD crc = 0xFFFF;
  for (size_t i = 0; i < nBytes; ++i) {
    crc ^= static_cast<WORD>(pBytes[i] << 8);
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x8000) ? static_cast<WORD>((crc << 1) ^ 0x1021) : static_cast<WORD>(crc << 1);
  }
  return crc;
}

CUserPassword ScrambleUserPassword(const CString& password, const CString& identification) {
  CUserPassword units{};
  const int nChars = std::min(password.GetLength(), USER_PASSWORD_CHARS);
  for (int i = 0; i < nChars; ++i) units[i] = static_cast<WORD>(password[i]);
  const int nKey = std::min(identification.GetLength(), USER_ID_MAX);
  for (int i = 0; i < nKey; ++i) units[i] = static_cast<WORD>(units[i] + static_cast<WORD>(identification[i]) + kScrambleK1);
  for (int i = 1; i < USER_PASSWORD_UNITS; ++i) units[i] = static_cast<WORD>(units[i] + units[i - 1] + kScrambleK2);
  return units;
}

CString UnscrambleUserPassword(const CUserPassword& stored, const CString& identification) {
  CUserPassword units = stored;
  for (int i = USER_PASSWORD_UNITS - 1; i >= 1; --i) units[i] = static_cast<WORD>(units[i] - (units[i - 1] + kScrambleK2));
  const int nKey = std::min(identification.GetLength(), USER_ID_MAX);
  for (int i = 0; i < nKey; ++i) units[i] = static_cast<WORD>(units[i] - (static_cast<WORD>(identification[i]) + kScrambleK1));
  CString password;
  for (WORD unit : units) {
    if (unit == 0) break;
    password += static_cast<WCHAR>(unit);
  }
  return password;
}

// ---- CUserData ----

void CUserData::Assign(const CUserData& other) {
  if (&other == this) return;
  m_strName = other.m_strName;
  m_password = other.m_password;
  m_strIdentification = other.m_strIdentification;
  m_dwReservedA = other.m_dwReservedA;
  m_wLegacy1 = other.m_wLegacy1;
  m_wLegacy2 = other.m_wLegacy2;
  m_dwReservedB = other.m_dwReservedB;
  m_wCheck = other.m_wCheck;
  m_rights = other.m_rights;
}

std::vector<BYTE> CUserData::CheckImage() const {
  std::vector<BYTE> image;
  AppendText(image, m_strName);
  for (WORD unit : m_password) AppendNumber(image, unit);
  AppendText(image, m_strIdentification);
  AppendNumber(image, m_dwReservedA);
  AppendNumber(image, m_wLegacy1);
  AppendNumber(image, m_wLegacy2);
  AppendNumber(image, m_dwReservedB);
  for (DWORD mask : m_rights) AppendNumber(image, mask);
  return image;
}

WORD CUserData::ComputeCheckWord() const {
  const std::vector<BYTE> image = CheckImage();
  const WORD crc = UserCrc16(image.data(), image.size());
  return static_cast<WORD>((crc >> 8) | (crc << 8));
}

// ---- CUser ----

CUser::CUser() : m_pData(std::make_unique<CUserData>()) {
  m_pData->m_rights = {1, 0, 0, 0};
  InitAutomation(0, nullptr);
  SetPropHolder(this);
}

CUser::CUser(CProjekt* pProjekt) : CUser() {
  m_projekt.SetProjekt(pProjekt);
  InitPasswordTries();
}

CUser::CUser(const CUser& other) : CUser() { Assign(other); }

CUser::CUser(CProjekt* pProjekt, const CUserData& data, BOOL bEntry) : CUser(pProjekt) {
  m_pData->Assign(data);
  if (!bEntry) m_pData->m_rights[0] |= 1;
}

CUser::~CUser() = default;

CUserListe* CUser::GetUserListe() const {
  CProjekt* pProjekt = GetProjekt();
  return pProjekt != nullptr ? pProjekt->GetUserListe() : nullptr;
}

CUser& CUser::Assign(const CUser& other) {
  if (&other == this) return *this;
  m_projekt = other.m_projekt;
  m_pData->Assign(*other.m_pData);
  m_nReservedC = other.m_nReservedC;
  m_byAdmin = other.m_byAdmin;
  m_tPasswordChange = other.m_tPasswordChange;
  m_byActive = other.m_byActive;
  m_byLocked = other.m_byLocked;
  m_byExpired = other.m_byExpired;
  m_byDeleted = other.m_byDeleted;
  m_nPasswordTries = other.m_nPasswordTries;
  m_nLoginRTP = other.m_nLoginRTP;
  m_effectiveRights = other.m_effectiveRights;
  m_groups.RemoveAll();
  m_groups.AddTail(const_cast<CStringList*>(&other.m_groups));
  m_anlagen.CopyFrom(other.m_anlagen);
  return *this;
}

void CUser::RightsFromLegacyWords() {
  m_pData->m_rights = {static_cast<DWORD>(m_pData->m_wLegacy1) | 1u | (static_cast<DWORD>(m_pData->m_wLegacy2) << 16), 0,
                       0, 0};
}

void CUser::SetIdentificationIfShort(const CString& identification) {
  if (identification.GetLength() <= USER_ID_MAX) m_pData->m_strIdentification = identification;
}

void CUser::Serialize(CArchive& ar) {
  if (ar.IsLoading()) {
    if (const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar)) m_projekt.SetProjekt(pContext->GetProjekt());
  }
  QV_CVersion version(kUserSubVersion, QV_CSerialize::ProjektVersion(ar));
  version.Serialize(ar);
  CUserData& d = *m_pData;
  if (ar.IsStoring()) {
    ar << d.m_dwReservedA << d.m_wLegacy1 << d.m_wLegacy2 << d.m_dwReservedB << d.m_wCheck;
    ar << d.m_strName << d.m_strIdentification;
    for (WORD unit : d.m_password) ar << unit;
    ar << m_nReservedC << m_byAdmin << m_tPasswordChange << m_byActive << m_byLocked << m_byExpired;
    if (version.IstVersion(6200, 4)) ar << m_byDeleted;
    if (version.IstVersion(6200, 5))
      for (DWORD mask : d.m_rights) ar << mask;
    if (version.IstVersion(6200, 6)) ar << m_nPasswordTries;
    if (version.IstVersion(6210, 7)) ar << m_strLockCode;
    if (version.IstVersion(6500, 8)) ar << m_nLoginRTP;
  } else if (!version.IstVersion(0, 3)) {
    SerializeOldest(ar, version);
  } else {
    ar >> d.m_dwReservedA >> d.m_wLegacy1 >> d.m_wLegacy2;
    RightsFromLegacyWords();
    ar >> d.m_dwReservedB >> d.m_wCheck;
    CString identification;
    ar >> d.m_strName >> identification;
    SetIdentificationIfShort(identification);
    for (WORD& unit : d.m_password) ar >> unit;
    ar >> m_nReservedC >> m_byAdmin >> m_tPasswordChange >> m_byActive >> m_byLocked >> m_byExpired;
    if (version.IstVersion(6200, 4)) ar >> m_byDeleted;
    if (version.IstVersion(6200, 5))
      for (DWORD& mask : d.m_rights) ar >> mask;
    if (version.IstVersion(6200, 6)) ar >> m_nPasswordTries;
    if (version.IstVersion(6210, 7)) ar >> m_strLockCode;
    m_nLoginRTP = 0;
    if (version.IstVersion(6500, 8)) ar >> m_nLoginRTP;
  }
  if (version.IstVersion(6500, 9)) {
    if (ar.IsLoading()) m_anlagen.DeleteAll();
    m_anlagen.Serialize(ar);
  }
  if (version.IstVersion(6500, 10)) {
    if (ar.IsLoading()) m_groups.RemoveAll();
    m_groups.Serialize(ar);
  }
}

void CUser::SerializeOldest(CArchive& ar, const QV_CVersion& version) {
  CUserData& d = *m_pData;
  ar >> d.m_dwReservedA >> d.m_wLegacy1 >> d.m_wLegacy2;
  RightsFromLegacyWords();
  m_byAdmin = 0;
  ar >> d.m_dwReservedB >> d.m_wCheck;
  CString identification, dropped, second;
  ar >> d.m_strName >> identification >> dropped >> second;
  SetIdentificationIfShort(identification);
  if (!second.IsEmpty()) SetIdentificationIfShort(second);
  for (WORD& unit : d.m_password) ar >> unit;
  if (version.IstVersion(0, 2)) ar >> m_nReservedC;
  m_nLoginRTP = 0;
}

void CUser::SetName(const CString& name) {
  m_pData->m_strName = name;
  UpdateCheckWord();
}

void CUser::SetIdentification(const CString& identification) {
  if (identification.GetLength() > USER_ID_MAX) return;
  const CString password = GetPassword();
  m_pData->m_strIdentification = identification;
  SetPassword(password, FALSE);
}

void CUser::SetPassword(const CString& password, BOOL bTimeStamp) {
  m_pData->m_password = ScrambleUserPassword(password, m_pData->m_strIdentification);
  if (bTimeStamp) m_tPasswordChange = Now();
  UpdateCheckWord();
  m_byExpired = 0;
}

CString CUser::GetPassword() const {
  return UnscrambleUserPassword(m_pData->m_password, m_pData->m_strIdentification);
}

BOOL CUser::ChangePassword(const CString& oldPassword, const CString& newPassword) {
  if (!CheckPassword(oldPassword)) return FALSE;
  SetPassword(newPassword, TRUE);
  if (CUserListe* pListe = GetUserListe()) pListe->Save();
  return TRUE;
}

BOOL CUser::ChangeIdentification(const CString& identification) {
  CUserListe* pListe = GetUserListe();
  if (pListe != nullptr && pListe->FindUser(identification, TRUE) != nullptr) return FALSE;
  SetIdentification(identification);
  if (pListe != nullptr) pListe->Save();
  return TRUE;
}

void CUser::SetRights(const CUserRightsMasks& rights) {
  m_pData->m_rights = rights;
  UpdateCheckWord();
}

void CUser::BuildEffectiveRights() {
  m_effectiveRights = m_pData->m_rights;
  CUserListe* pListe = GetUserListe();
  if (pListe == nullptr) return;
  for (POSITION pos = m_groups.GetHeadPosition(); pos != nullptr;) {
    const CUserGroup* pGroup = pListe->FindUserGroup(m_groups.GetNext(pos));
    if (pGroup == nullptr) continue;
    for (size_t i = 0; i < m_effectiveRights.size(); ++i) m_effectiveRights[i] |= pGroup->GetAllRights()[i];
  }
}

BOOL CUser::HasRight(int nLevel, BOOL bMaskMode, const CUserRightsMasks& need) const {
  if (IsLocked()) return FALSE;
  const CUserRightsMasks& masks = m_effectiveRights;
  if (bMaskMode) {
    for (size_t i = 0; i < masks.size(); ++i)
      if ((masks[i] & need[i]) != need[i]) return FALSE;
    return TRUE;
  }
  return CUserListe::IsAllowedByMask(masks, nLevel);
}

CString CUser::GetRightsText() const {
  CString text = GetIdentification() + u"\t" + GetName() + u"\t";
  for (int nLevel = 0; nLevel < kLevels; ++nLevel) {
    text += HasRight(nLevel, FALSE, {}) ? u'1' : u'0';
    if (nLevel % 8 == 7) text += u' ';
  }
  return text;
}

BOOL CUser::IsInGroup(const CString& group) const {
  for (POSITION pos = m_groups.GetHeadPosition(); pos != nullptr;)
    if (m_groups.GetNext(pos) == group) return TRUE;
  return FALSE;
}

BOOL CUser::HasSameGroups(const CStringList& groups) const {
  INT_PTR nMatched = 0;
  for (POSITION pos = groups.GetHeadPosition(); pos != nullptr; ++nMatched)
    if (!IsInGroup(groups.GetNext(pos))) return FALSE;
  return groups.GetCount() == nMatched && m_groups.GetCount() == nMatched;
}

void CUser::SetGroups(const CStringList& groups) {
  m_groups.RemoveAll();
  for (POSITION pos = groups.GetHeadPosition(); pos != nullptr;) m_groups.AddTail(groups.GetNext(pos));
}

CString CUser::GetGroupsImExpo() const {
  CString text;
  for (POSITION pos = m_groups.GetHeadPosition(); pos != nullptr;) text += m_groups.GetNext(pos) + u";";
  return text;
}

void CUser::SetGroupsImExpo(const CString& text) {
  m_groups.RemoveAll();
  int nStart = 0;
  for (int nEnd = text.Find(u';'); nEnd >= 0; nEnd = text.Find(u';', nStart)) {
    m_groups.AddTail(text.Mid(nStart, nEnd - nStart));
    nStart = nEnd + 1;
  }
  if (nStart < text.GetLength()) m_groups.AddTail(text.Mid(nStart));
}

CString CUser::GetPasswordImExpo() const {
  CString text;
  for (BYTE by : GetPasswordBytes()) {
    CString digits;
    digits.Format(u"%02x", by);
    text += digits;
  }
  return text;
}

BOOL CUser::SetPasswordImExpo(const CString& text) {
  if (text.GetLength() != 2 * USER_PASSWORD_BYTES) return FALSE;
  auto digit = [](WCHAR c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
  };
  std::array<BYTE, USER_PASSWORD_BYTES> bytes{};
  for (int i = 0; i < USER_PASSWORD_BYTES; ++i) {
    const int nHigh = digit(text[2 * i]), nLow = digit(text[2 * i + 1]);
    if (nHigh < 0 || nLow < 0) return FALSE;
    bytes[static_cast<size_t>(i)] = static_cast<BYTE>(nHigh * 16 + nLow);
  }
  SetPasswordBytes(bytes);
  return TRUE;
}

void CUser::InitPasswordTries() {
  CProjekt* pProjekt = GetProjekt();
  m_nPasswordTries = pProjekt != nullptr ? static_cast<LONG>(PasswordTriesSetting(pProjekt)) : -1;
}

LONG CUser::GetPasswordTries() {
  if (m_nPasswordTries == -1) InitPasswordTries();
  return m_nPasswordTries;
}

void CUser::LowerPasswordTries(LONG n) {
  if (n >= 0 && n < m_nPasswordTries) m_nPasswordTries = n;
}

BOOL CUser::IsDifferent(const CUser& other) const {
  return !(m_byAdmin == other.m_byAdmin && m_byActive == other.m_byActive && m_byLocked == other.m_byLocked &&
           m_pData->m_rights == other.m_pData->m_rights);
}

std::array<BYTE, USER_PASSWORD_BYTES> CUser::GetPasswordBytes() const {
  std::array<BYTE, USER_PASSWORD_BYTES> bytes{};
  for (int i = 0; i < USER_PASSWORD_UNITS; ++i) {
    bytes[2 * i] = static_cast<BYTE>(m_pData->m_password[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<BYTE>(m_pData->m_password[i] >> 8);
  }
  return bytes;
}

void CUser::SetPasswordBytes(const std::array<BYTE, USER_PASSWORD_BYTES>& bytes) {
  for (int i = 0; i < USER_PASSWORD_UNITS; ++i)
    m_pData->m_password[i] = static_cast<WORD>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
}

// ---- CUserGroup ----

CUserGroup::CUserGroup(CProjekt* pProjekt) : m_projekt(pProjekt) {
  InitAutomation(0, nullptr);
  SetPropHolder(this);
}

CUserListe* CUserGroup::GetUserListe() const {
  CProjekt* pProjekt = GetProjekt();
  return pProjekt != nullptr ? pProjekt->GetUserListe() : nullptr;
}

void CUserGroup::Serialize(CArchive& ar) {
  if (ar.IsLoading()) {
    if (const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar)) m_projekt.SetProjekt(pContext->GetProjekt());
  }
  QV_CVersion version(kGroupSubVersion, QV_CSerialize::ProjektVersion(ar));
  version.Serialize(ar);
  if (ar.IsStoring()) {
    ar << m_strName;
    for (DWORD mask : m_rights) ar << mask;
    ar << m_byDeleted;
    return;
  }
  ar >> m_strName;
  for (DWORD& mask : m_rights) ar >> mask;
  ar >> m_byDeleted;
}

void CUserGroup::Assign(const CUserGroup& other) {
  if (&other == this) return;
  m_projekt = other.m_projekt;
  m_strName = other.m_strName;
  m_rights = other.m_rights;
  m_byDeleted = other.m_byDeleted;
}

DWORD CUserGroup::GetRights(int i) const {
  return i >= 0 && i < static_cast<int>(m_rights.size()) ? m_rights[static_cast<size_t>(i)] : 0xFFFFFFFFu;
}

void CUserGroup::SetRights(int i, DWORD dwMask) {
  if (i >= 0 && i < static_cast<int>(m_rights.size())) m_rights[static_cast<size_t>(i)] = dwMask;
}
