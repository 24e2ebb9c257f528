#pragma once
// SocketMeter: how many bytes a connected TCP socket has received so far, read from the
// kernel (TCP_INFO). The HTTP client's watchdog uses it to end a reply that floods headers,
// which cpp-httplib reads without a limit on their number. Kept apart from the HTTP code
// because the kernel's tcp header and the C library's one cannot be included together.

#include <cstdint>

namespace vexa {

/** Bytes received on the socket fd, or -1 when the kernel does not say (not a TCP socket,
 *  closed, or a kernel without the counter). Thread-safe; it only reads. */
int64_t socketBytesReceived(int fd);

} // namespace vexa
