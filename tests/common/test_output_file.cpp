// OutputFile: temporary file and rename for regular files, writing into
// devices and pipes, links followed, appends never left half done, and the
// check that an output does not name an input.
#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <string>
#include <thread>

#include "OutputFile.h"
#include "test_util.h"

using testutil::TempDir;
using testutil::read_file;
using testutil::write_file;

namespace {

// Returns the entries without "." and "..", or an empty set if the folder cannot be opened.
// Comparing the whole set finds a leftover temporary file whatever its name is.
std::set<std::string> folder_names(const std::string& folder) {
  std::set<std::string> names;
  DIR* d = ::opendir(folder.c_str());
  // The check of d sits in the loop condition because readdir must not be given a null pointer;
  // the loop then ends before its first round.
  while (dirent* e = d ? ::readdir(d) : nullptr)
    if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.insert(e->d_name);
  if (d) ::closedir(d);
  return names;
}

}  // namespace

TEST(OutputFile, ReplacesARegularFileOnlyOnCommit) {
  TempDir dir;
  const std::string path = dir.file("out.txt");
  write_file(path, "old\n");
  ::chmod(path.c_str(), 0640);
  {
    OutputFile out;
    ASSERT_TRUE(out.open(path));
    ASSERT_TRUE(out.write("new "));
    ASSERT_TRUE(out.write(std::string(3 << 20, 'n')));  // past one write block
    EXPECT_EQ(read_file(path), "old\n");                 // not yet
    ASSERT_TRUE(out.commit());
  }
  EXPECT_EQ(read_file(path), "new " + std::string(3 << 20, 'n'));
  // A rename brings in a new file with its own permission bits, so the 0640 set above survives
  // only if the commit carries it over.
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(folder_names(dir.path()), std::set<std::string>{"out.txt"});

  // Discarded, or dropped without commit: the old file stands, no temporary
  // file is left.
  {
    // The inner scope ends the life of out before the checks below, so they see what its
    // destructor leaves behind.
    OutputFile out;
    ASSERT_TRUE(out.open(path));
    out.write("half");
  }
  EXPECT_EQ(read_file(path).substr(0, 4), "new ");
  EXPECT_EQ(folder_names(dir.path()), std::set<std::string>{"out.txt"});
}

TEST(OutputFile, FollowsLinksAndWritesIntoDevicesAndPipes) {
  TempDir dir;
  write_file(dir.file("target.txt"), "old");
  ASSERT_EQ(::symlink("target.txt", dir.file("link.txt").c_str()), 0);
  // symlink does not check its target, so the link can be made before the folder sub exists. The
  // target is relative to the folder that holds the link, not to the working folder of the test.
  ASSERT_EQ(::symlink("sub/new.txt", dir.file("dangling.txt").c_str()), 0);
  ::mkdir(dir.file("sub").c_str(), 0755);
  std::string problem;
  ASSERT_TRUE(write_output_file(dir.file("link.txt"), "via link", problem)) << problem;
  ASSERT_TRUE(write_output_file(dir.file("dangling.txt"), "made", problem)) << problem;
  struct stat st;
  // lstat looks at the link itself; stat would follow it and could not tell a kept link from a
  // regular file put in its place.
  ASSERT_EQ(::lstat(dir.file("link.txt").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(read_file(dir.file("target.txt")), "via link");
  EXPECT_EQ(read_file(dir.file("sub/new.txt")), "made");

  // /dev/null is written into, not replaced (replacing it would need rights
  // over /dev, and would destroy the device for everyone).
  ASSERT_TRUE(write_output_file("/dev/null", "gone", problem)) << problem;
  ASSERT_EQ(::stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));

  const std::string fifo = dir.file("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string received;
  // Opening a pipe for writing blocks until somebody opens it for reading, so the reader needs its
  // own thread. It sees the end of the text when the writer closes the pipe.
  std::thread reader([&] { received = read_file(fifo); });
  ASSERT_TRUE(write_output_file(fifo, "through the pipe\n", problem)) << problem;
  // received may be read only after the join; before it the thread could still be assigning to it.
  reader.join();
  EXPECT_EQ(received, "through the pipe\n");
  ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));

  EXPECT_FALSE(write_output_file(dir.file("sub"), "x", problem));
  EXPECT_EQ(problem, "is a folder, not a file");
  EXPECT_FALSE(write_output_file(dir.file("no/such/folder.txt"), "x", problem));
  EXPECT_EQ(problem, "No such file or directory");
  // loop1 leads to loop2 and loop2 back to loop1, so following the links never reaches a file.
  ASSERT_EQ(::symlink("loop2", dir.file("loop1").c_str()), 0);
  ASSERT_EQ(::symlink("loop1", dir.file("loop2").c_str()), 0);
  EXPECT_FALSE(write_output_file(dir.file("loop1"), "x", problem));
  EXPECT_EQ(problem, "is a symbolic link that leads round in a loop");
}

TEST(OutputFile, AppendsWholeBlocks) {
  TempDir dir;
  const std::string path = dir.file("family.txt");
  std::string problem;
  // The first append also has to create the file, which does not exist yet.
  ASSERT_TRUE(write_output_file(path, "run 1\n", problem, OutputFile::Mode::append));
  ASSERT_TRUE(write_output_file(path, "run 2\n", problem, OutputFile::Mode::append));
  {
    OutputFile out;
    ASSERT_TRUE(out.open(path, OutputFile::Mode::append));
    out.write("half a li");  // never committed: nothing is added
  }
  EXPECT_EQ(read_file(path), "run 1\nrun 2\n");
}

TEST(OutputFile, FindsTheInputAnOutputWouldDestroy) {
  TempDir dir;
  write_file(dir.file("params.txt"), "1 2 3 4 5\n");
  write_file(dir.file("share.txt"), "1 rs1 rs2 1 3\n");
  ASSERT_EQ(::symlink("params.txt", dir.file("p-link.txt").c_str()), 0);
  const std::vector<RunInput> inputs = {{"share list", dir.file("share.txt")},
                                        {"parameter file", dir.file("params.txt")},
                                        {"file list", ""}};
  struct Case {
    std::string output;
    const char* what;  // nullptr: no input named
  };
  // The second and third outputs are spelled unlike the input they hit, one through a link and one
  // through "/./", so comparing the names as text would miss them.
  const Case cases[] = {
      {dir.file("params.txt"), "parameter file"},
      {dir.file("p-link.txt"), "parameter file"},
      {dir.path() + "/./share.txt", "share list"},
      {dir.file("calls.txt"), nullptr},
      {"/dev/null", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    RunInput hit;
    // hit is looked at only where an input is expected; its content after a false result is not
    // part of the test.
    EXPECT_EQ(output_names_input(c.output, inputs, hit), c.what != nullptr);
    if (c.what) {
      EXPECT_EQ(hit.what, c.what);
    }
  }
  // A name given for both that does not exist yet is still the same name.
  RunInput hit;
  EXPECT_TRUE(output_names_input(dir.file("x"), {{"share list", dir.file("x")}}, hit));
}
