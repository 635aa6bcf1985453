// The registry: a persistent store of keys and typed values with the platform's Reg* functions.
//
// The store is one file, registry/hive.txt under the device root (vyn::DeviceRoot). Every
// change is written at once: the whole hive goes to registry/hive.txt.tmp, which is made
// durable and then replaces hive.txt by rename (the folder is made durable after it), so a
// reader sees the old or the new file, never a mixture. Changes are
// made under an exclusive flock on registry/hive.lock, reads under a shared one; a process
// re-reads the file whenever it was replaced since its last look, so threads and processes
// see one another's changes. RegFlushKey also makes the file durable (fsync).
//
// The file is UTF-8 text, one item a line:
//   ; vyn registry 1
//   [HKEY_LOCAL_MACHINE\Software\Vendor]
//   @=sz:"the default value"
//   "Count"=dword:0000002a
//   "Path"=expand_sz:"%ROOT%\\bin"
//   "Names"=multi_sz:"one","two"
//   "Blob"=binary:01,02,ff
//   "Marker"=none:
//   "Big"=hex(11):01,00,00,00,00,00,00,00
// - A key line names the key's full path from its root; every key has its line (parents
//   before their subkeys, subkeys in enumeration order), followed by its values in their order.
//   In key names "%", "[", "]", "\", characters below U+0020, U+007F and unpaired surrogates
//   are written as "%XXXX", the UTF-16 unit in hex.
// - A value line is the name ("@" for the default value, else a quoted text), "=", the type,
//   ":" and the data. Quoted texts escape "\" "\"" and line breaks and tabs as \\ \" \n \r \t;
//   other characters below U+0020, U+007F and unpaired surrogates as \uXXXX.
// - Data: sz and expand_sz one quoted text (stored with its terminator), multi_sz quoted texts
//   separated by "," (each stored with its terminator, then a final one), dword eight hex
//   digits (the value), binary and none bytes in hex separated by ",". Data whose bytes do
//   not have the form of their type (an odd length, a missing terminator, a DWORD that is not
//   four bytes…) and every other type are written as hex(type):bytes, so every value comes
//   back byte for byte.
// - Blanks at the start of a line, and a UTF-8 byte-order mark at the start of the file, are
//   ignored; so are lines starting with ";" and empty lines. Any other line that is neither a
//   key line nor a value line of a key is damage: it is skipped (after a damaged line that is
//   no value line, the values up to the next key line belong to no key) and the rest of the
//   file is used. A hive file that did not read completely is never rewritten: a change
//   fails with ERROR_REGISTRY_CORRUPT and leaves the file as it is, and its first damaged
//   line is reported on stderr with its number, once for each version of the file. A hive
//   file that exists but cannot be read makes the calls fail with ERROR_CANTREAD.
// - Keys lie at most 512 levels below their root, and a key name has at most 255 characters;
//   RegCreateKeyEx refuses a longer one with ERROR_INVALID_PARAMETER.
//
// Semantics: the four predefined roots always exist; key and value names are matched
// case-insensitively and keep the case they were created with; subkeys enumerate in
// case-insensitive order of their names, values in the order they were first set.
// RegDeleteKey deletes a key with all its subkeys; an empty subkey name deletes the key itself.
// An open key whose key was deleted (by any thread or process) answers ERROR_KEY_DELETED.
// Key classes, security and volatile keys are not kept: classes read empty, every key is
// stored, and access masks are not checked. Last-write times are the time the hive file was
// last written.
#pragma once

#include <string>

#include "platform/kernel_fileapi.h"
#include "platform/types.h"
#include "platform/winerror.h"

typedef DWORD REGSAM;
typedef LONG LSTATUS;

#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000000u)))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000001u)))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000002u)))
#define HKEY_USERS (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000003u)))

#define REG_NONE 0u
#define REG_SZ 1u
#define REG_EXPAND_SZ 2u
#define REG_BINARY 3u
#define REG_DWORD 4u
#define REG_DWORD_LITTLE_ENDIAN 4u
#define REG_DWORD_BIG_ENDIAN 5u
#define REG_LINK 6u
#define REG_MULTI_SZ 7u
#define REG_QWORD 11u

#define REG_OPTION_NON_VOLATILE 0x00000000u
#define REG_OPTION_VOLATILE 0x00000001u
#define REG_CREATED_NEW_KEY 0x00000001u
#define REG_OPENED_EXISTING_KEY 0x00000002u

#define KEY_QUERY_VALUE 0x0001u
#define KEY_SET_VALUE 0x0002u
#define KEY_CREATE_SUB_KEY 0x0004u
#define KEY_ENUMERATE_SUB_KEYS 0x0008u
#define KEY_NOTIFY 0x0010u
#define KEY_CREATE_LINK 0x0020u
#define KEY_READ 0x00020019u
#define KEY_WRITE 0x00020006u
#define KEY_EXECUTE 0x00020019u
#define KEY_ALL_ACCESS 0x000F003Fu

namespace vyn {

// Drops what the process holds of the hive, so that the next call reads the file again.
void RegistryForget();

// The REG_SZ value of an open key; empty when it is missing or of another type.
std::u16string RegistryText(HKEY key, const char16_t* name);

}  // namespace vyn

LONG RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD Reserved, LPWSTR lpClass, DWORD dwOptions, REGSAM samDesired,
                     LPSECURITY_ATTRIBUTES lpSecurityAttributes, PHKEY phkResult, LPDWORD lpdwDisposition);
LONG RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult);
LONG RegCloseKey(HKEY hKey);
LONG RegFlushKey(HKEY hKey);
LONG RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey);
LONG RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD Reserved, DWORD dwType, const BYTE* lpData, DWORD cbData);
LONG RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
                      LPDWORD lpcbData);
LONG RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName);
LONG RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcchName, LPDWORD lpReserved, LPWSTR lpClass,
                   LPDWORD lpcchClass, LPFILETIME lpftLastWriteTime);
LONG RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcchValueName, LPDWORD lpReserved,
                   LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData);
LONG RegQueryInfoKeyW(HKEY hKey, LPWSTR lpClass, LPDWORD lpcchClass, LPDWORD lpReserved, LPDWORD lpcSubKeys,
                      LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen, LPDWORD lpcValues,
                      LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen, LPDWORD lpcbSecurityDescriptor,
                      LPFILETIME lpftLastWriteTime);

#define RegCreateKeyEx RegCreateKeyExW
#define RegOpenKeyEx RegOpenKeyExW
#define RegDeleteKey RegDeleteKeyW
#define RegSetValueEx RegSetValueExW
#define RegQueryValueEx RegQueryValueExW
#define RegDeleteValue RegDeleteValueW
#define RegEnumKeyEx RegEnumKeyExW
#define RegEnumValue RegEnumValueW
#define RegQueryInfoKey RegQueryInfoKeyW
