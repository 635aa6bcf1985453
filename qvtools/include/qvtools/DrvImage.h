// Driver images: the last known value of each channel of a driver (CDrvImage), and the image
// of one driver, a synchronised owning map from a channel's process variable id to its value
// (CMapKnlToDrvImage), which the runtime stores as the driver's image file.
#pragma once

#include "platform/framework.h"
#include "qvtools/QV_Map.h"
#include "qvtools/QV_Variant.h"

class W;

class CDrvImage : public CObject {
  DECLARE_SERIAL(CDrvImage)

 public:
  CDrvImage() = default;
  // Data type, value, status and time stamp of the value (not its telegram number).
  explicit CDrvImage(const W& value);
  CDrvImage(const CDrvImage& source);
  CDrvImage& operator=(const CDrvImage& source);
  ~CDrvImage() override = default;

  virtual void Assign(const CDrvImage* pSource);

  WORD GetDataType() const { return m_wDatenart; }
  void SetDataType(WORD wType) { m_wDatenart = wType; }
  const QV_CVariant& GetWert() const { return m_Wert; }
  QV_CVariant& GetSetWert() { return m_Wert; }
  ULONGLONG GetStatus() const { return m_ui64Status; }
  void SetStatus(ULONGLONG ui64Status) { m_ui64Status = ui64Status; }
  DWORD GetTimeSek() const { return m_dwTimeSek; }
  void SetTimeSek(DWORD dwSek) { m_dwTimeSek = dwSek; }
  WORD GetTimeMilliSek() const { return m_wTimeMilliSek; }
  void SetTimeMilliSek(WORD wMilliSek) { m_wTimeMilliSek = wMilliSek; }

  // Version tag (sub-version 1), data type, status, seconds, milliseconds, then the value as
  // a process value's variant record.
  void Serialize(CArchive& ar) override;

 private:
  WORD m_wDatenart = 0;
  QV_CVariant m_Wert;
  ULONGLONG m_ui64Status = 0;
  DWORD m_dwTimeSek = 0;
  WORD m_wTimeMilliSek = 0;
};

using QV_CSyncMapKnlToDrvImage = QV_CSyncMap<DWORD, DWORD, CDrvImage*, CDrvImage*, CDrvImage>;

class CMapKnlToDrvImage : public QV_CSyncMapKnlToDrvImage {
  DECLARE_SERIAL(CMapKnlToDrvImage)

 public:
  // Owning, block size 10, no item class for the stored form.
  CMapKnlToDrvImage() : QV_CSyncMapKnlToDrvImage(true, 10, nullptr) {}
  CMapKnlToDrvImage(const CMapKnlToDrvImage& src) : QV_CSyncMapKnlToDrvImage(src) {}
  CMapKnlToDrvImage& operator=(const CMapKnlToDrvImage& src) {
    QV_CSyncMapKnlToDrvImage::operator=(src);
    return *this;
  }
  ~CMapKnlToDrvImage() override = default;

  // On an empty map only, under the map's lock.
  void SetHashSize(DWORD nExpected) {
    CSingleLock lock(static_cast<CCriticalSection*>(*this), TRUE);
    QV_CSyncMapKnlToDrvImage::SetHashSize(nExpected);
  }
};
