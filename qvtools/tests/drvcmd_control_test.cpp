/*
 * Checks the commands that carry data of their own beside the CCmdDrv record. Each is written and
 * compared with a hand-built stream, loaded into an empty object of its runtime class, written
 * again, and cut at every length. Further tests pass commands through ExchangeCommand, where a
 * callback plays the driver and changes the received copy, and then look at what reached the
 * sender. The last two follow who owns the type map and show that it travels as values.
 */
#include <gtest/gtest.h>

#include "DrvCfgBytes.h"
#include "DrvCmdExchange.h"
#include "qvtools/cmddrv.h"

namespace {

Bytes Request(CCmdDrv& cmd) {
  QV_CMemFile file;
  EXPECT_TRUE(cmd.Write(file, 0));
  return FileBytes(file);
}

QV_CMemFile FileOf(const Bytes& bytes) {
  QV_CMemFile file;
  // An empty vector may give a null data pointer, so nothing is written for it.
  if (!bytes.empty()) file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
  return file;
}

// Opens the streams of the reload, property, image and terminate commands; the configuration, type
// information and browse commands start without it.
Bytes Tag() { return ByteLayout().U16(6500).U16(1); }

// An empty owning variable list: version, owner, class flag, new class record, count 0.
Bytes EmptyVariables() {
  ByteLayout b;
  // 0xFFFF is the MFC archive mark for a class seen for the first time; its schema 0, the name
  // length 12 and the name follow. The length is fixed by hand and must match the text below.
  // Later objects of the class refer to it by 0x8000 plus its index, which is 1 for the first
  // class in an archive.
  b.U16(1).U8(1).U8(1).U16(0xFFFF).U16(0).U16(12);
  for (const char* p = "CDrvVariable"; *p; ++p) b.U8(static_cast<unsigned char>(*p));
  return b.U16(0);
}

// An owning list after the first one of the same class in the stream: the class by index.
Bytes LaterVariables(unsigned classIndex) { return ByteLayout().U16(1).U8(1).U8(1).U16(0x8000 | classIndex).U16(0); }

QV_CDrvTypeInfo* TypeMap(bool bOwner) {
  auto* pMap = new QV_CDrvTypeInfo(bOwner, 10, nullptr);
  for (const char16_t* name : {u"INT", u"REAL"}) {
    auto* pList = new QV_CDrvTypeArray(bOwner, RUNTIME_CLASS(CDrvType));
    pList->Add(new CDrvType(name[0]));
    pMap->SetAt(name, pList);
  }
  return pMap;
}

}  // namespace

