// The envelope of every runtime message: project, destination and sending computer, the
// network module that receives it, its priority and its body. The runtime and the network
// service write and read it alike.
#pragma once

#include "platform/framework.h"
#include "qvtools/QV_MemFile.h"
#include "qvtools/QV_Variant.h"

// Module types that the network service keeps for its own control blocks.
inline constexpr DWORD NETMSG_INIT_BLOCK = 0xFFFFFFFFu;
inline constexpr DWORD NETMSG_WATCHDOG_BLOCK = 0xFFFFFFFEu;
inline constexpr DWORD NETMSG_END_BLOCK = 0xFFFFFFFDu;
inline constexpr DWORD NETMSG_CLIENT_COUNT_FULL = 0xFFFFFFFCu;
inline constexpr DWORD NETMSG_ACCESS_TO_WRITE = 0xFFFFFFFBu;
inline constexpr DWORD NETMSG_LINK_NOTICE = 0xFFFF0000u;

class QV_CNetSendeBuffer : public CObject {
  DECLARE_SERIAL(QV_CNetSendeBuffer)

 public:
  // Empty variants, module type 0, no body, priority 0, owning the body it reads.
  QV_CNetSendeBuffer();
  // The variants are copied when given. With bOwnsData the envelope deletes the body.
  QV_CNetSendeBuffer(const VARIANT* pQuelle, const VARIANT* pProjekt, const VARIANT* pZiel, DWORD dwModulTyp,
                     QV_CMemFile* pData, BYTE byPrio, BOOL bOwnsData = TRUE);
  ~QV_CNetSendeBuffer() override;
  QV_CNetSendeBuffer(const QV_CNetSendeBuffer&) = delete;
  QV_CNetSendeBuffer& operator=(const QV_CNetSendeBuffer&) = delete;

  // Project, destination, source, module type, priority, then the body (DWORD 0 for none).
  void Serialize(CArchive& ar) override;

  // Hands the body out; the envelope forgets it.
  QV_CMemFile* TakeData();
  // Takes the other's variants, module type, priority and body over (what this one held goes);
  // the other is left with empty variants and without a body.
  void TakeOver(QV_CNetSendeBuffer& other);

  BOOL m_bOwnsData = TRUE;
  QV_CVariant m_vProjekt;
  QV_CVariant m_vZiel;
  QV_CVariant m_vQuelle;
  DWORD m_dwModulTyp = 0;
  QV_CMemFile* m_pData = nullptr;
  BYTE m_byPrio = 0;
  // Set by the link that did not take the envelope because the way to its destination is known
  // down; not stored.
  BOOL m_bRefused = FALSE;

 private:
  void DeleteOwnedData();
};
