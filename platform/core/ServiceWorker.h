#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace pq::platform
{
// One background thread that runs a service's jobs in the order posted. The thread starts with
// the first job. Destruction stops it: a job asleep in Wait wakes at once, jobs not yet begun are
// dropped, and the thread is joined, so no job outlives the service that posted it.
class ServiceWorker
{
public:
    ServiceWorker() = default;
    ~ServiceWorker();
    ServiceWorker(const ServiceWorker&) = delete;
    ServiceWorker& operator=(const ServiceWorker&) = delete;

    void Post(std::function<void()> job);
    // Sleeps on the worker thread; false when the worker is stopping (the job should return).
    bool Wait(double seconds);

private:
    void Run(std::stop_token stop);

    std::mutex mutex;
    std::condition_variable_any wake;
    std::deque<std::function<void()>> jobs;
    std::jthread thread;
};
}
