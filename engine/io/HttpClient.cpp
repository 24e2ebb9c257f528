#include "engine/io/HttpClient.h"

#include "engine/io/HttpUrl.h"

#include <algorithm>
#include <new>

// The part of the client that every transport shares: the instance, the mode and the
// settings. The transports (the requests' Core, send() and the pending count) are in
// HttpClient_desktop.cpp (cpp-httplib on threads) and HttpClient_web.cpp (the browser's fetch).

namespace vexa {

HttpClient* HttpClient::s_instance = nullptr;
bool HttpClient::s_deterministic = true;

HttpClient* HttpClient::getInstance() {
    if (!s_instance) s_instance = new (std::nothrow) HttpClient();
    return s_instance;
}

void HttpClient::destroyInstance() {
    HttpClient* client = s_instance;
    s_instance = nullptr;
    delete client;
}

void HttpClient::setDeterministic(bool deterministic) {
    s_deterministic = deterministic;
}

bool HttpClient::isDeterministic() {
    return s_deterministic;
}

void HttpClient::setTimeoutForConnect(double seconds) {
    if (seconds > 0.0) _connectTimeout = std::min(seconds, LONGEST_TIMEOUT);
}

void HttpClient::setTimeoutForRead(double seconds) {
    if (seconds > 0.0) _readTimeout = std::min(seconds, LONGEST_TIMEOUT);
}

void HttpClient::setTotalTimeout(double seconds) {
    if (seconds > 0.0) _totalTimeout = std::min(seconds, LONGEST_TIMEOUT);
}

void HttpClient::setMaxResponseSize(std::size_t bytes) {
    if (bytes > 0) _maxResponseSize = bytes;
}

bool HttpClient::isAcceptedUrl(const std::string& url) {
    HttpUrl parsed;
    std::string why;
    return HttpUrl::parse(url, parsed, why);
}

} // namespace vexa
