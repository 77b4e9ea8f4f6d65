// What the suite's pipe tests (input/line_reader_test.cc,
// engine/blocks_test.cc) take from POSIX, in Windows' terms, so that they
// run as they are on Windows' anonymous pipes: the C run-time library's
// read and write on descriptors, which is how teku reads standard input
// there too. Included before each of those files (tests/windows/
// CMakeLists.txt); the files themselves stay the suite's own.
#ifndef TEKU_TESTS_WINDOWS_POSIX_PIPES_H_
#define TEKU_TESTS_WINDOWS_POSIX_PIPES_H_

#include <fcntl.h>
#include <io.h>

#include <csignal>

// A pipe of the C run-time library (CreatePipe beneath), in binary mode, as
// a POSIX pipe takes bytes. Its small buffer makes the writer block and
// the reader's reads end where the writes fell, in pieces.
inline int pipe(int fds[2]) { return _pipe(fds, 4096, _O_BINARY); }

// Windows has no SIGPIPE: a write to a pipe that nobody reads fails, which
// is what the tests ignore the signal for. Ignoring SIGTERM in its place
// changes nothing they look at.
#ifndef SIGPIPE
#define SIGPIPE SIGTERM
#endif

#endif  // TEKU_TESTS_WINDOWS_POSIX_PIPES_H_
