#include "ChromosomeCalling.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FamilyModel.h"
#include "FamilyModel_engine.h"
#include "OrderedTasks.h"
#include "RunInputs.h"
#include "ShareRefine.h"
#include "ShareRelabel.h"
#include "ShareRows.h"
#include "XModel.h"
#include "XShareRows.h"

namespace {

// The work of the calling step, in the order a sequential run does it: per
// chromosome with share rows its raw matrices, then its share rows in runs
// of consecutive rows.
struct CallingTask {
  int chromosome_slot = 0;  // index into the run's chromosomes
  bool raw = false;         // the raw matrices, or share rows first..end-1
  int first = 0, end = 0;
  std::unique_ptr<MessageBuffer> log;
  std::string lines;
  int result = 0;
};

struct CalledChromosome {
  int chromosome = 0;
  Matrix<int> rows;  // file form, without the chromosome column
  int markers = 0;
  std::FILE* out = nullptr;
  std::string lines;
  // With -relabel: first markers (zero-based) of the calls left out.
  std::vector<int> unpaid_starts;
  // The model of each row: all autosomal but on X.
  std::vector<XModel> models;
};

class ChromosomeCalling {
 public:
  ChromosomeCalling(const ShareIndex& share, const ChromosomeCallingSettings& settings,
                    const CallingParameters& parameters, const std::vector<Region>& refine_regions,
                    const FamilyMatrices& family, const MarkerMapView& map, FamilyCaller& caller,
                    MemberReport& report)
      : share_(share), s_(settings), parameters_(parameters), regions_(refine_regions),
        family_(family), map_(map), caller_(caller), report_(report),
        threads_(thread_count(settings.threads)) {}

  int Run();

 private:
  void CollectChromosomes();
  bool PrepareXRows(CalledChromosome& chromosome, const std::vector<int>& lines);
  void AnnounceUntil(int last);
  void StartFirstChromosome();
  FamilyDecoder Decoder() const;
  // work(chromosome, log) for every chromosome called, side by side, their
  // messages written in chromosome order.
  void EachChromosomeInOrder(const std::function<void(CalledChromosome&, std::FILE*)>& work);
  void RefineBoundaries();
  void RelabelRows();
  std::vector<CallingTask> PlanTasks() const;
  bool RunTasks(std::vector<CallingTask>& tasks);
  bool PlaceTask(CallingTask& task);

