// Forward declarations of the framework's string classes, for headers that only name them.
#pragma once

template <class T>
class CStringT;
typedef CStringT<char16_t> CString;
typedef CStringT<char16_t> CStringW;
typedef CStringT<char> CStringA;
