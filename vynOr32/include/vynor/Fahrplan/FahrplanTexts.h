// Numbers of the scheduler's texts in the language library.
#pragma once

#define IDS_FPM_TIME_MODEL 3662
