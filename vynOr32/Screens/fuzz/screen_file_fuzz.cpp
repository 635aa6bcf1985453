// Reads arbitrary bytes as a screen: the first byte picks the screen file's document stream or
// the binary image's form (three header words, then the stream), and whether the configuration
// side or the runtime reads it. Whatever the bytes, the reader must refuse them or give
// a document whose symbols, lookups and drawing end and stay inside their buffers, and that is
// written back; never crash, hang or allocate absurdly.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/afx_file.h"
#include "platform/afx_gdi.h"
#include "platform/ui.h"
#include "qvtools/QV_Serialize.h"
#include "vynor/Dynele32/EleObj.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Screens/BildBinaer.h"
#include "vynor/Screens/BildDoc.h"

namespace {

constexpr WORD kProjectVersion = 6500;

void Exercise(CBildDoc& doc) {
  for (WORD wId = 0; wId < 8; ++wId) doc.FindSymbolById(wId);
  for (POSITION pos = doc.m_EleList.GetHeadPosition(); pos != nullptr;) {
    CEleObj* pElement = doc.m_EleList.GetNext(pos);
    CRect rect(0, 0, 10, 10);
    pElement->TransformRect(rect);
    pElement->GetDrawMargin();
  }
  CDC screen;
  screen.Attach(GetDC(nullptr));
  CDC memory;
  CBitmap bitmap;
  memory.CreateCompatibleDC(&screen);
  bitmap.CreateCompatibleBitmap(&screen, 64, 48);
  ReleaseDC(nullptr, screen.Detach());
  CBitmap* pOld = memory.SelectObject(&bitmap);
  const CRect all(0, 0, 64, 48);
  doc.DrawAll(nullptr, &memory, &all);
  memory.SelectObject(pOld);
  CMemFile out;
  CArchive ar(&out, CArchive::store);
  CSerializeBild data(FALSE);
  QV_CSerialize context(&ar, nullptr, QV_CSerialize::NilUuid, kProjectVersion, &doc, &data);
  doc.Serialize(ar);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 1 << 18) return 0;
  const bool bRuntime = (data[0] & 2) != 0;
  CProjektListe::Get().SetApplicationKind(bRuntime ? APPLICATION_KIND_RUNTIME : APPLICATION_KIND_CONFIGURATION);
  std::vector<std::uint8_t> bytes(data + 1, data + size);
  // A screen older than sub-version 4 (a first word below 4: the old one-word tag) makes the
  // reader ask the operator to rebuild it, and no operator answers here: it is read as 4.
  const std::size_t stream = (data[0] & 1) != 0 ? 12 : 0;
  if (bytes.size() >= stream + 2 && bytes[stream + 1] == 0 && bytes[stream] < 4) bytes[stream] = 4;
  CMemFile file;
  file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
  file.SeekToBegin();
  CBildDoc doc(nullptr, nullptr, nullptr);
  try {
    CArchive ar(&file, CArchive::load, BILD_BINAER_BUFFER);
    ar.SetLoadParams(1024);
    CSerializeBild serialize(FALSE);
    QV_CSerialize context(&ar, nullptr, QV_CSerialize::NilUuid, kProjectVersion, &doc, &serialize);
    if (data[0] & 1) {
      DWORD dwVersion = 0, dwStamp = 0, dwSaveCounter = 0;
      ar >> dwVersion >> dwStamp >> dwSaveCounter;
      doc.SetStamp(dwVersion, dwStamp, dwSaveCounter);
    }
    doc.Serialize(ar);
    Exercise(doc);
  } catch (CException* e) {
    e->Delete();
  }
  return 0;
}
