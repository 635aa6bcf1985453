// The parameters of the command screens: CVaterMDIFilter holds everything (ten variable links,
// the 60-byte parameter block of command details, lock and display options, and four words of
// run-time context); its three subclasses add no data and differ in the properties they
// publish, their parameter text and their run-time input: CSollMDIFilter for the command
// screen (type 8), CStatMDIFilter for the status-input screen (type 10) and CPEMBMDIFilter, a
// two-command variant made by class name from stored functions.
#pragma once

#include <array>
#include <initializer_list>

#include "vynor/Screens/BildFilter.h"
#include "vynor/Variablen/ProjektVariable.h"

// The command screens' types.
inline constexpr WORD BILD_TYPE_BEFEHL = 8;
inline constexpr WORD BILD_TYPE_STATUS = 10;

// The ten links, in their record order.
enum VaterMDILink : int {
  MDI_LINK_CMD_ON = 0,
  MDI_LINK_CMD_OFF = 1,
  MDI_LINK_CMD_3 = 2,
  MDI_LINK_CMD_4 = 3,
  MDI_LINK_CMD_5 = 4,
  MDI_LINK_SETPOINT = 5,
  MDI_LINK_RI = 6,
  MDI_LINK_LOCK_1 = 7,
  MDI_LINK_LOCK_2 = 8,
  MDI_LINK_LOCK_3 = 9,
  MDI_LINK_COUNT = 10,
};

// The parameter block, 60 bytes little-endian in the record: the six command-detail words
// (ON, OFF, 3, 4, 5, set point) at 0, RIStateLock at 12, CmdTimeOut at 16, a gap of 2, then
// ModifyStatusBits at 20, RIStateLockMask at 24, LockInvert at 28, 26 reserved bytes, Detail at
// 56 and LockGlobal at 58. The gap and the reserved bytes are kept as read.
struct VaterMDIParameters {
  static constexpr UINT kSize = 60;
  // The size of the block written for version 6201 sub-version 1, which lacked bytes 40..55.
  static constexpr UINT kShortSize = 44;

  std::array<WORD, 6> wCmdDetail{};
  DWORD dwRIStateLock = 0;
  WORD wCmdTimeOut = 0;
  std::array<BYTE, 2> gap{};
  DWORD dwModifyStatusBits = 0;
  DWORD dwRIStateLockMask = 0;
  WORD wLockInvert = 0;
  std::array<BYTE, 26> reserved{};
  WORD wDetail = 0;
  WORD wLockGlobal = 0;

  void ToBytes(BYTE (&bytes)[kSize]) const;
  void FromBytes(const BYTE (&bytes)[kSize]);
  bool operator==(const VaterMDIParameters&) const = default;
};

class CVaterMDIFilter : public CBildFilter {
  DECLARE_SERIAL(CVaterMDIFilter)

 public:
  explicit CVaterMDIFilter(CProjekt* pProjekt = nullptr);
  CVaterMDIFilter(const CVaterMDIFilter& other);
  CVaterMDIFilter& operator=(const CVaterMDIFilter&) = delete;
  ~CVaterMDIFilter() override = default;

  // A version tag (sub-version 2), the base record, the ten links, the 60-byte block; a record
  // of version 6201 sub-version 1 holds a 44-byte block whose last four bytes are Detail and
  // LockGlobal.
  void Serialize(CArchive& ar) override;
  void OnSetProjekt(CProjekt* pProjekt) override;
  // The base, then from another filter the links, the block and the context. The caller passes
  // a CVaterMDIFilter or a subclass.
  void Assign(const CBildFilter* pOther) override;

  // Set by the command-screen opener: the interlocking, the index of its command parameter set,
  // and two values for the screen's own use; never stored.
  void SetRuntimeContext(DWORD dw1, DWORD dw2, DWORD dw3, DWORD dw4);
  const std::array<DWORD, 4>& GetRuntimeContext() const { return m_context; }

  // Whether a value of the response indication locks the command: any status bit that the mask
  // selects has the value RIStateLock holds at that bit (low 32 bits of the status).
  BOOL IsResponseLocking(ULONGLONG ullStatus) const;
  // Whether a value of lock variable n (1..3) locks: true, or false when its LockInvert bit is
  // set. FALSE for another n.
  BOOL IsLockSet(int nLock, BOOL bValue) const;

