// The generic driver command (2): a sub-command number and an opaque data block, with the
// typed forms of four sub-commands' data and the older fixed-size command-info block.
#pragma once

#include "qvtools/DrvCmdInit.h"

// Carries a sub-command number and a heap block of bytes to a driver. A sender can fill one of the
// nested helper classes, have CreateData write it into a memory file and pass that file to
// SetData, which takes the buffer over; on the other side GetData and GetLenData feed the helper's
// SetData, which restores the fields. The block is held as a raw pointer, so copies go through
// Assign and not member by member.
class CDrvCmd : public CCmdDrv {
  DECLARE_SERIAL(CDrvCmd)

 public:
  enum DRVCMDs : DWORD {
    DRVCMD_NONE = 0,
    DRVCMD_STOP = 1,
    DRVCMD_START = 2,
    DRVCMD_SIMUL = 3,
    DRVCMD_HW = 4,
    DRVCMD_USER = 5,
    DRVCMD_NET = 6,
    DRVCMD_SETVALUE_ON = 7,
    DRVCMD_SETVALUE_OFF = 8,
    DRVCMD_MODEM_CONNECT = 9,
    DRVCMD_FUNCTION = 10,
    DRVCMD_NET_TOPOLOGY = 11,
    DRVCMD_PROJECT_STARTED = 12,
  };

  static constexpr UINT kStructSize = 4502;
  // Of the older block's 4502 bytes, 4500 are data, which leaves two bytes for everything else.
  static constexpr UINT kPayloadSize = 4500;

  class CDrvCmdUser {
   public:
    virtual ~CDrvCmdUser() = default;
    void SetData(const BYTE* pData, DWORD dwLen);
    void CreateData(CMemFile& file) const;
    CString m_strUser;
  };

  class CDrvCmdNet {
   public:
    virtual ~CDrvCmdNet() = default;
    void SetData(const BYTE* pData, DWORD dwLen);
    void CreateData(CMemFile& file);
    LONG m_bNet = 0;
    CArray<WORD, WORD> m_arrNet;
  };

  class CDrvCmdModemConnect {
   public:
    virtual ~CDrvCmdModemConnect() = default;
    void SetData(const BYTE* pData, DWORD dwLen);
    void CreateData(CMemFile& file) const;
    // The "%u %s" text in the ANSI code page, without terminator.
    std::string Text() const;
    // Printed in front of the phone text: 3 and "555" become "3 555".
    DWORD m_dwNumber = 0;
    CString m_strPhone;
  };

  class CDrvCmdNetTopology {
   public:
    virtual ~CDrvCmdNetTopology() = default;
    void SetData(const BYTE* pData, DWORD dwLen);
    void CreateData(CMemFile& file) const;
    CDrvInit::DRV_NET_TOPOLOGY GetNetTopology() const { return m_Topology; }
    void SetNetTopology(CDrvInit::DRV_NET_TOPOLOGY topology) { m_Topology = topology; }

   private:
    CDrvInit::DRV_NET_TOPOLOGY m_Topology = CDrvInit::NET_TOPOLOGY_DEFAULT;
  };

  CDrvCmd() : CCmdDrv(CMD_GENERIC) {}
  // Takes the malloc'ed block over.
  CDrvCmd(DRVCMDs drvCmd, BYTE* pData, DWORD dwLen) : CCmdDrv(CMD_GENERIC), m_DrvCmd(drvCmd) { SetData(pData, dwLen); }
  CDrvCmd(const CDrvCmd& source) : CCmdDrv(CMD_GENERIC) { Assign(&source); }
  CDrvCmd& operator=(const CDrvCmd& source) {
    Assign(&source);
    return *this;
  }
  ~CDrvCmd() override;

  DRVCMDs GetDrvCmd() const { return m_DrvCmd; }
  void SetDrvCmd(DRVCMDs drvCmd) { m_DrvCmd = drvCmd; }
  DWORD GetLenData() const { return m_dwLenData; }
  // The command's own block, not a copy; null while no data has been set.
  BYTE* GetData() const { return m_pData; }
  // The block must come from malloc and belongs to the command afterwards; a caller that keeps its
  // own block uses DupData.
  void SetData(BYTE* pData, DWORD dwLen);
  // Takes the file's buffer over; the file is left empty.
  void SetData(CMemFile& file);
  void DupData(const BYTE* pData, DWORD dwLen);

  void Serialize(CArchive& ar) override;
  void Assign(const CCmdDrv* pSource) override;
  virtual void SerializeStruct(CArchive& ar);

 private:
  void StoreStruct(CArchive& ar) const;
  void LoadStruct(CArchive& ar);

  DRVCMDs m_DrvCmd = DRVCMD_NONE;
  DWORD m_dwLenData = 0;
  BYTE* m_pData = nullptr;
};
