/*
 * Keeps at most one pre-started decoder helper, recorded under a mutex as its helper path, process
 * id and the viewer's end of a socket pair. ImgStartSpareHelper spawns one unless a live spare for
 * the same path is already held. ImgUseSpareHelper removes the record under the lock and sends the
 * request and descriptors in one message. After that the caller owns both the process and the
 * socket.
 */
#include "image/core/ImgHelperSpare.h"

#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <mutex>

#include "image/core/ImgChildProcess.h"
#include "image/core/ImgDecodeProtocol.h"

namespace {

struct TSpare {
    std::string Helper;
    int Pid = -1;
    int Socket = -1;
};

std::mutex gMutex;
TSpare gSpare; // guarded by gMutex

// Ends a spare that will not be used (it exits on its own when the socket
// closes; the kill makes sure) and reaps it.
void Discard(TSpare& s) {
    if (s.Socket >= 0) close(s.Socket);
    if (s.Pid > 0) {
        kill(s.Pid, SIGKILL);
        waitpid(s.Pid, nullptr, 0);
    }
    s = TSpare();
}

bool Alive(const TSpare& s) { return s.Pid > 0 && waitpid(s.Pid, nullptr, WNOHANG) == 0; }

} // namespace

void ImgStartSpareHelper(const std::string& helperPath) {
    std::lock_guard lock(gMutex);
    if (gSpare.Helper == helperPath && Alive(gSpare)) return;
    if (gSpare.Pid > 0) Discard(gSpare);
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) return;
    std::string error;
    // The child's end is placed on descriptor 3 and closed here right after spawning, so only the
    // spare holds it.
    const int pid = SpawnImgChild(helperPath, {"peekwell-imgdecode", "--spare"}, {{pair[1], kImgHelperFileFd}}, error);
    close(pair[1]);
    if (pid < 0) {
        close(pair[0]);
        return;
    }
    gSpare.Helper = helperPath;
    gSpare.Pid = pid;
    gSpare.Socket = pair[0];
}

int ImgUseSpareHelper(const std::string& helperPath, const std::string& request, int fileFd, int replyFd,
                      int paletteFd, int& doneFd) {
    doneFd = -1;
    TSpare s;
    {
        std::lock_guard lock(gMutex);
        if (gSpare.Helper != helperPath || gSpare.Pid <= 0) return -1;
        // The record is taken out of the global before checking or sending, so a concurrent start
        // finds no spare and no spare goes to two callers.
        s = gSpare;
        gSpare = TSpare();
    }
    if (!Alive(s)) {
        Discard(s);
        return -1;
    }
    iovec data{const_cast<char*>(request.data()), request.size()};
    const int count = paletteFd >= 0 ? 3 : 2;
    // The buffer is sized for three descriptors, but the control length used covers only two when
    // there is no palette.
    alignas(cmsghdr) char control[CMSG_SPACE(3 * sizeof(int))] = {};
    msghdr msg{};
    msg.msg_iov = &data;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = CMSG_SPACE(count * sizeof(int));
    cmsghdr* c = CMSG_FIRSTHDR(&msg);
    c->cmsg_level = SOL_SOCKET;
    c->cmsg_type = SCM_RIGHTS;
    c->cmsg_len = CMSG_LEN(count * sizeof(int));
    const int fds[3] = {fileFd, replyFd, paletteFd};
    std::memcpy(CMSG_DATA(c), fds, count * sizeof(int));
    if (sendmsg(s.Socket, &msg, MSG_NOSIGNAL) != ssize_t(request.size())) {
        Discard(s);
        return -1;
    }
    doneFd = s.Socket;
    return s.Pid;
}
