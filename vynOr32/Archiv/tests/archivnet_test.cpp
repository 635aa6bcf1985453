// The archive network's messages: their stream forms at the version gates, laid by hand, and
// what the standby does with those it receives.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../../Projekt/tests/ProjektTesting.h"
#include "ArchivTesting.h"
#include "ErrorLogCapture.h"
#include "qvtools/QV_BackupFile.h"
#include "qvtools/QV_FileSystem.h"
#include "ArvNetTesting.h"
#include "vynor/Archiv/ArchDat.h"
#include "vynor/Archiv/ArchivDaten.h"
#include "vynor/Archiv/ArchivFile.h"
#include "vynor/Archiv/ArchivPeriod.h"
#include "vynor/Archiv/ArchivNetModule.h"
#include "vynor/Archiv/ArchivVerw.h"
#include "vynor/Archiv/QV_Archiv.h"
#include "vynor/Archiv/Filter.h"
#include "vynor/Archiv/QV_ArvNet.h"
#include "vynor/Archiv/QV_ArvNetListen.h"
#include "vynor/Archiv/QV_VarArv.h"
#include "vynor/Netz/NetModule.h"
#include "vynor/Projekt/ProjektRT.h"

namespace {

using archiv_test::Lay;
using variablen_test::LoadFor;
using variablen_test::StoredFor;

class ArvNet : public ::testing::Test {
 protected:
  projekt_test::ProjektRoot::Projekt Projekt(WORD wVersion) {
    const std::string name = "N" + std::to_string(wVersion) + std::to_string(++m_nCount);
    return root.Make(name, name, projekt_test::ProjectIni(projekt_test::kGuidTextA, wVersion));
  }
  projekt_test::ProjektRoot root;
  int m_nCount = 0;
};

CBerVar State() {
  CBerVar state;
  state.m_nEndTime = 2;
  state.m_dResSum = 11.5;
  state.m_nCount = 3;
  state.m_nStatus = 0x10;
  return state;
}

// The state's current form (tag 6500.1) and its 120-byte form.
Lay& StateBytes(Lay& lay) {
  lay.w(6500).w(1).dw(0).dw(2).dw(0).dw(0).dw(0).dw(0).dw(0).dw(0).dw(0).dw(0);
  lay.d(0).d(0).d(0).d(11.5).d(0).d(0).d(0).dw(3);
  return lay.dw(0x10).dw(0).dw(0).dw(0).dw(0).dw(0).dw(0).dw(0).dw(0).dw(0);
}
Lay& OldStateBytes(Lay& lay) {
  lay.dw(0).dw(2).dw(0).dw(0).dw(0).dw(0).dw(0).dw(0);
  lay.d(0).d(0).d(0).d(11.5).d(0).d(0).d(0).dw(3);
  return lay.dw(0x10).dw(0).dw(0).dw(0).dw(0).dw(0).dw(0);
}
// The record 1.5, status 2, at 3 s, its tag of the project's version.
Lay& RecordBytes(Lay& lay, WORD wVersion = 6500) {
  return lay.w(wVersion).w(1).w(0x0004).dw(3).d(1.5).b(0).dw(2).dw(0);
}

QV_CVarArv* Variable(CProjekt* pProjekt) {
  auto* pVariable = new QV_CVarArv(pProjekt);
  pVariable->m_Record = CArchivRecord(1.5, 2, 3, 0);
  pVariable->m_BerVar = State();
  return pVariable;
}

QV_CArchiv* Archive(CProjekt* pProjekt, int nVariables) {
  auto* pArchiv = new QV_CArchiv(pProjekt);
  pArchiv->m_strShortName = u"SR";
  pArchiv->m_dwLastCycleTime = 160;
  pArchiv->m_dwBeginTime = 100;
  pArchiv->m_dwCycle = 3600;
  pArchiv->m_nModus = 3;
  pArchiv->SetStartedOnce(TRUE);
  for (int i = 0; i < nVariables; ++i) pArchiv->AddTail(Variable(pProjekt));
  return pArchiv;
}

// An embedded file status of a file the sender cannot read: the tag, the name, times 0.
Lay& Status(Lay& lay, const std::u16string& name) { return lay.w(6500).w(1).s(name).dw(0).dw(0); }

struct Form {
  const char* name;
  std::function<CObject*(CProjekt*)> make;
  Lay bytes;
};

// Each message written, read back into an object made by its class name and written again.
TEST_F(ArvNet, EveryMessageHoldsItsFieldsBehindItsTag) {
  auto pProjekt = Projekt(6500);
  CProjekt* p = pProjekt.get();
  Lay wert;
  StateBytes(wert.w(6500).w(3).dw(4));
  RecordBytes(wert);
  Lay varDaten;
  RecordBytes(StateBytes(varDaten.w(6500).w(2)));
  Lay initDaten;
  initDaten.w(6500).w(2).w(1).newClass("QV_CVarDaten").bytes(varDaten);
  Lay initRunning = initDaten;
  initDaten.s(u"SR").dw(0).dw(1).dw(160).dw(100).dw(3600).dw(3);
  initRunning.s(u"SR").dw(1).dw(1).dw(160).dw(100).dw(3600).dw(3);
  CArchivDaten daten;
  daten.SetArchivName(u"SR");
  CFilter filter;
  filter.m_strTitel = u"SR";
  const Bytes filterBytes = Stored([&](CArchive& ar) {
    QV_CSerialize context(&ar, p, p->GetGuid(), p->GetVersion());
    ar.WriteObject(&filter);
  });
  // Whole files without and with their string part; their own stream is shown elsewhere.
  CArchDat plain;
  plain.SetName(u"SR");
  CArchDat texts(plain);
  texts.SetStringFile(TRUE);
  const Bytes plainBytes = Stored([&](CArchive& ar) { plain.Serialize(ar); });
  const Bytes textBytes = Stored([&](CArchive& ar) { texts.Serialize(ar); });
  const Form forms[] = {
      {"ListeAnfordern", [&filter](CProjekt* q) { return new QV_CListeAnfordern(q, 7, &filter, u"PC1"); },
       Lay().w(6500).w(1).w(7).bytes(filterBytes).s(u"PC1")},
      {"ListeSchicken (no file)", [](CProjekt* q) { return new QV_CListeSchicken(q, 7, nullptr); },
       Lay().w(6500).w(1).w(7).newClass("CObList").w(0)},
      {"NamenAnfordern",
       [](CProjekt* q) { return new QV_CNamenAnfordern(q, 7, 1, u"PC1", CArvFileQuery(u"SR", 100, 200, u"B*")); },
       Lay().w(6500).w(1).w(7).dw(1).s(u"PC1").s(u"SR").dw(100).dw(200).s(u"B*")},
      {"NamenSchicken",
       [](CProjekt* q) {
         auto* pAnswer = new QV_CNamenSchicken(q, 7);
         pAnswer->m_headers.AddTail(new CArvHdr(u"SR260701110000", u"B1", 100, 200));
         pAnswer->m_headers.AddTail(new CArvHdr(u"SR", u"", 200, 0));
         return pAnswer;
       },
       Lay().w(6500).w(1).w(7).newClass("CObList").w(2).newClass("CArvHdr").dw(100).dw(200).s(u"SR260701110000")
           .s(u"B1").w(0x8003).dw(200).dw(0).s(u"SR").s(u"")},
      {"InitObjektAnfordern", [](CProjekt* q) { return new QV_CInitObjektAnfordern(q); }, Lay()},
      {"InitObjektSchicken (no running archive)",
       [](CProjekt* q) {
         CArchivVerw verw(nullptr);
         verw.AddArchiv(Archive(q, 1));
         return new QV_CInitObjektSchicken(q, verw);
       },
       Lay().w(6500).w(1).w(0)},
      {"InitObjektSchicken",
       [](CProjekt* q) {
         CArchivVerw verw(nullptr);
         QV_CArchiv* pRunning = Archive(q, 1);
         verw.AddArchiv(pRunning);
         pRunning->SetRunning(TRUE);
         auto* pMessage = new QV_CInitObjektSchicken(q, verw);
         pRunning->SetRunning(FALSE);
         return pMessage;
       },
       Lay().w(6500).w(1).w(1).newClass("QV_CInitDaten").bytes(initRunning)},
      {"ArvStartInit",
       [](CProjekt* q) {
         std::unique_ptr<QV_CArchiv> pArchiv(Archive(q, 1));
         return new QV_CArvStartInit(q, *pArchiv);
       },
       Lay().w(6500).w(1).newClass("QV_CInitDaten").bytes(initDaten)},
      {"ArvStart",
       [](CProjekt* q) {
         std::unique_ptr<QV_CArchiv> pArchiv(Archive(q, 0));
         return new QV_CArvStart(q, *pArchiv);
       },
       Lay().w(6500).w(2).s(u"SR").dw(100).dw(160)},
      {"ArvEnde", [](CProjekt* q) { return new QV_CArvEnde(q, u"SR"); }, Lay().w(6500).w(1).s(u"SR")},
      {"ArchWerteSB",
       [](CProjekt* q) {
         std::unique_ptr<QV_CVarArv> pVariable(Variable(q));
         auto* pMessage = new QV_CArchWerteSB(q, u"SR", 7200);
         pMessage->Add(*pVariable, 4);
         pMessage->Add(*pVariable, 4);
         return pMessage;
       },
       Lay().w(6500).w(1).w(2).newClass("QV_CArchivWert").bytes(wert).w(0x8001).bytes(wert).s(u"SR").dw(7200)},
      {"ArchWertSB", [](CProjekt* q) { return new QV_CArchWertSB(q, u"SR", 3, CArchivRecord(1.5, 2, 3, 0)); },
       [] {
         Lay lay;
         return RecordBytes(lay.w(6500).w(1).s(u"SR").dw(3));
       }()},
      {"ArchChargeSB",
       [](CProjekt* q) {
         auto* pMessage = new QV_CArchChargeSB(q);
         pMessage->m_strName = u"SR";
         pMessage->m_strCharge = u"B7";
         return pMessage;
       },
       Lay().w(6500).w(1).s(u"SR").s(u"B7")},
      {"ArchivLoeschenSB", [](CProjekt* q) { return new QV_CArchivLoeschenSB(q, u"SR260701110000.ARX", TRUE); },
       Lay().w(6500).w(1).s(u"SR260701110000.ARX").b(1)},
      {"ArchivBegZeitSB", [](CProjekt* q) { return new QV_CArchivBegZeitSB(q, u"SR", 7200); },
       Lay().w(6500).w(1).s(u"SR").dw(7200)},
      {"DateiAbgleichArv", [](CProjekt* q) { return new QV_CDateiAbgleichArv(q, 2); }, Lay().w(6500).w(1).b(2)},
      {"UmbenennenSB (no string file)",
       [](CProjekt* q) { return new QV_CUmbenennenSB(q, u"SR", 7200, u"SR260701110000", FALSE); },
       Status(Lay().w(6500).w(1), u"SR260701110000.ARX").s(u"SR").dw(7200).b(0)},
      {"UmbenennenSB",
       [](CProjekt* q) { return new QV_CUmbenennenSB(q, u"SR", 7200, u"SR260701110000", TRUE); },
       Status(Status(Lay().w(6500).w(1), u"SR260701110000.ARX").s(u"SR").dw(7200).b(1), u"SR260701110000.ARS")},
      {"DateiStatusArchiv (no string file)", [](CProjekt* q) { return new QV_CDateiStatusArchiv(q, u"SR.ARX", u""); },
       Status(Lay().w(6500).w(1), u"SR.ARX").b(0)},
      {"DateiStatusArchiv", [](CProjekt* q) { return new QV_CDateiStatusArchiv(q, u"SR.ARX", u"SR.ARS"); },
       Status(Status(Lay().w(6500).w(1), u"SR.ARX").b(1), u"SR.ARS")},
      {"ArchivSchreiben (no string part)",
       [&plain](CProjekt* q) { return new QV_CArchivSchreiben(q, u"SR.ARX", &plain); },
       Status(Lay().w(6500).w(1), u"SR.ARX").s(u"SR.ARX").newClass("CArchDat").bytes(plainBytes)},
      {"ArchivSchreiben",
       [&texts](CProjekt* q) { return new QV_CArchivSchreiben(q, u"SR.ARX", &texts); },
       Status(Status(Lay().w(6500).w(1), u"SR.ARX").s(u"SR.ARX").newClass("CArchDat").bytes(textBytes), u"SR.ARS")},
      {"ListeSpeichern",
       [&daten](CProjekt* q) { return new QV_CListeSpeichern(q, 7, &daten, u"PC1"); },
       Lay().w(6500).w(1).w(7).newClass("CArchivDaten").s(u"SR").dw(1).newClass("QV_CObList").w(0).s(u"PC1")},
      {"ListeSpeichernAntwort",
       [](CProjekt* q) {
         auto* pAnswer = new QV_CListeSpeichernAntwort(q, 7, 1);
         pAnswer->m_fileTimes.SetAt(u"SR", 1234);
         return pAnswer;
       },
       Lay().w(6500).w(2).w(7).dw(1).w(1).b(0).w(1).s(u"SR").dw(1234)},
  };
  for (const Form& form : forms) {
    SCOPED_TRACE(form.name);
    std::unique_ptr<CObject> pMessage(form.make(p));
    const Bytes expected = form.bytes;
    EXPECT_EQ(StoredFor(p, *pMessage), expected);
    std::unique_ptr<CObject> pRead(pMessage->GetRuntimeClass()->CreateObject());
    LoadFor(p, *pRead, expected);
    auto* pNet = dynamic_cast<QV_CArvNet*>(pRead.get());
    ASSERT_NE(pNet, nullptr);
    EXPECT_TRUE(pNet->IsReceived());
    EXPECT_EQ(pNet->GetProjekt(), p);
    EXPECT_EQ(StoredFor(p, *pRead), expected);
    for (std::size_t n = 0; n < expected.size(); ++n)
      ExpectArchiveException([&] {
        std::unique_ptr<CObject> pCut(pMessage->GetRuntimeClass()->CreateObject());
        LoadFor(p, *pCut, Bytes(expected.begin(), expected.begin() + static_cast<std::ptrdiff_t>(n)));
      });
  }
}

// Each message owns what it carries: a message whose data is a reference to the data of an
// earlier message of the same stream is refused, so no data has two owners.
TEST_F(ArvNet, AMessageCarryingTheDataOfAnEarlierMessageIsRefused) {
  auto pProjekt = Projekt(6500);
  CProjekt* p = pProjekt.get();
  CArchDat plain;
  plain.SetName(u"SR");
  QV_CArchivSchreiben first(p, u"SR.ARX", &plain);
  QV_CArchivSchreiben second(p, u"SR.ARX", &plain);
  const Bytes bytes = Stored([&](CArchive& ar) {
    QV_CSerialize context(&ar, p, p->GetGuid(), p->GetVersion());
    ar.WriteObject(&first);
    ar.WriteObject(&second);
  });
  ExpectArchiveException([&] {
    Loaded(bytes, [&](CArchive& ar) {
      QV_CSerialize context(&ar, p, p->GetGuid(), p->GetVersion());
      std::unique_ptr<CObject> pFirst(ar.ReadObject(RUNTIME_CLASS(QV_CArvNet)));
      ASSERT_NE(pFirst, nullptr);
      std::unique_ptr<CObject> pSecond(ar.ReadObject(RUNTIME_CLASS(QV_CArvNet)));
    });
  });
}

// The calculation state travels in its current form from 6500, in its old 120-byte form
// before, and not at all before 6202.2 (the receiver then holds a zero state).
TEST_F(ArvNet, TheCalculationStateOfAValueFollowsTheProjectVersion) {
  auto pNew = Projekt(6500);
  auto pOld = Projekt(6300);
  auto pOlder = Projekt(6100);
  std::unique_ptr<QV_CVarArv> pVariable(Variable(pNew.get()));
  QV_CArchivWert wert(*pVariable, 4);
  Lay old;
  RecordBytes(OldStateBytes(old.w(6300).w(3).dw(4)), 6300);
  Lay none;
  RecordBytes(none.w(6100).w(3).dw(4), 6100);
  const std::pair<CProjekt*, Lay> cases[] = {{pOld.get(), old}, {pOlder.get(), none}};
  for (const auto& [pProjekt, lay] : cases) {
    SCOPED_TRACE(pProjekt->GetVersion());
    const Bytes expected = lay;
    EXPECT_EQ(StoredFor(pProjekt, wert), expected);
    QV_CArchivWert read;
    read.m_BerVar = State();
    LoadFor(pProjekt, read, expected);
    EXPECT_EQ(read.m_nFormat, 3);
    EXPECT_EQ(read.m_nIndex, 4);
    EXPECT_EQ(read.m_BerVar.m_dResSum, pProjekt == pOld.get() ? 11.5 : 0.0);
    EXPECT_EQ(read.m_Record.GetValue(), 1.5);
  }
  // A save's answer before 6201.2 carries no file times.
  QV_CListeSpeichernAntwort answer;
  answer.m_fileTimes.SetAt(u"XY", 1);
  LoadFor(pOld.get(), answer, Lay().w(6200).w(2).w(7).dw(1));
  EXPECT_EQ(answer.m_nResult, 1);
  EXPECT_TRUE(answer.m_fileTimes.IsEmpty());
  // A start message of a project before 6210.2 carries no last cycle time.
  QV_CArvStart start;
  LoadFor(pOld.get(), start, Lay().w(6200).w(2).s(u"SR").dw(100));
  EXPECT_EQ(start.m_dwBeginTime, 100u);
  EXPECT_EQ(start.m_dwLastCycleTime, 100u);
}

// The standby takes the server's starts, ends, states, values and priorities; an archive it
// does not know is logged, a value for a position it does not have as well.
TEST_F(ArvNet, TheStandbyFollowsTheServersArchives) {
  auto pProjekt = Projekt(6500);
  CProjekt* p = pProjekt.get();
  CArchivVerw verw(nullptr);
  QV_CArchiv* pArchiv = Archive(p, 2);
  verw.AddArchiv(pArchiv);
  qvtest::ErrorLogCapture log;

  QV_CArvStart start(p, *pArchiv);
  start.m_dwBeginTime = 500;
  start.m_dwLastCycleTime = 560;
  EXPECT_TRUE(start.Execute(verw));
  EXPECT_TRUE(pArchiv->IsRunning());
  EXPECT_EQ(pArchiv->m_dwLastCycleTime, 560u);
  EXPECT_TRUE(QV_CArchivBegZeitSB(p, u"SR", 900).Execute(verw));
  EXPECT_EQ(pArchiv->m_dwBeginTime, 900u);
  EXPECT_EQ(pArchiv->m_dwLastCycleTime, 900u);
  EXPECT_TRUE(QV_CArvEnde(p, u"SR").Execute(verw));
  EXPECT_FALSE(pArchiv->IsRunning());
  EXPECT_TRUE(QV_CDateiAbgleichArv(p, 2).Execute(verw));
  EXPECT_EQ(verw.GetPartnerPriority(), 2);

  // Init data with one variable: the first takes its record, the second keeps its own.
  std::unique_ptr<QV_CArchiv> pServer(Archive(p, 1));
  pServer->GetVariable(0)->m_Record = CArchivRecord(9.0, 0, 1000, 0);
  pServer->m_dwBeginTime = 1000;
  pArchiv->GetVariable(1)->m_Record = CArchivRecord(5.0, 0, 10, 0);
  EXPECT_TRUE(QV_CArvStartInit(p, *pServer).Execute(verw));
  EXPECT_EQ(pArchiv->m_dwBeginTime, 1000u);
  EXPECT_EQ(pArchiv->GetVariable(0)->m_Record.GetValue(), 9.0);
  EXPECT_EQ(pArchiv->GetVariable(1)->m_Record.GetValue(), 5.0);

  // Values need a write file to be taken; out of range is logged, the others are applied.
  pArchiv->SetRunning(TRUE);
  pArchiv->CreateWriteFile();
  pArchiv->SetRunning(FALSE);
  QV_CArchWerteSB werte(p, u"SR", 7200);
  werte.Add(*pServer->GetVariable(0), 5);
  werte.Add(*pServer->GetVariable(0), 1);
  pArchiv->GetVariable(1)->m_Record = CArchivRecord(5.0, 0, 10, 0);
  EXPECT_TRUE(werte.Execute(verw));
  EXPECT_EQ(pArchiv->GetVariable(1)->m_Record.GetValue(), 9.0);
  EXPECT_EQ(pArchiv->m_dwLastCycleTime, 7200u);

  // Unknown archives: an end is still TRUE, a new period is not; a batch text counts only on a
  // ready standby.
  EXPECT_TRUE(QV_CArvEnde(p, u"XY").Execute(verw));
  EXPECT_FALSE(QV_CArchivBegZeitSB(p, u"XY", 1).Execute(verw));
  auto charge = std::make_unique<QV_CArchChargeSB>(p);
  charge->m_strName = u"SR";
  EXPECT_FALSE(charge->Execute(verw));
  verw.SetStandbyReady(TRUE);
  EXPECT_TRUE(charge->Execute(verw));
  EXPECT_EQ(log.Field(39), (std::vector<std::string>{"Variable index out of range", "Archive don't exist",
                                                     "Archive don't exist"}));
  EXPECT_EQ(log.Field(1026), std::vector<std::string>{"5"});
}

// The exported file's entry travels as an object; the standby writes it into its export
// folder, and nothing outside it.
TEST_F(ArvNet, AnExportedFileIsWrittenIntoTheStandbysExportFolderOnly) {
  auto pProjekt = Projekt(6500);
  CProjekt* p = pProjekt.get();
  root.write("exp/SR260701110000.ARX", "abc");
  QV_CExportFileSB sent(p, u"\\exp\\SR260701110000.ARX");
  ASSERT_NE(sent.m_pFile, nullptr);
  EXPECT_EQ(sent.m_pFile->GetTargetPath(), CString(u"SR260701110000.ARX"));
  const Bytes entry = Stored([&](CArchive& ar) { sent.m_pFile->Serialize(ar); });
  const Bytes expected = Lay().w(6500).w(1).newClass("QV_CBackupFile").bytes(entry);
  EXPECT_EQ(StoredFor(p, sent), expected);
  QV_CExportFileSB received;
  LoadFor(p, received, expected);
  CArchivVerw verw(nullptr);
  EXPECT_TRUE(received.Execute(verw));
  CString strFolder;
  p->GetConfiguredPath(strFolder, u"EXPORTARV", nullptr, TRUE);
  CFile written;
  ASSERT_TRUE(written.Open(QV_FileSystem::AppendWildcard(strFolder, u"SR260701110000.ARX"), CFile::modeRead));
  EXPECT_EQ(written.GetLength(), 3u);

  QV_CExportFileSB escaping;
  LoadFor(p, escaping, expected);
  escaping.m_pFile->SetEntry(u"", u"..\\..\\escaped.ARX", u"", QV_CBackupFile::kindNone);
  EXPECT_FALSE(escaping.Execute(verw));
  EXPECT_FALSE(QV_FileSystem::FileExists(QV_FileSystem::AppendWildcard(strFolder, u"..\\..\\escaped.ARX")));
}

}  // namespace

