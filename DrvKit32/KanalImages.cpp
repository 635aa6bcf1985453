// Driver images: the channels' values saved for the runtime and restored into the channels,
// those of channels that do not exist yet when their channel is made.
#include "DrvKit32/KanalObj.h"
#include "qvtools/QV_ObjectFile.h"
#include "qvtools/QV_Serialize.h"

namespace {

// Status bits an image brings along when its value is taken, and those it never changes.
constexpr ULONGLONG kTakenWithValue = 0x40670000ull | (0x000270FFull << 32);
// Holds the bits of kTakenWithValue and three more, so the second merge in ApplyImageEntry cannot
// overwrite what the first one took.
constexpr ULONGLONG kKept = 0x40670100ull | (0x000273FFull << 32);
constexpr ULONGLONG kWantedStatus = 0x081002FFull;
constexpr ULONGLONG kWantedEntryStatus = 0x08100000ull;

}  // namespace

// Modes 2 and 5 and the simulation save each channel; otherwise the status bits or the status type
// decide.
BOOL CKanalObj::ImageWanted(WS& value, DWORD dwType) const {
  return (value.GetStatus() & kWantedStatus) != 0 || value.GetPrimType() == DRV_OBJTYPE_STATUS || m_bSimulation ||
         dwType == 2 || dwType == 5;
}

// Value and time are taken only from an image that has both and passes the status test; the status
// bits outside kKept come from the image in either case. The result tells whether something
// changed.
BOOL CKanalObj::ApplyImageEntry(WS& value, const CDrvImage& image, DWORD dwType) const {
  bool bChanged = false;
  ULONGLONG status = value.GetStatus();
  const bool bWanted = image.GetWert().vt != VT_EMPTY && image.GetTimeSek() != 0 &&
                       ((image.GetStatus() & kWantedEntryStatus) || value.GetPrimType() == DRV_OBJTYPE_STATUS ||
                        m_bSimulation || dwType == 2 || dwType == 5);
  if (bWanted) {
    bChanged = value.GetTimeSek() != image.GetTimeSek() || value.GetTimeMilliSek() != image.GetTimeMilliSek();
    // The |= makes SetWert run even if the times already differ; a || would skip storing the
    // value.
    bChanged |= value.SetWert(&image.GetWert());
    value.SetTimeSek(image.GetTimeSek());
    value.SetTimeMilliSek(image.GetTimeMilliSek());
    status = (status & ~kTakenWithValue) | (image.GetStatus() & kTakenWithValue);
  }
  // Bit 0x100, for example, stays as the channel has it, while bit 0x1 comes from the image.
  status = (status & kKept) | (image.GetStatus() & ~kKept);
  bChanged |= status != value.GetStatus();
  value.SetStatus(status);
  return bChanged;
}

BOOL CKanalObj::RestoreChannelImage(WS& value) {
  // Every new channel asks: without stored images it need not take the lock.
  if (!m_bImagesStored.load(std::memory_order_acquire)) return FALSE;
  std::unique_ptr<CDrvImage> image;
  {
    CSingleLock lock(&m_csImages, TRUE);
    auto it = m_StoredImages.find(value.GetKanalNummer());
    if (it == m_StoredImages.end()) return FALSE;
    image = std::move(it->second);
    // An image serves one channel once. It leaves the map under the lock and is applied after the
    // lock is released.
    m_StoredImages.erase(it);
    m_bImagesStored = !m_StoredImages.empty();
  }
  // An image of another data type is dropped unused. The result tells whether the channel now has
  // a value and a time, which EnsureChannelHeld takes as no need to wait for the process.
  if (image->GetDataType() == value.GetDataType()) ApplyImageEntry(value, *image, m_dwImageMode);
  return value.GetWert().vt != VT_EMPTY && value.GetTimeSek() != 0;
}

BOOL CKanalObj::SaveDriverPart(QV_CMemFile& file) {
  QV_CMemFile empty(1024);
  QV_CSerialize context(nullptr, QV_CSerialize::NilUuid, m_wProjektVersion);
  // The base class stores an empty memory file as its part, so that LoadDriverPart finds one
  // object to read and delete.
  return c_funktionSerializeObjectInFile(&file, &empty, &context);
}

BOOL CKanalObj::LoadDriverPart(QV_CMemFile& file) {
  QV_CSerialize context(nullptr, QV_CSerialize::NilUuid, m_wProjektVersion);
  delete c_funktionSerializeFileInObject(&file, &context);
  return TRUE;
}

