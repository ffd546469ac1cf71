// An HTTP body through the inflate path (deflate or gzip content encoding): any body gives
// an error or a text within the size cap, and that text compressed again inflates back to
// itself.

#include <zlib.h>

#include "FuzzTarget.h"
#include "quonda/app/HttpAsync.h"
#include "runtime/ScriptException.h"

namespace {

std::string deflateHttpBody(const std::string& text, int windowBits) {
    z_stream z{};
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    std::string out(deflateBound(&z, static_cast<uLong>(text.size())) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return rc == Z_STREAM_END ? out : std::string();
}

}  // namespace

QUONDA_FUZZ_TARGET(http) {
    using quonda::app::HttpAsync;
    quonda::fuzz::FuzzInput in(data, size);
    const int windowBits = in.byte() & 1 ? 15 + 16 : 15;
    const std::string_view body = in.rest();
    std::string text;
    try {
        text = HttpAsync::inflateBody(body, windowBits);
    } catch (const rt::ScriptException&) {
        return;
    }
    if (text.size() > HttpAsync::kMaxInflatedSize) quonda::fuzz::invariantBroken("http", "inflated past the cap");
    const std::string again = deflateHttpBody(text, windowBits);
    try {
        if (HttpAsync::inflateBody(again, windowBits) != text)
            quonda::fuzz::invariantBroken("http", "text changed through deflate and inflate");
    } catch (const rt::ScriptException&) {
        quonda::fuzz::invariantBroken("http", "a deflated text does not inflate");
    }
}
