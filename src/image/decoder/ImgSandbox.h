// The picture decoder helper's confinement, installed before it reads a
// byte of the picture.
#pragma once

#include <string>

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kImgAddressSanitizer = true;
#else
inline constexpr bool kImgAddressSanitizer = false;
#endif

// Closes every descriptor above the palette descriptor (ImgDecodeProtocol.h), forbids core dumps
// and sets the CPU-time limit (`cpuSeconds`, SIGXCPU then SIGKILL one
// second later) and the address-space limit (`memoryMegabytes`; not in a
// build with the address sanitizer, see kImgAddressSanitizer). False with
// `error` set when a limit cannot be set.
bool ImgSetLimits(int cpuSeconds, int memoryMegabytes, std::string& error);

// Installs the seccomp filter: the process may read, map memory, look at a
// file's metadata, write to standard error and to the reply descriptor, wait on its own threads and
// exit. Opening a file fails with EACCES (libraries that look for optional
// files go on without them); any other call (sockets, exec, ptrace …) kills
// the process with SIGSYS. Also sets no_new_privs. False with `error` set
// when the filter cannot be loaded.
bool ImgEnterSandbox(std::string& error);
