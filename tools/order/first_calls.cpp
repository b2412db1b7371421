// The recorder of scripts/order-functions, linked into every program and module of a build whose
// code is compiled with -fsanitize-coverage=func,trace-pc-guard (clang): each function's first
// call appends "<file of its image> <offset in it>" to the file MEWSTEAD_FIRST_CALLS names, in the
// order the calls came. The script turns the offsets into the names of the functions. Without the
// variable it records nothing. Not part of any other build.

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {
int g_out = -2; // not opened yet
}

// Every function's guard starts armed.
extern "C" void __sanitizer_cov_trace_pc_guard_init(uint32_t *start, uint32_t *stop)
{
    for (uint32_t *guard = start; guard < stop; ++guard)
        *guard = 1;
}

// A function's entry: the first time only. The return address lies inside the function called.
extern "C" void __sanitizer_cov_trace_pc_guard(uint32_t *guard)
{
    if (!*guard)
        return;
    *guard = 0;
    if (g_out == -2) {
        const char *path = std::getenv("MEWSTEAD_FIRST_CALLS");
        g_out = path ? open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
    }
    if (g_out < 0)
        return;
    void *pc = __builtin_return_address(0);
    Dl_info image;
    if (!dladdr(pc, &image) || !image.dli_fname || !image.dli_fbase)
        return;
    char line[4096];
    const int n = std::snprintf(line, sizeof line, "%s %lx\n", image.dli_fname,
                                static_cast<unsigned long>(static_cast<char *>(pc) - static_cast<char *>(image.dli_fbase)));
    if (n > 0 && n < int(sizeof line))
        (void)!write(g_out, line, size_t(n));
}
