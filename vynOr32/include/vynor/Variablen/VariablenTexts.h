// Numbers of the texts that the variable classes show. They are texts of the language library;
// the runtime library carries them in its own resources.
#pragma once

#define IDS_VARIABLEN_VARIABLES 3299
// "Name: %s"
#define IDS_VARPAR_DUMP_NAME 3987
#define IDS_VARIABLE_DELETED 5638
// "Basic type: %u has no name." and "Simple type:%u has no name."
#define IDS_BASETYPE_NO_NAME 3988
#define IDS_SIMPLETYPE_NO_NAME 3991
#define IDS_VARGRENZE_LIMITS 8638
#define IDS_VARGRENZE_LIMIT 8639
// "Base unit %d" and "Conversion unit %d", the names of new units.
#define IDS_UNIT_BASE_NAME 7818
#define IDS_UNIT_CONVERSION_NAME 8371
// "Datatype" and "Address", the captions of a link's information lines.
#define IDS_VARIABLE_INFO_DATATYPE 22005
#define IDS_VARIABLE_INFO_ADDRESS 22014
