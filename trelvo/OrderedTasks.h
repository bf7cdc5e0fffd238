// Work that runs side by side while its results and messages come out in
// the order of a sequential run: tasks are numbered, run on several threads
// in any order, and handed back to the calling thread one by one in number
// order as soon as each and all before it have ended.
#ifndef TRELVO_ORDEREDTASKS_H
#define TRELVO_ORDEREDTASKS_H

#include <cstdio>
#include <functional>
#include <string>

// Threads to use for a -threads value: 0 means all cores, below 0 one.
int thread_count(int requested);

// Runs work(i, slot) for i = 0 .. count-1 on up to `threads` threads (slot
// 0 .. threads-1 names the thread, so each may keep buffers of its own), and
// emit(i) on the calling thread for i in ascending order, each once work(i)
// has ended. When emit returns false no further work is started, and the
// call returns once the running work has ended. With one thread, work(i)
// and emit(i) alternate on the calling thread.
void run_in_order(int count, int threads, const std::function<void(int, int)>& work,
                  const std::function<bool(int)>& emit);

// Messages of one task, written through an ordinary FILE* and kept in
// memory until they are printed.
class MessageBuffer {
 public:
  MessageBuffer();
  ~MessageBuffer();
  MessageBuffer(const MessageBuffer&) = delete;
  MessageBuffer& operator=(const MessageBuffer&) = delete;
  // The stream to write to; messages go to standard error if no memory
  // stream could be had.
  std::FILE* file() const { return file_ ? file_ : stderr; }
  // Everything written so far.
  std::string text();

 private:
  std::FILE* file_ = nullptr;
  char* data_ = nullptr;
  size_t size_ = 0;
};

// Messages written to the standard error stream between hold() and
// release(), by this program or anything it calls, kept back until print()
// (or dropped when print() is never called). Nothing else may write to the
// stream meanwhile from another thread.
class HeldMessages {
 public:
  HeldMessages() = default;
  ~HeldMessages();
  HeldMessages(const HeldMessages&) = delete;
  HeldMessages& operator=(const HeldMessages&) = delete;
  // False (and nothing held) when no place to keep them could be had.
  bool hold();
  void release();
  void print();

 private:
  std::FILE* kept_ = nullptr;
  int saved_ = -1;
};

#endif
