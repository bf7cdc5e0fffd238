#include "OrderedTasks.h"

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
  for (std::thread& t : pool) t.join();
}

MessageBuffer::MessageBuffer() { file_ = ::open_memstream(&data_, &size_); }

MessageBuffer::~MessageBuffer() {
  if (file_) std::fclose(file_);
  std::free(data_);
}

std::string MessageBuffer::text() {
  if (!file_) return std::string();
  std::fflush(file_);
  return std::string(data_ ? data_ : "", size_);
}
