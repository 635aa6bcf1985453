// The alarm and event messages laid out by hand: read, checked and written back byte for byte;
// a damaged body raises the archive exception.
#include <gtest/gtest.h>

#include <memory>

#include "ArchiveBytes.h"
#include "EintragTesting.h"
#include "QvTempFolder.h"
#include "qvtools/QV_Serialize.h"
#include "vynor/Alarme/EintragAenderungNet.h"
#include "vynor/Alarme/EintragListe.h"
#include "vynor/Alarme/EintragListeNet.h"
#include "vynor/Alarme/EintragNet.h"
#include "vynor/Projekt/ProjektRT.h"

namespace {

using archive_bytes::Lay;

// Two entry names (the second's class by reference), the user and the computer.
Lay& Namen(Lay& lay) {
  lay.w(2);
  lay.newClass("QV_CEintragEinzel").s(u"A261228.AML").dw(0x40);
  // The top bit marks a reference to a class the archive already knows, the rest is its number.
  // MFC numbers classes and objects together from 1: list class 1, list 2, QV_CEintragEinzel 3,
  // first name 4. So 0x8003 fits only when exactly one new class and its object come before this
  // block.
  lay.w(0x8003).s(u"A261228.AML").dw(0x80);
  return lay.s(u"0042").s(u"PC2");
}

// Reads one object from the bytes and hands it over only if it is a T or derived from T; a null
// object or another class gives nullptr. An archive exception passes through to the caller.
template <class T>
std::unique_ptr<T> Lies(const Bytes& bytes) {
  std::unique_ptr<CObject> pObject;
  Loaded(bytes, [&](CArchive& ar) { pObject.reset(ar.ReadObject(nullptr)); });
  auto* pTyped = dynamic_cast<T*>(pObject.get());
  // Ownership moves to the returned pointer only after the cast succeeded; on a mismatch pObject
  // keeps the object and deletes it on return.
  if (pTyped != nullptr) pObject.release();
  return std::unique_ptr<T>(pTyped);
}

// Checks the block laid out by Namen. It looks at the second name because that is the one read
// through the class reference. A failed ASSERT here leaves only this helper, and the calling test
// goes on.
void ErwarteNamen(const QV_CEintragListeZumSrv& liste) {
  ASSERT_EQ(liste.GetEintraege().GetCount(), 2);
  const auto& zweiter = static_cast<const QV_CEintragEinzel&>(*liste.GetEintraege().GetTail());
  EXPECT_EQ(zweiter.GetDatei(), u"A261228.AML");
  EXPECT_EQ(zweiter.GetOffset(), 0x80u);
  EXPECT_EQ(liste.GetUser(), u"0042");
  EXPECT_EQ(liste.GetComputer(), u"PC2");
}

TEST(EintragNet, TheAcknowledgeListReadsItsFieldsAndWritesTheSameBytes) {
  Lay lay;
  lay.newClass("QV_CEintragListeQuit");
  Namen(lay).dw(1798459200);
  auto pListe = Lies<QV_CEintragListeQuit>(lay);
  ASSERT_NE(pListe, nullptr);
  ErwarteNamen(*pListe);
  EXPECT_EQ(pListe->GetZeit(), 1798459200u);
  // Equal bytes also mean that the second name was written with the class reference 0x8003 again
  // and not with a second full class header.
  EXPECT_EQ(Stored([&](CArchive& ar) { ar.WriteObject(pListe.get()); }), lay.get());
}

TEST(EintragNet, TheDeleteListIsTheBaseFormAlone) {
  Lay lay;
  lay.newClass("QV_CEintragListeDel");
  Namen(lay);
  auto pListe = Lies<QV_CEintragListeDel>(lay);
  ASSERT_NE(pListe, nullptr);
  ErwarteNamen(*pListe);
  EXPECT_EQ(Stored([&](CArchive& ar) { ar.WriteObject(pListe.get()); }), lay.get());
}

TEST(EintragNet, ADamagedListIsRefused) {
  struct Fall {
    const char* pszName;
    Bytes bytes;
  };
  // In MFC's count form 0xFFFF announces a 32-bit count, so 0xFFFE is the largest count that fits
  // the word itself. One name follows, and reading the second meets the end of the bytes.
  Lay zuViele;  // the count promises more names than the body holds
  zuViele.newClass("QV_CEintragListeDel").w(0xFFFE).newClass("QV_CEintragEinzel").s(u"A.AML").dw(0x40);
  Lay fremd;  // an element that is not an entry name
  fremd.newClass("QV_CEintragListeDel").w(1).newClass("QV_CEintragListeDel").w(0).s(u"").s(u"");
  // The mark 0xFF, 0xFFFE opens a Unicode string, and the byte after it gives 3 characters, so 6
  // bytes are due. Only the 2 bytes of 'P' are there.
  Lay kurz;  // ends inside the computer's name
  kurz.newClass("QV_CEintragListeQuit").w(0).s(u"0042").b(0xFF).w(0xFFFE).b(3).w('P');
  for (const Fall& fall : {Fall{"too many", zuViele}, Fall{"foreign element", fremd}, Fall{"short", kurz}}) {
    SCOPED_TRACE(fall.pszName);
    // The common base is enough as the type, since the exception has to come out of ReadObject
    // before the cast is reached.
    ExpectArchiveException([&] { Lies<QV_CNet>(fall.bytes); });
  }
}

}  // namespace

