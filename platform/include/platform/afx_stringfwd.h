// Forward declarations of the framework's string classes, for headers that only name them.
#pragma once

class CString;
class CStringA;
typedef CString CStringW;