  CProjektVariable& GetLink(int nIndex) { return m_links[static_cast<std::size_t>(nIndex)]; }
  const CProjektVariable& GetLink(int nIndex) const { return m_links[static_cast<std::size_t>(nIndex)]; }

  CObject* GetThis() override { return this; }
  // No input pages: the parameters are accepted as they stand.
  BOOL Input(CPropertySheet*, CFktBild*) override { return TRUE; }
  bool DelProperty(DWORD dwId) override {
    RemoveProp(dwId);
    return true;
  }

  VaterMDIParameters m_para;

 protected:
  // " [" and the names of the variables of the links, separated by ", ", then "]"; a link
  // without variable gives an empty name.
  void AppendNames(CString& strText, std::initializer_list<int> links) const;
  // The own part of the parameter text when the function holds a filter, else " [???]"; then
  // the base's text.
  BOOL ParameterWith(CString& strText, CFktBild* pFkt, std::initializer_list<int> links);

  // The property entries of the subclasses: a link by index, a command-detail word by index,
  // and a block field.
  template <int N>
  void GetLinkProp(CProjektVariable& value, CPropParam*, int&) {
    value = m_links[N];
  }
  template <int N>
  tagPropError SetLinkProp(const CProjektVariable& value, int) {
    m_links[N] = value;
    return PROP_OK;
  }
  template <int N>
  void GetDetailProp(WORD& value, CPropParam*, int&) {
    value = m_para.wCmdDetail[N];
  }
  template <int N>
  tagPropError SetDetailProp(const WORD& value, int) {
    m_para.wCmdDetail[N] = value;
    return PROP_OK;
  }
  template <class T, T VaterMDIParameters::*M>
  void GetParaProp(T& value, CPropParam*, int&) {
    value = m_para.*M;
  }
  template <class T, T VaterMDIParameters::*M>
  tagPropError SetParaProp(const T& value, int) {
    m_para.*M = value;
    return PROP_OK;
  }

  // Which of the published keys a subclass offers.
  enum PropSet : DWORD {
    PROPS_CMD_ON_OFF = 1,
    PROPS_CMD_3_TO_SETPOINT = 2,
    PROPS_TIMEOUT = 4,
    PROPS_MODIFY_BITS = 8,
    PROPS_LOCK_GLOBAL = 16,
  };
  // The base entries, then the keys of the set in the table's order.
  void AddEntries(CPropStatic* pInfo, DWORD dwSet, int nFlag);

 private:
  std::array<CProjektVariable, MDI_LINK_COUNT> m_links;
  std::array<DWORD, 4> m_context{};
};

// The command screen's filter: commands 1..5 and the set value.
class CSollMDIFilter : public CVaterMDIFilter {
  DECLARE_SERIAL(CSollMDIFilter)

 public:
  explicit CSollMDIFilter(CProjekt* pProjekt = nullptr) : CVaterMDIFilter(pProjekt) {}

  // " [cmd1, cmd2, cmd3, cmd4, cmd5]", then the base's text.
  BOOL Parameter(CString& strText, CFktBild* pFkt) override;

  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CSollMDIFilter"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropBase* CreatePropBase() { return new CSollMDIFilter; }
  static CPropStatic m_cStatic;
};

// The status-input screen's filter: the response variable's status bits.
class CStatMDIFilter : public CVaterMDIFilter {
  DECLARE_SERIAL(CStatMDIFilter)

 public:
  explicit CStatMDIFilter(CProjekt* pProjekt = nullptr) : CVaterMDIFilter(pProjekt) {}

  // " [response variable]", then the base's text.
  BOOL Parameter(CString& strText, CFktBild* pFkt) override;

  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CStatMDIFilter"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropBase* CreatePropBase() { return new CStatMDIFilter; }
  static CPropStatic m_cStatic;
};

// The two-command variant, which also publishes LockGlobal.
class CPEMBMDIFilter : public CVaterMDIFilter {
  DECLARE_SERIAL(CPEMBMDIFilter)

 public:
  explicit CPEMBMDIFilter(CProjekt* pProjekt = nullptr) : CVaterMDIFilter(pProjekt) {}

  // As the command screen's filter: commands 1..5.
  BOOL Parameter(CString& strText, CFktBild* pFkt) override;

  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CPEMBMDIFilter"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropBase* CreatePropBase() { return new CPEMBMDIFilter; }
  static CPropStatic m_cStatic;
};
