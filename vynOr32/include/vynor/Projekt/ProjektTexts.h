// Numbers of the runtime texts that the project classes show. They are texts of the language
// library; the runtime library carries them in its own resources.
#pragma once

#define IDS_PROJEKT_VERSION_NOT_LOADABLE 2157
#define IDS_DATEI_VERSION_DIFFERS 3540
#define IDS_PROJEKT_NOT_EXIST 5635
