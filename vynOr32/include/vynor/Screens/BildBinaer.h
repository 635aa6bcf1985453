// The binary screen image "<name>.BLD" in the pictures folder: a screen document as loaded,
// written after the screen's first opening and read at later openings instead of the screen
// file. It holds the screen file's three header words and then the document's stream. Images
// are used only while [DEFAULT] SERIALIZE of the project's settings is not 0.
#pragma once

#include "vynor/Screens/BildDoc.h"

// The buffer of the image archives.
inline constexpr int BILD_BINAER_BUFFER = 25600;

class CBildBinaer {
 public:
  // The document of the screen that the header record names, read from its image; null when
  // images are off, there is none, it fails to load or it belongs to another state of the
  // screen file than the one on disk. An image that fails or is out of date is deleted.
  static CBildDoc* LoadDocBinaer(CProjekt* pProjekt, const TemplateRecord& header, CFktBase* pFunction);
  // Writes the image of the loaded document unless images are off or one exists already. The
  // image is written beside its place and takes it only when complete.
  static void SaveDocBinaer(CProjekt* pProjekt, CBildDoc& doc);

  // The image's path for the screen name.
  static CString ImagePath(CProjekt* pProjekt, const CString& bildName);
  static BOOL IsEnabled(CProjekt* pProjekt);
};
