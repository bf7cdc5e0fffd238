#include "ShownText.h"

namespace {

// Length of the valid UTF-8 sequence of a printable character that starts at
// text[i], or 0 when the bytes there are no such sequence.
std::size_t utf8_length(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char b = byte(i);
  std::size_t length;
  unsigned long code;
  if (b >= 0xC2 && b <= 0xDF) length = 2, code = b & 0x1F;
  else if (b >= 0xE0 && b <= 0xEF) length = 3, code = b & 0x0F;
  else if (b >= 0xF0 && b <= 0xF4) length = 4, code = b & 0x07;
  else return 0;
  if (i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  // Overlong forms, surrogates, values beyond Unicode and the C1 controls.
  static const unsigned long kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kSmallest[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return 0;
  if (code >= 0x80 && code <= 0x9F) return 0;
  return length;
}

void append_escape(std::string& out, unsigned char b) {
  static const char kHex[] = "0123456789abcdef";
  switch (b) {
    case '\0': out += "\\0"; return;
    case '\t': out += "\\t"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\\': out += "\\\\"; return;
    default:
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 0xF];
  }
}

// Appends text[0..limit) (cut back to a whole character) escaped; returns how
// many bytes of text were taken.
std::size_t append_escaped(std::string& out, std::string_view text, std::size_t limit) {
  std::size_t i = 0;
  while (i < text.size() && i < limit) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    if (b >= 0x20 && b < 0x7F && b != '\\') {
      out += static_cast<char>(b);
      ++i;
    } else if (b >= 0x80) {
      const std::size_t length = utf8_length(text, i);
      if (length == 0) {
        append_escape(out, b);
        ++i;
      } else if (i + length > limit) {
        break;
      } else {
        out.append(text.data() + i, length);
        i += length;
      }
    } else {
      append_escape(out, b);
      ++i;
    }
  }
  return i;
}

}  // namespace

std::string escaped_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  append_escaped(out, text, text.size());
  return out;
}

std::string shown_word(std::string_view word, std::size_t limit) {
  std::string out;
  const std::size_t taken = append_escaped(out, word, limit);
  if (taken < word.size()) out += "...";
  return out;
}
