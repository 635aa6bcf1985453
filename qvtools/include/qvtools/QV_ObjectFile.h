// Objects as bytes in an open file: written with the framework's class record (the reader
// creates the object) or directly (the reader fills an object it holds), and object copies
// through a memory file. Each call builds a 4096-byte archive at the file's position with the
// serialization context attached, and leaves the file positioned after the data. Failures are
// reported through qv_ReportException and give FALSE or null.
#pragma once

#include "platform/framework.h"

class QV_CSerialize;

extern "C" {

BOOL c_funktionSerializeObjectInFile(CFile* pFile, CObject* pObject, QV_CSerialize* pContext);
// A new object of the class the record names, or null. With pClass only a class derived from
// it is built; any other record is refused (bad class) before an object is made.
CObject* c_funktionSerializeFileInObject(CFile* pFile, QV_CSerialize* pContext, const CRuntimeClass* pClass = nullptr);
// The same for a message a partner sent: a text in it that holds a NUL refuses the message.
CObject* c_funktionSerializeReceivedInObject(CFile* pFile, QV_CSerialize* pContext, const CRuntimeClass* pClass);
// The same for a received message in a memory file that the caller gives up: a byte block at the
// file's end takes the file's memory over instead of being copied, which leaves the file empty.
CObject* c_funktionTakeReceivedInObject(CMemFile* pFile, QV_CSerialize* pContext, const CRuntimeClass* pClass);
BOOL c_funktionSerializeObjectInFileDirekt(CFile* pFile, CObject* pObject, QV_CSerialize* pContext);
BOOL c_funktionSerializeFileInObjectDirekt(CFile* pFile, CObject* pObject, QV_CSerialize* pContext);
// A new object with the same stored content, or null; the caller owns it.
CObject* c_funktionKopiereObject(CObject* pObject, QV_CSerialize* pContext);
// Fills pTarget with pSource's stored content; FALSE when nothing was written or reading failed.
BOOL c_funktionKopiereObjectDirekt(CObject* pSource, CObject* pTarget, QV_CSerialize* pContext);
}
