// The lists a client sends to the server to acknowledge or delete alarms, laid out by hand:
// read, checked and written back byte for byte; a damaged body raises the archive exception.
#include <gtest/gtest.h>

#include <memory>

#include "ArchiveBytes.h"
#include "vynor/Alarme/EintragListe.h"
#include "vynor/Alarme/EintragListeNet.h"
#include "vynor/Alarme/EintragNet.h"

namespace {

using archive_bytes::Lay;

// Two entry names (the second's class by reference), the user and the computer.
Lay& Namen(Lay& lay) {
  lay.w(2);
  lay.newClass("QV_CEintragEinzel").s(u"A261228.AML").dw(0x40);
  lay.w(0x8003).s(u"A261228.AML").dw(0x80);
  return lay.s(u"0042").s(u"PC2");
}

template <class T>
std::unique_ptr<T> Lies(const Bytes& bytes) {
  std::unique_ptr<CObject> pObject;
  Loaded(bytes, [&](CArchive& ar) { pObject.reset(ar.ReadObject(nullptr)); });
  auto* pTyped = dynamic_cast<T*>(pObject.get());
  if (pTyped != nullptr) pObject.release();
  return std::unique_ptr<T>(pTyped);
}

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
  Lay zuViele;  // the count promises more names than the body holds
  zuViele.newClass("QV_CEintragListeDel").w(0xFFFE).newClass("QV_CEintragEinzel").s(u"A.AML").dw(0x40);
  Lay fremd;  // an element that is not an entry name
  fremd.newClass("QV_CEintragListeDel").w(1).newClass("QV_CEintragListeDel").w(0).s(u"").s(u"");
  Lay kurz;  // ends inside the computer's name
  kurz.newClass("QV_CEintragListeQuit").w(0).s(u"0042").b(0xFF).w(0xFFFE).b(3).w('P');
  for (const Fall& fall : {Fall{"too many", zuViele}, Fall{"foreign element", fremd}, Fall{"short", kurz}}) {
    SCOPED_TRACE(fall.pszName);
    ExpectArchiveException([&] { Lies<QV_CNet>(fall.bytes); });
  }
}

}  // namespace

namespace {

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
  EXPECT_EQ(QV_CNetAktiv(nullptr, 7).GetAktiv(), 1);

  Lay zaehler;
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
  antwort.newClass("QV_CEintragListeSchicken").w(5).newClass("QV_CEintraege", 6500).w(0);
  auto pAntwort = Lies<QV_CEintragListeSchicken>(antwort);
  ASSERT_NE(pAntwort, nullptr);
  EXPECT_EQ(pAntwort->GetAnfrage(), 5);
  ASSERT_NE(pAntwort->GetListe(), nullptr);
  EXPECT_EQ(pAntwort->GetListe()->GetCount(), 0);
  EXPECT_EQ(Stored([&](CArchive& ar) { ar.WriteObject(pAntwort.get()); }), antwort.get());
}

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

