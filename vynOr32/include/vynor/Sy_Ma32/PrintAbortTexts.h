// Numbers of the print abort dialog (language library).
#pragma once

#define IDD_PRINT_ABORT 22
#define IDC_PRINT_ABORT_TEXT 1239
