#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace norav {

// Runs produce on a reader thread, transform on `workers` threads and consume on the calling
// thread, which receives the results in the order produce gave the items. At most maxInFlight
// items are between produce and consume at any time, and when items have a weight in bytes (the
// input's until a worker has transformed it, then the output's) the reader waits while the items
// in flight weigh maxBytesInFlight or more, so memory stays bounded whatever the length of the
// input and the size of its items. One item is always let through, however heavy. An exception
// from produce ends the input: everything produced before it is still consumed, then Run rethrows
// it. An exception from transform or consume stops the pipeline and Run rethrows it once every
// thread has ended. With no workers (a platform without threads, such as the browser's), Run
// does the same work item by item on the calling thread and starts no thread at all. A poll, when
// given, is called on the calling thread at least every PollInterval while Run lasts (between
// items in turn, however long one takes): an exception from it stops the pipeline as one from
// consume does, so that a caller can be interrupted with nothing left running.
template <typename In, typename Out>
class OrderedPipeline {
  public:
    using Producer = std::function<std::optional<In>()>;
    using Transformer = std::function<Out(In&&)>;
    using Consumer = std::function<void(Out&&)>;
    using InputBytes = std::function<std::size_t(const In&)>;
    using OutputBytes = std::function<std::size_t(const Out&)>;
    using Poll = std::function<void()>;

    static constexpr std::chrono::milliseconds PollInterval{50};

    // Without weighing functions every item weighs nothing and only maxInFlight bounds them.
    OrderedPipeline(int workers, std::size_t maxInFlight,
                    std::size_t maxBytesInFlight = std::numeric_limits<std::size_t>::max(),
                    InputBytes inputBytes = {}, OutputBytes outputBytes = {})
        : workers_(workers < 0 ? 0 : workers),
          maxInFlight_(maxInFlight < 1 ? 1 : maxInFlight),
          maxBytesInFlight_(maxBytesInFlight),
          inputBytes_(std::move(inputBytes)),
          outputBytes_(std::move(outputBytes)) {}

    void Run(const Producer& produce, const Transformer& transform, const Consumer& consume,
             const Poll& poll = {}) {
        if (workers_ == 0) {
            Run_in_turn(produce, transform, consume, poll);
            return;
        }
        {
            Threads threads;
            threads.Start([&] { Read(produce); });
            for (int i = 0; i < workers_; ++i) threads.Start([&] { Work(transform); });
            Write(consume, poll);
        }  // joins
        if (failure_) std::rethrow_exception(failure_);
        if (readFailure_) std::rethrow_exception(readFailure_);
    }

  private:
    // Threads joined when it goes; std::jthread is missing from some platforms' libraries.
    class Threads {
      public:
        Threads() = default;
        Threads(const Threads&) = delete;
        Threads& operator=(const Threads&) = delete;
        ~Threads() {
            for (std::thread& t : threads_) t.join();
        }
        template <typename F>
        void Start(F&& f) {
            threads_.emplace_back(std::forward<F>(f));
        }

      private:
        std::vector<std::thread> threads_;
    };

    static void Run_in_turn(const Producer& produce, const Transformer& transform,
                            const Consumer& consume, const Poll& poll) {
        // An exception from produce comes after everything produced before it was consumed.
        for (std::optional<In> item = produce(); item; item = produce()) {
            consume(transform(std::move(*item)));
            if (poll) poll();
        }
    }

    void Read(const Producer& produce) {
        for (;;) {
            {
                std::unique_lock lock(mutex_);
                room_.wait(lock, [&] {
                    return stopped_ || (inFlight_ < maxInFlight_ &&
                                        (inFlight_ == 0 || bytesInFlight_ < maxBytesInFlight_));
                });
                if (stopped_) break;
            }
            std::optional<In> item;
            std::exception_ptr error;
            try {
                item = produce();
            } catch (...) {
                error = std::current_exception();
            }
            const std::size_t bytes = item && inputBytes_ ? inputBytes_(*item) : 0;
            std::lock_guard lock(mutex_);
            // Tests the exception first: GCC 12 at -O2 can leave the optional engaged when the
            // producer throws (seen with std::optional<int>).
            if (error || !item) {
                readFailure_ = error;
                inputDone_ = true;
                work_ready_.notify_all();
                result_ready_.notify_all();
                break;
            }
            pending_.push_back(Job{produced_++, bytes, std::move(*item)});
            ++inFlight_;
            bytesInFlight_ += bytes;
            work_ready_.notify_one();
        }
    }

