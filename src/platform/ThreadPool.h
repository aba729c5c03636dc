#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace vexlan {

// A fixed set of worker threads that run submitted tasks in the order given. The destructor lets
// the queued tasks finish, then joins the threads.
class CThreadPool {
public:
    // One thread per core when `threads` is 0.
    explicit CThreadPool(unsigned threads = 0);
    ~CThreadPool();
    CThreadPool(const CThreadPool&) = delete;
    CThreadPool& operator=(const CThreadPool&) = delete;

    size_t Size() const { return workers_.size(); }
    void Submit(std::function<void()> task);
    // Runs `function` on a worker; its result (or exception) comes through the future.
    template <typename F> auto Run(F function) -> std::future<decltype(function())> {
        using Result = decltype(function());
        auto task = std::make_shared<std::packaged_task<Result()>>(std::move(function));
        std::future<Result> result = task->get_future();
        Submit([task] { (*task)(); });
        return result;
    }

private:
    void Work();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

} // namespace vexlan
