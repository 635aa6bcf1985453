// The framework's strings and times, and their archive forms.
#pragma once

#include "platform/afx_string.h"
#include "platform/afx_time.h"
