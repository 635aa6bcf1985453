// Streams, byte arrays, structured storage and persistence, with the stream on an archive.
#pragma once

#include "platform/com_stream_archive.h"
#include "platform/objidl.h"