TEST(DrvCmdControl, RequestStreams) {
  CDrvCmdConfig config(reinterpret_cast<HWND>(static_cast<UINT_PTR>(0x1234)));
  // The DWORD overload sets a separate 32-bit result. It is stored as its own field, while the
  // result byte of the base record stays 0.
  config.SetResult(DWORD{7});
  CDrvCmdSetTypeInfo typeInfo;
  CDrvCmdBrowse browse;
  browse.SetSelector(0x01020304);
  browse.SetParam(-1);
  browse.SetRequest(u"DB1");
  browse.SetReply(u"x");
  CDrvCmdReLoad reload;
  reload.SetNewSettings(true);
  reload.Text1() = u"a";
  reload.Text2() = u"b";
  reload.SetPort1(1);
  reload.SetPort2(2);
  reload.SetTimeout(3);
  reload.GetTexts().Add(CString(u"t"));
  CDrvCmdCfgProp prop(CCmdDrv::CMD_CFG_PROP_SET);
  prop.SetName(u"ComPortID");
  prop.GetValue() = QV_CVariant(LONG{5}, VT_I4);
  CDrvCmdCfgProp propList;
  propList.GetNames().AddTail(u"N");
  propList.GetTypes().AddTail(WORD{19});
  CArray<DWORD, DWORD> ids;
  ids.Add(9);
  // The constructor argument decides the command code: a list of ids gives 19, a file with image
  // data, as in the next command, gives 20.
  CDrvCmdRemImg images(ids, CDrvCmdRemImg::CAUSE_ALIGN);
  CDrvCmdRemImg handed(FileOf({0xEE}), CDrvCmdRemImg::CAUSE_START);
  CDrvCmdTerminate terminate;
  // The expected bytes end with the five-byte base record, except for browse, which writes it
  // first. In the property row, 3 is VT_I4 with the value 5, followed by two empty lists; in the
  // list row, the type 0 is an empty variant without a value.
  struct Case {
    DWORD code;
    CCmdDrv* cmd;
    Bytes expected;
  } cases[] = {
      {9, &config, ByteLayout().U8(1).U32(0x1234).U32(7).Raw({1, 0, 9, 0, 0})},
      {11, &typeInfo, Bytes({1, 0, 1, 0, 11, 0, 0})},
      {16, &browse, ByteLayout().Raw({1, 0, 16, 0, 0}).U32(0x01020304).U32(0xFFFFFFFF).WStr(u"DB1").WStr(u"x")},
      {17, &reload,
       ByteLayout()
           .Append(Tag())
           .U32(0)
           .U8(1)
           .WStr(u"a")
           .WStr(u"b")
           .U16(1)
           .U16(2)
           .U32(3)
           .Append(EmptyVariables())
           .Append(LaterVariables(1))
           .Append(LaterVariables(1))
           .U32(0)
           .U16(1)
           .WStr(u"t")
           .Raw({1, 0, 17, 0, 0})},
      {23, &prop,
       ByteLayout().Append(Tag()).WStr(u"ComPortID").U16(3).U32(5).U16(0).U16(0).Raw({1, 0, 23, 0, 0})},
      {21, &propList, ByteLayout().Append(Tag()).WStr(u"").U16(0).U16(1).WStr(u"N").U16(1).U16(19).Raw({1, 0, 21, 0, 0})},
      {19, &images, ByteLayout().Append(Tag()).U8(3).U16(1).U32(9).U32(0).Raw({1, 0, 19, 0, 0})},
      {20, &handed, ByteLayout().Append(Tag()).U8(1).U16(0).U32(1).Raw({0xEE}).Raw({1, 0, 20, 0, 0})},
      {14, &terminate, ByteLayout().Append(Tag()).Raw({1, 0, 14, 0, 0})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.cmd->GetCmd(), c.code);
    const Bytes stored = Request(*c.cmd);
    EXPECT_EQ(stored, c.expected) << c.code;
    // The runtime class supplies an object of the right derived type without a switch over the
    // codes. Writing it again compares every stored field at once, without a getter for each.
    std::unique_ptr<CCmdDrv> back(static_cast<CCmdDrv*>(c.cmd->GetRuntimeClass()->CreateObject()));
    Loaded(stored, [&](CArchive& ar) { back->Serialize(ar); });
    EXPECT_EQ(Request(*back), c.expected) << c.code;
    // No prefix may pass as a complete command, not even one that lacks just the reload byte.
    for (std::size_t n = 0; n < stored.size(); ++n) {
      std::unique_ptr<CCmdDrv> cut(static_cast<CCmdDrv*>(c.cmd->GetRuntimeClass()->CreateObject()));
      bool thrown = false;
      try {
        Loaded(Bytes(stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(n)),
               [&](CArchive& ar) { cut->Serialize(ar); });
      } catch (CArchiveException* e) {
        e->Delete();
        thrown = true;
      }
      EXPECT_TRUE(thrown) << c.code << " " << n;
    }
  }
}

