// formats' reader of a share list's member order.
//
// Checks: an order that reads holds one word per line that holds words and
// does not begin with '#', each without whitespace; compared with itself it
// shows no difference, with itself less its last member a difference; a
// malformed one says where.
#include <cstdint>
#include <string_view>

#include "FuzzInput.h"
#include "ShareMembers.h"
#include "TextFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static fuzz::MemoryFile input("members");
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string& path = input.set(bytes);
  std::vector<std::string> ids;
  std::string error;
  const ShareMembersStatus status = read_share_members(path, ids, error);
  if (status == ShareMembersStatus::Read) {
    for (const std::string& id : ids) {
      FUZZ_CHECK(!id.empty() && id[0] != '#');
      for (char c : id) FUZZ_CHECK(!is_space(c));
    }
    FUZZ_CHECK(share_members_difference(ids, ids).empty());
    if (!ids.empty()) {
      std::vector<std::string> fewer(ids.begin(), ids.end() - 1);
      FUZZ_CHECK(!share_members_difference(ids, fewer).empty());
    }
  } else {
    FUZZ_CHECK(status == ShareMembersStatus::Malformed && !error.empty() && ids.empty());
  }
  return 0;
}
