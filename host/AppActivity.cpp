#include "host/AppActivity.h"

#include "game/record/AppActivityNatives.h"
#include "game/app/CGameStatis.h"

#include "engine/io/HostBridge.h"
#include "engine/io/WallClock.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <thread>

namespace hoplahost {

namespace {

nlohmann::json toJson(const vexa::Value& v) {
    switch (v.getType()) {
    case vexa::Value::Type::BOOLEAN:
        return v.asBool();
    case vexa::Value::Type::INTEGER:
        return v.asInt();
    case vexa::Value::Type::FLOAT:
    case vexa::Value::Type::DOUBLE:
        return v.asDouble();
    case vexa::Value::Type::STRING:
        return v.asString();
    default:
        return nullptr;
    }
}

/** Appends text with one write (lines of several sessions never interleave); false on failure. */
bool appendToFile(const std::string& path, const std::string& text, std::string& why) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    std::size_t done = 0;
    bool ok = true;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            why = std::strerror(errno);
            ok = false;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0 && ok) {
        why = std::strerror(errno);
        ok = false;
    }
    return ok;
}

} // namespace

AppActivity::AppActivity(std::string analyticsPath, std::function<long long()> frames)
    : _analyticsPath(std::move(analyticsPath)), _frames(std::move(frames)) {}

AppActivity::~AppActivity() {
    if (vexa::HostBridge* bridge = vexa::HostBridge::getInstance()) bridge->unregisterClass(kClassPath);
}

bool AppActivity::registerMethods() {
    vexa::HostBridge* bridge = vexa::HostBridge::getInstance();
    if (!bridge) return false;
    bool ok = true;
    for (const CGameStatis::HostReport& r : CGameStatis::kHostReports) {
        const std::string name = r.name;
        ok &= bridge->registerStaticMethod(
            kClassPath, name, r.signature,
            [this, name](const vexa::ValueVector& args) { appendReport(name, args); });
    }
    ok &= bridge->registerStaticMethod(kClassPath, "reShare", "()V",
                                       [this](const vexa::ValueVector&) { onShareRequest(); });
    return ok;
}

std::string AppActivity::analyticsLine(long long frame, int64_t time, const std::string& method,
                                       const vexa::ValueVector& args) {
    nlohmann::json line = nlohmann::json::object();
    line["frame"] = frame;
    line["time"] = time;
    line["method"] = method;
    line["args"] = nlohmann::json::array();
    for (const vexa::Value& a : args)
        line["args"].push_back(toJson(a));
    // Level names come from content files: bytes that are not UTF-8 are replaced, not thrown on.
    return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void AppActivity::appendReport(const std::string& method, const vexa::ValueVector& args) {
    const std::string text =
        analyticsLine(_frames ? _frames() : 0, vexa::WallClock::nowSeconds(), method, args) + "\n";
    std::string why;
    if (!appendToFile(_analyticsPath, text, why) && !_writeFailed) {
        _writeFailed = true;
        std::fprintf(stderr, "hopla: cannot write the analytics file '%s': %s\n", _analyticsPath.c_str(),
                     why.c_str());
    }
}

void AppActivity::onShareRequest() {
    ++_shareRequests;
    if (!_shareAnswer || !_shareAnswer()) return;
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // A page has no threads: the entry queues its work for the main thread all the same.
    Java_org_vrdm_hopla_AppActivity_onShareSuc(nullptr, nullptr);
#else
    // The success comes back from a thread of the host's, as on a phone; joined at once, so
    // the frame on which the game hears of it is fixed.
    try {
        std::thread host([] { Java_org_vrdm_hopla_AppActivity_onShareSuc(nullptr, nullptr); });
        host.join();
    } catch (const std::system_error&) {
        Java_org_vrdm_hopla_AppActivity_onShareSuc(nullptr, nullptr);
    }
#endif
}

} // namespace hoplahost
