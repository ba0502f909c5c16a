/*
** A counting allocator for LD_PRELOAD: every call that can take memory from the heap
** (malloc, calloc, realloc, the aligned forms) adds one, and the glibc allocator does the
** work. At exit the count goes to the file that ORVANEL_ALLOC_LOG names.
*/
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
}

namespace {

std::atomic<unsigned long> Allocations{0};

void Count() { Allocations.fetch_add(1, std::memory_order_relaxed); }

// Written with plain system calls: stdio could allocate while the count is taken.
__attribute__((destructor)) void WriteCount() {
    const char* path = std::getenv("ORVANEL_ALLOC_LOG");
    if (!path) return;
    char text[24];
    int n = 0;
    unsigned long v = Allocations.load();
    char digits[24];
    do {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v > 0);
    int k = 0;
    while (n > 0) text[k++] = digits[--n];
    text[k++] = '\n';
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    ssize_t ignored = write(fd, text, static_cast<size_t>(k));
    (void)ignored;
    close(fd);
}

}  // namespace

extern "C" {

void* malloc(size_t n) {
    Count();
    return __libc_malloc(n);
}
void* calloc(size_t k, size_t n) {
    Count();
    return __libc_calloc(k, n);
}
void* realloc(void* p, size_t n) {
    Count();
    return __libc_realloc(p, n);
}
void free(void* p) { __libc_free(p); }
void* memalign(size_t a, size_t n) {
    Count();
    return __libc_memalign(a, n);
}
void* aligned_alloc(size_t a, size_t n) {
    Count();
    return __libc_memalign(a, n);
}
void* valloc(size_t n) {
    Count();
    return __libc_memalign(static_cast<size_t>(sysconf(_SC_PAGESIZE)), n);
}
int posix_memalign(void** out, size_t a, size_t n) {
    Count();
    void* p = __libc_memalign(a, n);
    if (!p) return 12;  // ENOMEM
    *out = p;
    return 0;
}

}  // extern "C"
