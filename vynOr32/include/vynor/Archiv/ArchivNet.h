// Where the archive core hands a message to the archive network (module 5): each send point
// names its message and what it carries. The archive network fills the hook; until then no
// message goes out and each kind is logged once as not sent.
#pragma once

#include "platform/framework.h"

class CProjektRT;
class QV_CArchiv;

namespace archiv_net {

enum class Message {
  ArchivSchreiben,   // a whole file written (the data set, its name) to the partner
  ArvEnde,           // an archive ended
  ArvStart,          // an archive started with its open file in place
  ArvStartInit,      // an archive started and took its open file up
  ArchWerteSB,       // the records of a cycle or an event (the time)
  ExportFileSB,      // a closed file moved to the export folder (the target path)
  ArchivBegZeitSB,   // a new file period begins (the time)
  ListeAnfordern,    // a client asks the server to load the files of a filter
  InitObjektSchicken,  // the running archives' states, the answer to the standby (the message)
  ListeSpeichernAntwort,  // the result of a client's save, to the client named (the message)
};

struct CNotice {
  Message kind;
  CProjektRT* pProjekt = nullptr;
  QV_CArchiv* pArchiv = nullptr;
  CString strName;
  DWORD dwTime = 0;
  const CObject* pData = nullptr;
};

using SendHook = BOOL (*)(const CNotice& notice);
// Null restores the state without archive network.
void SetSendHook(SendHook pfnHook);
// TRUE when the archive network took the message.
BOOL Send(const CNotice& notice);

}  // namespace archiv_net
