// The ADS calls: the process's AMS port, its routes and their connections.
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "AdsBytes.h"
#include "AdsConnection.h"
#include "AdsSettings.h"
#include "platform/ads.h"
#include "platform/kernel_paths.h"

namespace vyn::ads {
namespace {

constexpr USHORT kFirstPort = 32768;

struct RouteEntry {
  Route route;
  std::shared_ptr<Connection> connection;
};

struct ClientState {
  std::mutex mutex;
  bool bSettingsRead = false;
  AmsNetId localNetId{};
  std::map<std::vector<BYTE>, RouteEntry> routes;
  int openCount = 0;
  USHORT port = 0;
  USHORT nextPort = kFirstPort;
  int timeoutMs = 5000;
};

ClientState& State() {
  static ClientState state;
  return state;
}

std::vector<BYTE> Key(const AmsNetId& netId) { return {netId.b, netId.b + sizeof netId.b}; }

// Adds or replaces a route; the replaced connection is handed back to be closed outside the lock.
std::shared_ptr<Connection> SetRoute(ClientState& state, Route route) {
  RouteEntry& entry = state.routes[Key(route.netId)];
  entry.route = std::move(route);
  return std::exchange(entry.connection, nullptr);
}

void ReadSettingsOnce(ClientState& state) {
  if (state.bSettingsRead) return;
  state.bSettingsRead = true;
  Settings settings = ReadSettings(ProgramFolder() + "/VYNOR6.INI");
  state.localNetId = settings.localNetId;
  for (Route& route : settings.routes) SetRoute(state, std::move(route));
}

// What a request needs: the connection of the target's route, the source address, the time-out.
struct Call {
  std::shared_ptr<Connection> connection;
  AmsAddr source{};
  int timeoutMs = 0;
};

LONG PrepareCall(const AmsAddr* pAddr, Call* pCall) {
  if (!pAddr) return kNoAddress;
  ClientState& state = State();
  std::shared_ptr<Connection> replaced;
  {
    std::lock_guard lock(state.mutex);
    if (state.openCount == 0) return kPortNotOpen;
    const auto found = state.routes.find(Key(pAddr->netId));
    if (found == state.routes.end()) return kTargetNotFound;
    RouteEntry& entry = found->second;
    if (entry.connection && !entry.connection->IsAlive()) replaced = std::move(entry.connection);
    if (!entry.connection) entry.connection = std::make_shared<Connection>(entry.route);
    pCall->connection = entry.connection;
    pCall->source = AmsAddr{state.localNetId, state.port};
    pCall->timeoutMs = state.timeoutMs;
  }
  replaced.reset();
  return pCall->connection->Open(pCall->timeoutMs);
}

// Sends one request and checks the answer: its AMS error and ADS result, then its fixed part
// (resultSize bytes), and for a read (pReadLength given) the data's length, which may be
// neither more than was asked nor more than came, and is refused when less than was asked.
// The answer keeps the data alone.
LONG Exchange(const AmsAddr* pAddr, USHORT command, const std::vector<BYTE>& request, size_t resultSize,
              const ULONG* pReadLength, Answer* pAnswer, std::optional<Notification> registration = std::nullopt) {
  Call call;
  LONG code = PrepareCall(pAddr, &call);
  if (code == 0)
    code = call.connection->Request(*pAddr, call.source, command, request, call.timeoutMs, pAnswer, registration);
  if (code) return code;
  if (pAnswer->amsError) return static_cast<LONG>(pAnswer->amsError);
  const std::vector<BYTE>& data = pAnswer->data;
  if (data.size() >= 4 && GetU32(data.data()) != 0) return static_cast<LONG>(GetU32(data.data()));
  const bool bFits = data.size() >= resultSize &&
                     (!pReadLength || (GetU32(data.data() + 4) <= *pReadLength && GetU32(data.data() + 4) <= data.size() - 8));
  if (!bFits) {
    call.connection->Drop(kInvalidLength);
    return kInvalidLength;
  }
  if (!pReadLength) return 0;
  const ULONG ulRead = GetU32(data.data() + 4);
  if (ulRead < *pReadLength) return kInvalidSize;
  pAnswer->data = std::vector<BYTE>(data.begin() + 8, data.begin() + 8 + ulRead);
  return 0;
}

LONG ReadAnswer(const AmsAddr* pAddr, USHORT command, const std::vector<BYTE>& request, ULONG nLength, void* pData) {
  if (nLength > 0 && !pData) return kInvalidParameter;
  Answer answer;
  const LONG code = Exchange(pAddr, command, request, 8, &nLength, &answer);
  if (code == 0 && !answer.data.empty()) std::memcpy(pData, answer.data.data(), answer.data.size());
  return code;
}

std::vector<BYTE> Header(ULONG nIndexGroup, ULONG nIndexOffset) {
  std::vector<BYTE> request;
  PutU32(request, nIndexGroup);
  PutU32(request, nIndexOffset);
  return request;
}

}  // namespace
}  // namespace vyn::ads

using namespace vyn::ads;

