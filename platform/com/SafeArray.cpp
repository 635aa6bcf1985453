// SAFEARRAY: descriptor, data, locking, bounds and element access.
//
// A descriptor is allocated with 16 bytes in front of it; the element type of an array with
// FADF_HAVEVARTYPE is kept in the 4 bytes just before the descriptor.
#include "platform/safearray.h"
#include "platform/safearray_bytes.h"

#include <cstdlib>
#include <cstring>

#include "VariantTypes.h"

namespace {

// Creates, resizes, copies and destroys SAFEARRAYs and gives access to their elements. The
// descriptor and the data are separate blocks: SafeArrayCreate makes both, and SafeArrayDestroy
// frees the data before the descriptor. The feature flags tell CopyIntoEmptyCell and ReleaseCells
// how to duplicate and free an element, so the element functions, copying and resizing all share
// one ownership rule. A lock count above zero blocks destroying and resizing. Bounds are stored in
// reverse, with the last dimension at index 0, and every access by dimension or index has to allow
// for that.
constexpr std::size_t kHeader = 16;
// Data under these flags does not belong to the array's heap block, so it is never freed or
// reallocated here, and a copy drops the flags.
constexpr USHORT kNotOwnedData = FADF_AUTO | FADF_STATIC | FADF_EMBEDDED;
constexpr USHORT kElementKinds = FADF_BSTR | FADF_UNKNOWN | FADF_DISPATCH | FADF_VARIANT;
constexpr ULONG kMaxLocks = 0xFFFF;

// SAFEARRAY already contains one bound, so three dimensions add room for two more. cDims must be
// at least 1, or the subtraction wraps.
std::size_t DescriptorBytes(UINT cDims) { return sizeof(SAFEARRAY) + (cDims - 1) * sizeof(SAFEARRAYBOUND); }

// This is the address calloc returned, and the one free needs; passing psa itself would corrupt
// the heap.
BYTE* BlockOf(SAFEARRAY* psa) { return reinterpret_cast<BYTE*>(psa) - kHeader; }

SAFEARRAY* NewDescriptor(UINT cDims) {
  if (cDims == 0 || cDims > 0xFFFF) return nullptr;
  // Zeroed memory gives a new descriptor no data, no locks, no features and an element size of 0.
  auto* block = static_cast<BYTE*>(std::calloc(1, kHeader + DescriptorBytes(cDims)));
  if (!block) return nullptr;
  auto* psa = reinterpret_cast<SAFEARRAY*>(block + kHeader);
  psa->cDims = static_cast<USHORT>(cDims);
  return psa;
}

void SetVartype(SAFEARRAY* psa, VARTYPE vt) {
  const DWORD stored = vt;
  std::memcpy(reinterpret_cast<BYTE*>(psa) - sizeof(DWORD), &stored, sizeof(DWORD));
}

// Element size and features of an array of vt; false when an array cannot hold vt.
bool DescribeElements(VARTYPE vt, ULONG& size, USHORT& features) {
  // Modifier bits such as VT_ARRAY or VT_BYREF are refused, since a cell holds a plain type.
  if (vt & ~VT_TYPEMASK) return false;
  size = vyn::VarTypeSize(vt);
  if (size == 0) return false;
  features = FADF_HAVEVARTYPE;
  if (vt == VT_BSTR) features |= FADF_BSTR;
  if (vt == VT_VARIANT) features |= FADF_VARIANT;
  if (vt == VT_UNKNOWN) features |= FADF_UNKNOWN;
  if (vt == VT_DISPATCH) features |= FADF_DISPATCH;
  return true;
}

// Number of elements over all dimensions; false when it does not fit in memory.
bool CellCount(const SAFEARRAY* psa, std::size_t& cells) {
  ULONGLONG total = 1;
  for (USHORT i = 0; i < psa->cDims; ++i) {
    total *= psa->rgsabound[i].cElements;
    // Checked at each step: a total within 32 bits times a 32-bit count still fits in 64 bits, so
    // the product cannot wrap before the test.
    if (total > 0xFFFFFFFFull) return false;
  }
  cells = static_cast<std::size_t>(total);
  return true;
}

BYTE* Cell(SAFEARRAY* psa, std::size_t index) { return static_cast<BYTE*>(psa->pvData) + index * psa->cbElements; }

// Frees, clears or releases count elements from first, then zeroes them, unless their memory
// is freed next.
void ReleaseCells(SAFEARRAY* psa, std::size_t first, std::size_t count, bool bMemoryGoes = false) {
  if (!psa->pvData || count == 0) return;
  // Cells of plain values hold nothing to free: they are only zeroed.
  const bool bHolds = (psa->fFeatures & (FADF_BSTR | FADF_VARIANT | FADF_UNKNOWN | FADF_DISPATCH)) != 0;
  for (std::size_t i = first; bHolds && i < first + count; ++i) {
    BYTE* cell = Cell(psa, i);
    if (psa->fFeatures & FADF_BSTR) {
      BSTR text;
      std::memcpy(&text, cell, sizeof(text));
      // The cell's bytes are the BSTR pointer itself; a null one is fine, as SysFreeString ignores
      // it.
      SysFreeString(text);
    } else if (psa->fFeatures & FADF_VARIANT) {
      VariantClear(reinterpret_cast<VARIANT*>(cell));
    } else if (psa->fFeatures & (FADF_UNKNOWN | FADF_DISPATCH)) {
      IUnknown* unknown;
      std::memcpy(&unknown, cell, sizeof(unknown));
      if (unknown) unknown->Release();
    }
  }
  // Zero is the empty state of each element kind, so a later release of the same cells frees
  // nothing twice.
  if (!bMemoryGoes) std::memset(Cell(psa, first), 0, count * psa->cbElements);
}

// Stores a copy of one element value (its in-memory form, as an array cell holds it) into an
// empty cell: texts duplicated, variants copied, interfaces AddRef'd.
HRESULT CopyIntoEmptyCell(USHORT features, ULONG size, void* cell, const void* value) {
  if (features & FADF_BSTR) {
    BSTR text;
    std::memcpy(&text, value, sizeof(text));
    BSTR copy = nullptr;
    if (text) {
      // Copying by byte length keeps embedded nulls and an odd number of bytes. A null text stays
      // null and is not treated as out of memory.
      copy = SysAllocStringByteLen(reinterpret_cast<LPCSTR>(text), SysStringByteLen(text));
      if (!copy) return E_OUTOFMEMORY;
    }
    std::memcpy(cell, &copy, sizeof(copy));
    return S_OK;
  }
  if (features & FADF_VARIANT) {
    VARIANT* target = static_cast<VARIANT*>(cell);
    // Initialized first, so that the cell is a valid empty variant even when the copy fails.
    VariantInit(target);
    return vyn::CopyVariantValue(*target, *static_cast<const VARIANT*>(value));
  }
  std::memcpy(cell, value, size);
  if (features & (FADF_UNKNOWN | FADF_DISPATCH)) {
    IUnknown* unknown;
    std::memcpy(&unknown, value, sizeof(unknown));
    if (unknown) unknown->AddRef();
  }
  return S_OK;
}

HRESULT ElementOffset(SAFEARRAY* psa, const LONG* rgIndices, std::size_t& cell) {
  if (!psa || !rgIndices) return E_INVALIDARG;
  cell = 0;
  std::size_t stride = 1;
  // rgIndices[0] is dimension 1, kept last in the descriptor and varying fastest.
  for (USHORT i = 0; i < psa->cDims; ++i) {
    const SAFEARRAYBOUND& bound = psa->rgsabound[psa->cDims - 1 - i];
    // Widened to 64 bits because the difference of two LONGs can overflow. An empty dimension has
    // no valid offset, so any index into it fails.
    const LONGLONG offset = static_cast<LONGLONG>(rgIndices[i]) - bound.lLbound;
    if (offset < 0 || offset >= static_cast<LONGLONG>(bound.cElements)) return DISP_E_BADINDEX;
    // With 4 elements in dimension 1 and 3 in dimension 2, both from 0, the indices {1, 2} give
    // cell 1 + 2 * 4 = 9.
    cell += static_cast<std::size_t>(offset) * stride;
    stride *= bound.cElements;
  }
  return S_OK;
}

HRESULT BoundOf(SAFEARRAY* psa, UINT nDim, const SAFEARRAYBOUND*& bound) {
  if (!psa) return E_INVALIDARG;
  if (nDim < 1 || nDim > psa->cDims) return DISP_E_BADINDEX;
  // Dimensions count from 1, and dimension 1 is the last stored bound.
  bound = &psa->rgsabound[psa->cDims - nDim];
  return S_OK;
}

}  // namespace

