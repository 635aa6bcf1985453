// Registry and COM registration requests: create a key, write or delete a value, call a
// library's self-registration, write a local COM server's class registration, register a
// type library, and start a server program so that it registers itself.
#pragma once

#include <vector>

#include "platform/framework.h"
#include "platform/kernel_registry.h"
#include "qvtools/QV_SysOp.h"

class CAF_RegCreateKey : public CAdminFunctionClient {
  DECLARE_SERIAL(CAF_RegCreateKey)

 public:
  CAF_RegCreateKey() = default;
  CAF_RegCreateKey(const CAF_RegCreateKey& other) : CAdminFunctionClient() { Assign(&other); }
  CAF_RegCreateKey& operator=(const CAF_RegCreateKey& other);
  ~CAF_RegCreateKey() override = default;

  // Creates or opens the key; the class comes back as the registry gives it, and the
  // disposition when asked for.
  virtual BOOL CreateKey(HKEY hRoot, const CString& strSubKey, CString& strClass, DWORD dwOptions, DWORD dwAccess,
                         LPSECURITY_ATTRIBUTES pSecurity, DWORD* pdwDisposition);

  // The security record is stored as its length, 0 for the descriptor (a pointer means
  // nothing to a reader) and the inherit flag; a read record has no descriptor.
  void Serialize(CArchive& ar) override;
  void Assign(const CAdminFunctionClient* pSource) override;
  BOOL GetResult() const { return m_bResult; }
  DWORD GetDisposition() const { return m_dwDisposition; }

 protected:
  void DoExecute() override;
  virtual void OnTCPFailure() {}

 private:
  HKEY m_hRoot = nullptr;
  CString m_strSubKey;
  CString m_strClass;
  DWORD m_dwOptions = 0;
  DWORD m_dwAccess = 0;
  SECURITY_ATTRIBUTES m_security{};
  DWORD m_dwDisposition = 0;
  BOOL m_bResult = FALSE;
};

class CAF_RegWriteValue : public CAdminFunctionClient {
  DECLARE_SERIAL(CAF_RegWriteValue)

 public:
  CAF_RegWriteValue() = default;
  CAF_RegWriteValue(const CAF_RegWriteValue& other) : CAdminFunctionClient() { Assign(&other); }
  CAF_RegWriteValue& operator=(const CAF_RegWriteValue& other);
  ~CAF_RegWriteValue() override = default;

  // Sets the value in an existing key; the request keeps its own copy of the data.
  virtual BOOL WriteRegistry(HKEY hRoot, const CString& strSubKey, const CString& strValueName, DWORD dwType,
                             const BYTE* pData, DWORD dwSize);

  void Serialize(CArchive& ar) override;
  void Assign(const CAdminFunctionClient* pSource) override;
  BOOL GetResult() const { return m_bResult; }
  const BYTE* GetData() const { return m_data.empty() ? nullptr : m_data.data(); }
  DWORD GetSize() const { return static_cast<DWORD>(m_data.size()); }

 protected:
  void DoExecute() override;
  virtual void OnTCPFailure() {}

 private:
  HKEY m_hRoot = nullptr;
  CString m_strSubKey;
  CString m_strValueName;
  DWORD m_dwType = 0;
  std::vector<BYTE> m_data;
  BOOL m_bResult = FALSE;
};

class CAF_RegDeleteValue : public CAdminFunctionClient {
  DECLARE_SERIAL(CAF_RegDeleteValue)

 public:
  CAF_RegDeleteValue() = default;
  CAF_RegDeleteValue(const CAF_RegDeleteValue& other) : CAdminFunctionClient() { Assign(&other); }
  CAF_RegDeleteValue& operator=(const CAF_RegDeleteValue& other);
  ~CAF_RegDeleteValue() override = default;

  virtual BOOL DeleteValue(HKEY hRoot, const CString& strSubKey, const CString& strValueName);

  void Serialize(CArchive& ar) override;
  void Assign(const CAdminFunctionClient* pSource) override;
  BOOL GetResult() const { return m_bResult; }

 protected:
  void DoExecute() override;
  virtual void OnTCPFailure() {}

 private:
  HKEY m_hRoot = nullptr;
  CString m_strSubKey;
  CString m_strValueName;
  BOOL m_bResult = FALSE;
};

class CAF_RegSrv : public CAdminFunctionClient {
  DECLARE_SERIAL(CAF_RegSrv)

