// Texts of the soft-PLC coupling (language library).
#pragma once

// "The %s Runtime could not be started!", with the soft-PLC product's name.
#define IDS_KESTRIN_START_FAILED 6010

// The type text's kind: "Project" and "Projects".
#define IDS_KESTRIN_PROJECT 8711
#define IDS_KESTRIN_PROJECTS 8712