TEST(DrvCmdControl, AnswersCarryTheDriversData) {
  CDrvCmdCfgProp list;
  // The driver's side fills the lists of the received command, and the answer brings them into the
  // sender's object.
  ExchangeCommand<CDrvCmdCfgProp>(list, 6500, &QV_ReadDrvCmdCfgProp, [](CDrvCmdCfgProp& received) {
    CDrvCfg cfg;
    cfg.GetPropertyList(received.GetNames(), received.GetTypes());
  });
  ASSERT_EQ(list.GetNames().GetCount(), 24);
  EXPECT_EQ(list.GetNames().GetHead(), CString(u"GenGlobalUpdateTime"));
  EXPECT_EQ(list.GetTypes().GetHead(), 19u);
  EXPECT_EQ(list.GetNames().GetTail(), CString(u"GenDriverMode"));
  EXPECT_EQ(list.GetTypes().GetTail(), 17u);

  CArray<DWORD, DWORD> ids;
  for (DWORD id : {1u, 2u, 3u}) ids.Add(id);
  CDrvCmdRemImg images(ids, CDrvCmdRemImg::CAUSE_NONE);
  // For this command the answer is a whole record, not two bytes. The driver's copy goes back
  // without ids, so the three ids of the sender are gone afterwards and the image bytes are there
  // instead.
  const CmdTrip trip = ExchangeCommand<CDrvCmdRemImg>(images, 6500, &QV_ReadDrvCmdRemImg, [](CDrvCmdRemImg& r) {
    EXPECT_EQ(r.GetIds().GetSize(), 3);
    r.GetImages().Write("\x01\x02", 2);
  });
  EXPECT_EQ(trip.answer, ByteLayout().Append(Tag()).U8(0).U16(0).U32(2).Raw({1, 2}).Raw({1, 0, 19, 0, 0}).Get());
  EXPECT_EQ(images.GetIds().GetSize(), 0);
  EXPECT_EQ(FileBytes(images.GetImages()), Bytes({1, 2}));

  // Handing images to the driver: its result comes back too.
  CDrvCmdRemImg handed(FileOf({0xEE}), CDrvCmdRemImg::CAUSE_START);
  const CmdTrip handTrip = ExchangeCommand<CDrvCmdRemImg>(
      handed, 6500, &QV_ReadDrvCmdRemImg, [](CDrvCmdRemImg& r) { r.SetResult(CCmdDrv::ERR_FAILED); });
  EXPECT_EQ(handTrip.answer, Bytes({1, 1}));
  EXPECT_TRUE(handed.Failed());

  CDrvCmdBrowse browse;
  browse.SetRequest(u"DB");
  ExchangeCommand<CDrvCmdBrowse>(browse, 6500, &QV_ReadDrvCmdBrowse, [](CDrvCmdBrowse& r) { r.SetReply(u"DB1.W0"); });
  EXPECT_EQ(browse.GetReply(), CString(u"DB1.W0"));

  CDrvCmdConfig config;
  ExchangeCommand<CDrvCmdConfig>(config, 6500, &QV_ReadDrvCmdConfig, [](CDrvCmdConfig& r) { r.SetResult(DWORD{2}); });
  // The 32-bit result comes back as 2, and Succeeded still holds because it does not depend on
  // this value.
  EXPECT_EQ(config.GetResult(), 2u);
  EXPECT_TRUE(config.Succeeded());

  CDrvCmdTerminate terminate;
  ExchangeCommand<CDrvCmdTerminate>(terminate, 6500, &QV_ReadDrvCmdTerminate,
                                    [](CDrvCmdTerminate& r) { r.SetResult(CCmdDrv::ERR_FAILED); });
  EXPECT_TRUE(terminate.Failed());
}

