// The standard streams as the operating system has them: writing bytes to
// one. (Whether a stream is a terminal is the program's question alone:
// program/system.h.) On POSIX
// systems a terminal takes bytes like any file; a Windows console takes
// UTF-16, so what is written to one is converted there from the encoding
// the bytes are in (stream_posix.cc, stream_win32.cc).
#ifndef TEKU_TEXT_STREAM_H_
#define TEKU_TEXT_STREAM_H_

#include <cstddef>

#include "text/encoding.h"

namespace teku {

// Writes some of the n bytes at p, text in `encoding`, to `fd`. Returns how
// many were taken, or -1 with errno set.
long WriteSome(int fd, const char* p, size_t n, Encoding encoding);

}  // namespace teku

#endif  // TEKU_TEXT_STREAM_H_
