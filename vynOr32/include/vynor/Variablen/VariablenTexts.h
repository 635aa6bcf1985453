// Numbers of the texts that the variable classes show. They are texts of the language library;
// the runtime library carries them in its own resources.
#pragma once

#define IDS_VARIABLEN_VARIABLES 3299
// "Name: %s"
#define IDS_VARPAR_DUMP_NAME 3987
#define IDS_VARIABLE_DELETED 5638
#define IDS_VARGRENZE_LIMITS 8638
#define IDS_VARGRENZE_LIMIT 8639
