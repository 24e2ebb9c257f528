#include "host/CommandLine.h"

#include <gtest/gtest.h>

using hoplahost::parseCommandLine;

TEST(CommandLine, AcceptsBothValueForms) {
    auto r = parseCommandLine({"hopla", "--headless", "--frames", "300", "--seed=7", "--data-dir", "/tmp/x"});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(r.options.frames, 300);
    EXPECT_EQ(r.options.seed.value(), 7u);
    EXPECT_EQ(r.options.dataDir, "/tmp/x");
}

TEST(CommandLine, RejectsBadInput) {
    const std::vector<std::vector<std::string>> cases = {
        {"hopla", "--bogus"},
        {"hopla", "--frames"},
        {"hopla", "--frames", "-3"},
        {"hopla", "--frames", "12x"},
        {"hopla", "--seed", "4294967296"},
        {"hopla", "--headless=1"},
        {"hopla", "--screenshot-every", "30"},
    };
    for (const auto& args : cases) {
        auto r = parseCommandLine(args);
        EXPECT_FALSE(r.ok) << args.back();
        EXPECT_FALSE(r.error.empty());
        EXPECT_EQ(r.error.find('\n'), std::string::npos);
    }
}
