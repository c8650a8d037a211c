/*
 * Sends each message to all open captures and, unless one of them is silent, to stderr when its
 * level reaches the threshold. One mutex guards the capture list, the threshold and the entries
 * inside each capture, so a capture can be read while other threads write. Captures join the list
 * on construction and leave it on destruction; the list holds plain pointers and owns nothing.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace pq
{
namespace
{
std::mutex& LogMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::vector<LogCapture*>& Captures()
{
    static std::vector<LogCapture*> captures;
    return captures;
}

LogLevel& Threshold()
{
    static LogLevel threshold = LogLevel::Info;
    return threshold;
}

const char* LevelName(LogLevel level)
{
    switch (level)
    {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "?";
}
}

void Log::Write(LogLevel level, std::string_view message)
{
    std::lock_guard lock(LogMutex());
    bool silent = false;
    // Captures are served before the threshold test, so a Debug message still reaches them while
    // the threshold is Info.
    for (LogCapture* capture : Captures())
    {
        capture->Add(level, message);
        silent = silent || capture->silent;
    }
    if (!silent && level >= Threshold())
    {
        // A string_view need not end in a null character, so the length is passed explicitly.
        std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(message.size()), message.data());
    }
}

void Log::SetThreshold(LogLevel level)
{
    std::lock_guard lock(LogMutex());
    Threshold() = level;
}

LogCapture::LogCapture()
{
    std::lock_guard lock(LogMutex());
    Captures().push_back(this);
}

LogCapture::~LogCapture()
{
    std::lock_guard lock(LogMutex());
    auto& all = Captures();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

// Runs inside Write, which already holds the mutex; locking again here would deadlock, as
// std::mutex is not recursive.
void LogCapture::Add(LogLevel level, std::string_view message)
{
    entries.push_back({level, std::string(message)});
}

std::vector<LogEntry> LogCapture::Entries() const
{
    std::lock_guard lock(LogMutex());
    return entries;
}

bool LogCapture::Contains(std::string_view fragment) const
{
    // Count takes the lock, so none is taken here.
    return Count(fragment) > 0;
}

bool LogCapture::Contains(LogLevel level, std::string_view fragment) const
{
    std::lock_guard lock(LogMutex());
    return std::any_of(entries.begin(), entries.end(), [&](const LogEntry& e) {
        return e.level == level && e.message.find(fragment) != std::string::npos;
    });
}

size_t LogCapture::Count(std::string_view fragment) const
{
    std::lock_guard lock(LogMutex());
    return static_cast<size_t>(std::count_if(entries.begin(), entries.end(), [&](const LogEntry& e) {
        return e.message.find(fragment) != std::string::npos;
    }));
}

void LogCapture::Clear()
{
    std::lock_guard lock(LogMutex());
    entries.clear();
}

void LogCapture::Silence(bool silence)
{
    std::lock_guard lock(LogMutex());
    silent = silence;
}
}
