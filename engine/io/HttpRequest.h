#pragma once
// HttpRequest: one request for the HTTP client, a value that send() copies. Only GET is
// offered (the game's one request is the time request). The callback runs on the main thread,
// at step 2 of a frame (see HttpClient.h); it may send further requests.

#include <functional>
#include <string>

namespace vexa {

class HttpResponse;

class HttpRequest {
public:
    enum class Type { GET };
    /** Gets the response; runs on the main thread. */
    using Callback = std::function<void(const HttpResponse& response)>;

    void setRequestType(Type type) { _type = type; }
    Type getRequestType() const { return _type; }
    /** "http://host[:port][/path][?query]" or "https://..."; anything else fails as BAD_URL. */
    void setUrl(std::string url) { _url = std::move(url); }
    const std::string& getUrl() const { return _url; }
    /** A name the caller may use to tell its requests apart; the client does not read it. */
    void setTag(std::string tag) { _tag = std::move(tag); }
    const std::string& getTag() const { return _tag; }
    void setResponseCallback(Callback callback) { _callback = std::move(callback); }
    const Callback& getResponseCallback() const { return _callback; }

private:
    Type _type = Type::GET;
    std::string _url;
    std::string _tag;
    Callback _callback;
};

} // namespace vexa
