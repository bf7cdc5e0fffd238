/*
 * Runs a program's main function and turns a std::exception that escapes it into a message and a
 * return value of 1.
 */
#include "ProgramMain.h"

#include <cstdio>
#include <exception>
#include <new>

int run_program(const char* program, int (*main_function)(int, char**), int argc, char** argv) {
  try {
    return main_function(argc, argv);
  } catch (const std::bad_alloc&) {
    // Flushed first so that earlier output precedes the message in a shared log.
    std::fflush(stdout);
    std::fprintf(stderr, "\n%s: out of memory; the run stops. No input of this size can be handled "
                         "on this machine.\n", program);
  } catch (const std::exception& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "\n%s: the run stops: %s\n", program, e.what());
  }
  return 1;
}
