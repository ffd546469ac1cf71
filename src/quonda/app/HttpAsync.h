#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace platform {
class Http;
class Mutex;
}  // namespace platform

namespace quonda::app {

// Runs one HTTP request on a worker thread so that the frame never waits for the network,
// and hands the outcome to the main thread: the caller's onData gets the body (gzip and
// deflate bodies inflated) or its onError a message, inside the "enterFrame" dispatch of
// the frame after the worker stored the result.
class HttpAsync : public rt::RefObj {
    RT_CLASS(HttpAsync)
public:
    // Largest body accepted after inflating; a small compressed reply must not exhaust
    // memory.
    static constexpr size_t kMaxInflatedSize = size_t{64} << 20;
    // Inflates a zlib stream (windowBits 15) or one gzip member (15 + 16). Raises the
    // decoder's message as a text error, and an error once the output passes the cap.
    static std::string inflateBody(std::string_view in, int windowBits);

    rt::Ref<platform::Http> http;
    bool post = false;
    rt::Dynamic error;  // the caller's error handler, as it was when the worker began
    rt::Ref<platform::Mutex> mutex;
    rt::Dynamic complete;  // "__complete": the pending handler call, or null

    // Registers check on the application's "enterFrame" and starts run on a worker.
    HttpAsync(const rt::Ref<platform::Http>& http, bool post);

    // Sets a 30-second connection timeout, asks for compressed bodies and starts the request.
    static void send(const rt::Ref<platform::Http>& http, bool post = false);

    // Worker side.
    void run();
    void dispatchData(const rt::Dynamic& onData, const rt::Dynamic& data);
    void dispatch(const rt::Dynamic& callback, const rt::Dynamic& data);
    // Main side, the frame listener: hands a waiting result over and stops listening.
    void check(const rt::Dynamic& event);
};

}  // namespace quonda::app
