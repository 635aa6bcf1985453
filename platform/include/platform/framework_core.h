// The framework core: objects and class records, archives, exceptions and files.
#pragma once

#include "platform/afx_object.h"
#include "platform/afx_exception.h"
#include "platform/afx_file.h"
#include "platform/afx_archive.h"
