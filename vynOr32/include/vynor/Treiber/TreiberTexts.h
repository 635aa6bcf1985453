// Numbers of the texts that the driver classes show. They are texts of the language library;
// the runtime library carries them in its own resources.
#pragma once

// "Module could not be loaded!"
#define IDS_TRB_MODULE_NOT_LOADED 4024
#define IDS_TRB_DRIVER 8626
#define IDS_TRB_DRIVERS 8627
// "Can't align image for the driver with ID:%u! Driver doesn't exist in the project."
#define IDS_TRB_NO_IMAGE_DRIVER 8078
// "Driver: Data %s for project '%s'"
#define IDS_TRB_IMAGE_WAIT 4519
