/*
 * Checks an address and splits it into a normalized scheme, host and port string and a request
 * path. Parsing runs from left to right: characters, scheme, the cut between authority and path,
 * host, then port. The first check that fails sets the reason and returns false. The output is
 * written only after the last check, so a refused address leaves it untouched.
 */
#include "engine/io/HttpUrl.h"

#include <algorithm>
#include <cstdlib>

namespace vexa {

namespace {

bool isHostChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

} // namespace

bool HttpUrl::parse(const std::string& url, HttpUrl& out, std::string& why) {
    // Covers the whole address, so a blank in the fragment is refused too, although the fragment
    // is dropped later.
    for (char c : url) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7f) {
            why = "the address holds a space, a control or a non-ASCII character";
            return false;
        }
    }
    const std::size_t sep = url.find("://");
    if (sep == std::string::npos) {
        why = "the address has no scheme";
        return false;
    }
    std::string scheme = url.substr(0, sep);
    // Lowers ASCII letters only, whatever the locale, so "HTTPS" passes the comparison below; the
    // host keeps its case.
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    if (scheme != "http" && scheme != "https") {
        why = "only http and https addresses are accepted";
        return false;
    }
    const std::string rest = url.substr(sep + 3);
    const std::size_t pathStart = rest.find_first_of("/?#");
    const std::string authority = rest.substr(0, pathStart);
    std::string path = pathStart == std::string::npos ? std::string("/") : rest.substr(pathStart);
    if (const std::size_t hash = path.find('#'); hash != std::string::npos) path.erase(hash);
    if (path.empty() || path[0] != '/') path.insert(0, "/");
    if (authority.find('@') != std::string::npos) {
        why = "user names in addresses are not accepted";
        return false;
    }

    std::string host;
    std::string port;
    bool ipv6 = false;
    // Brackets keep the colons of an IPv6 host apart from the one before the port.
    if (!authority.empty() && authority[0] == '[') {
        const std::size_t close = authority.find(']');
        if (close == std::string::npos) {
            why = "the address has an unclosed '['";
            return false;
        }
        host = authority.substr(1, close - 1);
        const std::string after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after[0] != ':') {
                why = "the address has text after ']'";
                return false;
            }
            port = after.substr(1);
        }
        if (host.empty() || host.find_first_not_of("0123456789abcdefABCDEF:.") != std::string::npos) {
            why = "the address has a bad IPv6 host";
            return false;
        }
        ipv6 = true;
    } else {
        const std::size_t colon = authority.find(':');
        host = authority.substr(0, colon);
        if (colon != std::string::npos) port = authority.substr(colon + 1);
        if (host.empty() || !std::all_of(host.begin(), host.end(), isHostChar)) {
            why = "the address has a bad host";
            return false;
        }
    }
    // "host:" with nothing after the colon also lands here and gets the scheme's default.
    if (port.empty()) {
        port = scheme == "https" ? "443" : "80";
    } else {
        // Five digits at most keep strtol in range; anything else becomes 0, which the range test
        // refuses. "00080" is rewritten as "80".
        const bool digits = port.size() <= 5 && port.find_first_not_of("0123456789") == std::string::npos;
        const long value = digits ? std::strtol(port.c_str(), nullptr, 10) : 0;
        if (value < 1 || value > 65535) {
            why = "the address has a bad port";
            return false;
        }
        port = std::to_string(value);
    }
    out.schemeHostPort = scheme + "://" + (ipv6 ? "[" + host + "]" : host) + ":" + port;
    out.path = path;
    return true;
}

} // namespace vexa