    void Work(const Transformer& transform) {
        for (;;) {
            std::optional<Job> job;
            {
                std::unique_lock lock(mutex_);
                work_ready_.wait(lock, [&] { return !pending_.empty() || inputDone_ || stopped_; });
                if (stopped_ || pending_.empty()) return;
                job.emplace(std::move(pending_.front()));
                pending_.pop_front();
            }
            try {
                Out out = transform(std::move(job->Item));
                const std::size_t bytes = outputBytes_ ? outputBytes_(out) : 0;
                std::lock_guard lock(mutex_);
                // The input is gone with the transform; the output weighs instead.
                bytesInFlight_ = bytesInFlight_ - job->Bytes + bytes;
                done_.emplace(job->Number, Result{bytes, std::move(out)});
                result_ready_.notify_one();
                room_.notify_one();
            } catch (...) {
                Stop(std::current_exception());
                return;
            }
        }
    }

    void Write(const Consumer& consume, const Poll& poll) {
        auto polled = std::chrono::steady_clock::now();
        for (std::size_t next = 0;; ++next) {
            std::optional<Result> result;
            {
                std::unique_lock lock(mutex_);
                const auto ready = [&] {
                    return stopped_ || done_.contains(next) || (inputDone_ && next == produced_);
                };
                while (!ready()) {
                    if (!poll) {
                        result_ready_.wait(lock, ready);
                    } else if (!result_ready_.wait_for(lock, PollInterval, ready)) {
                        lock.unlock();
                        if (!Polled(poll)) return;
                        polled = std::chrono::steady_clock::now();
                        lock.lock();
                    }
                }
                if (stopped_ || !done_.contains(next)) return;
                auto node = done_.extract(next);
                result.emplace(std::move(node.mapped()));
            }
            try {
                consume(std::move(result->Output));
                if (poll && std::chrono::steady_clock::now() - polled >= PollInterval) {
                    poll();
                    polled = std::chrono::steady_clock::now();
                }
            } catch (...) {
                Stop(std::current_exception());
                return;
            }
            std::lock_guard lock(mutex_);
            --inFlight_;
            bytesInFlight_ -= result->Bytes;
            room_.notify_one();
        }
    }

    // Calls poll; false once it has thrown and stopped the pipeline.
    bool Polled(const Poll& poll) {
        try {
            poll();
            return true;
        } catch (...) {
            Stop(std::current_exception());
            return false;
        }
    }

    void Stop(std::exception_ptr error) {
        std::lock_guard lock(mutex_);
        if (!failure_) failure_ = std::move(error);
        stopped_ = true;
        room_.notify_all();
        work_ready_.notify_all();
        result_ready_.notify_all();
    }

    struct Job {
        std::size_t Number = 0;
        std::size_t Bytes = 0;
        In Item;
    };
    struct Result {
        std::size_t Bytes = 0;
        Out Output;
    };

    const int workers_;
    const std::size_t maxInFlight_;
    const std::size_t maxBytesInFlight_;
    const InputBytes inputBytes_;
    const OutputBytes outputBytes_;

    std::mutex mutex_;
    std::condition_variable room_;          // the reader may produce again
    std::condition_variable work_ready_;    // an item waits for a worker, or the input ended
    std::condition_variable result_ready_;  // a result arrived, or the input ended
    std::deque<Job> pending_;
    std::map<std::size_t, Result> done_;
    std::size_t produced_ = 0;
    std::size_t inFlight_ = 0;
    std::size_t bytesInFlight_ = 0;
    bool inputDone_ = false;
    bool stopped_ = false;
    std::exception_ptr failure_;
    std::exception_ptr readFailure_;
};

}  // namespace norav