namespace {

// Both classes are read through the type QV_CEintragBlinkQuit, which works only as long as the AML
// form derives from it. The cast would accept either one, so the runtime class name is compared as
// well. The id has four different bytes, so a wrong byte order would show.
TEST(EintragNet, TheBlinkAcknowledgementsCarryTheVariableId) {
  for (const char* pszKlasse : {"QV_CEintragBlinkQuit", "QV_CEintragAMLBlinkQuit"}) {
    SCOPED_TRACE(pszKlasse);
    Lay lay;
    lay.newClass(pszKlasse).dw(0x01020304);
    auto pNachricht = Lies<QV_CEintragBlinkQuit>(lay);
    ASSERT_NE(pNachricht, nullptr);
    EXPECT_EQ(pNachricht->GetRuntimeClass()->m_lpszClassName, std::string(pszKlasse));
    EXPECT_EQ(pNachricht->GetVariablenId(), 0x01020304u);
    EXPECT_EQ(Stored([&](CArchive& ar) { ar.WriteObject(pNachricht.get()); }), lay.get());
  }
}

}  // namespace

namespace {

TEST(EintragNet, TheModuleStateAndTheCountersReadAndWriteTheSameBytes) {
  Lay aktiv;
  aktiv.newClass("QV_CNetAktiv").dw(1);
  auto pAktiv = Lies<QV_CNetAktiv>(aktiv);
  ASSERT_NE(pAktiv, nullptr);
  EXPECT_EQ(pAktiv->GetAktiv(), 1);
  EXPECT_EQ(Stored([&](CArchive& ar) { ar.WriteObject(pAktiv.get()); }), aktiv.get());
  // The constructor reduces a nonzero state to 1: 7 goes in, 1 comes out.
  EXPECT_EQ(QV_CNetAktiv(nullptr, 7).GetAktiv(), 1);

  Lay zaehler;
  // The two words before the counters are not read through a getter here; only the comparison of
  // the written bytes covers them.
  zaehler.newClass("QV_CSetAlarmCounter").w(6500).w(1).dw(3).dw(12);
  auto pZaehler = Lies<QV_CSetAlarmCounter>(zaehler);
  ASSERT_NE(pZaehler, nullptr);
  EXPECT_EQ(pZaehler->GetQuittiert(), 3);
  EXPECT_EQ(pZaehler->GetAnzahl(), 12);
  EXPECT_EQ(Stored([&](CArchive& ar) { ar.WriteObject(pZaehler.get()); }), zaehler.get());
}

}  // namespace

