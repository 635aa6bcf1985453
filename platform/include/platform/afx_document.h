// The framework's document: the data behind views, a command target with a run-time class
// whose contents are read and written by Serialize (CObject's, which a document class
// overrides). A frame names the current document to the windows it creates through the
// creation context (CCreateContext, afx_view.h).
#pragma once

#include "platform/afx_object.h"

class CDocument : public CCmdTarget {
  DECLARE_DYNAMIC(CDocument)
 public:
  CDocument() = default;
  ~CDocument() override = default;
  CDocument(const CDocument&) = delete;
  CDocument& operator=(const CDocument&) = delete;
};
