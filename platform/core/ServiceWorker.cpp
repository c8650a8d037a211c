/*
 * Runs queued jobs one at a time on a lazily started thread. One condition variable serves both
 * new jobs and sleeping ones, and the thread's stop token ends either wait early.
 */
#include "platform/core/ServiceWorker.h"

#include <chrono>

namespace pq::platform
{
ServiceWorker::~ServiceWorker()
{
    if (thread.joinable())
    {
        thread.request_stop();
        wake.notify_all();
        thread.join();
    }
}

void ServiceWorker::Post(std::function<void()> job)
{
    {
        std::lock_guard lock(mutex);
        jobs.push_back(std::move(job));
        // Checked under the lock, so two threads posting a first job together cannot start two
        // threads.
        if (!thread.joinable())
        {
            thread = std::jthread([this](std::stop_token stop) { Run(stop); });
        }
    }
    wake.notify_all();
}

bool ServiceWorker::Wait(double seconds)
{
    std::unique_lock lock(mutex);
    std::stop_token stop = thread.get_stop_token();
    if (seconds > 0)
    {
        const auto duration = std::chrono::duration<double>(seconds);
        // The predicate stays false, so a notification from Post does not cut the sleep short;
        // only the elapsed time or a stop request ends it.
        wake.wait_for(lock, stop, std::chrono::duration_cast<std::chrono::steady_clock::duration>(duration),
            [] { return false; });
    }
    return !stop.stop_requested();
}

void ServiceWorker::Run(std::stop_token stop)
{
    for (;;)
    {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex);
            wake.wait(lock, stop, [&] { return !jobs.empty(); });
            // Tested before a job is taken, which is how jobs still queued at shutdown are
            // dropped.
            if (stop.stop_requested())
            {
                return;
            }
            job = std::move(jobs.front());
            jobs.pop_front();
        }
        // Runs with the mutex released, so the job may call Post or Wait, which both lock it.
        job();
    }
}
}
