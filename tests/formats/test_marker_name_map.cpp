// The open-addressing name table: insert, replace, find, growth.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MarkerNameMap.h"

namespace {

TEST(MarkerNameMap, FindsEveryNameAfterGrowing) {
  std::vector<std::string> names;
  for (int i = 0; i < 5000; ++i) names.push_back((i % 3 ? "rs" : "kgp") + std::to_string(i));
  names.push_back("");
  MarkerNameMap map;
  EXPECT_EQ(map.count("rs1"), 0u);  // an empty table
  for (size_t i = 0; i < names.size(); ++i) map[names[i]] = static_cast<int>(i);
  EXPECT_EQ(map.size(), names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    int value = -1;
    ASSERT_TRUE(map.find(names[i], value)) << names[i];
    EXPECT_EQ(value, static_cast<int>(i));
  }
  // A name given again takes its new value; its view may point elsewhere.
  const std::string again = "rs1";
  map[again] = 77;
  EXPECT_EQ(map.at("rs1"), 77);
  EXPECT_EQ(map.size(), names.size());
  for (const char* absent : {"rs", "rs5000", "RS1", "kgp1"}) EXPECT_EQ(map.count(absent), 0u) << absent;
  EXPECT_THROW(map.at("rs5000"), std::out_of_range);
  map.clear();
  EXPECT_EQ(map.count("rs1"), 0u);
}

}  // namespace
