/*
 * Loads a text input whole and, when its bytes start with the gzip signature, replaces them by
 * their unpacked form. open_text lets TextFile read the file, and unpack runs zlib over the bytes
 * stream by stream into a growing buffer. A bgzip file is also checked for its closing empty
 * block. The unpacked text reaches the TextFile only after unpacking has ended, since the packed
 * bytes are read from there until then.
 */
#include "CompressedText.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "BgzfEnd.h"

namespace {

bool is_gzip(const std::string& bytes) {
  return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0x1f &&
         static_cast<unsigned char>(bytes[1]) == 0x8b;
}

// A bgzip file's first block carries the "BC" extra subfield.
bool is_bgzf(const std::string& bytes) {
  // Bit 4 of the flag byte says that an extra field is present. Its first subfield name stands at
  // bytes 12 and 13, after the 10-byte header and the 2-byte length.
  return bytes.size() >= 18 && (static_cast<unsigned char>(bytes[3]) & 4) != 0 && bytes[12] == 'B' &&
         bytes[13] == 'C';
}

// The empty block bgzip ends every file with.
const unsigned char kBgzfEofBlock[28] = {0x1f, 0x8b, 8, 4, 0, 0, 0, 0, 0, 0xff, 6, 0, 0x42, 0x43,
                                         2,    0,    0x1b, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0};

long line_count(const std::string& text) {
  // A last line without a line break counts too: "a", a break and "b" make 2 lines.
  return static_cast<long>(std::count(text.begin(), text.end(), '\n')) +
         (!text.empty() && text.back() != '\n' ? 1 : 0);
}

// Unpacks every gzip stream of packed into text; false with error set when
// the data are not whole.
bool unpack(const std::string& packed, std::string& text, std::string& error) {
  const std::size_t limit = TextFile::max_input_bytes();
  z_stream z;
  std::memset(&z, 0, sizeof z);
  // 15 is the largest window, and the added 16 makes zlib accept the gzip format only.
  if (inflateInit2(&z, 15 + 16) != Z_OK) {
    error = "the decompressor could not be started";
    return false;
  }
  // Starts at four times the packed size but at least 65536 bytes: 1000 packed bytes get 65536,
  // 100000 get 400000. The cap is limit + 1 so that a text of exactly limit bytes does not fill
  // the buffer and pass for one that is too long.
  text.resize(std::min(limit + 1, std::max<std::size_t>(packed.size() * 4, std::size_t(1) << 16)));
  std::size_t used = 0;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  std::size_t left = packed.size();
  bool ok = true;
  for (;;) {
    if (used == text.size()) {
      if (used > limit) {
        error = "unpacks to more than the " + std::to_string(limit) +
                " bytes an input may hold on this machine; it is not read";
        ok = false;
        break;
      }
      text.resize(std::min(limit + 1, text.size() * 2));
    }
    // zlib counts in 32 bits: the buffers are handed over in slices.
    const uInt in_slice = static_cast<uInt>(std::min<std::size_t>(left, 1u << 30));
    const uInt out_slice = static_cast<uInt>(std::min<std::size_t>(text.size() - used, 1u << 30));
    z.avail_in = in_slice;
    z.next_out = reinterpret_cast<Bytef*>(&text[used]);
    z.avail_out = out_slice;
    const int status = inflate(&z, Z_NO_FLUSH);
    // What inflate left of the slice is not counted as used. next_in is not set again, because
    // zlib moves it forward itself.
    left -= in_slice - z.avail_in;
    used += out_slice - z.avail_out;
    if (status == Z_STREAM_END) {
      // Concatenated streams (bgzip writes one per block) follow one another.
      if (left == 0) break;
      // left counts the unread bytes at the end of packed, so this is where the next stream would
      // begin.
      const std::size_t at = packed.size() - left;
      if (left < 2 || static_cast<unsigned char>(packed[at]) != 0x1f ||
          static_cast<unsigned char>(packed[at + 1]) != 0x8b) {
        error = "holds " + std::to_string(left) + " byte(s) after its compressed data that are no compressed "
                "data (a damaged file?)";
        ok = false;
        break;
      }
      // Resets the decoding state for the next stream but keeps the input position.
      inflateReset(&z);
      continue;
    }
    // Input that runs out in mid-stream may still give Z_OK here; the next round then offers no
    // input and gets Z_BUF_ERROR.
    if (status == Z_OK) continue;
    if (status == Z_BUF_ERROR && z.avail_out == 0) continue;  // room is made above
    if (status == Z_BUF_ERROR && left == 0) {
      text.resize(used);
      error = "the compressed data end after line " + std::to_string(line_count(text)) +
              " in the middle of a stream: the file is cut short (copied or written incompletely?)";
    } else {
      error = "its compressed data are corrupt at byte " + std::to_string(packed.size() - left) +
              (z.msg ? std::string(" (") + z.msg + ")" : std::string()) + "; it is not read";
    }
    ok = false;
    break;
  }
  inflateEnd(&z);
  if (ok) {
    text.resize(used);
    // zlib finds nothing wrong with a bgzip file cut between two blocks, as each block is a
    // complete stream. Only the missing end block shows the cut.
    if (is_bgzf(packed) && (packed.size() < sizeof kBgzfEofBlock ||
                            std::memcmp(packed.data() + packed.size() - sizeof kBgzfEofBlock, kBgzfEofBlock,
                                        sizeof kBgzfEofBlock) != 0)) {
      error = "the file ends after line " + std::to_string(line_count(text)) + kBgzfCutShort;
      ok = false;
    }
  }
  if (!ok) {
    text.clear();
    text.shrink_to_fit();
  }
  return ok;
}

}  // namespace

bool open_text(TextFile& file, const std::string& path, std::string& error) {
  error.clear();
  if (!file.open(path)) return false;
  if (!is_gzip(file.text())) return true;
  std::string text;
  bool ok = false;
  try {
    ok = unpack(file.text(), text, error);
  } catch (const std::bad_alloc&) {
    text.clear();
    error = "there is not enough memory to unpack it";
  }
  // After a failure text is empty, so the file ends up holding no text rather than its compressed
  // bytes.
  file.assign(std::move(text));
  return ok;
}