HRESULT SafeArrayAllocDescriptor(UINT cDims, SAFEARRAY** ppsaOut) {
  if (!ppsaOut) return E_POINTER;
  *ppsaOut = nullptr;
  if (cDims == 0 || cDims > 0xFFFF) return E_INVALIDARG;
  *ppsaOut = NewDescriptor(cDims);
  return *ppsaOut ? S_OK : E_OUTOFMEMORY;
}

HRESULT SafeArrayAllocDescriptorEx(VARTYPE vt, UINT cDims, SAFEARRAY** ppsaOut) {
  ULONG size;
  USHORT features;
  if (!DescribeElements(vt, size, features)) {
    // The output is cleared here because SafeArrayAllocDescriptor, which does so otherwise, is not
    // reached.
    if (ppsaOut) *ppsaOut = nullptr;
    return E_INVALIDARG;
  }
  const HRESULT hr = SafeArrayAllocDescriptor(cDims, ppsaOut);
  if (FAILED(hr)) return hr;
  (*ppsaOut)->cbElements = size;
  (*ppsaOut)->fFeatures = features;
  SetVartype(*ppsaOut, vt);
  return S_OK;
}

// Needs the element size and the bounds set beforehand, as both determine the size of the block.
HRESULT SafeArrayAllocData(SAFEARRAY* psa) {
  if (!psa || psa->cbElements == 0) return E_INVALIDARG;
  std::size_t cells;
  if (!CellCount(psa, cells)) return E_OUTOFMEMORY;
  const std::size_t bytes = cells * psa->cbElements;
  // An array without elements still gets one byte, so pvData is not null and a null result means
  // failure. Zeroed cells count as empty.
  void* data = std::calloc(1, bytes ? bytes : 1);
  if (!data) return E_OUTOFMEMORY;
  psa->pvData = data;
  return S_OK;
}

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, SAFEARRAYBOUND* rgsabound) {
  if (!rgsabound) return nullptr;
  SAFEARRAY* psa = nullptr;
  if (FAILED(SafeArrayAllocDescriptorEx(vt, cDims, &psa))) return nullptr;
  // The caller lists dimension 1 first; the descriptor stores it last.
  for (UINT i = 0; i < cDims; ++i) psa->rgsabound[cDims - 1 - i] = rgsabound[i];
  if (FAILED(SafeArrayAllocData(psa))) {
    SafeArrayDestroyDescriptor(psa);
    return nullptr;
  }
  return psa;
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements) {
  SAFEARRAYBOUND bound{cElements, lLbound};
  return SafeArrayCreate(vt, 1, &bound);
}

