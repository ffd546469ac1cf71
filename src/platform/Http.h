#pragma once

#include <string>
#include <utility>
#include <vector>

#include "runtime/Class.h"
#include "runtime/Dynamic.h"
#include "runtime/String.h"

namespace platform {

// One HTTP request, performed on the calling thread by request(), which waits until it
// is done and then calls exactly one handler on that same thread: onData with the body,
// or onError with a message (connection, transfer, or an HTTP status of 400 and above).
// Bodies are handed over exactly as received: the client never decodes a content
// encoding itself, whatever the request's headers asked for.
class Http : public rt::RefObj {
    RT_CLASS(Http)
public:
    explicit Http(const rt::String& url = rt::String());

    rt::String url;
    rt::Dynamic onData;      // function taking the body text
    rt::Dynamic onError;     // function taking the message text
    double cnxTimeout = 10;  // seconds to wait for the connection
    // Header name as the server spelled it -> value; null until a response arrived.
    rt::Dynamic responseHeaders;

    void setHeader(const rt::String& name, const rt::String& value);
    void setPostData(const rt::String& data);
    void request(bool post);

private:
    std::vector<std::pair<std::string, std::string>> headers_;
    std::string postData_;
};

}  // namespace platform
