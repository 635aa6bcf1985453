/*
 * Sends the archive module's network messages and waits for their answers. A caller fills a
 * CNotice; Send gives it to the installed hook or, without one, to SendToNetwork, which picks the
 * route by kind: the server, the receiver named in the notice, or the partner. Some kinds carry a
 * finished message, the others are built from the notice's name, archive or time. A send that
 * fails comes back as FALSE and is logged once per kind. WaitForAnswer is the counterpart for
 * requests: it polls the project's listener registry until the listener is gone, the time is up or
 * the wait is stopped.
 */
#include "vynor/Archiv/ArchivNet.h"

#include <atomic>
#include <mutex>
#include <set>

#include "qvtools/DeleteWatch.h"
#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_NetTimeout.h"
#include "qvtools/QV_Thread.h"
#include "vynor/App/Vynor.h"
#include "vynor/Archiv/ArchivVerw.h"
#include "vynor/Archiv/QV_ArvNet.h"
#include "vynor/Netz/NetModule.h"
#include "vynor/Projekt/ProjektRT.h"

namespace archiv_net {

namespace {

// Takes the place of the network when set. It is atomic because it may be set on one thread while
// another sends.
std::atomic<SendHook> g_pfnHook{nullptr};

// Text for the log entry. A kind without a case here gives an empty name, so a new kind needs its
// line to be recognisable in the log.
const char16_t* Name(Message kind) {
  switch (kind) {
    case Message::ArchivSchreiben: return u"QV_CArchivSchreiben";
    case Message::ArvEnde: return u"QV_CArvEnde";
    case Message::ArvStart: return u"QV_CArvStart";
    case Message::ArvStartInit: return u"QV_CArvStartInit";
    case Message::ArchWerteSB: return u"QV_CArchWerteSB";
    case Message::ExportFileSB: return u"QV_CExportFileSB";
    case Message::ArchivBegZeitSB: return u"QV_CArchivBegZeitSB";
    case Message::ListeAnfordern: return u"QV_CListeAnfordern";
    case Message::ListeSchicken: return u"QV_CListeSchicken";
    case Message::ListeSpeichern: return u"QV_CListeSpeichern";
    case Message::NamenAnfordern: return u"QV_CNamenAnfordern";
    case Message::NamenSchicken: return u"QV_CNamenSchicken";
    case Message::InitObjektSchicken: return u"QV_CInitObjektSchicken";
    case Message::ListeSpeichernAntwort: return u"QV_CListeSpeichernAntwort";
    case Message::UmbenennenSB: return u"QV_CUmbenennenSB";
    case Message::DateiStatusArchiv: return u"QV_CDateiStatusArchiv";
    case Message::ArchivLoeschenSB: return u"QV_CArchivLoeschenSB";
  }
  return u"";
}

// Each kind of message is logged the first time it could not go out.
void LogNotSent(Message kind) {
  // Both are static, so a kind that was logged stays silent until the process ends, even if later
  // messages of that kind went out in between.
  static std::mutex lock;
  static std::set<Message> logged;
  {
    // The scope ends before qv_ErrorLog, so the log is written without holding the mutex.
    const std::lock_guard guard(lock);
    if (!logged.insert(kind).second) return;
  }
  qv_ErrorLog(u"Archiv\\ARCHNET", __LINE__, CString(u"Archive network message not sent: ") + Name(kind));
}

constexpr WORD kModule = NETMODULE_HISTORIAN;
constexpr int kPriorityRequest = 1;

BOOL ToPartner(CProjektRT& projekt, CObject& message, int nPriority) {
  return projekt.SendeAnPartner(kModule, &message, nPriority, 0);
}

// The priority comes from the archive administration; a project without one sends with priority 1.
BOOL ToPartner(CProjektRT& projekt, CObject& message) {
  const CArchivVerw* pVerw = projekt.GetArchivVerw();
  return ToPartner(projekt, message, pVerw != nullptr ? pVerw->GetPartnerPriority() : kPriorityRequest);
}

// The message of the notice, when it carries one.
CObject* Carried(const CNotice& notice) { return const_cast<CObject*>(notice.pData); }

// The kinds whose message the send point builds go as they are; for the others the message is
// built here from what the notice names.
BOOL SendToNetwork(const CNotice& notice) {
  if (notice.pProjekt == nullptr) return FALSE;
  CProjektRT& projekt = *notice.pProjekt;
  switch (notice.kind) {
    case Message::ListeAnfordern:
    case Message::ListeSpeichern:
    case Message::NamenAnfordern:
      // A missing message counts as a send that failed, and the test must come first because the
      // later cases dereference the pointer.
      return Carried(notice) != nullptr &&
             projekt.SendeAnServer(kModule, Carried(notice), kPriorityRequest, TRUE, 0);
    case Message::ListeSchicken:
    case Message::NamenSchicken:
    case Message::ListeSpeichernAntwort:
      return Carried(notice) != nullptr &&
             projekt.SendeDaten(notice.strName, kModule, Carried(notice), kPriorityRequest, TRUE, 0);
    case Message::InitObjektSchicken:
      // Goes out with the fixed priority 1, unlike the group below, whose priority the archive
      // administration sets.
      return Carried(notice) != nullptr && ToPartner(projekt, *Carried(notice), kPriorityRequest);
    case Message::ArchWerteSB:
    case Message::ArchivSchreiben:
    case Message::UmbenennenSB:
    case Message::DateiStatusArchiv:
    case Message::ArchivLoeschenSB:
      return Carried(notice) != nullptr && ToPartner(projekt, *Carried(notice));
    case Message::ArvEnde: {
      QV_CArvEnde message(&projekt, notice.strName);
      return ToPartner(projekt, message);
    }
    case Message::ArvStart: {
      // The message is built from a reference to the archive, so a notice without one is refused
      // before the pointer is dereferenced.
      if (notice.pArchiv == nullptr) return FALSE;
      QV_CArvStart message(&projekt, *notice.pArchiv);
      return ToPartner(projekt, message);
    }
    case Message::ArvStartInit: {
      if (notice.pArchiv == nullptr) return FALSE;
      QV_CArvStartInit message(&projekt, *notice.pArchiv);
      return ToPartner(projekt, message);
    }
    case Message::ArchivBegZeitSB: {
      QV_CArchivBegZeitSB message(&projekt, notice.strName, notice.dwTime);
      return ToPartner(projekt, message, kPriorityRequest);
    }
    case Message::ExportFileSB: {
      QV_CExportFileSB message(&projekt, notice.strName);
      return ToPartner(projekt, message, kPriorityRequest);
    }
  }
  return FALSE;
}

}  // namespace

BOOL IsRedundantServer(CProjektRT* pProjekt) {
  return pProjekt != nullptr && pProjekt->IsNetServer() && pProjekt->IsRedundant();
}

void SetSendHook(SendHook pfnHook) { g_pfnHook = pfnHook; }

// The hook replaces the network completely; when it returns FALSE, that is logged like a failed
// network send.
BOOL Send(const CNotice& notice) {
  // Loaded once into a local: a hook cleared by another thread between the test and the call can't
  // lead to a call through null.
  const SendHook pfnHook = g_pfnHook.load();
  if (pfnHook != nullptr ? pfnHook(notice) : SendToNetwork(notice)) return TRUE;
  LogNotSent(notice.kind);
  return FALSE;
}

// Answered means that the listener's id has left the registry, Stopped that multitasking returned
// FALSE or deleted was set, TimedOut that the deadline passed. A dwTimeout of 0 takes the general
// network timeout. With 1000 ms and a sleep of 100 ms there are at most about ten rounds.
Wait WaitForAnswer(CProjektRT& projekt, WORD wListenerId, const CDeleteBool& deleted, DWORD dwTimeout) {
  constexpr DWORD kPollMs = 100;
  CProjektListenerRegistry& registry = projekt.GetListenerRegistry();
  const ULONGLONG ullDeadline = GetTickCount64() + (dwTimeout != 0 ? dwTimeout : c_toolsNetModulTimeout());
  Wait result = Wait::TimedOut;
  while (GetTickCount64() < ullDeadline) {
    if (!registry.ContainsId(wListenerId)) return Wait::Answered;
    // deleted is read after the messages were handled, because handling them can set it. The loop
    // is then left before the registry is used again.
    if (!c_qvtoolsMultitasking(0, 0) || deleted) {
      result = Wait::Stopped;
      break;
    }
    // A second look right after the message handling spares an answered wait the sleep.
    if (!registry.ContainsId(wListenerId)) return Wait::Answered;
    Sleep(kPollMs);
  }
  // A listener that got no answer is taken out here, or it would stay registered after its caller
  // has gone on. With deleted set, the registry must not be touched.
  if (!deleted) registry.Remove(wListenerId);
  return result;
}

CString RequestingComputer() {
  const CVynor* pApp = CVynor::Get();
  return pApp != nullptr ? pApp->GetHostName() : CString();
}

}  // namespace archiv_net