SAFEARRAY* SafeArrayCreateBytes(LONG lLbound, const void* pBytes, ULONG cBytes) {
  if (cBytes && !pBytes) return nullptr;
  SAFEARRAY* psa = nullptr;
  if (FAILED(SafeArrayAllocDescriptorEx(VT_UI1, 1, &psa))) return nullptr;
  psa->rgsabound[0] = SAFEARRAYBOUND{cBytes, lLbound};
  // The copy writes every cell, so the memory is not zeroed as SafeArrayAllocData does.
  void* data = std::malloc(cBytes ? cBytes : 1);
  if (!data) {
    SafeArrayDestroyDescriptor(psa);
    return nullptr;
  }
  if (cBytes) std::memcpy(data, pBytes, cBytes);
  psa->pvData = data;
  return psa;
}

HRESULT SafeArrayDestroyData(SAFEARRAY* psa) {
  if (!psa) return E_INVALIDARG;
  // A lock means someone may hold a pointer into the data.
  if (psa->cLocks) return DISP_E_ARRAYISLOCKED;
  if (!psa->pvData) return S_OK;
  std::size_t cells;
  // Elements are released in either case. Memory the array does not own stays in place with its
  // cells zeroed, and pvData keeps pointing to it.
  const bool bOwned = !(psa->fFeatures & kNotOwnedData);
  if (CellCount(psa, cells)) ReleaseCells(psa, 0, cells, bOwned);
  if (bOwned) {
    std::free(psa->pvData);
    psa->pvData = nullptr;
  }
  return S_OK;
}

HRESULT SafeArrayDestroyDescriptor(SAFEARRAY* psa) {
  if (!psa) return E_INVALIDARG;
  if (psa->cLocks) return DISP_E_ARRAYISLOCKED;
  // Only the descriptor goes; the data must be destroyed first, or its address is lost.
  std::free(BlockOf(psa));
  return S_OK;
}

HRESULT SafeArrayDestroy(SAFEARRAY* psa) {
  if (!psa) return S_OK;
  const HRESULT hr = SafeArrayDestroyData(psa);
  // On a locked array this returns before the descriptor is freed, so the array stays whole.
  if (FAILED(hr)) return hr;
  return SafeArrayDestroyDescriptor(psa);
}

