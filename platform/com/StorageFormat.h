// Compound files (the public compound file binary format) to and from element trees, through
// libgsf.
#pragma once

#include <cstddef>
#include <vector>

#include "StorageTree.h"

namespace vyn::stg {

// The eight bytes that open every compound file.
inline constexpr BYTE kCompoundSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
bool HasCompoundSignature(const BYTE* data, std::size_t size);

// Reads every element of the file into root (a storage without elements). Without the
// signature STG_E_FILEALREADYEXISTS; a damaged structure STG_E_DOCFILECORRUPT.
HRESULT ReadCompound(const std::vector<BYTE>& file, Element& root);
// The whole compound file of root's tree.
HRESULT WriteCompound(const Element& root, std::vector<BYTE>& file);

}  // namespace vyn::stg
