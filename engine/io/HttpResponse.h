#pragma once
// HttpResponse: what became of one request, handed to its callback on the main thread. A
// response "succeeded" when a whole reply arrived within the client's limits, whatever its
// status code; callers check the code too.

#include "engine/io/HttpRequest.h"

#include <string>
#include <utility>

namespace vexa {

/** Why a request failed; NONE for a whole reply. */
enum class HttpError {
    NONE,
    OFFLINE,   // the network is switched off (HttpClient::setNetworkEnabled(false))
    BAD_URL,   // not an http or https address the client accepts
    CONNECT,   // no connection: refused, unreachable, the name did not resolve
    TIMEOUT,   // the connect time-out or the whole request's time-out ran out
    TOO_LARGE, // the reply's body passed the size limit
    TRANSFER,  // the connection broke or the reply was not valid HTTP
};

class HttpResponse {
public:
    HttpResponse(HttpRequest request, int code, std::string body, HttpError error, std::string message)
        : _request(std::move(request)), _code(code), _body(std::move(body)), _error(error),
          _message(std::move(message)) {}

    /** The request as it was sent. */
    const HttpRequest& getHttpRequest() const { return _request; }
    /** True when a whole reply arrived (any status code). */
    bool isSucceed() const { return _error == HttpError::NONE; }
    /** The HTTP status code; 0 when no whole reply arrived. */
    int getResponseCode() const { return _code; }
    /** The body's bytes (at most the client's size limit); empty for a failure. */
    const std::string& getResponseData() const { return _body; }
    HttpError getError() const { return _error; }
    /** One line on what went wrong, "" for a success. */
    const std::string& getErrorBuffer() const { return _message; }

private:
    HttpRequest _request;
    int _code = 0;
    std::string _body;
    HttpError _error = HttpError::NONE;
    std::string _message;
};

} // namespace vexa