HRESULT SafeArrayLock(SAFEARRAY* psa) {
  if (!psa) return E_INVALIDARG;
  if (psa->cLocks >= kMaxLocks) return E_UNEXPECTED;
  ++psa->cLocks;
  return S_OK;
}

HRESULT SafeArrayUnlock(SAFEARRAY* psa) {
  if (!psa) return E_INVALIDARG;
  if (psa->cLocks == 0) return E_UNEXPECTED;
  --psa->cLocks;
  return S_OK;
}

// On success the array stays locked until SafeArrayUnaccessData, which keeps the returned pointer
// from being invalidated by a resize.
HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** ppvData) {
  if (!psa || !ppvData) return E_INVALIDARG;
  const HRESULT hr = SafeArrayLock(psa);
  *ppvData = SUCCEEDED(hr) ? psa->pvData : nullptr;
  return hr;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* psa) { return SafeArrayUnlock(psa); }

UINT SafeArrayGetDim(SAFEARRAY* psa) { return psa ? psa->cDims : 0; }

UINT SafeArrayGetElemsize(SAFEARRAY* psa) { return psa ? psa->cbElements : 0; }

HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound) {
  if (!plLbound) return E_INVALIDARG;
  const SAFEARRAYBOUND* bound;
  const HRESULT hr = BoundOf(psa, nDim, bound);
  if (SUCCEEDED(hr)) *plLbound = bound->lLbound;
  return hr;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound) {
  if (!plUbound) return E_INVALIDARG;
  const SAFEARRAYBOUND* bound;
  const HRESULT hr = BoundOf(psa, nDim, bound);
  // The upper bound is inclusive: 5 elements from 1 end at 5, and an empty dimension from 0 ends
  // at -1.
  if (SUCCEEDED(hr)) *plUbound = static_cast<LONG>(static_cast<LONGLONG>(bound->lLbound) + bound->cElements - 1);
  return hr;
}

HRESULT SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* pvt) {
  if (!psa || !pvt) return E_INVALIDARG;
  // The stored type is preferred, since the flags can name only four types; a plain type without
  // it cannot be told.
  if (psa->fFeatures & FADF_HAVEVARTYPE) {
    DWORD stored;
    std::memcpy(&stored, reinterpret_cast<BYTE*>(psa) - sizeof(DWORD), sizeof(DWORD));
    *pvt = static_cast<VARTYPE>(stored);
  } else if (psa->fFeatures & FADF_BSTR) {
    *pvt = VT_BSTR;
  } else if (psa->fFeatures & FADF_VARIANT) {
    *pvt = VT_VARIANT;
  } else if (psa->fFeatures & FADF_DISPATCH) {
    *pvt = VT_DISPATCH;
  } else if (psa->fFeatures & FADF_UNKNOWN) {
    *pvt = VT_UNKNOWN;
  } else {
    return E_INVALIDARG;
  }
  return S_OK;
}

HRESULT SafeArrayRedim(SAFEARRAY* psa, SAFEARRAYBOUND* psaboundNew) {
  if (!psa || !psaboundNew) return E_INVALIDARG;
  if (psa->cLocks || (psa->fFeatures & (FADF_FIXEDSIZE | kNotOwnedData))) return DISP_E_ARRAYISLOCKED;
  std::size_t oldCells, newCells;
  // Index 0 is the last dimension, the only one that can change without moving the remaining
  // elements. The old bound is kept for undoing the change on failure.
  const SAFEARRAYBOUND oldBound = psa->rgsabound[0];
  if (!CellCount(psa, oldCells)) return E_UNEXPECTED;
  psa->rgsabound[0] = *psaboundNew;
  if (!CellCount(psa, newCells)) {
    psa->rgsabound[0] = oldBound;
    return E_OUTOFMEMORY;
  }
  // Without data only the bound changes, and a later SafeArrayAllocData uses it.
  if (!psa->pvData) return S_OK;
  // The last dimension varies slowest, so its elements lie at the end of the data.
  if (newCells < oldCells) ReleaseCells(psa, newCells, oldCells - newCells);
  const std::size_t bytes = newCells * psa->cbElements;
  void* data = std::realloc(psa->pvData, bytes ? bytes : 1);
  if (!data) {
    // Cells cut off above were already released and zeroed, so under the restored bound they are
    // valid empty elements, but their values are gone.
    psa->rgsabound[0] = oldBound;
    return E_OUTOFMEMORY;
  }
  psa->pvData = data;
  // realloc leaves added memory undefined; zeroing makes the new cells empty, so they can be
  // released or replaced.
  if (newCells > oldCells) std::memset(Cell(psa, oldCells), 0, (newCells - oldCells) * psa->cbElements);
  return S_OK;
}

