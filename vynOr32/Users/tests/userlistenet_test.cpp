// The user list's network messages: the request laid out by hand, and a list carried from one
// project to another, which takes it over (the answer) or also saves it (the write).
#include <gtest/gtest.h>

#include <memory>

#include "../../Projekt/tests/ProjektRTTesting.h"
#include "ArchiveBytes.h"
#include "qvtools/QV_Serialize.h"
#include "vynor/Users/UserListe.h"
#include "vynor/Users/UserListeNet.h"

namespace {

using projekt_test::RTRoot;

class UserListeNet : public ::testing::Test {
 protected:
  RTRoot root;
  RTRoot::ProjektRT server = root.Make(RTRoot::Demo());
  std::unique_ptr<CUserListe> serverUsers = std::make_unique<CUserListe>(server.get());
  RTRoot::ProjektRT client = root.Make([] {
    CDemoProject demo = RTRoot::Demo();
    demo.name = u"P2";
    demo.directory = u"\\P2\\";
    return demo;
  }());
  std::unique_ptr<CUserListe> clientUsers = std::make_unique<CUserListe>(client.get());

  void SetUp() override {
    server->SetVersion(6500);
    client->SetVersion(6500);
    server->SetUserListe(serverUsers.get());
    client->SetUserListe(clientUsers.get());
    auto pUser = NewUser(server.get());
    pUser->SetIdentification(u"0042");
    pUser->SetName(u"Ann");
    serverUsers->AddUser(std::move(pUser));
  }
  void TearDown() override {
    server->SetUserListe(nullptr);
    client->SetUserListe(nullptr);
  }
  // The message as the receiving project reads it.
  template <class T>
  std::unique_ptr<T> Carried(T& sent, CProjektRT& receiver) {
    const Bytes bytes = Stored([&](CArchive& ar) { ar.WriteObject(&sent); });
    std::unique_ptr<CObject> pObject;
    Loaded(bytes, [&](CArchive& ar) {
      QV_CSerialize context(&ar, &receiver, receiver.GetGuid(), receiver.GetVersion());
      pObject.reset(ar.ReadObject(nullptr));
    });
    auto* pTyped = dynamic_cast<T*>(pObject.get());
    if (pTyped != nullptr) pObject.release();
    return std::unique_ptr<T>(pTyped);
  }
};

}  // namespace

TEST_F(UserListeNet, TheRequestCarriesTheRequestersName) {
  archive_bytes::Lay lay;
  lay.newClass("QV_CUserListeAnfordern").w(6500).w(1).s(u"PC1");
  std::unique_ptr<CObject> pObject;
  Loaded(lay, [&](CArchive& ar) { pObject.reset(ar.ReadObject(nullptr)); });
  auto* pRequest = dynamic_cast<QV_CUserListeAnfordern*>(pObject.get());
  ASSERT_NE(pRequest, nullptr);
  EXPECT_EQ(pRequest->GetRequester(), u"PC1");
  EXPECT_EQ(Stored([&](CArchive& ar) { ar.WriteObject(pRequest); }), lay.get());
}

TEST_F(UserListeNet, TheAnswerReplacesTheClientsListAndTheWriteSavesIt) {
  auto pOther = NewUser(client.get());
  pOther->SetIdentification(u"0007");
  clientUsers->AddUser(std::move(pOther));
  QV_CUserListeSchicken answer(server.get(), serverUsers.get());
  auto pReceived = Carried(answer, *client);
  ASSERT_NE(pReceived, nullptr);
  EXPECT_TRUE(pReceived->Execute(client.get()));
  ASSERT_EQ(clientUsers->GetUsers().size(), 1u);
  EXPECT_EQ(clientUsers->GetUsers()[0]->GetIdentification(), u"0042");

  // A list written by a client: the server takes it and saves password.cmp.
  QV_CUserListeSchreiben write(client.get(), clientUsers.get());
  auto pWrite = Carried(write, *server);
  ASSERT_NE(pWrite, nullptr);
  serverUsers->ClearAll();
  EXPECT_TRUE(pWrite->Execute(server.get()));
  CUserListe reread(server.get());
  ASSERT_TRUE(reread.LoadStore(FALSE));
  ASSERT_EQ(reread.GetUsers().size(), 1u);
  EXPECT_EQ(reread.GetUsers()[0]->GetName(), u"Ann");
}

// With "password.cmp" unreadable the server answers with its list as it stands, and its next
// save writes that list, not an empty one.
TEST_F(UserListeNet, ARequestWhenTheFileCannotBeReadKeepsTheServersList) {
  CFile file;
  ASSERT_TRUE(file.Open(serverUsers->GetFilePath(DATEI_COMPILE_SYSTEM_DIR, TRUE), CFile::modeCreate | CFile::modeWrite));
  file.Write("damaged", 7);
  file.Close();
  QV_CUserListeAnfordern request(client.get(), u"PC1");
  auto pReceived = Carried(request, *server);
  ASSERT_NE(pReceived, nullptr);
  EXPECT_TRUE(pReceived->Execute(server.get()));
  ASSERT_EQ(serverUsers->GetUsers().size(), 1u);
  EXPECT_EQ(serverUsers->GetUsers()[0]->GetIdentification(), u"0042");

  ASSERT_TRUE(serverUsers->LoadStore(TRUE));
  CUserListe reread(server.get());
  ASSERT_TRUE(reread.LoadStore(FALSE));
  ASSERT_EQ(reread.GetUsers().size(), 1u);
  EXPECT_EQ(reread.GetUsers()[0]->GetName(), u"Ann");
}

TEST_F(UserListeNet, AProjectWithoutAUserListExecutesNothing) {
  QV_CUserListeSchicken answer(server.get(), serverUsers.get());
  auto pReceived = Carried(answer, *client);
  ASSERT_NE(pReceived, nullptr);
  client->SetUserListe(nullptr);
  EXPECT_FALSE(pReceived->Execute(client.get()));
}
