#include "image/decoder/ImgSandbox.h"

#include <seccomp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "image/core/ImgDecodeProtocol.h"

bool ImgSetLimits(int cpuSeconds, int memoryMegabytes, std::string& error) {
    close_range(kImgHelperPaletteFd + 1, UINT_MAX, 0);
    const rlimit noCore{0, 0};
    const rlimit cpu{rlim_t(cpuSeconds), rlim_t(cpuSeconds) + 1};
    const rlimit as{rlim_t(memoryMegabytes) << 20, rlim_t(memoryMegabytes) << 20};
    // The address sanitizer reserves terabytes of address space for its
    // shadow memory: under it the memory limit cannot be set.
    const bool limitMemory = !kImgAddressSanitizer;
    if (setrlimit(RLIMIT_CORE, &noCore) != 0 || setrlimit(RLIMIT_CPU, &cpu) != 0 ||
        (limitMemory && setrlimit(RLIMIT_AS, &as) != 0)) {
        error = std::string("the decoder's limits cannot be set: ") + std::strerror(errno);
        return false;
    }
    return true;
}

namespace {

// Calls that need no argument check.
constexpr int kAllowed[] = {
    SCMP_SYS(read), SCMP_SYS(pread64), SCMP_SYS(readv), SCMP_SYS(lseek), SCMP_SYS(fstat),
    SCMP_SYS(mmap), SCMP_SYS(munmap), SCMP_SYS(mremap), SCMP_SYS(mprotect), SCMP_SYS(brk), SCMP_SYS(madvise),
    SCMP_SYS(futex), SCMP_SYS(set_robust_list), SCMP_SYS(rseq), SCMP_SYS(sched_yield), SCMP_SYS(sched_getaffinity),
    SCMP_SYS(clock_gettime), SCMP_SYS(clock_nanosleep), SCMP_SYS(gettimeofday), SCMP_SYS(getrusage), SCMP_SYS(times),
    SCMP_SYS(getpid), SCMP_SYS(gettid), SCMP_SYS(getuid), SCMP_SYS(geteuid), SCMP_SYS(getrandom), SCMP_SYS(sysinfo),
    SCMP_SYS(rt_sigaction), SCMP_SYS(rt_sigprocmask), SCMP_SYS(rt_sigreturn), SCMP_SYS(sigaltstack),
    SCMP_SYS(close), SCMP_SYS(exit), SCMP_SYS(exit_group), SCMP_SYS(prlimit64), SCMP_SYS(getrlimit),
    // Threads stay inside the filter; libraries may start a few.
    SCMP_SYS(clone), SCMP_SYS(set_tid_address),
};

} // namespace

bool ImgEnterSandbox(std::string& error) {
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) {
        error = "the decoder cannot drop privileges";
        return false;
    }
    scmp_filter_ctx ctx = seccomp_init(SCMP_ACT_KILL_PROCESS);
    if (!ctx) {
        error = "the decoder's sandbox cannot be prepared";
        return false;
    }
    int rc = 0;
    for (int call : kAllowed) rc |= seccomp_rule_add(ctx, SCMP_ACT_ALLOW, call, 0);
    if (kImgAddressSanitizer) {
        // The sanitizers test whether memory is readable by writing it into
        // a pipe of their own: in their build (tests only) a pipe and any
        // write are let through.
        rc |= seccomp_rule_add(ctx, SCMP_ACT_ALLOW, SCMP_SYS(pipe2), 0);
        rc |= seccomp_rule_add(ctx, SCMP_ACT_ALLOW, SCMP_SYS(write), 0);
        rc |= seccomp_rule_add(ctx, SCMP_ACT_ALLOW, SCMP_SYS(writev), 0);
    } else {
        // Output only to standard error and the reply.
        for (scmp_datum_t fd : {scmp_datum_t(2), scmp_datum_t(kImgHelperReplyFd), scmp_datum_t(kImgHelperDoneFd)}) {
            rc |= seccomp_rule_add(ctx, SCMP_ACT_ALLOW, SCMP_SYS(write), 1, SCMP_A0(SCMP_CMP_EQ, fd));
            rc |= seccomp_rule_add(ctx, SCMP_ACT_ALLOW, SCMP_SYS(writev), 1, SCMP_A0(SCMP_CMP_EQ, fd));
        }
    }
    rc |= seccomp_rule_add(ctx, SCMP_ACT_ALLOW, SCMP_SYS(pwrite64), 1, SCMP_A0(SCMP_CMP_EQ, kImgHelperReplyFd));
    rc |= seccomp_rule_add(ctx, SCMP_ACT_ALLOW, SCMP_SYS(ftruncate), 1, SCMP_A0(SCMP_CMP_EQ, kImgHelperReplyFd));
    // abort() and the kernel's limits signal the process itself.
    rc |= seccomp_rule_add(ctx, SCMP_ACT_ALLOW, SCMP_SYS(tgkill), 1, SCMP_A0(SCMP_CMP_EQ, uint64_t(getpid())));
    rc |= seccomp_rule_add(ctx, SCMP_ACT_ALLOW, SCMP_SYS(kill), 1, SCMP_A0(SCMP_CMP_EQ, uint64_t(getpid())));
    // A file's existence may be checked (libwmf looks up its fonts' paths
    // before taking them from its cache), never its contents.
    for (int call : {SCMP_SYS(newfstatat), SCMP_SYS(stat), SCMP_SYS(lstat), SCMP_SYS(statx)})
        rc |= seccomp_rule_add(ctx, SCMP_ACT_ALLOW, call, 0);
    // Optional files of libraries (configuration, fonts) are simply absent.
    for (int call : {SCMP_SYS(open), SCMP_SYS(openat), SCMP_SYS(access), SCMP_SYS(faccessat), SCMP_SYS(readlink),
                     SCMP_SYS(getcwd)})
        rc |= seccomp_rule_add(ctx, SCMP_ACT_ERRNO(EACCES), call, 0);
    // Without clone3 glibc falls back to clone, which the filter can see.
    rc |= seccomp_rule_add(ctx, SCMP_ACT_ERRNO(ENOSYS), SCMP_SYS(clone3), 0);
    // Terminal queries of libraries writing to standard error.
    rc |= seccomp_rule_add(ctx, SCMP_ACT_ERRNO(ENOTTY), SCMP_SYS(ioctl), 0);
    if (rc == 0) rc = seccomp_load(ctx);
    seccomp_release(ctx);
    if (rc != 0) {
        error = "the decoder's sandbox cannot be installed";
        return false;
    }
    return true;
}
