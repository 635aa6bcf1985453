// Streams, byte arrays, structured storage and persistence, with the stream on an archive and
// the file on a stream.
#pragma once

#include "platform/com_stream_archive.h"
#include "platform/com_streamfile.h"
#include "platform/objidl.h"