BOOL CKanalObj::SaveImage(const CArray<DWORD, DWORD>* pIds, QV_CMemFile& file, DWORD dwType) {
  // For type 0 without the remanent setting this reports success and leaves the file untouched.
  if (dwType == 0 && (m_pCfg == nullptr || !m_pCfg->m_GenRemanentImage)) return TRUE;
  QV_CSerialize context(nullptr, QV_CSerialize::NilUuid, m_wProjektVersion);
  if (dwType != 4) {
    CMapKnlToDrvImage images;
    {
      // The channels' lock comes before the images' lock, the order in which a new channel reaches
      // RestoreChannelImage. Reversing it could make two threads wait for each other.
      CSingleLock channels(&m_csChannels, TRUE);
      CSingleLock stored(&m_csImages, TRUE);
      auto add = [&](DWORD dwChannel) {
        if (WS* pChannel = m_Channels.Find(dwChannel)) {
          if (ImageWanted(*pChannel, dwType)) images.SetAt(dwChannel, new CDrvImage(*pChannel));
          return;
        }
        // An image still waiting for its channel is saved again, or it would be lost with the next
        // save.
        auto image = m_StoredImages.find(dwChannel);
        if (image != m_StoredImages.end()) images.SetAt(dwChannel, new CDrvImage(*image->second));
      };
      // A missing or empty id list stands for all channels and the images that still wait for one.
      if (pIds && pIds->GetSize() > 0) {
        for (INT_PTR i = 0; i < pIds->GetSize(); ++i) add((*pIds)[i]);
      } else {
        m_Channels.ForEach([&](DWORD dwChannel, WS*) { add(dwChannel); });
        for (const auto& entry : m_StoredImages)
          if (m_Channels.Find(entry.first) == nullptr) images.SetAt(entry.first, new CDrvImage(*entry.second));
      }
    }
    if (!c_funktionSerializeObjectInFile(&file, &images, &context)) return FALSE;
  }
  // The driver's part follows the channels' part, and LoadImage reads them in the same order.
  if (HasDriverPart(dwType) && !SaveDriverPart(file)) return FALSE;
  return file.GetLength() > 0;
}

BOOL CKanalObj::LoadImage(QV_CMemFile& file, DWORD dwType) {
  if (dwType == 0 && (m_pCfg == nullptr || !m_pCfg->m_GenRemanentImage)) return TRUE;
  file.SeekToBegin();
  BOOL bMap = TRUE;
  if (dwType != 4) {
    QV_CSerialize context(nullptr, QV_CSerialize::NilUuid, m_wProjektVersion);
    std::unique_ptr<CObject> object(c_funktionSerializeFileInObject(&file, &context));
    auto* pImages = dynamic_cast<CMapKnlToDrvImage*>(object.get());
    bMap = pImages != nullptr;
    if (pImages) {
      bool bChanged = false;
      CSingleLock channels(&m_csChannels, TRUE);
      CSingleLock stored(&m_csImages, TRUE);
      // The mode is kept for the images that wait, since RestoreChannelImage applies them later
      // without knowing the type.
      m_dwImageMode = dwType;
      POSITION pos = pImages->GetStartPosition();
      while (pos) {
        DWORD dwChannel = 0;
        CDrvImage* pImage = nullptr;
        pImages->GetNextAssoc(pos, dwChannel, pImage);
        if (pImage == nullptr) continue;  // an empty entry of a damaged file
        WS* pChannel = m_Channels.Find(dwChannel);
        if (pChannel == nullptr) {
          // The map read from the file goes at the end of this block, so the waiting image is a
          // copy. It replaces an older one for the same channel.
          m_StoredImages[dwChannel] = std::make_unique<CDrvImage>(*pImage);
          m_bImagesStored = true;
        } else if (pChannel->GetDataType() == pImage->GetDataType() && ApplyImageEntry(*pChannel, *pImage, dwType) &&
                   pChannel->GetSetAktiv()) {
          MarkChanged(pChannel);
          bChanged = true;
        }
      }
      if (bChanged) UpdatePass();
    }
  }
  // The driver's part starts where the map ended; if the map could not be read, that place is
  // unknown and the part is left out.
  if (bMap && HasDriverPart(dwType)) LoadDriverPart(file);
  // Zero ends the wait in WaitForValueImage, so the simulation thread can start its cycle.
  if (dwType == 1 || dwType == 5) m_dwValueImageDeadline = 0;
  return bMap;
}
