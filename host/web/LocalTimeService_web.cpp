#include "host/LocalTimeService.h"

// A WebAssembly module cannot listen for connections: the time is answered by whoever hosts
// the module (the node harness's service, or the page's own server), and the web host points
// the game there before the session starts (host/web/WebHost.cpp). This service never runs.

// The service's server type, never made here (the header only names it).
namespace httplib {
class Server {};
} // namespace httplib

namespace hoplahost {

LocalTimeService::LocalTimeService() = default;

LocalTimeService::~LocalTimeService() = default;

std::string LocalTimeService::answerBody(int64_t seconds) {
    return std::to_string(seconds) + "\n";
}

std::string LocalTimeService::url() const {
    return std::string();
}

bool LocalTimeService::start(int, const std::string&) {
    return false;
}

void LocalTimeService::stop() {}

} // namespace hoplahost
