// What travels inside net blocks: envelopes written with their class record, the service's
// control blocks, the init record of a client link and the link notice for runtimes.
#pragma once

#include <memory>

#include "NSBlockState.h"
#include "platform/framework.h"
#include "qvtools/QV_MemFile.h"
#include "qvtools/QV_NetSendeBuffer.h"

// The init record's tag, and its size in bytes.
inline constexpr DWORD NSINIT_RECORD_TAG = 0xFFFFFFF1u;
inline constexpr UINT NSINIT_RECORD_SIZE = 20;

// Error codes of a link notice.
inline constexpr DWORD NSLINK_CLIENT_LOST = 12000;
inline constexpr DWORD NSLINK_CLIENT_AGAIN = 12001;
inline constexpr DWORD NSLINK_REFUSED = 12002;

// An old peer's init data is its computer name; longer names are cut.
inline constexpr int NSINIT_MAX_OLD_NAME = 255;

struct CNSInitRecord {
  WORD wStandby = 0;
  WORD wWan = 0;
  WORD wServerLink = 1;
  DWORD dwIdleTime = 30000;
  DWORD dwWatchdogTimeout = 30000;

  // The 20 bytes: tag, standby, WAN, server link, 0, idle time, watchdog time-out.
  std::unique_ptr<QV_CMemFile> Write() const;
  // False when the data do not start with the tag (an old peer) or are too short.
  bool Read(QV_CMemFile& data);
};

// The envelope serialised with its class record, under the network's context (project
// version 6500, nil project identifier); null when that failed.
std::unique_ptr<QV_CMemFile> NSWriteEnvelope(QV_CNetSendeBuffer& envelope);
// The envelope as a link sends it, with the same bytes on the wire as NSWriteEnvelope: when
// the envelope owns a body, the fields serialised without it, the body's length last, and the
// body itself taken out of the envelope (which is left without one); else the whole block.
// Fields null when the serialising failed.
CNSMessage NSEnvelopeMessage(QV_CNetSendeBuffer& envelope);
// The envelope a block holds; null unless the block reads back as exactly one envelope
// whose texts are strings. The body takes the block's memory over instead of copying it, which
// may leave the block empty.
std::unique_ptr<QV_CNetSendeBuffer> NSReadEnvelope(QV_CMemFile& block);

// A new envelope with the fields and body of one that is done with, taken over instead of
// copied; it owns the body, an empty one where there was none, and gives the body's memory to
// the pool of message memories when it goes.
std::unique_ptr<QV_CNetSendeBuffer> NSTakeEnvelope(QV_CNetSendeBuffer& envelope);

// A control block ("SYSTEM" as source, project and destination, one byte 0 as data).
std::unique_ptr<QV_CNetSendeBuffer> NSControlBlock(DWORD dwModulTyp, BYTE byPrio);

// The link notice's data: a QV_CSystemDaten record of request type 5 (a link was closed),
// with the priority, the error code, and the client's (sender) or server's (second name) name.
std::unique_ptr<QV_CMemFile> NSWriteLinkNotice(BYTE byPrio, DWORD dwError, const CString& strSender,
                                               const CString& strName2);

// A VARIANT with a one-dimensional byte array of the body's bytes (none: an empty array). The
// array lies over the body's memory: it is valid while the body lives and is not changed, and
// goes with NSClearBodyVariant (VariantClear also does, zeroing the body's bytes).
void NSBodyVariant(QV_CMemFile* pBody, VARIANT& var);
// Clears a VARIANT made by NSBodyVariant, leaving the body's bytes as they are.
void NSClearBodyVariant(VARIANT& var);
// A memory file, at its start, with the bytes of a VARIANT's byte array; a large one in a memory
// from the pool of message memories.
std::unique_ptr<QV_CMemFile> NSBodyFile(const VARIANT* pData);

// A string variant's text; "" for any other variant.
CString NSText(const VARIANT& var);