namespace {

// The standby becomes ready on status 14 and stops on 7, but only once its archives run.
TEST_F(ArvNet, TheStandbysStatusesSetItsReadinessOnceItsArchivesRun) {
  CProjektRT running(u"RT2", u"\\RT2\\", FALSE);
  CArchivVerw verw(&running);
  CNetModuleInfo module(NETMODULE_HISTORIAN, u"Historian", TRUE, &verw);
  verw.SetNetModule(&module);
  qvtest::ErrorLogCapture log;
  QV_CNetStatus compared(Status_SBDateiVergleichEnde);
  QV_CNetStatus toStandby(Status_ServerToSb_Beginn);
  QV_CNetStatus compare(Status_SBDateiAbgleich);

  module.m_dwCompareState = 1;
  EXPECT_TRUE(archiv_net::StandbyStatus(&verw, compared));
  EXPECT_FALSE(verw.IsStandbyReady());
  module.m_dwCompareState = 0;
  archiv_net::StandbyStatus(&verw, compared);
  EXPECT_TRUE(verw.IsStandbyReady());
  // Without a network connection there is nothing to compare with.
  archiv_net::StandbyStatus(&verw, compare);
  EXPECT_FALSE(verw.IsStandbyCompareRunning());
  EXPECT_TRUE(verw.IsStandbyReady());
  archiv_net::StandbyStatus(&verw, toStandby);
  EXPECT_FALSE(verw.IsStandbyReady());
  EXPECT_EQ(log.Field(39), (std::vector<std::string>{"SB state: Status_SBDateiVergleichEnde(14)",
                                                     "SB state: Status_SBDateiVergleichEnde(14)",
                                                     "SB state: Status_SBDateiAbgleich(9)",
                                                     "SB state: Status_ServerToSb_Beginn(7)"}));
  verw.SetNetModule(nullptr);
}

// A received message runs with the manager's project; a list request keeps itself, its load
// thread answering later.
TEST_F(ArvNet, TheHandlersRunTheMessageAndALoadRequestOutlivesItsDispatch) {
  auto pProjekt = Projekt(6500);
  CProjekt* p = pProjekt.get();
  CProjektRT running(u"RT1", u"\\RT1\\", FALSE);
  CArchivVerw verw(&running);
  auto* pPriority = new QV_CDateiAbgleichArv(nullptr, 2);
  int bDelete = TRUE;
  EXPECT_TRUE(archiv_net::ServerHandler(&verw, pPriority, bDelete));
  EXPECT_TRUE(bDelete);
  EXPECT_EQ(pPriority->GetProjekt(), &running);
  EXPECT_EQ(verw.GetPartnerPriority(), 2);
  delete pPriority;

  CFilter filter;
  QV_CListeAnfordern sent(p, 7, &filter, u"PC1");
  const Bytes bytes = StoredFor(p, sent);
  auto* pRequest = new QV_CListeAnfordern;
  LoadFor(p, *pRequest, bytes);
  bDelete = TRUE;
  archiv_net::ServerHandler(&verw, pRequest, bDelete);
  EXPECT_FALSE(bDelete);
  EXPECT_EQ(verw.GetListLoads().GetCount(), 1u);
  // The manager ends the load and deletes the request.
  verw.GetListLoads().EndAll();
  EXPECT_EQ(verw.GetListLoads().GetCount(), 0u);

  auto* pEnde = new QV_CArvEnde(nullptr, u"XX");
  EXPECT_TRUE(archiv_net::ClientHandler(&verw, pEnde, bDelete));
  EXPECT_EQ(pEnde->GetProjekt(), &running);
  delete pEnde;
}

// A redundant server's closes, renamings, whole-file writes and deletions reach its standby,
// which does the same to its own files and takes the server's file times while it is ready.
TEST_F(ArvNet, TheStandbyKeepsItsArchiveFilesAlikeWithTheServers) {
  archiv_test::NetRole role(PROJEKT_ROLE_SERVER, TRUE);
  root.write("SERVER1/.keep", "");
  root.write("SB1/.keep", "");
  CProjektRT server(u"SERVER1", u"\\SERVER1\\", FALSE);
  ASSERT_TRUE(server.CreateNetObjects(u"S1", u"S2", FALSE));
  CProjektRT standby(u"SB1", u"\\SB1\\", FALSE);
  CArchivVerw serverVerw(&server);
  CArchivVerw standbyVerw(&standby);
  CString strServerFolder, strStandbyFolder;
  CProjektRT::GetDataPath(&server, FALSE, strServerFolder, FALSE);
  CProjektRT::GetDataPath(&standby, FALSE, strStandbyFolder, FALSE);
  QV_CArchiv* pServerArchiv = Archive(&server, 1);
  serverVerw.AddArchiv(pServerArchiv);
  QV_CArchiv* pStandbyArchiv = Archive(&standby, 1);
  standbyVerw.AddArchiv(pStandbyArchiv);
  pServerArchiv->SetRunning(TRUE);
  CArchivWriteFile& file = pServerArchiv->CreateWriteFile();
  qvtest::ErrorLogCapture log;
  archiv_test::LoopbackNet net(standbyVerw, serverVerw);
  const auto onStandby = [&](const CString& strName) { return QV_FileSystem::FileExists(strStandbyFolder + strName); };

  // The first record makes the pair: the standby writes the same new file.
  ASSERT_TRUE(file.WriteRecord(*pServerArchiv->GetVariable(0), 0, FALSE));
  EXPECT_TRUE(onStandby(u"SR.ARX"));
  // A close closes the standby's files; it stamps nothing before it is ready.
  file.CloseAndNotify();
  EXPECT_TRUE(QV_CDateiStatusArchiv(&server, u"SR.ARX", u"").Execute(standbyVerw) == FALSE);

  // The period's end moves both pairs to the closed name; the begin time follows.
  standbyVerw.SetStandbyReady(TRUE);
  constexpr DWORD kEnd = 1782900000;
  CString strClosed;
  file.GetClosedFileName(kEnd, strClosed);
  ASSERT_TRUE(file.FinishFile(kEnd));
  EXPECT_TRUE(QV_FileSystem::FileExists(strServerFolder + strClosed));
  EXPECT_TRUE(onStandby(strClosed));
  EXPECT_FALSE(onStandby(u"SR.ARX"));
  EXPECT_EQ(pStandbyArchiv->m_dwBeginTime, kEnd);
  EXPECT_EQ(pStandbyArchiv->m_dwLastCycleTime, kEnd);

  // A ready standby takes the carried times.
  QV_CDateiStatusArchiv closed(&server, strClosed, u"");
  EXPECT_NE(closed.m_valueStatus.GetModified().GetTime(), 0);
  closed.m_valueStatus.SetTimes(CTime(1000000000), CTime(1000000000));
  EXPECT_TRUE(closed.Execute(standbyVerw));
  LONGLONG llModified = 0;
  ASSERT_TRUE(QV_FileSystem::GetFileModifyTime(strStandbyFolder + strClosed, llModified));
  EXPECT_EQ(llModified, 1000000000);

  // While the standby compares, a renaming is noted so that the closed file is fetched again.
  standbyVerw.SetStandbyCompareRunning(TRUE);
  ASSERT_TRUE(file.WriteRecord(*pServerArchiv->GetVariable(0), 0, FALSE));
  CString strClosed2;
  file.GetClosedFileName(kEnd + 3600, strClosed2);
  ASSERT_TRUE(file.FinishFile(kEnd + 3600));
  EXPECT_EQ(standbyVerw.TakeRenamedFiles(), std::vector<CString>{strClosed2});
  EXPECT_TRUE(standbyVerw.TakeRenamedFiles().empty());

  // A deletion deletes the standby's pair of that name.
  CArchivFile(&server, FALSE, strClosed, FALSE).Delete();
  EXPECT_FALSE(onStandby(strClosed));
  EXPECT_TRUE(onStandby(strClosed2));
  EXPECT_EQ(net.Sent(), (std::vector<archiv_net::Message>{
                            archiv_net::Message::ArchivSchreiben, archiv_net::Message::DateiStatusArchiv,
                            archiv_net::Message::UmbenennenSB, archiv_net::Message::ArchivSchreiben,
                            archiv_net::Message::UmbenennenSB, archiv_net::Message::ArchivLoeschenSB}));
  // A pair deleted in the server's backup folder is not the standby's to delete.
  CArchivFile(&server, TRUE, strClosed2, FALSE).Delete();
  EXPECT_EQ(net.Sent().size(), 6u);
  EXPECT_TRUE(onStandby(strClosed2));

  // Names from a peer stay in the data folder.
  EXPECT_FALSE(QV_CArchivLoeschenSB(&server, u"..\\" + strClosed2, FALSE).Execute(standbyVerw));
  EXPECT_TRUE(onStandby(strClosed2));
  CArchDat data(&server, 0);
  EXPECT_FALSE(QV_CArchivSchreiben(&server, u"\\SB1\\X.ARX", &data).Execute(standbyVerw));
  EXPECT_EQ(log.Field(39), (std::vector<std::string>{"File name with a folder part refused",
                                                     "File name with a folder part refused"}));
  standbyVerw.ReleaseArchives();
  serverVerw.ReleaseArchives();
}

TEST(ArvNetFolder, TheStandbyAsksForItsDataPathThenThePlaceholderAndTheProject) {
  EXPECT_EQ(archiv_net::ComparisonFolder(u"", u"Plant"), CString(u"%COMPUTERNAME%\\Plant"));
  EXPECT_EQ(archiv_net::ComparisonFolder(u"D:\\Data\\", u"Plant"), CString(u"D:\\Data\\%COMPUTERNAME%\\Plant"));
}

}  // namespace
