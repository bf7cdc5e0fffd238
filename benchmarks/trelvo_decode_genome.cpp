// A whole trelvo run on a synthetic genome-scale family: 22 chromosomes,
// 550 000 SNP markers, father, mother and two children, one share row per
// about 2000 markers. Writes the inputs into a scratch folder, runs the
// trelvo of this build (bin/ beside this program's bench/; it finds orvane
// beside itself) with -threads N, and reports the wall time and the peak
// memory of the run.
//
// usage: bench_trelvo_decode_genome [markers] [scratch folder] [threads]
#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "Process.h"
#include "bench_util.h"

int main(int argc, char** argv) {
  const int markers = argc > 1 ? std::atoi(argv[1]) : 550000;
  std::string dir = argc > 2 ? argv[2] : "/tmp/trelvo_genome_bench";
  ::mkdir(dir.c_str(), 0755);
  ::mkdir((dir + "/configfile").c_str(), 0755);
  const int per_chr = markers / 22;
  const int block = 2000;

  std::mt19937 rng(7);
  std::normal_distribution<double> noise(0, 0.16), baf_noise(0, 0.03);
  std::uniform_real_distribution<double> uniform(0, 1);
  auto name = [](int c, int t) { return "rs" + std::to_string(c * 1000000 + t); };

  std::string map, share;
  std::vector<double> pfb;
  for (int c = 1; c <= 22; ++c) {
    for (int t = 0; t < per_chr; ++t) {
      double p = 0.05 + 0.9 * uniform(rng);
      pfb.push_back(p);
      map += name(c, t) + "\t" + std::to_string(c) + "\t" + std::to_string(1000 + 5000 * t) + "\t" +
             std::to_string(p) + "\n";
    }
    for (int first = 0; first < per_chr; first += block) {
      int last = first + block - 1 < per_chr ? first + block - 1 : per_chr - 1;
      // The children swap their maternal haplotype every other segment.
      const char* labels = (first / block) % 2 ? " 1 2  3 4  1 3  2 4 " : " 1 2  3 4  1 4  2 3 ";
      share += std::to_string(c) + "\t" + name(c, first) + " " + name(c, last) + " \t" + labels + "\n";
    }
  }
  benchutil::write(dir + "/configfile/Illumina.550k.pfb", map);
  benchutil::write(dir + "/share.txt", share);
  benchutil::write(dir + "/para.txt", "-2 -0.5 0 0.3 0.6\n0.5 0.2 0.16 0.2 0.25\n0.03 0.05 0.04 0.06 0.05\n");
  std::string list;
  char line[96];
  for (int member = 0; member < 4; ++member) {
    std::string text = "Name\tB Allele Freq\tLog R Ratio\n";
    text.reserve(static_cast<size_t>(markers) * 28);
    int g = 0;
    for (int c = 1; c <= 22; ++c)
      for (int t = 0; t < per_chr; ++t, ++g) {
        const double p = pfb[static_cast<size_t>(g)];
        const double u = uniform(rng);
        double baf = (u < (1 - p) * (1 - p) ? 0 : u < 1 - p * p ? 0.5 : 1) + baf_noise(rng);
        baf = baf < 0 ? 0 : baf > 1 ? 1 : baf;
        double lrr = noise(rng);
        // An inherited deletion on every chromosome: father and first child.
        if ((member == 0 || member == 2) && t >= 3000 && t < 3150) {
          lrr = -0.5 + noise(rng) * 0.5;
          baf = u < 0.5 ? 0.01 : 0.99;
        }
        std::snprintf(line, sizeof line, "%s\t%.4f\t%.4f\n", name(c, t).c_str(), baf, lrr);
        text += line;
      }
    const std::string file = "sample" + std::to_string(member) + ".txt";
    benchutil::write(dir + "/" + file, text);
    list += file + "\tS" + std::to_string(member) + "\n";
  }
  benchutil::write(dir + "/list.txt", list);

  const std::string threads = argc > 3 ? argv[3] : "1";
  const std::string bin = process::own_folder();
  std::string trelvo = bin + "/../bin/trelvo";
  if (!process::is_executable(trelvo)) trelvo = bin + "/trelvo";
  std::printf("trelvo run: %d markers on 22 chromosomes, 4 members, share rows of %d markers, "
              "%s thread(s)\n", per_chr * 22, block, threads.c_str());
  process::Command command;
  command.program = trelvo;
  command.args = {"-share", "share.txt", "-filelist", "list.txt", "-parafile", "para.txt",
                  "-outfile", "cnv.txt", "-threads", threads};
  command.cwd = dir;
  command.error_file = "trelvo.log";
  auto start = std::chrono::steady_clock::now();
  struct rusage usage {};
  pid_t pid = 0;
  std::string problem;
  process::Ending ending;
  if (process::start(command, &pid, &problem)) {
    ending = process::wait(pid, &usage);
  } else {
    std::fprintf(stderr, "%s %s\n", trelvo.c_str(), problem.c_str());
  }
  const double seconds = benchutil::seconds_since(start);
  std::printf("exit status %d, wall time %.2f s, user %.2f s, peak memory %.1f MiB\n",
              ending.status, seconds,
              usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6, usage.ru_maxrss / 1024.0);
  if (std::FILE* f = std::fopen((dir + "/cnv.txt").c_str(), "r")) {
    int ch, lines = 0;
    while ((ch = std::fgetc(f)) != EOF) lines += ch == '\n';
    std::fclose(f);
    std::printf("CNV lines written: %d (inputs and log in %s)\n", lines, dir.c_str());
  }
  return 0;
}
