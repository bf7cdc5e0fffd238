// Readers quote input words through the escaping helpers: a NUL byte or a
// terminal control sequence in a name is shown escaped, and never cuts the
// message short or reaches the terminal raw.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "IBD_Share.h"
#include "MarkerMapView.h"
#include "MatrixFile.h"
#include "test_util.h"

namespace {

// Gives back what the step wrote to stderr, with any NUL bytes in it, because the text comes as a
// std::string with its own length.
std::string stderr_of(const std::function<void()>& step) {
  testing::internal::CaptureStderr();
  step();
  return testing::internal::GetCapturedStderr();
}

// The length 7 counts r, s, NUL, ESC, [, 2 and J. Without it the string would end at the NUL as
// plain "rs", and the cases would test nothing.
const std::string kNulName("rs\0\x1b[2J", 7);

}  // namespace

TEST(EscapedMessages, HostileNamesAreShownEscaped) {
  testutil::TempDir dir;
  testutil::write_file(dir.file("map.txt"), "Name Chr Position PFB\n" + kNulName + " 1 100 1.2\n");
  testutil::write_file(dir.file("matrix.txt"), "1 2\n" + kNulName + " 3\n");
  testutil::write_file(dir.file("v.map"), "7 rs1 0 1000\n");
  // v.map holds one marker, so a person needs two alleles; the single A forces the message that
  // quotes the name.
  testutil::write_file(dir.file("v.ped"), "FAM1 " + kNulName + " 0 0 1 1 A\n");
  struct Case {
    const char* name;
    std::function<void()> step;
    std::string message;
  };
  // The steps hold dir by reference and run only in the loop below, while the folder still exists.
  const Case cases[] = {
      {"trelvo marker map",
       [&] {
         MarkerMapView in;
         in.InitialIntensity();
         in.readMAPFile(dir.file("map.txt"));
       },
       "population B allele frequency 1.2 of rs\\0\\x1b[2J lies outside 0..1"},
      {"matrix file",
       [&] {
         Matrix<int> m;
         read_without_dim(m, dir.file("matrix.txt"));
       },
       "line 2: \"rs\\0\\x1b[2J\" is not an integer."},
      {"velmora PED",
       [&] {
         IBD_Share s;
         s.readMAPFile(dir.file("v.map"));
         s.readPEDFile(dir.file("v.ped"));
       },
       "individual rs\\0\\x1b[2J has 1 alleles, 2 needed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string err = stderr_of(c.step);
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    // Both searches are for raw bytes; the escaped forms the message must hold are made of a
    // backslash and printable characters, so they do not match here.
    EXPECT_EQ(err.find('\0'), std::string::npos);
    EXPECT_EQ(err.find('\x1b'), std::string::npos);
  }
}
