// The desktop's background writer: a thread that does nothing but the file
// writes handed to it. The thread touches only the jobs and the appended
// files (whose text it alone writes while it holds some); results go back to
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

  void writeFiles(std::vector<FileContents> files, FileSystemCalls& calls, WriteDone done,
                  AppendedText after) override {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      if (!waiting_.empty() && waiting_.back().replaces && waiting_.back().after.empty() &&
          samePaths(waiting_.back().files, files)) {
        // Directly behind a waiting write of the same files, with no text
        // of its own to follow it: the older one need never reach the disk,
        // and no other file's write is skipped.
        Job& newest = waiting_.back();
        newest.files = std::move(files);
        newest.calls = &calls;
        newest.done.push_back(std::move(done));
        addText(newest.after, std::move(after));
        return;
      }
      changed_.wait(lock, [this] { return waiting_.size() < kMaxWaiting; });
      waiting_.push_back(Job{true, std::move(files), &calls, {}, {}, {}, false});
      waiting_.back().done.push_back(std::move(done));
      addText(waiting_.back().after, std::move(after));
      ++pending_;
    }
    wake_.notify_one();
  }

  void append(const std::string& behind, AppendedText text) override {
    if (text.empty()) return;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      // Behind the last job it must follow: the last write of `behind`, or a
      // later job that already holds text for the same file.
      auto mustFollow = [&](const Job& job) {
        return (job.replaces && writes(job, behind)) || holdsTextFor(job.after, text.file);
      };
      for (auto it = waiting_.rbegin(); it != waiting_.rend(); ++it)
        if (mustFollow(*it)) {
          addText(it->after, std::move(text));
          return;
        }
      if (writing_ && !current_->afterTaken && mustFollow(*current_)) {
        addText(current_->after, std::move(text));
        return;
      }
      // Nothing it must follow is left: the thread appends it, behind
      // whatever else waits (never this thread, which could overtake text
      // the thread is appending now).
      if (!waiting_.empty() && !waiting_.back().replaces) {
        addText(waiting_.back().after, std::move(text));
        return;
      }
      changed_.wait(lock, [this] { return waiting_.size() < kMaxWaiting; });
      waiting_.push_back(Job{false, {}, nullptr, {}, {}, {}, false});
      addText(waiting_.back().after, std::move(text));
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
    bool replaces;  // false: a job of appended text only
    std::vector<FileContents> files;
    FileSystemCalls* calls;
    std::vector<WriteDone> done;  // this write's, then those of the writes dropped for it
    std::string error;
    std::vector<AppendedText> after;  // appended with the file's rename, one entry a file
    bool afterTaken;  // the first file is in place and `after` taken: later text waits for a later job
  };

  static bool samePaths(const std::vector<FileContents>& a, const std::vector<FileContents>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (a[i].path != b[i].path) return false;
    return true;
  }
  static bool writes(const Job& job, const std::string& path) {
    for (const FileContents& f : job.files)
      if (f.path == path) return true;
    return false;
  }

  static bool holdsTextFor(const std::vector<AppendedText>& after, const AppendedFile* file) {
    for (const AppendedText& t : after)
      if (t.file == file) return true;
    return false;
  }

  // Text for a file already in `after` goes behind what that file holds.
  static void addText(std::vector<AppendedText>& after, AppendedText text) {
    if (text.empty()) return;
    for (AppendedText& t : after)
      if (t.file == text.file) {
        t.text += text.text;
        return;
      }
    after.push_back(std::move(text));
  }

  void work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return stop_ || !waiting_.empty(); });
      if (waiting_.empty()) return;  // stopping, and nothing left to write
      Job job = std::move(waiting_.front());
      waiting_.pop_front();
      writing_ = true;
      current_ = &job;
      lock.unlock();
      changed_.notify_all();  // room in the queue
      // The text goes out once the first file is in place and flushed, so
      // that a log never runs ahead of what the disk holds.
      auto appendText = [this, &job] {
        std::vector<AppendedText> texts;
        {
          std::lock_guard<std::mutex> taking(mutex_);
          texts.swap(job.after);
          job.afterTaken = true;
        }
        for (const AppendedText& t : texts) t.file->append(t.text);
      };
      if (job.replaces) {
        const std::string first = job.files.empty() ? std::string() : job.files.front().path;
        try {
          job.error = replaceFilesInOrder(job.files, *job.calls, appendText);
        } catch (const std::exception& e) {
          job.error = "the write of " + first + " stopped: " + e.what();
        } catch (...) {
          job.error = "the write of " + first + " stopped";
        }
      }
      if (!job.afterTaken) appendText();  // text alone, or a write that stopped
      lock.lock();
      writing_ = false;
      current_ = nullptr;
      if (job.replaces) {
        finished_.push_back(std::move(job));
        anyFinished_.store(true, std::memory_order_release);
      }
      changed_.notify_all();
    }
  }

  mutable std::mutex mutex_;
  std::condition_variable wake_;     // the thread: a job is waiting, or stop
  std::condition_variable changed_;  // the frame loop: a job started or finished
  std::deque<Job> waiting_;          // handed over, not started
  std::vector<Job> finished_;        // written, results not delivered
  std::atomic<bool> anyFinished_{false};
  std::size_t pending_ = 0;  // writes handed over and not delivered
  Job* current_ = nullptr;   // the job the thread is on, while writing_
  bool writing_ = false;
  bool stop_ = false;
  std::thread thread_;  // last: started once everything above is ready
};

}  // namespace

std::unique_ptr<FileWriter> makeBackgroundFileWriter() { return std::make_unique<BackgroundFileWriter>(); }

}  // namespace platform
