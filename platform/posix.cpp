// Linux, macOS and other Unix systems.
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>

#include "platform/system.h"

void set_up_standard_output() {}  // bytes go out as they are

int read_standard_input(char *to, int room) {
    for (;;) {
        const ssize_t n = read(0, to, size_t(room));
        if (n >= 0) return int(n);
        if (errno != EINTR) return 0;
    }
}

bool standard_input_waiting() {
    struct pollfd fd = {0, POLLIN, 0};
    return poll(&fd, 1, 0) > 0;
}

void advise_huge_pages(void *start, size_t size) {
#ifdef MADV_HUGEPAGE
    madvise(start, size, MADV_HUGEPAGE);
#else
    (void)start;  // macOS and the BSDs give no such advice
    (void)size;
#endif
}