TEST(DrvCmdControl, TypeInformationOwnership) {
  // The runtime lends its map; the driver reads its own, owning copy.
  std::unique_ptr<QV_CDrvTypeInfo> lent(TypeMap(true));
  // Passing false lends the map: lent remains responsible for it, even though the receiver below
  // owns what it has read.
  CDrvCmdSetTypeInfo sent(lent.get(), false);
  ExchangeCommand<CDrvCmdSetTypeInfo>(sent, 6500, &QV_ReadDrvCmdSetTypeInfo, [](CDrvCmdSetTypeInfo& r) {
    ASSERT_NE(r.GetDrvTypen(), nullptr);
    EXPECT_TRUE(r.IsOwner());
    QV_CDrvTypeArray* pList = nullptr;
    ASSERT_TRUE(r.GetDrvTypen()->Lookup(u"REAL", pList));
    EXPECT_EQ(pList->GetAt(0)->GetPvID(), static_cast<DWORD>(u'R'));
  });

  // No map in the stream: an owned map is deleted, a lent one only dropped.
  const Bytes noMap = {1, 0, 1, 0, 11, 0, 0};
  CDrvCmdSetTypeInfo owning(TypeMap(true), true);
  Loaded(noMap, [&](CArchive& ar) { owning.Serialize(ar); });
  EXPECT_EQ(owning.GetDrvTypen(), nullptr);
  CDrvCmdSetTypeInfo lending(lent.get(), false);
  Loaded(noMap, [&](CArchive& ar) { lending.Serialize(ar); });
  EXPECT_EQ(lending.GetDrvTypen(), nullptr);
  // The two entries are still there, so dropping the pointer did not touch the lent map.
  EXPECT_EQ(lent->GetCount(), 2);

  // SetOwner(false) clears every flag: destroying the command frees nothing of the map.
  QV_CDrvTypeInfo* pKept = TypeMap(true);
  {
    CDrvCmdSetTypeInfo cmd(pKept, true);
    cmd.SetOwner(false);
    EXPECT_FALSE(pKept->IsOwner());
  }
  QV_CDrvTypeArray* pList = nullptr;
  ASSERT_TRUE(pKept->Lookup(u"INT", pList));
  EXPECT_FALSE(pList->IsOwner());
  // No one owns the contents any more, so the test frees each type and its list by hand.
  // GetNextAssoc moves pos on before the entry is deleted.
  for (POSITION pos = pKept->GetStartPosition(); pos != nullptr;) {
    CString name;
    QV_CDrvTypeArray* pEntry = nullptr;
    pKept->GetNextAssoc(pos, name, pEntry);
    delete pEntry->GetAt(0);
    delete pEntry;
  }
  // The map still holds pointers to the deleted lists. Its cleared owner flag keeps the destructor
  // from deleting them a second time.
  delete pKept;

  // A copy duplicates the map.
  CDrvCmdSetTypeInfo original(TypeMap(true), true);
  const CDrvCmdSetTypeInfo copy(original);
  ASSERT_NE(copy.GetDrvTypen(), nullptr);
  // Two owning commands that shared one map would both delete it.
  EXPECT_NE(copy.GetDrvTypen(), original.GetDrvTypen());
  EXPECT_EQ(copy.GetDrvTypen()->GetCount(), 2);
}

TEST(DrvCmdControl, ReloadCarriesALentMapAsValues) {
  std::unique_ptr<QV_CDrvTypeInfo> lent(TypeMap(true));
  lent->SetOwner(false);  // values are still written, not their addresses
  CDrvCmdReLoad sent;
  sent.SetDrvTypen(lent.get(), false);
  sent.GetList(2).Add(new CDrvVariable);
  sent.GetDrvCfg().Write("\x05", 1);
  ExchangeCommand<CDrvCmdReLoad>(sent, 6500, &QV_ReadDrvCmdReLoad, [](CDrvCmdReLoad& r) {
    ASSERT_NE(r.GetDrvTypen(), nullptr);
    QV_CDrvTypeArray* pList = nullptr;
    ASSERT_TRUE(r.GetDrvTypen()->Lookup(u"INT", pList));
    EXPECT_EQ(pList->GetAt(0)->GetPvID(), static_cast<DWORD>(u'I'));
    EXPECT_EQ(r.GetList(2).GetSize(), 1);
    EXPECT_EQ(FileBytes(r.GetDrvCfg()), Bytes({5}));
  });
  // Sending must leave the owner flag of the lent map as it was.
  EXPECT_FALSE(lent->IsOwner());
  EXPECT_TRUE(sent.Succeeded());
  // Turned on again so that the map owns its contents when lent deletes it.
  lent->SetOwner(true);
  const CDrvCmdReLoad copy(sent);
  EXPECT_NE(copy.GetDrvTypen(), nullptr);
}