extern "C" {

LONG AdsPortOpen(void) {
  ClientState& state = State();
  std::lock_guard lock(state.mutex);
  ReadSettingsOnce(state);
  if (state.openCount++ == 0) {
    state.port = state.nextPort;
    state.nextPort = state.nextPort == 0xFFFF ? kFirstPort : static_cast<USHORT>(state.nextPort + 1);
  }
  return state.port;
}

LONG AdsPortClose(void) {
  ClientState& state = State();
  std::vector<std::shared_ptr<Connection>> closed;
  {
    std::lock_guard lock(state.mutex);
    if (state.openCount == 0) return kPortNotOpen;
    if (--state.openCount > 0) return 0;
    state.port = 0;
    for (auto& [key, entry] : state.routes)
      if (entry.connection) closed.push_back(std::move(entry.connection));
  }
  return 0;  // the connections close here, outside the lock
}

LONG AdsGetLocalAddress(PAmsAddr pAddr) {
  if (!pAddr) return kNoAddress;
  ClientState& state = State();
  std::lock_guard lock(state.mutex);
  if (state.openCount == 0) return kPortNotOpen;
  pAddr->netId = state.localNetId;
  pAddr->port = state.port;
  return 0;
}

LONG AdsSyncSetTimeout(LONG nMs) {
  if (nMs < 1) return kInvalidTimeout;
  ClientState& state = State();
  std::lock_guard lock(state.mutex);
  state.timeoutMs = nMs;
  return 0;
}

LONG AdsSyncReadReq(PAmsAddr pAddr, ULONG nIndexGroup, ULONG nIndexOffset, ULONG nLength, void* pData) {
  std::vector<BYTE> request = Header(nIndexGroup, nIndexOffset);
  PutU32(request, nLength);
  return ReadAnswer(pAddr, kCommandRead, request, nLength, pData);
}

LONG AdsSyncWriteReq(PAmsAddr pAddr, ULONG nIndexGroup, ULONG nIndexOffset, ULONG nLength, void* pData) {
  if (nLength > 0 && !pData) return kInvalidParameter;
  std::vector<BYTE> request = Header(nIndexGroup, nIndexOffset);
  PutU32(request, nLength);
  PutBytes(request, pData, nLength);
  Answer answer;
  return Exchange(pAddr, kCommandWrite, request, 4, nullptr, &answer);
}

LONG AdsSyncReadWriteReq(PAmsAddr pAddr, ULONG nIndexGroup, ULONG nIndexOffset, ULONG nReadLength, void* pReadData,
                         ULONG nWriteLength, void* pWriteData) {
  if (nWriteLength > 0 && !pWriteData) return kInvalidParameter;
  std::vector<BYTE> request = Header(nIndexGroup, nIndexOffset);
  PutU32(request, nReadLength);
  PutU32(request, nWriteLength);
  PutBytes(request, pWriteData, nWriteLength);
  return ReadAnswer(pAddr, kCommandReadWrite, request, nReadLength, pReadData);
}

LONG AdsSyncAddDeviceNotificationReq(PAmsAddr pAddr, ULONG nIndexGroup, ULONG nIndexOffset,
                                     PAdsNotificationAttrib pNoteAttrib, PAdsNotificationFuncEx pNoteFunc, ULONG hUser,
                                     ULONG* pNotification) {
  if (!pNoteAttrib || !pNoteFunc || !pNotification) return kInvalidParameter;
  std::vector<BYTE> request = Header(nIndexGroup, nIndexOffset);
  PutU32(request, pNoteAttrib->cbLength);
  PutU32(request, pNoteAttrib->nTransMode);
  PutU32(request, pNoteAttrib->nMaxDelay);
  PutU32(request, pNoteAttrib->nCycleTime);
  request.resize(request.size() + 16);  // reserved
  Answer answer;
  const LONG code = Exchange(pAddr, kCommandAddNotification, request, 8, nullptr, &answer,
                              Notification{pNoteFunc, hUser});
  if (code == 0) *pNotification = GetU32(answer.data.data() + 4);
  return code;
}

LONG AdsSyncDelDeviceNotificationReq(PAmsAddr pAddr, ULONG hNotification) {
  Call call;
  if (pAddr && PrepareCall(pAddr, &call) == 0) call.connection->RemoveNotification(hNotification);
  std::vector<BYTE> request;
  PutU32(request, hNotification);
  Answer answer;
  return Exchange(pAddr, kCommandDeleteNotification, request, 4, nullptr, &answer);
}

LONG AdsSetLocalNetId(const AmsNetId* pNetId) {
  if (!pNetId) return kInvalidParameter;
  ClientState& state = State();
  std::lock_guard lock(state.mutex);
  ReadSettingsOnce(state);
  state.localNetId = *pNetId;
  return 0;
}

LONG AdsAddRoute(const AmsNetId* pNetId, const char* host, USHORT port) {
  if (!pNetId || !host || !*host || port == 0) return kInvalidParameter;
  ClientState& state = State();
  std::shared_ptr<Connection> replaced;
  {
    std::lock_guard lock(state.mutex);
    ReadSettingsOnce(state);
    replaced = SetRoute(state, Route{*pNetId, host, port});
  }
  return 0;
}
}
