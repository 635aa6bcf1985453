// Address descriptions: where a variable lives in a controller (net address, data block,
// offset, bit) plus optional driver-specific address data, and the 6-byte raw address form
// chosen by the variable's primary type.
#pragma once

#include <cstddef>

#include "platform/framework.h"
#include "qvtools/CompileError.h"
#include "qvtools/QV_MemFile.h"

class QV_CSerialize;

// Primary types with their own raw address form; 64 to 127 belong to the driver.
inline constexpr WORD QV_PRIMTYPE_DATABLOCK = 15;
inline constexpr WORD QV_PRIMTYPE_EXT_DATABLOCK = 34;
inline constexpr WORD QV_PRIMTYPE_DRIVER_FIRST = 64;
inline constexpr WORD QV_PRIMTYPE_DRIVER_LAST = 127;

// A driver's address data: a growable byte block with a file position.
class CAddressDump : public QV_CMemFile {
  DECLARE_DYNCREATE(CAddressDump)

 public:
  CAddressDump();
  CAddressDump(const CAddressDump& source);
  explicit CAddressDump(const QV_CMemFile& source);
  CAddressDump& operator=(const CAddressDump& source);
  ~CAddressDump() override = default;
};

class CAddressInfo : public CObject {
  DECLARE_DYNCREATE(CAddressInfo)

 public:
  CAddressInfo() = default;
  // Takes ownership of pData.
  CAddressInfo(DWORD dwNetAddr, DWORD dwDb, DWORD dwOffset, WORD wBit, CAddressDump* pData);
  // Decodes a raw address of 6 bytes; no driver data.
  CAddressInfo(WORD wPrimType, const void* pRaw);
  CAddressInfo(const CAddressInfo& source);
  CAddressInfo& operator=(const CAddressInfo& source);
  ~CAddressInfo() override;

  // Descriptions of this size come from blocks of many: two live beside every advised
  // variable, and the general heap would add half of their size again to each.
  static void* operator new(std::size_t nSize);
  static void operator delete(void* p, std::size_t nSize) noexcept;

  // Copies the four fields and the content of the driver data (none when the source has none).
  virtual void Assign(const CAddressInfo* pSource);
  // A new object of this object's class, assigned from it; the caller owns it.
  CAddressInfo* GetDuplicate() const;

  virtual bool ValidCompile(CCompileErrorList& errors);
  virtual void Info(CString& strInfo) const;

  virtual DWORD GetNetAddr() const { return m_dwNetAddr; }
  virtual DWORD GetDb() const { return m_dwDb; }
  virtual DWORD GetOffset() const { return m_dwOffset; }
  virtual WORD GetBit() const { return m_wBit; }
  virtual CAddressDump* GetTrbDaten() const { return m_pTrbDaten; }
  virtual void SetNetAddr(DWORD dwNetAddr) { m_dwNetAddr = dwNetAddr; }
  virtual void SetDb(DWORD dwDb) { m_dwDb = dwDb; }
  virtual void SetOffset(DWORD dwOffset) { m_dwOffset = dwOffset; }
  virtual void SetBit(WORD wBit) { m_wBit = wBit; }
  // Deletes the current driver data and takes ownership of pData (which may be null).
  virtual void SetTrbDaten(CAddressDump* pData);

  // The raw address form of a primary type: 6 bytes; 8 driver bytes for types 64 to 127.
  virtual void SetXXXInfo(WORD wPrimType, const void* pRaw);
  virtual void GetXXXInfo(WORD wPrimType, void* pRaw) const;

  // A derived class's own fields in the driver data; nothing here.
  virtual void Load(CArchive& ar);
  virtual void Store(CArchive& ar);
  // Writes pSource (this object when null) with its Store into the driver data, which keeps
  // its content when nothing was written. Archive and file errors end it quietly.
  void StoreMem(CAddressInfo* pSource = nullptr);
  // Reads this object with its Load from the start of the driver data, when there is any.
  void LoadMem();

  // An object in the driver data, written with its class record or directly at the data's
  // position (its start when bRewind); driver data is created when there is none.
  virtual bool StoreObj(QV_CSerialize* pContext, CObject* pObject, bool bDirect, bool bRewind);
  // Fills pObject from the driver data's direct record; false without driver data.
  virtual bool LoadObj(QV_CSerialize* pContext, CObject* pObject, bool bRewind);
  // A new object from the driver data's class-tagged record; null without driver data.
  virtual CObject* LoadObj(QV_CSerialize* pContext, bool bRewind);

  // Net address, data block, offset, bit and the driver data's content are equal.
  bool operator==(const CAddressInfo& other) const;
  bool operator!=(const CAddressInfo& other) const { return !(*this == other); }
  virtual bool IsEqual(const CAddressInfo* pOther) const { return pOther != nullptr && *this == *pOther; }

  // Version tag (sub-version 1), the four fields, a flag byte and the driver data's record.
  void Serialize(CArchive& ar) override;
  // The largest record that ReadPlainRecord reads.
  static constexpr UINT kPlainRecordBytes = 19;
  // The record read in place from bytes that hold at least kPlainRecordBytes, when it holds no
  // driver data and this object, of exactly this class, holds none either: as Serialize reads
  // it, and p then stands behind it. False for any other record, and then nothing has changed.
  bool ReadPlainRecord(const BYTE*& p);
  // ReadPlainRecord's reading once its conditions are known to hold, of a record whose version
  // tag takes nTagBytes.
  void TakePlainRecord(const BYTE*& p, UINT nTagBytes) {
    const BYTE* q = p + nTagBytes;
    const DWORD dwNetAddr = vyn::TakeLE<DWORD>(q);
    const DWORD dwDb = vyn::TakeLE<DWORD>(q);
    const DWORD dwOffset = vyn::TakeLE<DWORD>(q);
    const WORD wBit = vyn::TakeLE<WORD>(q);
    m_dwNetAddr = dwNetAddr;
    m_dwDb = dwDb;
    m_dwOffset = dwOffset;
    m_wBit = wBit;
    p = q + 1;  // the flag of driver data
  }

 private:
  // Net address, data block, offset and bit: the record's bytes between its tag and its flag.
  static constexpr UINT kPlainFieldBytes = 14;
  void Decode(WORD wPrimType, const BYTE* pRaw, bool bExtOffsetSigned);

  DWORD m_dwNetAddr = 0;
  DWORD m_dwDb = 0;
  DWORD m_dwOffset = 0;
  WORD m_wBit = 0;
  CAddressDump* m_pTrbDaten = nullptr;
};
