// Finding the share-conversion tool orvane that trelvo starts (starting it
// and waiting for it: common/Process.h).
#ifndef TRELVO_TOOLRUNNER_H
#define TRELVO_TOOLRUNNER_H

#include <string>

// The orvane beside the running program (the build and the install put them
// side by side), else "./orvane" when the working directory holds an
// executable of that name. Empty when neither exists; then *looked_at names
// what was tried.
std::string find_share_tool(std::string* looked_at);

#endif
