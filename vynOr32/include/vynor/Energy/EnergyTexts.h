// Numbers of the language texts of the lock engine.
#pragma once

#define IDS_LOCK_ALREADY_SET 6951
#define IDS_LOCK_DOES_NOT_EXIST 6957