namespace {

TEST(EintragNet, AListRequestAndItsAnswerReadAndWriteTheSameBytes) {
  Lay anfrage;
  // The fields are the kind as a byte, the request number, the filter object and the computer. A
  // null object is stored as the single word 0, without a class header.
  anfrage.newClass("QV_CEintragListeAnfordern").b(3).w(5).w(0).s(u"PC2");  // no filter
  auto pAnfrage = Lies<QV_CEintragListeAnfordern>(anfrage);
  ASSERT_NE(pAnfrage, nullptr);
  EXPECT_EQ(pAnfrage->GetArt(), QV_CEintragListeAnfordern::ART_ALARMSTAPEL);
  EXPECT_EQ(pAnfrage->GetAnfrage(), 5);
  EXPECT_EQ(pAnfrage->GetFilter(), nullptr);
  EXPECT_EQ(pAnfrage->GetComputer(), u"PC2");
  EXPECT_EQ(Stored([&](CArchive& ar) { ar.WriteObject(pAnfrage.get()); }), anfrage.get());

  // The list goes with its class's schema set to the version.
  Lay antwort;
  // The request number 5 is the same as in the request above and comes first. The schema in the
  // list's class header is 6500, and the word 0 after it is the count of an empty list.
  antwort.newClass("QV_CEintragListeSchicken").w(5).newClass("QV_CEintraege", 6500).w(0);
  auto pAntwort = Lies<QV_CEintragListeSchicken>(antwort);
  ASSERT_NE(pAntwort, nullptr);
  EXPECT_EQ(pAntwort->GetAnfrage(), 5);
  ASSERT_NE(pAntwort->GetListe(), nullptr);
  EXPECT_EQ(pAntwort->GetListe()->GetCount(), 0);
  EXPECT_EQ(Stored([&](CArchive& ar) { ar.WriteObject(pAntwort.get()); }), antwort.get());
}

// All three bodies are complete down to their last field, and QV_CNetAktiv is a class the archive
// can read. The only thing wrong is the class of the inner object, so the refusal has to come from
// a type check and not from running out of bytes.
TEST(EintragNet, AListRequestOrAnswerCarryingForeignObjectsIsRefused) {
  Lay filter;  // a filter that is not an entry filter
  filter.newClass("QV_CEintragListeAnfordern").b(1).w(5).newClass("QV_CNetAktiv").dw(1).s(u"PC2");
  Lay liste;  // a list that is not an entry list
  liste.newClass("QV_CEintragListeSchicken").w(5).newClass("QV_CNetAktiv").dw(1);
  Lay eintrag;  // an entry list holding something else
  eintrag.newClass("QV_CEintragListeSchicken").w(5).newClass("QV_CEintraege", 6500).w(1).newClass("QV_CNetAktiv").dw(1);
  for (const Bytes& bytes : {filter.get(), liste.get(), eintrag.get()})
    ExpectArchiveException([&] { Lies<QV_CNet>(bytes); });
}

}  // namespace


