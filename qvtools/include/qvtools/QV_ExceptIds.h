// Resource ids of the exception dialog (the template itself is named "IDD_EXCEPT").
#pragma once

#define IDC_EXCEPT_FILENAME 1202
