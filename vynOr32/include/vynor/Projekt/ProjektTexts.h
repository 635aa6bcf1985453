// Numbers of the runtime texts that the project classes show. They are texts of the language
// library; the runtime library carries them in its own resources.
#pragma once

#define IDS_PROJEKT_VERSION_NOT_LOADABLE 2157
#define IDS_DATEI_VERSION_DIFFERS 3540
#define IDS_PROJEKT_NOT_EXIST 5635
// A name that another object of the same list already has; formatted with the name.
#define IDS_NAME_IN_USE 5561

// "File does not exist!"
#define IDS_PROJEKT_FILE_MISSING 2085
// The progress of a reload, formatted with the project's name; also the title of the load's
// progress, which is never shown at start-up.
#define IDS_PROJEKT_LOADING 2058
// "Error writing the file '%s'!", formatted with the file's name.
#define IDS_FILE_WRITE_ERROR 2256
// "Filter", the caption of the screens' filter dialogs.
#define IDS_FILTER_CAPTION 2987
// The event of a reload, formatted with the project's name.
#define IDS_PROJEKT_RELOADED_EVENT 3531
// "Please restart the Runtime, the server name in project '%s' modified !"
#define IDS_PROJEKT_SERVER_CHANGED 4520
// The default texts of the 64 status bits, 20900 + bit number.
#define IDS_PROJEKT_STATUS_FIRST 20900