namespace {

using eintrag_test::Expected;

// The name every single-entry message begins with.
Lay& Name(Lay& lay, const char* pszKlasse) { return lay.newClass(pszKlasse).s(u"A091220.AML").dw(256 + 409); }

void ErwarteName(const QV_CEintragEinzel& nachricht) {
  EXPECT_EQ(nachricht.GetDatei(), u"A091220.AML");
  EXPECT_EQ(nachricht.GetOffset(), 256u + 409u);
}

// Reads a message, checks its name if it is a single-entry message, and compares the bytes it
// writes with those it was read from. The function returns a value, so gtest's ASSERT macros
// cannot be used; it reports the failure and returns nullptr, which callers must test before using
// the fields.
template <class T>
std::unique_ptr<T> LiesZurueck(const Lay& lay) {
  auto pNachricht = Lies<T>(lay);
  if (pNachricht == nullptr) {
    ADD_FAILURE() << "not read as its class";
    return nullptr;
  }
  if (auto* pEinzel = dynamic_cast<const QV_CEintragEinzel*>(pNachricht.get())) ErwarteName(*pEinzel);
  EXPECT_EQ(Stored([&](CArchive& ar) { ar.WriteObject(pNachricht.get()); }), lay.get());
  return pNachricht;
}

TEST(EintragAenderungNet, TheSingleEntryMessagesReadTheirFieldsAndWriteTheSameBytes) {
  Lay geht;
  Name(geht, "QV_CEintragGeht").dw(1261310405).w(750);
  if (auto p = LiesZurueck<QV_CEintragGeht>(geht)) {
    EXPECT_EQ(p->GetZeit(), 1261310405u);
    EXPECT_EQ(p->GetMs(), 750);
  }
  Lay quit;
  Name(quit, "QV_CEintragQuit").dw(1261310410).s(u"Max").s(u"PC2").b(5);
  if (auto p = LiesZurueck<QV_CEintragQuit>(quit)) {
    EXPECT_EQ(p->GetZeit(), 1261310410u);
    EXPECT_EQ(p->GetUser(), u"Max");
    EXPECT_EQ(p->GetComputer(), u"PC2");
    EXPECT_EQ(p->GetBlink(), 5);
  }
  Lay loesch;
  Name(loesch, "QV_CEintragLoesch");
  // The name is the whole content of this message, so the checks inside LiesZurueck are enough and
  // the result is not needed.
  LiesZurueck<QV_CEintragLoesch>(loesch);
  Lay auslagern;
  Name(auslagern, "QV_CEintragAuslagern");
  LiesZurueck<QV_CEintragAuslagern>(auslagern);
  Lay reaktion;
  Name(reaktion, "QV_CEintragReaktion").s(u"Pump checked");
  if (auto p = LiesZurueck<QV_CEintragReaktion>(reaktion)) {
    EXPECT_EQ(p->GetText(), u"Pump checked");
  }
  Lay reaktiviert;
  // The 64-bit status travels as two 32-bit halves, the low one first: 5 and 1 give 1 * 2^32 + 5 =
  // 0x100000005.
  Name(reaktiviert, "QV_CEintragReaktiviert").dw(1261310420).w(999).dw(0x00000005).dw(0x00000001);
  if (auto p = LiesZurueck<QV_CEintragReaktiviert>(reaktiviert)) {
    EXPECT_EQ(p->GetZeit(), 1261310420u);
    EXPECT_EQ(p->GetMs(), 999);
    EXPECT_EQ(p->GetStatus(), 0x100000005ull);
  }
}

TEST(EintragAenderungNet, ANewEntryTravelsWholeUnderTheEntryVersionAndArrivesComing) {
  CAlarm alarm;
  eintrag_test::Fill(alarm);
  // The state differs from the expected ZUSTAND_KOMMT on purpose of the check below: a state
  // merely carried over would arrive as ZUSTAND_GEHT. The time the alarm went, 10, still has to
  // arrive unchanged.
  alarm.SetZustand(ZUSTAND_GEHT);
  Lay lay;
  lay.newClass("QV_CEintragKommt").newClass("CAlarm", EINTRAG_SCHEMA).bytes(Expected(EINTRAG_SCHEMA));
  EXPECT_EQ(Stored([&](CArchive& ar) {
              QV_CEintragKommt kommt(alarm);
              ar.WriteObject(&kommt);
            }),
            lay.get());
  // The entry version is a global, so it must be 0 again after each store and load; otherwise the
  // version of one message would still be set when the next archive is handled.
  EXPECT_EQ(g_wEintragVersion, 0) << "set back after the store";
  auto pKommt = Lies<QV_CEintragKommt>(lay);
  ASSERT_NE(pKommt, nullptr);
  EXPECT_EQ(g_wEintragVersion, 0) << "set back after the load";
  const auto* pEintrag = dynamic_cast<const CAlarm*>(pKommt->GetEintrag());
  ASSERT_NE(pEintrag, nullptr);
  EXPECT_EQ(pEintrag->GetZustand(), ZUSTAND_KOMMT);
  EXPECT_EQ(pEintrag->m_tGeht, 10u);
  EXPECT_EQ(std::u16string(pEintrag->m_szUser), u"Max");

  Lay fremd;  // a message where the entry should be
  fremd.newClass("QV_CEintragKommt").newClass("QV_CNetAktiv").dw(1);
  ExpectArchiveException([&] { Lies<QV_CNet>(fremd); });
}

TEST(EintragAenderungNet, TheStatusLinesAlarmIsAnAlarmOrNone) {
  Lay keiner;
  keiner.newClass("QV_CEintragSchickenStatus").w(0);  // the null object
  // LiesZurueck checks the name only for classes derived from QV_CEintragEinzel, so a message
  // without an alarm passes through it on its bytes alone.
  auto pKeiner = LiesZurueck<QV_CEintragSchickenStatus>(keiner);
  ASSERT_NE(pKeiner, nullptr);
  EXPECT_EQ(pKeiner->GetAlarm(), nullptr);

  Lay einer;
  einer.newClass("QV_CEintragSchickenStatus").newClass("CAlarm", EINTRAG_SCHEMA).bytes(Expected(EINTRAG_SCHEMA));
  auto pEiner = LiesZurueck<QV_CEintragSchickenStatus>(einer);
  ASSERT_NE(pEiner, nullptr);
  ASSERT_NE(pEiner->GetAlarm(), nullptr);
  EXPECT_EQ(pEiner->GetAlarm()->GetOffset(), 256u + 409u);

  Lay ereignis;  // an event is not an alarm
  ereignis.newClass("QV_CEintragSchickenStatus").newClass("CCel", EINTRAG_SCHEMA);
  ExpectArchiveException([&] { Lies<QV_CNet>(ereignis); });
}

// A batch of a goes message and a delete message for a project of the version.
Lay Paket(WORD wVersion) {
  // From 6203 on two words precede the message count and one word, the count of the keyed map,
  // follows the messages, which makes 6 bytes more. For 6202 the count 2 stands directly after the
  // batch's class header.
  Lay lay;
  lay.newClass("QV_CNetListe");
  if (wVersion >= 6203) lay.w(wVersion).w(1);
  lay.w(2);
  Name(lay, "QV_CEintragGeht").dw(1261310405).w(750);
  Name(lay, "QV_CEintragLoesch");
  if (wVersion >= 6203) lay.w(0);
  return lay;
}

TEST(EintragAenderungNet, ABatchCarriesItsVersionTagAndTheEmptyKeyedMapFrom6203On) {
  QvTempFolder temp;
  auto pProjekt = eintrag_test::MacheProjekt<CProjektRT>(temp, 50);
  // 6203 and 6202 lie on either side of the change in the layout, so a limit that is off by one
  // fails here.
  for (WORD wVersion : {WORD(6500), WORD(6203), WORD(6202), WORD(5000)}) {
    SCOPED_TRACE(wVersion);
    // The project's version must be set before the batch further down is built, because that batch
    // gets no version of its own, only the project.
    pProjekt->SetVersion(wVersion);
    const Lay lay = Paket(wVersion);
    std::unique_ptr<CObject> pObject;
    Loaded(lay.get(), [&](CArchive& ar) {
      // The batches before 6203 hold no version in their bytes, so the reader is given it through
      // this context, which must exist before ReadObject runs. Lies sets up no context and
      // therefore cannot be used here.
      QV_CSerialize context(&ar, pProjekt.get(), pProjekt->GetGuid(), wVersion);
      pObject.reset(ar.ReadObject(nullptr));
    });
    auto* pPaket = dynamic_cast<QV_CNetListe*>(pObject.get());
    ASSERT_NE(pPaket, nullptr);
    ASSERT_EQ(pPaket->GetCount(), 2);
    EXPECT_NE(dynamic_cast<const QV_CEintragGeht*>(pPaket->GetNachrichten().GetHead()), nullptr);
    EXPECT_NE(dynamic_cast<const QV_CEintragLoesch*>(pPaket->GetNachrichten().GetTail()), nullptr);
    EXPECT_EQ(Stored([&](CArchive& ar) { ar.WriteObject(pPaket); }), lay.get());

    // Built on the sender's side: the same bytes.
    QV_CNetListe gebaut(pProjekt.get(), TRUE);
    CAlarm alarm(pProjekt.get());
    alarm.SetDateiNameText(u"A091220.AML");
    alarm.SetOffset(256 + 409);
    alarm.m_tGeht = 1261310405;
    alarm.m_wMsGeht = 750;
    // The message takes its time and milliseconds from m_tGeht and m_wMsGeht. The order of the two
    // calls matters, since Paket lays out the goes message before the delete message.
    gebaut.AddNachricht(new QV_CEintragGeht(alarm));
    gebaut.AddNachricht(new QV_CEintragLoesch(alarm));
    EXPECT_EQ(Stored([&](CArchive& ar) { ar.WriteObject(&gebaut); }), lay.get());
  }
}

TEST(EintragAenderungNet, ADamagedBatchIsRefused) {
  Lay zuViele;  // the count promises more messages than the body holds
  zuViele.newClass("QV_CNetListe").w(6500).w(1).w(0xFFFE);
  Name(zuViele, "QV_CEintragLoesch");
  Lay fremd;  // an element that is not an alarm or event message
  fremd.newClass("QV_CNetListe").w(6500).w(1).w(1).newClass("CAlarm", EINTRAG_SCHEMA).bytes(Expected(EINTRAG_SCHEMA));
  // With 0 messages the keyed map's count is due at once, and the bytes end there.
  Lay kurz;  // ends before the keyed map's count
  kurz.newClass("QV_CNetListe").w(6500).w(1).w(0);
  // The map announces 0x7FFF = 32767 entries, but only the one string "K" follows.
  Lay schluessel;  // the keyed map's count is past the body
  schluessel.newClass("QV_CNetListe").w(6500).w(1).w(0).w(0x7FFF).s(u"K");
  for (const Lay* pLay : {&zuViele, &fremd, &kurz, &schluessel}) ExpectArchiveException([&] { Lies<QV_CNet>(*pLay); });
}

}  // namespace
