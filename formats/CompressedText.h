// Whole-file reading of a text input that may be gzip- or bgzip-compressed.
//
// The file is read as TextFile reads it (with its refusals of folders,
// devices and oversized inputs); when its bytes begin with the gzip
// signature they are unpacked in memory and take the place of the
// compressed bytes, so the readers walk the text as if it had been plain.
// Plain text is kept exactly as read. The unpacked text is bounded by
// TextFile::max_input_bytes() like any other input.
//
// A compressed file that cannot be unpacked whole is refused: corrupt data,
// a gzip stream cut short, bytes after the last stream that begin none, or
// a bgzip file without its end-of-file block (cut at a block boundary).
#ifndef FORMATS_COMPRESSEDTEXT_H
#define FORMATS_COMPRESSEDTEXT_H

#include <string>

#include "TextFile.h"

// Opens path into file. False when the file cannot be opened (error left
// empty: TextFile has said what it had to say) or cannot be unpacked
// (error says why, to follow "<file>: ").
bool open_text(TextFile& file, const std::string& path, std::string& error);

#endif
