#include "text/stream.h"

#include <unistd.h>

namespace teku {

// A terminal takes the bytes as they are: the locale names their encoding.
long WriteSome(int fd, const char* p, size_t n, Encoding) { return write(fd, p, n); }

}  // namespace teku
