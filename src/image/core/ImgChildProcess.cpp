/*
 * Starts helper programs with posix_spawn, with standard streams on /dev/null, caller-chosen
 * descriptors duplicated in, and signals at their defaults. The waiting side first applies CPU and
 * address-space limits to the running child through prlimit. It then waits through a pidfd until a
 * deadline, kills the child with SIGKILL on timeout, and reaps it with waitpid. WaitImgChildOrDone
 * also watches a done descriptor, where a byte 1 ends the wait early. Each pid must go through
 * exactly one waiting call, since waitpid reaps it.
 */
#include "image/core/ImgChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

extern char** environ;

namespace {

// Waits for `pid` to end or the deadline to pass, through a pidfd so no
// other child of the program is reaped by mistake.
bool WaitUntil(pid_t pid, std::chrono::steady_clock::time_point deadline) {
    const int pidfd = int(syscall(SYS_pidfd_open, pid, 0));
    // Returning true here means the caller sends no kill, so no deadline applies.
    if (pidfd < 0) return true; // cannot watch: the caller's waitpid blocks
    bool ended = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{pidfd, POLLIN, 0};
        const int rc = poll(&p, 1, int(left.count()));
        if (rc > 0) {
            ended = true;
            break;
        }
        // After EINTR the remaining time is recomputed; any other poll error ends the wait as not
        // ended, and the caller then kills the child.
        if (rc < 0 && errno != EINTR) break;
    }
    close(pidfd);
    return ended;
}

} // namespace

int SpawnImgChild(const std::string& path, const std::vector<std::string>& args,
                  const std::vector<std::pair<int, int>>& fds, std::string& error) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // Their reports would only clutter the viewer's own output; what went
    // wrong comes back as the exit status or the reply.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // File actions run in order, so a pair whose target is 0, 1 or 2 replaces the /dev/null opened
    // there.
    for (const auto& [from, to] : fds) posix_spawn_file_actions_adddup2(&actions, from, to);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // The child starts with default signal handling whatever the viewer set.
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigdefault(&attr, &all);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    // The two attributes above take effect only with these flags set.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    std::vector<char*> argv;
    // posix_spawn takes char* const*; the strings of args outlive the call, and args[0] is passed
    // as the program's own name.
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, path.c_str(), &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        // posix_spawn returns its error number rather than setting errno.
        error = std::strerror(rc);
        return -1;
    }
    return pid;
}

TImgChildOutcome WaitImgChild(int pid, const TImgChildLimits& limits) {
    TImgChildOutcome out;
    out.Started = true;
    if (limits.CpuSeconds > 0) {
        // On Linux the soft limit sends SIGXCPU, and one second later the hard limit sends
        // SIGKILL.
        const rlimit cpu{rlim_t(limits.CpuSeconds), rlim_t(limits.CpuSeconds + 1)};
        prlimit(pid, RLIMIT_CPU, &cpu, nullptr);
    }
    if (limits.MemoryBytes > 0) {
        const rlimit as{rlim_t(limits.MemoryBytes), rlim_t(limits.MemoryBytes)};
        prlimit(pid, RLIMIT_AS, &as, nullptr);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limits.TimeoutSeconds);
    // A killed child is still reaped below, so no zombie remains.
    if (!WaitUntil(pid, deadline)) {
        kill(pid, SIGKILL);
        out.TimedOut = true;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) out.ExitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status)) out.Signal = WTERMSIG(status);
    return out;
}

TImgChildOutcome WaitImgChildOrDone(int pid, int doneFd, const TImgChildLimits& limits) {
    const int pidfd = int(syscall(SYS_pidfd_open, pid, 0));
    // Without a pidfd this becomes a plain limited wait and ignores doneFd.
    if (pidfd < 0) return WaitImgChild(pid, limits);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limits.TimeoutSeconds);
    bool done = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p[2] = {{doneFd, POLLIN, 0}, {pidfd, POLLIN, 0}};
        const int rc = poll(p, 2, int(left.count()));
        if (rc < 0 && errno != EINTR) break;
        if (rc <= 0) continue;
        char byte = 0;
        // Only one byte of value 1 counts as done; any other readiness on either descriptor ends
        // the loop.
        if ((p[0].revents & POLLIN) && read(doneFd, &byte, 1) == 1 && byte == 1) {
            done = true;
            break;
        }
        // The child ended (or closed the socket) without saying it was done.
        if (p[1].revents || p[0].revents) break;
    }
    close(pidfd);
    // The time left is truncated to whole seconds, with a minimum of 1. Example: 0.4 s left gives
    // one more second before the kill, and the zero CPU and memory values set no rlimits.
    if (!done) return WaitImgChild(pid, TImgChildLimits{int(std::max<long>(1, std::chrono::duration_cast<std::chrono::seconds>(
                                                             deadline - std::chrono::steady_clock::now()).count())), 0, 0});
    // The detached thread reaps the child whenever it exits. The outcome is returned at once with
    // exit code 0, even though the child may still be running.
    std::thread([pid] {
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    TImgChildOutcome out;
    out.Started = true;
    out.ExitCode = 0;
    return out;
}

TImgChildOutcome RunImgChild(const std::string& path, const std::vector<std::string>& args,
                             const std::vector<std::pair<int, int>>& fds, const TImgChildLimits& limits) {
    TImgChildOutcome out;
    const int pid = SpawnImgChild(path, args, fds, out.StartError);
    // On a spawn failure only StartError is filled in, and Started keeps its default.
    if (pid < 0) return out;
    return WaitImgChild(pid, limits);
}
