// A decoder helper started ahead of need. Starting peekwell-imgdecode and
// its libraries costs more than decoding a small picture, so the viewer
// keeps one helper waiting: it has loaded everything it may need and waits
// on a socket for one request (format, limits and the two descriptors), then
// confines itself exactly as a helper started for the request does. Each
// spare serves one picture; a new one is started after it is used.
#pragma once

#include <string>

// Starts a spare for the helper at `helperPath` unless one is waiting. Cheap
// (the spare prepares itself in its own process). Safe on any thread.
void ImgStartSpareHelper(const std::string& helperPath);

// Hands `request` ("FORMAT CPU_SECONDS MEMORY_MB PALETTE") with `fileFd`,
// `replyFd` and, when not -1, `paletteFd` to the spare waiting for `helperPath` and returns its process
// id, now the caller's to wait for, and in `doneFd` the socket on which the
// spare writes a byte once its reply is complete (the caller closes it).
// -1 when no spare is ready (none was started, it died, or it is for
// another helper): the caller starts a helper itself.
int ImgUseSpareHelper(const std::string& helperPath, const std::string& request, int fileFd, int replyFd,
                      int paletteFd, int& doneFd);