// Takes no lock, so the pointer is valid only until the data is resized or freed.
HRESULT SafeArrayPtrOfIndex(SAFEARRAY* psa, LONG* rgIndices, void** ppvData) {
  if (!ppvData) return E_INVALIDARG;
  std::size_t cell;
  const HRESULT hr = ElementOffset(psa, rgIndices, cell);
  if (FAILED(hr)) return hr;
  *ppvData = Cell(psa, cell);
  return S_OK;
}

// pv is treated as an empty cell: its old content is not released, and the caller owns the copied
// text, variant or reference.
HRESULT SafeArrayGetElement(SAFEARRAY* psa, LONG* rgIndices, void* pv) {
  if (!pv) return E_INVALIDARG;
  std::size_t cell;
  HRESULT hr = ElementOffset(psa, rgIndices, cell);
  if (FAILED(hr)) return hr;
  if (!psa->pvData) return E_UNEXPECTED;
  SafeArrayLock(psa);
  hr = CopyIntoEmptyCell(psa->fFeatures, psa->cbElements, pv, Cell(psa, cell));
  SafeArrayUnlock(psa);
  return hr;
}

HRESULT SafeArrayPutElement(SAFEARRAY* psa, LONG* rgIndices, void* pv) {
  std::size_t cell;
  HRESULT hr = ElementOffset(psa, rgIndices, cell);
  if (FAILED(hr)) return hr;
  if (!psa->pvData) return E_UNEXPECTED;
  // Texts and interfaces come as the pointer itself, every other type by address.
  const bool byValue = (psa->fFeatures & (FADF_BSTR | FADF_UNKNOWN | FADF_DISPATCH)) != 0;
  if (!byValue && !pv) return E_INVALIDARG;
  // For pointer types pv is the element, so its own address is passed to match how a cell stores
  // it. A null pv is then valid and empties the cell.
  const void* value = byValue ? static_cast<const void*>(&pv) : pv;
  // Copy first, then release the old element, so that putting an element onto itself works.
  alignas(VARIANT) BYTE copy[sizeof(VARIANT)];
  // The buffer fits any text, interface or variant. Larger elements can only be plain records of
  // bytes, which need no release and are copied straight over.
  const bool small = psa->cbElements <= sizeof(copy);
  if (!small && (psa->fFeatures & kElementKinds)) return E_UNEXPECTED;
  SafeArrayLock(psa);
  if (small) {
    hr = CopyIntoEmptyCell(psa->fFeatures, psa->cbElements, copy, value);
    if (SUCCEEDED(hr)) {
      // The old element goes only after the copy succeeded, so a failed copy leaves the array
      // unchanged. The buffer's ownership then moves into the cell by plain memcpy.
      ReleaseCells(psa, cell, 1);
      std::memcpy(Cell(psa, cell), copy, psa->cbElements);
    }
  } else {
    std::memcpy(Cell(psa, cell), value, psa->cbElements);
  }
  SafeArrayUnlock(psa);
  return hr;
}

HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut) {
  if (!ppsaOut) return E_INVALIDARG;
  *ppsaOut = nullptr;
  if (!psa) return S_OK;
  SAFEARRAY* copy = NewDescriptor(psa->cDims);
  if (!copy) return E_OUTOFMEMORY;
  // Starting at the block rather than the descriptor takes the stored element type along with the
  // bounds.
  std::memcpy(BlockOf(copy), BlockOf(psa), kHeader + DescriptorBytes(psa->cDims));
  // The copy gets its own heap data, so it must own and free it even when the source did not. The
  // copied lock count and data pointer belong to the source and are reset next.
  copy->fFeatures = psa->fFeatures & ~kNotOwnedData;
  copy->cLocks = 0;
  copy->pvData = nullptr;
  if (psa->pvData) {
    HRESULT hr = SafeArrayAllocData(copy);
    std::size_t cells = 0;
    if (SUCCEEDED(hr)) CellCount(psa, cells);
    for (std::size_t i = 0; SUCCEEDED(hr) && i < cells; ++i)
      hr = CopyIntoEmptyCell(copy->fFeatures, copy->cbElements, Cell(copy, i), Cell(psa, i));
    if (FAILED(hr)) {
      // Cells not reached yet are still zero, so destroying the partial copy releases just the
      // elements already duplicated.
      SafeArrayDestroy(copy);
      return hr;
    }
  }
  *ppsaOut = copy;
  return S_OK;
}
