#include "vynor/Archiv/ArvMemFile.h"

IMPLEMENT_SERIAL(CArvMemFile, QV_CMemFile, 0)
