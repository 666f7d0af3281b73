#pragma once

#include <httplib.h>

#include <algorithm>
#include <functional>
#include <string>

// A body the fake servers make while they send it, for answers too large or too slow for a
// client to wait for: `bytes` bytes of filler that no compression shrinks (negative: without
// end), with a Content-Length
// when `declareLength` (else chunked), and `pause(pauseMs)` between chunks (small ones when
// the pause is not zero); `pause` returns false once the server stops. Ends when the client
// goes.
inline void streamBody(httplib::Response& response, long long bytes, bool declareLength, int pauseMs,
                       const std::string& contentType, std::function<bool(int ms)> pause)
{
    constexpr size_t kChunk = 64 * 1024;
    const size_t chunk = pauseMs > 0 ? 16 : kChunk;
    auto write = [bytes, chunk, pauseMs, pause](size_t offset, httplib::DataSink& sink) {
        if (offset > 0 && !pause(pauseMs))
            return false;
        const size_t left = bytes < 0 ? chunk : static_cast<size_t>(bytes) - offset;
        std::string filler(std::min(chunk, left), '\0');
        unsigned state = static_cast<unsigned>(offset) * 2654435761u + 1;
        for (char& byte : filler) {
            state = state * 1664525u + 1013904223u;
            byte = static_cast<char>(state >> 24);
        }
        if (!filler.empty() && !sink.write(filler.data(), filler.size()))
            return false;
        if (bytes >= 0 && offset + filler.size() >= static_cast<size_t>(bytes) && sink.done)
            sink.done();
        return true;
    };
    if (declareLength && bytes >= 0) {
        response.set_content_provider(static_cast<size_t>(bytes), contentType,
                                      [write](size_t offset, size_t, httplib::DataSink& sink) {
                                          return write(offset, sink);
                                      });
    } else {
        response.set_chunked_content_provider(contentType, write);
    }
}
