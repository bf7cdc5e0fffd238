// The end of a bgzip input. bgzip and htslib end every file with an empty
// end-of-file block; a file cut at a block boundary unpacks without a fault
// but lacks it, and only this check tells it from a whole file.
#ifndef FORMATS_BGZFEND_H
#define FORMATS_BGZFEND_H

#include <htslib/bgzf.h>

// True when fp, read to its end, is bgzip-compressed and its last block was
// not the end-of-file block. Plain text and plain gzip (whose own end
// zlib checks) are never cut short here.
inline bool bgzf_cut_short(const BGZF* fp) {
  return fp && fp->is_compressed && !fp->is_gzip && !fp->last_block_eof;
}

// What a message says of such a file, after the file's name and where.
constexpr const char* kBgzfCutShort =
    " without bgzip's end-of-file block: the file is cut short (copied or written incompletely?)";

#endif
