// The ADS client: requests to controllers over AMS/TCP (TCP port 48898), little-endian.
//
// There is no local router. The process has one AMS port, opened by AdsPortOpen and counted:
// every open needs its close, and the port ends with the last close. The local Net ID and the
// routes (a controller's Net ID to its host) come from the [ADS] section of VYNOR6.INI in the
// program folder, read at the first open:
//   LOCALNETID=192.168.0.10.1.1       (default: the first IPv4 address of the machine + ".1.1")
//   ROUTE1=5.12.34.56.1.1,192.168.0.20[:48898]
// and may be set at run time with AdsSetLocalNetId and AdsAddRoute.
//
// Each route has one connection, made at its first request and made again after a loss. The
// calls may come from any thread and wait for their own answer (matched by invoke id) up to
// the time-out of AdsSyncSetTimeout. Notification callbacks run on the connection's reader
// thread; a callback must not make requests itself.
//
// Every call answers 0 or an error code: an AMS error or ADS result of the answer, or
//   0x07   no route for the target's Net ID
//   0x0E   the answer's lengths do not fit the frame or the request (the connection is dropped)
//   0x705  a read answered with fewer bytes than asked (the buffer is left as it was)
//   0x274D the connection was refused or lost
//   0x741  an invalid parameter, 0x747 an invalid time-out, 0x749 no address given
//   0x745  no answer within the time-out, which bounds the send too (a send it cuts short
//          closes the connection)
//   0x748  no port open
#pragma once

#include "platform/types.h"

struct AmsNetId {
  BYTE b[6];
};
typedef AmsNetId* PAmsNetId;

struct AmsAddr {
  AmsNetId netId;
  USHORT port;
};
typedef AmsAddr* PAmsAddr;

enum ADSTRANSMODE {
  ADSTRANS_NOTRANS = 0,
  ADSTRANS_CLIENTCYCLE = 1,
  ADSTRANS_CLIENTONCHA = 2,
  ADSTRANS_SERVERCYCLE = 3,
  ADSTRANS_SERVERONCHA = 4,
};

// What a notification watches: cbLength bytes, sent as nTransMode says, at most nMaxDelay and
// every nCycleTime (both in 100 ns units).
struct AdsNotificationAttrib {
  ULONG cbLength;
  ULONG nTransMode;
  ULONG nMaxDelay;
  ULONG nCycleTime;
};
typedef AdsNotificationAttrib* PAdsNotificationAttrib;

// One sample as the callback sees it: the time stamp (a FILETIME), the handle, the sample's
// size, then its bytes.
#pragma pack(push, 1)
struct AdsNotificationHeader {
  ULONGLONG nTimeStamp;
  ULONG hNotification;
  ULONG cbSampleSize;
  BYTE data[1];
};
#pragma pack(pop)
typedef AdsNotificationHeader* PAdsNotificationHeader;

typedef void (*PAdsNotificationFuncEx)(AmsAddr* pAddr, AdsNotificationHeader* pNotification, ULONG hUser);

#define ADS_DEFAULT_TCP_PORT 48898

extern "C" {

// The opened port (32768 or above), or 0 when the settings cannot be read.
LONG AdsPortOpen(void);
LONG AdsPortClose(void);
// The local Net ID and the opened port.
LONG AdsGetLocalAddress(PAmsAddr pAddr);
// Bounds every later request; milliseconds, at least 1 (default 5000).
LONG AdsSyncSetTimeout(LONG nMs);

LONG AdsSyncReadReq(PAmsAddr pAddr, ULONG nIndexGroup, ULONG nIndexOffset, ULONG nLength, void* pData);
LONG AdsSyncWriteReq(PAmsAddr pAddr, ULONG nIndexGroup, ULONG nIndexOffset, ULONG nLength, void* pData);
LONG AdsSyncReadWriteReq(PAmsAddr pAddr, ULONG nIndexGroup, ULONG nIndexOffset, ULONG nReadLength, void* pReadData,
                         ULONG nWriteLength, void* pWriteData);
LONG AdsSyncAddDeviceNotificationReq(PAmsAddr pAddr, ULONG nIndexGroup, ULONG nIndexOffset,
                                     PAdsNotificationAttrib pNoteAttrib, PAdsNotificationFuncEx pNoteFunc, ULONG hUser,
                                     ULONG* pNotification);
LONG AdsSyncDelDeviceNotificationReq(PAmsAddr pAddr, ULONG hNotification);

// Run-time settings in place of the [ADS] section's: the local Net ID, and a route (a host
// name or dotted address, and its TCP port) that replaces one for the same Net ID.
LONG AdsSetLocalNetId(const AmsNetId* pNetId);
LONG AdsAddRoute(const AmsNetId* pNetId, const char* host, USHORT port);
}
