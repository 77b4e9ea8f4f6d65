/* A shared library preloaded into teku by the fault-injection tests.
 *
 * Allocations: the program's allocation functions (teku links libstdc++
 * statically, so operator new, GMP and readline all reach malloc, calloc
 * and realloc of the C library, which this library interposes; the aligned
 * ones too, for the C library's own use) are counted from this library's
 * start on. With TEKU_FAIL_AT=N the Nth fails; with TEKU_FAIL_MODE=from
 * every one from the Nth on fails as well. With TEKU_COUNT_FILE set, the
 * count is written there at exit; teku_fault_shim_count() tells it at any
 * time.
 *
 * Writes: every write to standard output must end at a line end. One that
 * does not is reported on standard error, which the tests require empty or
 * a single report line of teku's own. With TEKU_WRITE_ZERO set, a write to
 * standard output takes nothing and returns 0. With TEKU_WRITE_LIMIT=N,
 * standard output is a disk that fills after N bytes: the write that
 * reaches the limit takes part of its bytes, and every later one fails
 * with ENOSPC.
 */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

extern void* __libc_malloc(size_t);
extern void* __libc_calloc(size_t, size_t);
extern void* __libc_realloc(void*, size_t);
extern void* __libc_memalign(size_t, size_t);
extern void __libc_free(void*);

static unsigned long count;
static unsigned long fail_at;  /* 0: no failures */
static int fail_from;
static int started;
static int write_zero; /* TEKU_WRITE_ZERO: writes to standard output take nothing */
static unsigned long write_limit; /* TEKU_WRITE_LIMIT: 0 for none */
static unsigned long written;     /* bytes written to standard output */

static unsigned long ToNumber(const char* s) {
  unsigned long n = 0;
  if (s == NULL) return 0;
  for (; *s >= '0' && *s <= '9'; ++s) n = n * 10 + (unsigned long)(*s - '0');
  return n;
}

__attribute__((constructor)) static void Start(void) {
  fail_at = ToNumber(getenv("TEKU_FAIL_AT"));
  const char* mode = getenv("TEKU_FAIL_MODE");
  fail_from = mode != NULL && strcmp(mode, "from") == 0;
  write_zero = getenv("TEKU_WRITE_ZERO") != NULL;
  write_limit = ToNumber(getenv("TEKU_WRITE_LIMIT"));
  started = 1;
}

__attribute__((destructor)) static void Stop(void) {
  const char* path = getenv("TEKU_COUNT_FILE");
  if (path == NULL) return;
  char text[32];
  int n = 0;
  unsigned long c = count;
  char digits[32];
  do {
    digits[n++] = (char)('0' + c % 10);
    c /= 10;
  } while (c != 0);
  for (int i = 0; i < n; ++i) text[i] = digits[n - 1 - i];
  text[n++] = '\n';
  int fd = (int)syscall(SYS_openat, AT_FDCWD, path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd >= 0) {
    syscall(SYS_write, fd, text, (size_t)n);
    syscall(SYS_close, fd);
  }
}

/* Whether this allocation is to fail. */
static int Fails(void) {
  if (!started) return 0;
  unsigned long n = ++count;
  if (fail_at == 0) return 0;
  return fail_from ? n >= fail_at : n == fail_at;
}

/* The allocations counted so far, for a process that marks where the
   allocations of what it tests begin (Python's tests, through ctypes):
   the count at exit also holds those of the interpreter's own ending. */
__attribute__((visibility("default"))) unsigned long teku_fault_shim_count(void) { return count; }

void* malloc(size_t n) {
  if (Fails()) {
    errno = ENOMEM;
    return NULL;
  }
  return __libc_malloc(n);
}

void* calloc(size_t n, size_t size) {
  if (Fails()) {
    errno = ENOMEM;
    return NULL;
  }
  return __libc_calloc(n, size);
}

void* realloc(void* p, size_t n) {
  if (n != 0 && Fails()) {
    errno = ENOMEM;
    return NULL;
  }
  return __libc_realloc(p, n);
}

void free(void* p) { __libc_free(p); }

void* memalign(size_t alignment, size_t n) {
  if (Fails()) {
    errno = ENOMEM;
    return NULL;
  }
  return __libc_memalign(alignment, n);
}

void* aligned_alloc(size_t alignment, size_t n) { return memalign(alignment, n); }

int posix_memalign(void** p, size_t alignment, size_t n) {
  void* q = memalign(alignment, n);
  if (q == NULL) return ENOMEM;
  *p = q;
  return 0;
}

static void CheckLineEnd(int fd, const char* last, ssize_t written) {
  static const char kReport[] = "fault shim: a write to standard output ends inside a line\n";
  if (fd == 1 && written > 0 && *last != '\n') syscall(SYS_write, 2, kReport, sizeof kReport - 1);
}

ssize_t write(int fd, const void* buf, size_t n) {
  if (fd == 1 && write_zero) return 0;
  if (fd == 1 && write_limit != 0) {
    /* The disk cuts where it fills: no line-end check. */
    if (written >= write_limit) {
      errno = ENOSPC;
      return -1;
    }
    if (n > write_limit - written) n = write_limit - written;
    ssize_t r = (ssize_t)syscall(SYS_write, fd, buf, n);
    if (r > 0) written += (unsigned long)r;
    return r;
  }
  ssize_t r = (ssize_t)syscall(SYS_write, fd, buf, n);
  if (r > 0) CheckLineEnd(fd, (const char*)buf + r - 1, r);
  return r;
}

ssize_t writev(int fd, const struct iovec* iov, int n) {
  ssize_t r = (ssize_t)syscall(SYS_writev, fd, iov, n);
  if (r > 0) {
    /* The last byte written. */
    ssize_t left = r;
    const char* last = NULL;
    for (int i = 0; i < n && left > 0; ++i) {
      ssize_t take = (ssize_t)iov[i].iov_len < left ? (ssize_t)iov[i].iov_len : left;
      if (take > 0) last = (const char*)iov[i].iov_base + take - 1;
      left -= take;
    }
    if (last != NULL) CheckLineEnd(fd, last, r);
  }
  return r;
}
