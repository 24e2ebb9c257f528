/*
 * Checks how an address is split into the scheme, host and port part and the path sent to the
 * server, and which addresses are refused with a reason.
 */
#include "engine/io/HttpUrl.h"

#include <gtest/gtest.h>

using vexa::HttpUrl;

TEST(HttpUrl, SplitsAcceptedAddressesAndRefusesTheRest) {
    struct Case {
        const char* url;
        bool ok;
        const char* schemeHostPort;
        const char* path;
    };
    const Case cases[] = {
        {"http://127.0.0.1:18480/time", true, "http://127.0.0.1:18480", "/time"},
        {"HTTP://Example.org", true, "http://Example.org:80", "/"},
        {"https://example.org?x=1#top", true, "https://example.org:443", "/?x=1"},
        {"http://[::1]:8080/t?a=b", true, "http://[::1]:8080", "/t?a=b"},
        {"http://host:00080/", true, "http://host:80", "/"},
        {"http://host:0/", false, "", ""},
        {"http://host:65536/", false, "", ""},
        {"http://host:8o/", false, "", ""},
        {"http://user:pw@host/", false, "", ""},
        {"http://ho st/", false, "", ""},
        {"http://host/a\r\nX-Injected: 1", false, "", ""},
        {"http://h\xc3\xa9st/", false, "", ""},
        {"http://[::1/", false, "", ""},
        {"http://[::1]x/", false, "", ""},
        {"http://[zz]/", false, "", ""},
        {"http://ho_st/", false, "", ""},
        {"file:///etc/passwd", false, "", ""},
        {"//host/", false, "", ""},
        {"", false, "", ""},
    };
    for (const Case& c : cases) {
        HttpUrl u;
        std::string why;
        EXPECT_EQ(HttpUrl::parse(c.url, u, why), c.ok) << c.url;
        if (c.ok) {
            EXPECT_EQ(u.schemeHostPort, c.schemeHostPort) << c.url;
            EXPECT_EQ(u.path, c.path) << c.url;
        } else {
            // A refusal has to come with a reason, though its wording is left open here.
            EXPECT_FALSE(why.empty()) << c.url;
        }
    }
}
