/*
 * Runs numbered tasks on a pool of threads while the calling thread takes up their results in
 * number order, and keeps messages back until they are wanted. Workers draw numbers from a shared
 * counter and mark finished ones under a mutex, where the caller waits for the next in line.
 * Message text is kept in a memory stream, or in a temporary file that takes the place of
 * descriptor 2.
 */
#include "OrderedTasks.h"

#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

int thread_count(int requested) {
  if (requested > 0) return requested;
  if (requested < 0) return 1;
  const unsigned cores = std::thread::hardware_concurrency();
  return cores > 0 ? static_cast<int>(cores) : 1;
}

void run_in_order(int count, int threads, const std::function<void(int, int)>& work,
                  const std::function<bool(int)>& emit) {
  // With count 0 this gives 0 threads, so the sequential branch runs and does nothing.
  if (threads > count) threads = count;
  if (threads <= 1) {
    for (int i = 0; i < count; ++i) {
      work(i, 0);
      if (!emit(i)) return;
    }
    return;
  }
  std::atomic<int> next{0};
  std::atomic<bool> stop{false};
  std::mutex mutex;
  std::condition_variable ended;
  std::vector<char> done(static_cast<size_t>(count), 0);
  std::vector<std::thread> pool;
  pool.reserve(static_cast<size_t>(threads));
  for (int slot = 0; slot < threads; ++slot) {
    pool.emplace_back([&, slot] {
      for (;;) {
        if (stop.load()) return;
        const int i = next.fetch_add(1);
        if (i >= count) return;
        work(i, slot);
        {
          // Without the lock, a mark set between the caller's check and its sleep would lose the
          // wake-up.
          std::lock_guard<std::mutex> lock(mutex);
          done[static_cast<size_t>(i)] = 1;
        }
        ended.notify_all();
      }
    });
  }
  for (int i = 0; i < count; ++i) {
    {
      std::unique_lock<std::mutex> lock(mutex);
      ended.wait(lock, [&] { return done[static_cast<size_t>(i)] != 0; });
    }
    if (!emit(i)) {
      stop = true;
      break;
    }
  }
  // The workers use this call's locals by reference, so they must end before it returns.
  for (std::thread& t : pool) t.join();
}

MessageBuffer::MessageBuffer() { file_ = ::open_memstream(&data_, &size_); }

MessageBuffer::~MessageBuffer() {
  // Closing comes first: the stream still uses the buffer until then.
  if (file_) std::fclose(file_);
  std::free(data_);
}

std::string MessageBuffer::text() {
  if (!file_) return std::string();
  // The flush brings data_ and size_ up to date.
  std::fflush(file_);
  return std::string(data_ ? data_ : "", size_);
}

HeldMessages::~HeldMessages() {
  release();
  if (kept_) std::fclose(kept_);
}

bool HeldMessages::hold() {
  // Text already buffered must reach the old destination before descriptor 2 changes.
  std::fflush(stderr);
  kept_ = std::tmpfile();
  if (!kept_) return false;
  saved_ = ::dup(2);
  if (saved_ < 0 || ::dup2(::fileno(kept_), 2) < 0) {
    if (saved_ >= 0) ::close(saved_);
    saved_ = -1;
    std::fclose(kept_);
    kept_ = nullptr;
    return false;
  }
  return true;
}

void HeldMessages::release() {
  if (saved_ < 0) return;
  std::fflush(stderr);
  ::dup2(saved_, 2);
  ::close(saved_);
  saved_ = -1;
}

void HeldMessages::print() {
  // Standard error must be restored first, or the copy would go back into kept_.
  release();
  if (!kept_) return;
  std::rewind(kept_);
  char buffer[4096];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, kept_)) > 0) std::fwrite(buffer, 1, got, stderr);
  std::fflush(stderr);
  std::fclose(kept_);
  kept_ = nullptr;
}
