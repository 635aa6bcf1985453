// Global atoms: one table of strings shared by the user's programs of one instance (see
// SharedSegment), so that a number handed to another program names the same string there.
// - A string atom is 0xC000 or above; strings (at most 255 characters) are compared without
//   regard to case, and each add of an existing string counts one more reference, each delete
//   one less; the last delete frees the atom.
// - Integer atoms ("#123") are not supported: such a string is kept as a string.
// - The table holds 2048 strings; an add beyond that fails with ERROR_NOT_ENOUGH_MEMORY.
#pragma once

#include "platform/types.h"

// The atom of the string, or 0 with the last error set.
ATOM GlobalAddAtom(LPCTSTR lpString);
// The atom of a string in the table, or 0 (ERROR_FILE_NOT_FOUND).
ATOM GlobalFindAtom(LPCTSTR lpString);
// Copies the string (cut to nSize - 1 characters and terminated) and returns its length, or 0
// with the last error set for an atom that is not in the table.
UINT GlobalGetAtomName(ATOM nAtom, LPTSTR lpBuffer, int nSize);
// 0 when the reference was dropped; the atom itself when it is not in the table.
ATOM GlobalDeleteAtom(ATOM nAtom);
