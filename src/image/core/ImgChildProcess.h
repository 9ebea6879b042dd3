// Starting a helper program with chosen descriptors and waiting for it with
// a time limit; used to run the picture decoder and Ghostscript.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct TImgChildOutcome {
    bool Started = false;
    std::string StartError; // why it could not start (errno text)
    bool TimedOut = false;  // killed by us after the time limit
    int ExitCode = -1;      // when it exited
    int Signal = 0;         // when a signal ended it
};

struct TImgChildLimits {
    int TimeoutSeconds = 10;
    long CpuSeconds = 0;     // 0: not limited here (the child limits itself)
    long MemoryBytes = 0;    // 0: not limited here
};

// Starts `path` with `args` (as RunImgChild, without waiting). Returns the
// child's id, or -1 with `error` set.
int SpawnImgChild(const std::string& path, const std::vector<std::string>& args,
                  const std::vector<std::pair<int, int>>& fds, std::string& error);

// Applies `limits`' CPU and memory limits to `pid` (when set), waits at most
// limits.TimeoutSeconds for it to end, kills it after that and reaps it.
TImgChildOutcome WaitImgChild(int pid, const TImgChildLimits& limits);

// As WaitImgChild, but also watching `doneFd`: a byte there means the child
// has finished its work, and it is then reaped in the background instead of
// waited for (its exit may take a while). The outcome is then a clean exit.
TImgChildOutcome WaitImgChildOrDone(int pid, int doneFd, const TImgChildLimits& limits);

// Runs `path` with `args` (args[0] is the program name shown in ps), the
// descriptors of `fds` placed as (source, number in the child) and the
// standard streams on /dev/null. Waits at most limits.TimeoutSeconds, then
// kills it. Limits given here are applied to the child right after it
// starts. The environment is inherited.
TImgChildOutcome RunImgChild(const std::string& path, const std::vector<std::string>& args,
                             const std::vector<std::pair<int, int>>& fds, const TImgChildLimits& limits);
