#include "vynor/Dynele32/EleWPF.h"

#include "qvtools/QV_Version.h"
#include "vynor/Dynele32/EleProcess.h"
#include "vynor/Dynele32/ElePlaceholder.h"

IMPLEMENT_SERIAL(CEleWPF, CEleDyn, 0)

void CEleWPF::Serialize(CArchive& ar) {
  SerializeEleVersion(ar, *this, ELE_WPF_SUBVERSION);
  CEleDyn::Serialize(ar);
  m_params.Serialize(ar);
  vyn::SerializeValue(ar, m_strFileName);
}

BOOL CEleWPF::ConnectVariables() {
  // No host loads the content; the entries' classes hold no variable links in this build.
  m_params.SetOwner(this);
  return CEleDyn::ConnectVariables();
}

void CEleWPF::Draw(CDC* pDC, BOOL bAlone) {
  CEleDyn::Draw(pDC, bAlone);
  DrawControlPlaceholder(*this, pDC, m_strFileName);
  DrawElementOutline(pDC);
}