 public:
  CAF_RegSrv() = default;
  CAF_RegSrv(const CAF_RegSrv& other) : CAdminFunctionClient() { Assign(&other); }
  CAF_RegSrv& operator=(const CAF_RegSrv& other);
  ~CAF_RegSrv() override = default;

  // Calls the library's DllRegisterServer; TRUE once it could be called, whatever it returns.
  virtual BOOL RegSrv32(const CString& strLibrary);

  void Serialize(CArchive& ar) override;
  void Assign(const CAdminFunctionClient* pSource) override;
  BOOL GetResult() const { return m_bResult; }

 protected:
  void DoExecute() override;
  virtual void OnTCPFailure() {}

 private:
  CString m_strLibrary;
  BOOL m_bResult = FALSE;
};

class CAF_MvbRegisterApp : public CAdminFunctionClient {
  DECLARE_SERIAL(CAF_MvbRegisterApp)

 public:
  CAF_MvbRegisterApp() = default;
  CAF_MvbRegisterApp(const CAF_MvbRegisterApp& other) : CAdminFunctionClient() { Assign(&other); }
  CAF_MvbRegisterApp& operator=(const CAF_MvbRegisterApp& other);
  ~CAF_MvbRegisterApp() override = default;

  // Writes the class registration of a local server: CLSID\{…} with LocalServer32,
  // InprocHandler32 and ProgID, and the ProgID key with its CLSID. E_FAIL for a null ProgID
  // or when a registry step fails.
  virtual HRESULT MvbRegisterApp(GUID clsid, LPCWSTR pszProgID, const CString& strServerPath);

  // The server path is part of the stored form from version 6220 with sub-version 2 on.
  void Serialize(CArchive& ar) override;
  void Assign(const CAdminFunctionClient* pSource) override;
  HRESULT GetResult() const { return m_hResult; }
  const CString& GetServerPath() const { return m_strServerPath; }

 protected:
  void DoExecute() override;
  virtual void OnTCPFailure() {}
  static unsigned NumDigits(int nNumber);

 private:
  GUID m_clsid{};
  CString m_strProgID;
  CString m_strServerPath;
  HRESULT m_hResult = E_FAIL;
};

class CAF_MvbRegisterTypeLib : public CAdminFunctionClient {
  DECLARE_SERIAL(CAF_MvbRegisterTypeLib)

 public:
  CAF_MvbRegisterTypeLib() = default;
  CAF_MvbRegisterTypeLib(const CAF_MvbRegisterTypeLib& other) : CAdminFunctionClient() { Assign(&other); }
  CAF_MvbRegisterTypeLib& operator=(const CAF_MvbRegisterTypeLib& other);
  ~CAF_MvbRegisterTypeLib() override = default;

  // Loads the type library of the file and registers it with that path and no help folder:
  // the failure of the load, else the result of the registration.
  virtual HRESULT RegisterTypeLib(const CString& strPath);

  void Serialize(CArchive& ar) override;
  void Assign(const CAdminFunctionClient* pSource) override;
  HRESULT GetResult() const { return m_hResult; }
  const CString& GetPath() const { return m_strPath; }

 protected:
  void DoExecute() override;
  virtual void OnTCPFailure() {}

 private:
  CString m_strPath;
  HRESULT m_hResult = E_FAIL;
};

class CAF_RegisterLokalRemoteServer : public CAdminFunctionClient {
  DECLARE_SERIAL(CAF_RegisterLokalRemoteServer)

 public:
  CAF_RegisterLokalRemoteServer() = default;
  CAF_RegisterLokalRemoteServer(const CAF_RegisterLokalRemoteServer& other) : CAdminFunctionClient() {
    Assign(&other);
  }
  CAF_RegisterLokalRemoteServer& operator=(const CAF_RegisterLokalRemoteServer& other);
  ~CAF_RegisterLokalRemoteServer() override = default;

  // Starts the server program (its path taken against the program folder) with the arguments;
  // with wait, waits up to 20 s for it and looks up the class identifier of its ProgID
  // "<base name>.DriverServer". Without wait the result stays as it was.
  virtual BOOL RegisterLokalRemoteServer(const CString& strServerFile, const CString& strArguments, GUID& clsid,
                                         bool bWait);

  void Serialize(CArchive& ar) override;
  void Assign(const CAdminFunctionClient* pSource) override;
  BOOL GetResult() const { return m_bResult; }

 protected:
  void DoExecute() override;
  virtual void OnTCPFailure() {}

 private:
  GUID m_clsid{};
  CString m_strServerPath;
  CString m_strArguments;
  bool m_bWait = false;
  BOOL m_bResult = FALSE;
};