  const ShareIndex& share_;
  const ChromosomeCallingSettings& s_;
  const CallingParameters& parameters_;
  const std::vector<Region>& regions_;
  const FamilyMatrices& family_;
  const MarkerMapView& map_;
  FamilyCaller& caller_;
  MemberReport& report_;
  const int threads_;
  int result_ = 0;
  // The chromosomes of the run that have share rows.
  std::vector<CalledChromosome> called_;
  std::string skipped_[24];  // per chromosome, the messages of its skipped rows
  int announced_ = 0;        // chromosomes 1..announced_ have been announced
};

int ChromosomeCalling::Run() {
  std::fprintf(stderr, "\nCall CNV:... ");
  const std::time_t call_start = std::time(nullptr);
  CollectChromosomes();
  StartFirstChromosome();
  if (s_.refine) RefineBoundaries();
  if (s_.relabel) RelabelRows();
  std::vector<CallingTask> tasks = PlanTasks();
  const bool stopped = RunTasks(tasks);
  for (CalledChromosome& chromosome : called_)
    if (chromosome.out) std::fclose(chromosome.out);
  if (stopped) return kCallingStopped;
  AnnounceUntil(kChromosomeX);
  std::fprintf(stderr, "\t...Done. Time: %gs.", SecondsSince(call_start));
  return result_;
}

void ChromosomeCalling::CollectChromosomes() {
  const Matrix<int>& index = share_.rows;
  const int width = index.num_cols();
  for (int c = 1; c <= kChromosomeX; ++c) {
    if (!ChromosomeInRun(s_.chromosome, c)) continue;
    // A row whose labels are not the family's is named and skipped; the
    // rest of the chromosome is still called, and the run ends with status 1.
    std::vector<char> fits(index.num_rows(), 0);
    int rows = 0;
    for (int r = 0; r < index.num_rows(); ++r) {
      if (index[r][0] != c) continue;
      const std::string problem = share_label_problem(index[r] + 3, width - 3);
      if (problem.empty()) {
        fits[r] = 1;
        ++rows;
        continue;
      }
      skipped_[c] += "\nShare file  " + share_.path + ", line " + std::to_string(r + 1) + ": " + problem +
                     "; the row is skipped.\n";
      result_ = 1;
    }
    if (rows == 0) continue;
    CalledChromosome chromosome;
    chromosome.chromosome = c;
    chromosome.rows.resize(rows, width - 1, 0);
    std::vector<int> lines;  // per row, its line in the share file
    rows = 0;
    for (int r = 0; r < index.num_rows(); ++r) {
      if (!fits[r]) continue;
      for (int j = 1; j < width; ++j) chromosome.rows[rows][j - 1] = index[r][j];
      lines.push_back(r + 1);
      ++rows;
    }
    if (c != kChromosomeX)
      chromosome.models.assign(static_cast<size_t>(chromosome.rows.num_rows()), XModel());
    else if (!PrepareXRows(chromosome, lines))
      continue;
    chromosome.markers =
        caller_.CallableMarkers(family_.FamilyLRR[c], family_.FamilyBAF[c], map_.MarkerPfb[c], c);
    called_.push_back(std::move(chromosome));
  }
}

// X's share rows split at the pseudo-autosomal boundaries, with their
// models and the children's paternal labels from their sexes; a row that
// cannot be called is named and skipped. False when no row is left.
bool ChromosomeCalling::PrepareXRows(CalledChromosome& chromosome, const std::vector<int>& lines) {
  if (!s_.x_par || !s_.x_male) {
    skipped_[kChromosomeX] += "\nShare file  " + share_.path + ": chromosome X's rows are skipped: the members' sexes are not known.\n";
    result_ = 1;
    return false;
  }
  XShareRows x = prepare_x_share_rows(chromosome.rows, map_.MarkerPos[kChromosomeX], *s_.x_par, *s_.x_male);
  for (const auto& [row, problem] : x.problems) {
    skipped_[kChromosomeX] += "\nShare file  " + share_.path + ", line " +
                              std::to_string(lines[static_cast<size_t>(row)]) + ": " + problem +
                              " on X outside the pseudo-autosomal regions; the row is skipped.\n";
    result_ = 1;
  }
  chromosome.rows = std::move(x.rows);
  chromosome.models = std::move(x.models);
  return chromosome.rows.num_rows() > 0;
}

// Every chromosome of the run is announced, in order, as a sequential run
// reaches it; X only when it has share rows.
void ChromosomeCalling::AnnounceUntil(int last) {
  for (int c = announced_ + 1; c <= last; ++c) {
    if (!ChromosomeInRun(s_.chromosome, c)) continue;
    if (c == kChromosomeX) {
      const bool called = std::any_of(called_.begin(), called_.end(),
                                      [](const CalledChromosome& k) { return k.chromosome == kChromosomeX; });
      if (called || !skipped_[c].empty()) std::fprintf(stderr, " X%s", skipped_[c].c_str());
      continue;
    }
    std::fprintf(stderr, " %d%s", c, skipped_[c].c_str());
  }
  if (last > announced_) announced_ = last;
}

// The first chromosome's raw matrices come before anything runs side by
// side, in the order of a sequential run. Every chromosome is called with
// the run's parameters, read once at the start of the run.
void ChromosomeCalling::StartFirstChromosome() {
  if (called_.empty()) return;
  AnnounceUntil(called_[0].chromosome);
  // A raw matrix file that cannot be written is named and fails the run,
  // but the chromosome is still called: its calls are worth having.
  if (family_.WriteRawMatrices(s_.filelist_path, called_[0].chromosome, stderr) != 0) result_ = 1;
}

// A decoder of the run's model, for the steps that try share rows before
// the calling.
FamilyDecoder ChromosomeCalling::Decoder() const {
  const ModelSettings& m = s_.model;
  return FamilyDecoder(PathWeights(m.lam), parameters_.lrr_means, parameters_.lrr_sds, parameters_.baf_sds,
                       m.PI, m.baf_max, m.all_states);
}

void ChromosomeCalling::EachChromosomeInOrder(
    const std::function<void(CalledChromosome&, std::FILE*)>& work) {
  std::vector<std::unique_ptr<MessageBuffer>> logs(called_.size());
  run_in_order(
      static_cast<int>(called_.size()), threads_,
      [&](int i, int) {
        logs[static_cast<size_t>(i)].reset(new MessageBuffer);
        work(called_[static_cast<size_t>(i)], logs[static_cast<size_t>(i)]->file());
      },
      [&](int i) {
        const std::string text = logs[static_cast<size_t>(i)]->text();
        std::fputs(text.c_str(), stderr);
        logs[static_cast<size_t>(i)].reset();
        return true;
      });
}

// With -refine, the boundaries inside its stretches are moved before any
// row is decoded.
void ChromosomeCalling::RefineBoundaries() {
  const ModelSettings& m = s_.model;
  EachChromosomeInOrder([&](CalledChromosome& chromosome, std::FILE* log) {
    const int c = chromosome.chromosome;
    const std::vector<MarkerStretch> stretches =
        stretches_on_markers(regions_, c, map_.MarkerPos[c], chromosome.markers, kRefineFlank);
    FamilyDecoder decoder = Decoder();
    refine_share_rows(chromosome.rows, stretches, decoder, m.all_states, family_.FamilyLRR[c],
                      family_.FamilyBAF[c], map_.MarkerPfb[c], chromosome.markers, c, s_.refine_path,
                      log, &chromosome.models);
  });
}

// With -relabel, the rows are tried again around the calls of a first
// decoding (ShareRelabel.h), after -refine and before the calling.
void ChromosomeCalling::RelabelRows() {
  const ModelSettings& m = s_.model;
  EachChromosomeInOrder([&](CalledChromosome& chromosome, std::FILE* log) {
    const int c = chromosome.chromosome;
    FamilyDecoder decoder = Decoder();
    chromosome.unpaid_starts =
        relabel_share_rows(chromosome.rows, decoder, m.all_states, m.lam, family_.FamilyLRR[c],
                           family_.FamilyBAF[c], map_.MarkerPfb[c], chromosome.markers, c, log,
                           &chromosome.models)
            .unpaid_starts;
  });
}

// Share rows are decoded in runs: one per chromosome on one thread, and
// several per thread otherwise, so that the threads stay busy to the end.
std::vector<CallingTask> ChromosomeCalling::PlanTasks() const {
  int total_rows = 0;
  for (const CalledChromosome& chromosome : called_) total_rows += chromosome.rows.num_rows();
  const int run_length = threads_ == 1 ? total_rows : std::max(1, total_rows / (8 * threads_));
  std::vector<CallingTask> tasks;
  for (size_t i = 0; i < called_.size(); ++i) {
    if (i > 0) {
      CallingTask raw;
      raw.chromosome_slot = static_cast<int>(i);
      raw.raw = true;
      tasks.push_back(std::move(raw));
    }
    const int rows = called_[i].rows.num_rows();
    for (int first = 0; first < rows; first += run_length) {
      CallingTask task;
      task.chromosome_slot = static_cast<int>(i);
      task.first = first;
      task.end = std::min(rows, first + run_length);
      tasks.push_back(std::move(task));
    }
  }
  return tasks;
}

// Runs the tasks side by side and places their results in order. True when
// an output that could not be opened or written stopped the run (its
// message has been given).
bool ChromosomeCalling::RunTasks(std::vector<CallingTask>& tasks) {
  const ModelSettings& m = s_.model;
  bool stopped = false;
  run_in_order(
      static_cast<int>(tasks.size()), threads_,
      [&](int i, int) {
        CallingTask& task = tasks[static_cast<size_t>(i)];
        const CalledChromosome& chromosome = called_[static_cast<size_t>(task.chromosome_slot)];
        const int c = chromosome.chromosome;
        task.log.reset(new MessageBuffer);
        if (task.raw) {
          task.result = family_.WriteRawMatrices(s_.filelist_path, c, task.log->file());
          return;
        }
        task.result = caller_.CallShareRows(family_.FamilyLRR[c], family_.FamilyBAF[c], map_.MarkerPfb[c],
                                            m.baf_max, m.all_states, chromosome.rows, task.first, task.end,
                                            parameters_, m.PI, m.lam, c, chromosome.markers, task.lines,
                                            task.log->file(), &chromosome.models);
        if (!chromosome.unpaid_starts.empty())
          task.lines = drop_calls_starting_at(task.lines, chromosome.unpaid_starts);
      },
      [&](int i) {
        if (PlaceTask(tasks[static_cast<size_t>(i)])) return true;
        stopped = true;
        return false;
      });
  return stopped;
}

// The messages, lines and counts of one finished task; false when the output
// could not be opened or written.
bool ChromosomeCalling::PlaceTask(CallingTask& task) {
  CalledChromosome& chromosome = called_[static_cast<size_t>(task.chromosome_slot)];
  if (task.raw) AnnounceUntil(chromosome.chromosome);
  // The output file is opened before a chromosome's first row and closed
  // after its last, as the calling step does it.
  if (!task.raw && task.first == 0) {
    chromosome.out = caller_.output().OpenCallsFile(s_.out_path);
    if (!chromosome.out) return false;
  }
  const std::string text = task.log->text();
  std::fputs(text.c_str(), stderr);
  if (task.result != 0) result_ = 1;
  report_.CountMemberCalls(task.lines);
  chromosome.lines += task.lines;
  if (!task.raw && task.end == chromosome.rows.num_rows()) {
    const int closed = CallsOutput::CloseCallsFile(chromosome.out, chromosome.lines, s_.out_path);
    chromosome.out = nullptr;
    if (closed != 0) return false;
    chromosome.lines = std::string();
  }
  task = CallingTask();
  return true;
}

}  // namespace

int CallChromosomes(const ShareIndex& share, const ChromosomeCallingSettings& settings,
                    const CallingParameters& parameters, const std::vector<Region>& refine_regions,
                    const FamilyMatrices& family, const MarkerMapView& map, FamilyCaller& caller,
                    MemberReport& report) {
  return ChromosomeCalling(share, settings, parameters, refine_regions, family, map, caller, report).Run();
}
