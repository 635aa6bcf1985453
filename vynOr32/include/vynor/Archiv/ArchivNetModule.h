// The archive manager's network module 5: its registration with the project's connection, the
// handlers that run received archive messages, and on a standby the status handler with the
// archive file comparison against the server.
#pragma once

#include "platform/framework.h"

class CArchivVerw;
class QV_CNetStatus;

namespace archiv_net {

// After "archiv.cmp" was read on a project with a network connection: replaces the module's
// registration. It waits for the archives' start (compare state 1) when an archive links
// its own project and there is an archive at all.
void RegisterModule(CArchivVerw& verw);

// A received message runs on the manager with the manager's project; the server's handler
// lets the message keep itself beyond its dispatch. TRUE.
int ServerHandler(void* pOwner, CObject* pMessage, int& bDelete);
int ClientHandler(void* pOwner, CObject* pMessage, int& bDelete);
// The standby's statuses: 7 ends its readiness, 9 compares its archive files with the
// server's (once the archives run), 12 puts the server's priority back, 14 makes it ready
// (once the archives run). Logged. TRUE.
int StandbyStatus(void* pOwner, QV_CNetStatus& status);

// The standby fetches the server's archive files it lacks or holds in another state, then
// the running archives' states, waiting up to the network module time-out for them. The
// server's archive messages travel with priority 2 meanwhile. FALSE without connection,
// with the network not ready, on a redundant data server, or when the application ends
// during the wait.
BOOL CompareArchiveFiles(CArchivVerw& verw);

// The folder whose archive files the standby asks for: the data-path setting, when set,
// then "%COMPUTERNAME%\" and the project's name; the placeholder is each side's own name.
CString ComparisonFolder(const CString& strDataPath, const CString& strProjekt);

}  // namespace archiv_net
