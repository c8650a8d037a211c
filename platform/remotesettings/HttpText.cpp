/*
 * Downloads a text over HTTP and blocks the calling thread until it ends, fails, is cancelled or
 * runs out of time. It drives a single transfer through libcurl's multi interface, because that
 * returns control between steps and lets the loop check the cancel flag and the deadline. Append
 * collects the body under a size limit. The body is handed over only on full success; otherwise
 * error says why.
 */
#include "platform/remotesettings/HttpText.h"

#include "engine/core/Version.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>

namespace pq::platform
{
namespace
{
struct Transfer
{
    std::string body;
    size_t maxBytes = 0;
    bool tooLarge = false;
};

size_t Append(char* data, size_t size, size_t count, void* user)
{
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    // Returning fewer bytes than were offered makes libcurl abort the transfer. With a limit of 10
    // and 8 bytes stored, a block of 3 is refused whole and the flag records the reason.
    if (transfer->body.size() + bytes > transfer->maxBytes)
    {
        transfer->tooLarge = true;
        return 0;
    }
    transfer->body.append(data, bytes);
    return bytes;
}

struct EasyDeleter
{
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};

struct MultiDeleter
{
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
}

HttpTextResult HttpGetText(const std::string& url, double timeoutSeconds, const std::atomic<bool>& cancel, size_t maxBytes)
{
    // Global set-up must happen once, even when several threads make their first request together.
    static std::once_flag initialised;
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    HttpTextResult result;
    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
    if (!easy || !multi)
    {
        result.error = "libcurl could not start a transfer";
        return result;
    }
    // A negative timeout counts as 0, which still allows one pass of the loop; 0.5 becomes 500 ms.
    const auto timeout = std::chrono::milliseconds(static_cast<long>(std::max(timeoutSeconds, 0.0) * 1000));
    Transfer transfer;
    transfer.maxBytes = maxBytes;
    const std::string userAgent = std::string("pennaquil/") + EngineVersion();
    CURL* handle = easy.get();
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects get the same limit as the first address, so a server cannot lead the transfer to a
    // scheme such as file.
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 3L);
    // Keeps libcurl from using signals for its timeouts, which is needed when transfers run on
    // several threads.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    // libcurl's own limits are the second guard, a little behind ours.
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout.count()) + 500);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeout.count()) + 500);
    curl_easy_setopt(handle, CURLOPT_USERAGENT, userAgent.c_str());
    curl_easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, Append);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    if (curl_multi_add_handle(multi.get(), handle) != CURLM_OK)
    {
        result.error = "libcurl could not start a transfer";
        return result;
    }

    // The steady clock is unaffected by changes to the system time.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int running = 1;
    while (running > 0)
    {
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK)
        {
            result.error = "libcurl failed";
            break;
        }
        // Completion is tested before cancellation and the deadline, so a transfer that finished
        // in this pass keeps its result.
        if (running == 0)
        {
            break;
        }
        if (cancel.load())
        {
            result.error = "cancelled";
            break;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
        {
            result.error = "timed out after " + std::to_string(timeout.count()) + " ms";
            break;
        }
        // Waits for network activity, but for 100 ms at most, so a cancel is noticed soon. With 30
        // ms left it waits no longer than 30.
        curl_multi_poll(multi.get(), nullptr, 0, static_cast<int>(std::min<long>(left.count(), 100)), nullptr);
    }

    // An empty error means the loop ended because the transfer finished; its outcome is in
    // libcurl's message queue.
    if (result.error.empty())
    {
        CURLcode code = CURLE_OK;
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi.get(), &queued))
        {
            if (message->msg == CURLMSG_DONE)
            {
                code = message->data.result;
            }
        }
        long status = 0;
        curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
        // Tested first, because the abort from Append also sets a curl error, whose general
        // write-failure text would hide the real cause.
        if (transfer.tooLarge)
        {
            result.error = "the reply is larger than " + std::to_string(maxBytes) + " bytes";
        }
        else if (code == CURLE_OPERATION_TIMEDOUT)
        {
            // Uses the same wording as the loop's own deadline, so callers see one message
            // whichever limit fires.
            result.error = "timed out after " + std::to_string(timeout.count()) + " ms";
        }
        else if (code != CURLE_OK)
        {
            result.error = curl_easy_strerror(code);
        }
        else if (status < 200 || status > 299)
        {
            // For libcurl a 404 is a successful transfer, so the status needs its own check; the
            // error page's body is dropped.
            result.error = "HTTP status " + std::to_string(status);
        }
        else
        {
            result.ok = true;
            result.body = std::move(transfer.body);
        }
    }
    // Detaches the transfer before the smart pointers clean up both handles on return.
    curl_multi_remove_handle(multi.get(), handle);
    return result;
}
}
