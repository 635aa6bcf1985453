// The framework's collections: arrays, lists and maps, the templates and their typed views.
#pragma once

#include "platform/afx_array.h"
#include "platform/afx_coll.h"
#include "platform/afx_list.h"
#include "platform/afx_map.h"
#include "platform/afx_templ.h"
