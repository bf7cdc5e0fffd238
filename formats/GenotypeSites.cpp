/*
 * Keeps current_ pointing at the chromosome being filled, the last element of out_, or null while
 * the contig is not kept. begin_contig sets it, the caller adds sites through site_chromosome, and
 * place compares with the last position stored there, so place needs a non-null current_.
 */
#include "GenotypeSites.h"

GenotypeSites::GenotypeSites(const ChromosomeSet& keep, size_t samples,
                             std::vector<PhasedChromosome>& out, VcfCounts& counts,
                             const std::function<void(const PhasedChromosome&)>& chromosome_done)
    : keep_(keep), samples_(samples), out_(out), counts_(counts), chromosome_done_(chromosome_done) {}

bool GenotypeSites::begin_contig(int chr) {
  // The previous chromosome is handed over before emplace_back below, which may move the elements
  // of out_ and leave current_ dangling.
  finish();
  if (chr <= 0 || !keep_[chr]) return true;
  if (seen_[chr]) return false;
  seen_[chr] = true;
  out_.emplace_back();
  current_ = &out_.back();
  current_->number = chr;
  // Two haplotypes for each sample, all still without sites.
  current_->hap.assign(2 * samples_, std::vector<uint8_t>());
  return true;
}

PhasedChromosome* GenotypeSites::site_chromosome(int chr) {
  if (!current_) (chr > 0 && chr <= kLastAutosome ? counts_.unselected : counts_.other_contigs)++;
  return current_;
}

GenotypeSites::Place GenotypeSites::place(long pos) {
  if (current_->pos.empty() || pos > current_->pos.back()) return Place::New;
  if (pos < current_->pos.back()) return Place::Unsorted;
  ++counts_.duplicate_positions;
  return Place::SamePosition;
}

void GenotypeSites::finish() {
  if (current_ && chromosome_done_) chromosome_done_(*current_);
  current_ = nullptr;
}
