#pragma once

#include <atomic>
#include <cstddef>
#include <string>

namespace pq::platform
{
struct HttpTextResult
{
    bool ok = false;
    std::string body;
    // What went wrong, safe to log: it never holds the address's path or query.
    std::string error;
};

// Fetches the text at an http(s) address with libcurl, blocking the calling (worker) thread. It
// returns by the deadline whatever the network does: the transfer runs on libcurl's multi
// interface, polled in short slices against our own clock, with libcurl's time-outs as a second
// guard. Redirects stay on http(s); a reply other than 2xx, or larger than maxBytes, fails.
HttpTextResult HttpGetText(const std::string& url, double timeoutSeconds, const std::atomic<bool>& cancel,
    size_t maxBytes = 1 << 20);
}
