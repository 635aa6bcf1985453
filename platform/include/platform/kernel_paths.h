// Where the system's paths lie on Linux: the device root, the program's own file and folder,
// and the one mapping from a path as the code writes it to a Linux path.
//
// Mapping rules (MapPath):
// - "\" and "/" both separate components; repeated separators count as one.
// - The device has neither drives nor a current directory: a leading drive ("C:") is
//   dropped, and every path that does not start with "/" is a device path, below the device
//   root (a relative path is relative to the root).
// - A path starting with "/" is a Linux absolute path (the program's real path from
//   GetModuleFileName is such a path; the code appends "\NAME" to it). One whose leading
//   components are those of the device root is inside the device; any other is taken as it is.
// - "." components are dropped and ".." removes the component before it, before anything is
//   looked up. A device path, or a Linux path inside the device, whose ".." would leave the
//   device root is refused.
// - Each component below the root names the entry of that exact name when it exists;
//   otherwise the first entry (in byte order of the names) that matches it case-insensitively
//   (UTF-16 simple case folding, as _wcsicmp); when neither exists the component is kept as
//   given, so a path to be created keeps the spelling of its new last component under
//   matched parents.
#pragma once

#include <string>
#include <string_view>

namespace vyn {

// The Linux path of a path in the system's spelling (UTF-8, no final "/" except for "/").
// Empty for an empty path or a path refused because it would leave the device root.
std::string MapPath(std::u16string_view path);

// A path checked for a caller outside this computer (a peer's request, a received file) is
// checked where it really leads: mapped, then the deepest part of it that exists resolved
// through its links (realpath), the components below that part following as mapped. So
// neither a Linux path nor a link takes it anywhere else than the check saw.
//
// The real path of a path in the system's spelling, as above. Empty when MapPath refuses the
// path or when its deepest existing part is a link that leads nowhere.
std::string RealMappedPath(std::u16string_view path);
// Whether the path lies in the folder, or is the folder when orEqual, both taken as their
// real paths; names compare without case, as the mapping matches them.
bool IsMappedPathWithin(std::u16string_view path, std::u16string_view folder, bool orEqual);
// Whether the path's real path lies in the device root (or is the root).
bool IsInDeviceRoot(std::u16string_view path);

// The device root: the environment variable VYN_DEVICE_ROOT when set, else the program
// folder. SetDeviceRoot replaces it for the process (a relative folder is taken against the
// current directory); an empty value returns to the default.
std::string DeviceRoot();
void SetDeviceRoot(const std::string& linuxFolder);

// The real path of the running program (/proc/self/exe) and its folder.
std::string ProgramPath();
std::string ProgramFolder();

}  // namespace vyn
