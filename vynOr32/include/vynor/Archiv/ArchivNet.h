// Where the archive core hands a message to the archive network (module 5): each send point
// names its message and what it carries, and the message goes to the server, the partner or
// the computer named through the project's network. A message that cannot go out (no network,
// no partner) is logged once per kind as not sent. Tests put a hook in the network's place.
#pragma once

#include "platform/framework.h"

class CDeleteBool;
class CProjektRT;
class QV_CArchiv;

namespace archiv_net {

enum class Message {
  ArchivSchreiben,   // a whole file written, to the partner (the message)
  ArvEnde,           // an archive ended
  ArvStart,          // an archive started with its open file in place
  ArvStartInit,      // an archive started and took its open file up
  ArchWerteSB,       // the records of a cycle, an event or a follow-up period (the message)
  ExportFileSB,      // a closed file moved to the export folder (the target path)
  ArchivBegZeitSB,   // a new file period begins (the time)
  ListeAnfordern,    // a client asks the server to load the files of a filter (the message)
  ListeSchicken,     // the files loaded for a client, to the computer named (the message)
  ListeSpeichern,    // a client asks the server to save its revised files (the message)
  NamenAnfordern,    // a client asks the server for an archive folder's file list (the message)
  NamenSchicken,     // the file list, to the computer named (the message)
  InitObjektSchicken,  // the running archives' states, the answer to the standby (the message)
  ListeSpeichernAntwort,  // the result of a client's save, to the client named (the message)
  UmbenennenSB,      // an open file pair moved to its closed name, to the partner (the message)
  DateiStatusArchiv,  // an archive's file pair closed, to the partner (the message)
  ArchivLoeschenSB,  // a file pair deleted, to the partner (the message)
};

struct CNotice {
  Message kind;
  CProjektRT* pProjekt = nullptr;
  QV_CArchiv* pArchiv = nullptr;
  CString strName;
  DWORD dwTime = 0;
  const CObject* pData = nullptr;
};

// This runtime is the server of a redundant project: its standby hears of every archive file
// it closes, renames, writes, deletes or exports.
BOOL IsRedundantServer(CProjektRT* pProjekt);

using SendHook = BOOL (*)(const CNotice& notice);
// Null restores the project's network.
void SetSendHook(SendHook pfnHook);
// TRUE when the archive network took the message.
BOOL Send(const CNotice& notice);

enum class Wait { Answered, TimedOut, Stopped };
// The wait of a client for the answer to its request, sent under the listener id: answered
// once the id is no longer registered with the project (the answer took the registration),
// timed out after the network module time-out, stopped when the application ends or the
// waiting object is deleted. Messages are handled meanwhile, every 100 ms. A registration
// still there at the end is removed (unless the object is gone, whose going removed it).
// dwTimeout 0 is the network module time-out.
Wait WaitForAnswer(CProjektRT& projekt, WORD wListenerId, const CDeleteBool& deleted, DWORD dwTimeout = 0);
// The name under which this computer asks: the application's host name.
CString RequestingComputer();

}  // namespace archiv_net
