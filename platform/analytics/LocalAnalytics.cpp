/*
 * Turns an event into one line of JSON with a UTC time and appends it to a file. The file is
 * opened and closed again for each event, so no descriptor is held between calls. Failures travel
 * back as an error number and end in a single warning per object.
 */
#include "platform/analytics/LocalAnalytics.h"

#include "engine/core/Log.h"
#include "engine/json/JsonRecord.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace pq::platform
{
namespace
{
std::string UtcNow()
{
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// One write of the whole line on a descriptor opened for appending, so lines from two runs never
// interleave mid-line. Answers 0 or the error number.
int AppendLine(const std::filesystem::path& file, const std::string& line)
{
    std::error_code ec;
    // A bare file name has no parent to create. A failure here needs no handling of its own,
    // because the open below then fails and supplies the error number.
    if (file.has_parent_path())
    {
        std::filesystem::create_directories(file.parent_path(), ec);
    }
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
    {
        return errno;
    }
    size_t written = 0;
    while (written < line.size())
    {
        const ssize_t n = ::write(fd, line.data() + written, line.size() - written);
        // A signal interrupted the write before it transferred a byte, so the same range is tried
        // again.
        if (n < 0 && errno == EINTR)
        {
            continue;
        }
        // Zero bytes written sets no errno, so it is reported as EIO; looping on it might never
        // end.
        if (n <= 0)
        {
            // Saved before the close, which may overwrite errno.
            const int error = n < 0 ? errno : EIO;
            ::close(fd);
            return error;
        }
        written += static_cast<size_t>(n);
    }
    return ::close(fd) == 0 ? 0 : errno;
}
}

LocalAnalytics::LocalAnalytics(std::filesystem::path eventsFile) : file(std::move(eventsFile))
{
}

void LocalAnalytics::LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters)
{
    if (name.empty())
    {
        Log::Warning("Analytics: an event without a name was dropped");
        return;
    }
    if (file.empty())
    {
        return;
    }
    // Starting from an explicit object makes an event without parameters write {} rather than
    // null. When a name repeats, the later value replaces the earlier one.
    json::Json params = json::Json::object();
    for (const AnalyticsParameter& parameter : parameters)
    {
        params[parameter.name] = parameter.value;
    }
    const json::Json line{{"time", UtcNow()}, {"event", std::string(name)}, {"parameters", std::move(params)}};
    const int error = AppendLine(file, json::Dump(line) + "\n");
    if (error != 0 && !writeFailureLogged)
    {
        writeFailureLogged = true;
        Log::Warning("Analytics: cannot append to ", file.string(), " (", std::strerror(error), "); events are dropped");
    }
}
}
