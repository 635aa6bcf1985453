// The configuration record of the soft-PLC driver: a driver configuration with the soft-PLC's
// connection settings appended. ComNetAddress 204 marks a stored form that carries them.
#pragma once

#include "qvtools/DrvCfg.h"

inline constexpr DWORD KESTRIN_NET_ADDRESS = 204;
inline constexpr DWORD KESTRIN_DATE_ADDRESS2 = 20080304;
inline constexpr DWORD KESTRIN_DATE_TIMESTAMPS = 20090729;

class CKestrinDrvCfg : public CDrvCfg {
  DECLARE_SERIAL(CKestrinDrvCfg)

 public:
  CKestrinDrvCfg();
  CKestrinDrvCfg(const CKestrinDrvCfg& source);
  CKestrinDrvCfg& operator=(const CKestrinDrvCfg& source);
  ~CKestrinDrvCfg() override;

  void Serialize(CArchive& ar) override;
  using CDrvCfg::Assign;
  // The base fields, then the soft-PLC fields.
  virtual void Assign(const CKestrinDrvCfg& source);
  // The base fields and, when the other record is a soft-PLC record too, its own fields.
  bool Compare(const CDrvCfg& other) const override;

  virtual void SetVersion(DWORD value) { m_Version = value; }
  virtual void SetIP(const CString& value) { m_IP = value; }
  virtual void SetIP2(const CString& value) { m_IP2 = value; }
  virtual void SetPortAdr(DWORD value) { m_PortAdr = value; }
  virtual void SetPortAdr2(DWORD value) { m_PortAdr2 = value; }
  virtual void SetTimeout(DWORD value) { m_Timeout = value; }
  virtual void SetCaseSens(int value) { m_CaseSens = static_cast<DWORD>(value); }
  virtual void SetEventMode(int value) { m_EventMode = static_cast<DWORD>(value); }
  virtual void SetIgnorePLCTimeStamps(int value) { m_IgnorePLCTimeStamps = value; }
  virtual DWORD GetVersion() const { return m_Version; }
  virtual const CString& GetIP() const { return m_IP; }
  virtual const CString& GetIP2() const { return m_IP2; }
  virtual DWORD GetPortAdr() const { return m_PortAdr; }
  virtual DWORD GetPortAdr2() const { return m_PortAdr2; }
  virtual DWORD GetTimeout() const { return m_Timeout; }
  virtual DWORD GetCaseSens() const { return m_CaseSens; }
  virtual DWORD GetEventMode() const { return m_EventMode; }
  virtual int GetIgnorePLCTimeStamps() const { return m_IgnorePLCTimeStamps; }

 private:
  DWORD m_Version = 0;
  CString m_IP;
  CString m_IP2;
  DWORD m_PortAdr = 1200;
  DWORD m_PortAdr2 = 1200;
  DWORD m_Timeout = 0;
  DWORD m_CaseSens = 1;
  DWORD m_EventMode = 1;
  int m_IgnorePLCTimeStamps = 0;
};

// The part of a soft-PLC name from its last "{" on, else after its last "/", else all of it.
CString RemoveKestrinPrefix(LPCTSTR lpszName);
