// The desktop's background writer: a thread that does nothing but the file
// writes handed to it. The thread touches only the jobs; results go back to
// the frame loop's thread through one list taken under the same lock, so a
// write's callback never runs beside the frame. A platform without threads
// leaves this file out and brings its own makeBackgroundFileWriter.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

#include "platform/app_services.h"
#include "platform/file_writer.h"

namespace platform {

namespace {

class BackgroundFileWriter final : public FileWriter {
 public:
  BackgroundFileWriter() : thread_([this] { work(); }) {}

  // Every write handed over is written before the thread ends; results
  // nobody waited for are not delivered (their owners may be gone).
  ~BackgroundFileWriter() override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }

  void write(std::string path, std::vector<unsigned char> bytes, FileSystemCalls& calls, WriteDone done) override {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      if (!waiting_.empty() && waiting_.back().path == path) {
        // Directly behind a waiting write of the same file: the older one
        // need never reach the disk, and no other file's write is skipped.
        Job& newest = waiting_.back();
        newest.bytes = std::move(bytes);
        newest.calls = &calls;
        newest.done.push_back(std::move(done));
        return;
      }
      changed_.wait(lock, [this] { return waiting_.size() < kMaxWaiting; });
      waiting_.push_back(Job{std::move(path), std::move(bytes), &calls, {}, {}});
      waiting_.back().done.push_back(std::move(done));
      ++pending_;
    }
    wake_.notify_one();
  }

  void deliverFinished() override {
    if (!anyFinished_.load(std::memory_order_acquire)) return;  // the common frame: one load
    std::vector<Job> finished;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      finished.swap(finished_);
      anyFinished_.store(false, std::memory_order_relaxed);
      pending_ -= finished.size();
    }
    for (Job& job : finished)
      for (WriteDone& done : job.done)
        if (done) done(job.error);
  }

  void waitUntilWritten() override {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [this] { return waiting_.empty() && !writing_; });
    }
    deliverFinished();
  }

  std::size_t pending() const override {
    std::lock_guard<std::mutex> lock(mutex_);
    return pending_;
  }

 private:
  // Far more than a game hands over between two writes of a slow disk; a
  // bound only so that memory cannot grow without end.
  static constexpr std::size_t kMaxWaiting = 512;

  struct Job {
    std::string path;
    std::vector<unsigned char> bytes;
    FileSystemCalls* calls;
    std::vector<WriteDone> done;  // this write's, then those of the writes dropped for it
    std::string error;
  };

  void work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return stop_ || !waiting_.empty(); });
      if (waiting_.empty()) return;  // stopping, and nothing left to write
      Job job = std::move(waiting_.front());
      waiting_.pop_front();
      writing_ = true;
      lock.unlock();
      changed_.notify_all();  // room in the queue
      try {
        job.error = replaceFileAtomically(job.path, job.bytes, *job.calls);
      } catch (const std::exception& e) {
        job.error = "the write of " + job.path + " stopped: " + e.what();
      } catch (...) {
        job.error = "the write of " + job.path + " stopped";
      }
      lock.lock();
      writing_ = false;
      finished_.push_back(std::move(job));
      anyFinished_.store(true, std::memory_order_release);
      changed_.notify_all();
    }
  }

  mutable std::mutex mutex_;
  std::condition_variable wake_;     // the thread: a job is waiting, or stop
  std::condition_variable changed_;  // the frame loop: a job started or finished
  std::deque<Job> waiting_;          // handed over, not started
  std::vector<Job> finished_;        // written, results not delivered
  std::atomic<bool> anyFinished_{false};
  std::size_t pending_ = 0;  // jobs handed over and not delivered
  bool writing_ = false;
  bool stop_ = false;
  std::thread thread_;  // last: started once everything above is ready
};

}  // namespace

std::unique_ptr<FileWriter> makeBackgroundFileWriter() { return std::make_unique<BackgroundFileWriter>(); }

}  // namespace platform
