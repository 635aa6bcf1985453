// Test helpers: a driver command's trip through a byte array, as it crosses to a driver and
// back: written by the sender, read by the driver's reading function, answered, and the answer
// read into the object the sender still holds.
#pragma once

#include <functional>

#include "ArchiveBytes.h"
#include "qvtools/QV_MemFile.h"
#include "qvtools/QV_SafeArray.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/cmddrv.h"

inline Bytes ArrayBytes(const QV_CSafeArray& array) {
  CArray<BYTE, BYTE> bytes;
  array.GetByteArray(bytes);
  return Bytes(bytes.GetData(), bytes.GetData() + bytes.GetSize());
}

inline void FillArray(QV_CSafeArray& array, QV_CMemFile& file) {
  const Bytes bytes = FileBytes(file);
  array.CreateOneDim(VT_UI1, static_cast<DWORD>(bytes.size()), bytes.data());
}

// What the exchange left behind, for the test to check.
struct CmdTrip {
  Bytes request;
  Bytes answer;
};

// COMMAND is the class the code names; readCommand the driver's reading function for it;
// carryOut what the driver does with the command it read.
template <class COMMAND>
CmdTrip ExchangeCommand(COMMAND& sent, WORD wVersion, COMMAND* (*readCommand)(CFile&, WORD),
                        const std::function<void(COMMAND&)>& carryOut) {
  CmdTrip trip;
  QV_CMemFile requestFile(1024);
  EXPECT_TRUE(sent.Write(requestFile, wVersion));
  QV_CSafeArray array;
  FillArray(array, requestFile);
  trip.request = ArrayBytes(array);

  {  // the driver's side
    Bytes received = ArrayBytes(array);
    QV_CMemFile in(received.data(), static_cast<UINT>(received.size()), 0);
    COMMAND* pCommand = readCommand(in, wVersion);
    EXPECT_NE(pCommand, nullptr);
    if (pCommand == nullptr) return trip;
    EXPECT_EQ(in.GetPosition(), received.size());
    carryOut(*pCommand);
    QV_CMemFile answerFile(1024);
    EXPECT_TRUE(pCommand->WrAnswer(answerFile, wVersion));
    FillArray(array, answerFile);
    delete pCommand;
  }

  trip.answer = ArrayBytes(array);
  Bytes answered = trip.answer;
  QV_CMemFile back(answered.data(), static_cast<UINT>(answered.size()), 0);
  CArchive ar(&back, CArchive::load, 4096);
  QV_CSerialize context(&ar, nullptr, QV_CSerialize::NilUuid, wVersion);
  back.SeekToBegin();
  sent.Answer(ar);
  return trip;
}
