// The entries of the list boxes in which list filters select alarm groups, classes and areas:
// "<number> <name>" with the number as item data.
#pragma once

#include <vector>

#include "platform/afx_ctl.h"
#include "platform/framework.h"

class CProjekt;

enum class IdListKind { kGroups, kClasses, kAreas };

// Appends an entry for each group (class, area) of the source project whose number is not
// listed yet, the name translated through pTranslator (when given); records the numbers.
void AddIdEntries(CListBox& list, IdListKind kind, const CProjekt* pSource, CProjekt* pTranslator,
                  std::vector<WORD>& listed);
