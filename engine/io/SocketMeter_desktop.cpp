#include "engine/io/SocketMeter.h"

#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstddef>
#include <cstring>

namespace vexa {

int64_t socketBytesReceived(int fd) {
    if (fd < 0) return -1;
    struct tcp_info info;
    std::memset(&info, 0, sizeof info);
    socklen_t size = sizeof info;
    if (getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &size) != 0) return -1;
    // Older kernels fill a shorter structure; the counter is then absent.
    if (size < offsetof(struct tcp_info, tcpi_bytes_received) + sizeof info.tcpi_bytes_received) return -1;
    return static_cast<int64_t>(info.tcpi_bytes_received);
}

} // namespace vexa
