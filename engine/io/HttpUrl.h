#pragma once
// HttpUrl: an address the HTTP client accepts, split into what cpp-httplib's client takes.
// Only "http(s)://host[:port][/path][?query][#fragment]": no user names, and no blanks, control
// or non-ASCII characters anywhere (they would reach the request line). Plain data.

#include <string>

namespace vexa {

struct HttpUrl {
    /** "http://host:port" (the port always written; IPv6 hosts in brackets). */
    std::string schemeHostPort;
    /** "/..." with the query, without the fragment. */
    std::string path;

    /** Fills out and returns true for an accepted address; false with a reason in why. */
    static bool parse(const std::string& url, HttpUrl& out, std::string& why);
};

} // namespace vexa
