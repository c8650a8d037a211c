#pragma once

#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace pq
{
enum class LogLevel
{
    Debug,
    Info,
    Warning,
    Error
};

// The debug log: the only place failures are reported. Thread-safe; messages go to stderr at or
// above the threshold, and to every capture that is open.
class Log
{
public:
    static void Write(LogLevel level, std::string_view message);
    static void SetThreshold(LogLevel level);

    template <class... A>
    static void Debug(const A&... parts) { Write(LogLevel::Debug, Join(parts...)); }
    template <class... A>
    static void Info(const A&... parts) { Write(LogLevel::Info, Join(parts...)); }
    template <class... A>
    static void Warning(const A&... parts) { Write(LogLevel::Warning, Join(parts...)); }
    template <class... A>
    static void Error(const A&... parts) { Write(LogLevel::Error, Join(parts...)); }

    template <class... A>
    static std::string Join(const A&... parts)
    {
        std::ostringstream out;
        (out << ... << parts);
        return out.str();
    }
};

struct LogEntry
{
    LogLevel level;
    std::string message;
};

// Collects every message written while it lives (tests assert on them). Captures nest.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogEntry> Entries() const;
    bool Contains(std::string_view fragment) const;
    bool Contains(LogLevel level, std::string_view fragment) const;
    size_t Count(std::string_view fragment) const;
    void Clear();
    // Messages stop reaching stderr while the capture lives (keeps test output readable).
    void Silence(bool silent = true);

private:
    friend class Log;
    void Add(LogLevel level, std::string_view message);

    mutable std::vector<LogEntry> entries;
    bool silent = false;
};
}
