// The framework's strings and their archive form.
#pragma once

#include "platform/afx_string.h"
