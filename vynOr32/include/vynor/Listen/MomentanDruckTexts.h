// Numbers of the momentary-value report (language library): its cancel dialog.
#pragma once

#define IDD_PRINT_CANCEL 22
