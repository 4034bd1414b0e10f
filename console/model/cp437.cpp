#include "console/model/cp437.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace console {
namespace {

// Unicode of every code page 437 code, row by row of the code chart.
// clang-format off
constexpr std::array<char32_t, 256> kGlyphs = {
    // 0x00: code 0 shows as a blank; 1..31 are the pictures of the chart.
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    // 0x20..0x7E: ASCII; 0x7F is the house.
    0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x2B, 0x2C, 0x2D, 0x2E, 0x2F,
    0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F,
    0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F,
    0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x5B, 0x5C, 0x5D, 0x5E, 0x5F,
    0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F,
    0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0x7B, 0x7C, 0x7D, 0x7E, 0x2302,
    // 0x80: accented letters and currency.
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    // 0xB0: shades and box drawing.
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    // 0xE0: Greek letters and mathematical signs.
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};
// clang-format on

void append_utf8(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    out += static_cast<char>(0xC0 | (ch >> 6));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (ch >> 12));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
}

// Codes 0 and 32, and no other, are shown as a blank.
constexpr bool blanks_are_0_and_32() {
  for (std::size_t code = 0; code < kGlyphs.size(); ++code) {
    if ((kGlyphs[code] == U' ') != (code == 0 || code == 32)) return false;
  }
  return true;
}
static_assert(blanks_are_0_and_32());

bool is_printable_ascii(std::uint8_t code) {
  return code >= 0x20 && code < 0x7F;
}

}  // namespace

char32_t cp437_to_unicode(std::uint8_t code) {
  return kGlyphs[code];
}

std::optional<std::uint8_t> cp437_from_unicode(char32_t ch) {
  if (ch >= 0x20 && ch < 0x7F) return static_cast<std::uint8_t>(ch);
  if (ch < 0x20 || ch == 0x7F) return std::nullopt;
  if (ch == 0x03BC) return 230;  // GREEK SMALL LETTER MU, typed for the micro sign
  if (ch == 0x03B2) return 225;  // GREEK SMALL LETTER BETA, which 225 also serves
  // Only the glyphs of 128..255: the pictures of 1..31 and 127 stand for
  // control codes, which a typed character must not become (a typed heart
  // would be a break).
  for (int code = 128; code < 256; ++code) {
    if (kGlyphs[code] == ch) return static_cast<std::uint8_t>(code);
  }
  return std::nullopt;
}

std::string cp437_to_utf8(std::uint8_t code) {
  std::string out;
  append_utf8(out, kGlyphs[code]);
  return out;
}

std::string cp437_to_utf8(const std::string& codes) {
  std::string out;
  out.reserve(codes.size());
  for (char c : codes) append_utf8(out, kGlyphs[static_cast<std::uint8_t>(c)]);
  return out;
}

namespace {

// True when one of the eight codes in `eight` is not printable ASCII, that
// is below 0x20 or above 0x7E.  A byte below n sets its top bit in
// (x - n) & ~x, one above n in (x + 127 - n) | x; either is exact for
// "some byte of the eight", which is all that is asked.
bool some_not_printable(std::uint64_t eight) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kTops = 0x8080808080808080ULL;
  const std::uint64_t below = (eight - kOnes * 0x20) & ~eight;
  const std::uint64_t above = (eight + kOnes * (127 - 0x7E)) | eight;
  return ((below | above) & kTops) != 0;
}

// The end of the run of printable ASCII that starts at `i`.
std::size_t printable_run_end(std::span<const std::uint8_t> codes, std::size_t i) {
  // Eight codes at a time while all of them are printable.
  while (i + 8 <= codes.size()) {
    std::uint64_t eight = 0;
    std::memcpy(&eight, codes.data() + i, sizeof eight);
    if (some_not_printable(eight)) break;
    i += 8;
  }
  while (i < codes.size() && is_printable_ascii(codes[i])) ++i;
  return i;
}

}  // namespace

void append_cp437_utf8(std::string& out, std::span<const std::uint8_t> codes) {
  std::size_t i = 0;
  while (i < codes.size()) {
    // A run of printable ASCII is its own UTF-8, appended in one piece.
    const std::size_t run = printable_run_end(codes, i);
    out.append(reinterpret_cast<const char*>(codes.data()) + i, run - i);
    if (run == codes.size()) break;
    append_utf8(out, kGlyphs[codes[run]]);
    i = run + 1;
  }
}

std::size_t without_trailing_blanks(std::span<const std::uint8_t> codes) {
  // Eight codes at a time while all of them are blanks: a byte b is 0 or 32
  // exactly when b | 32 is 32.
  constexpr std::uint64_t kBlanks = 0x2020202020202020ULL;
  std::size_t end = codes.size();
  while (end >= 8) {
    std::uint64_t eight = 0;
    std::memcpy(&eight, codes.data() + end - 8, sizeof eight);
    const std::uint64_t shown = (eight | kBlanks) ^ kBlanks;  // non-zero bytes: not blanks
    if (shown != 0) {
      // The last code that is not a blank is the highest such byte: the
      // blanks after it are the high bytes that are zero.
      if constexpr (std::endian::native == std::endian::little) {
        return end - static_cast<std::size_t>(std::countl_zero(shown) / 8);
      }
      break;
    }
    end -= 8;
  }
  while (end > 0 && kGlyphs[codes[end - 1]] == U' ') --end;
  return end;
}

namespace {

// Where the row's codes stop being printable ASCII before its trailing
// blanks end: the end of its shown codes (without the trailing blanks,
// codes 0 and 32) and whether all of them are printable ASCII.
struct RowReading {
  std::size_t end = 0;
  bool ascii = false;
};

#if defined(__SSE2__)
// A row whose length is a multiple of 16 read sixteen codes at a time.
// (Made in place for a screen's rows of 80 codes, whose loops then unroll.)
[[gnu::always_inline]] inline RowReading read_row_by_16(const std::uint8_t* p, std::size_t size) {
  const __m128i blank = _mm_set1_epi8(0x20);
  // A code c is printable ASCII, 0x20 to 0x7E, when c + 0x60 as a signed
  // byte is below -33: 0x20 becomes -128, 0x7E becomes -34, 0x7F -33 and
  // 0x1F 127.
  const __m128i lift = _mm_set1_epi8(0x60);
  const __m128i limit = _mm_set1_epi8(-33);
  // Codes 0 and 32 are the blanks: c | 32 is 32.
  const auto blanks_of = [&blank](__m128i v) {
    return _mm_cmpeq_epi8(_mm_or_si128(v, blank), blank);
  };
  const auto printable_of = [&lift, &limit](__m128i v) {
    return _mm_cmpgt_epi8(limit, _mm_add_epi8(v, lift));
  };
  const auto load = [p](std::size_t i) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
  };
  RowReading reading;
  // The usual row, whose codes from the 33rd on are all blanks: those are
  // looked at together, and the first 32 read as two masks of 16 bits.
  if (size >= 32) {
    __m128i rest = _mm_set1_epi8(-1);
    for (std::size_t i = 32; i < size; i += 16) rest = _mm_and_si128(rest, blanks_of(load(i)));
    if (_mm_movemask_epi8(rest) == 0xFFFF) {
      const __m128i low = load(0);
      const __m128i high = load(16);
      const auto mask_of = [](__m128i low_bits, __m128i high_bits) {
        return static_cast<std::uint32_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(low_bits))) |
               static_cast<std::uint32_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(high_bits)))
                   << 16;
      };
      const std::uint32_t shown = ~mask_of(blanks_of(low), blanks_of(high));
      const std::uint32_t others = ~mask_of(printable_of(low), printable_of(high));
      reading.end = shown == 0 ? 0 : 32 - static_cast<std::size_t>(std::countl_zero(shown));
      const std::uint32_t before_end =
          reading.end == 32 ? ~std::uint32_t{0} : (std::uint32_t{1} << reading.end) - 1;
      reading.ascii = (others & before_end) == 0;
      return reading;
    }
  }
  // Any other: its trailing blanks from the end, then its codes up to them.
  for (std::size_t i = size; i > 0; i -= 16) {
    const auto blanks = static_cast<std::uint16_t>(_mm_movemask_epi8(blanks_of(load(i - 16))));
    if (blanks != 0xFFFF) {
      const auto shown = static_cast<std::uint16_t>(~blanks);
      reading.end = i - static_cast<std::size_t>(std::countl_zero(shown));
      break;
    }
  }
  for (std::size_t i = 0; i < reading.end; i += 16) {
    auto others = static_cast<std::uint32_t>(
        static_cast<std::uint16_t>(~_mm_movemask_epi8(printable_of(load(i)))));
    // Only the codes before the end count.
    if (reading.end - i < 16) others &= (std::uint32_t{1} << (reading.end - i)) - 1;
    if (others != 0) return reading;
  }
  reading.ascii = true;
  return reading;
}
#endif

RowReading read_row(std::span<const std::uint8_t> codes) {
#if defined(__SSE2__)
  if (codes.size() == 80) return read_row_by_16(codes.data(), 80);
  if (codes.size() % 16 == 0) return read_row_by_16(codes.data(), codes.size());
#endif
  RowReading reading;
  reading.end = without_trailing_blanks(codes);
  reading.ascii = printable_run_end(codes.first(reading.end), 0) == reading.end;
  return reading;
}

}  // namespace

std::size_t row_line(std::span<const std::uint8_t> codes, char* out) {
  const RowReading reading = read_row(codes);
  if (reading.ascii) {
    // A row of 80 codes is copied whole, in a few moves; the room holds it.
    if (codes.size() == 80) {
      std::memcpy(out, codes.data(), 80);
    } else {
      std::memcpy(out, codes.data(), reading.end);
    }
    out[reading.end] = '\n';
    return reading.end + 1;
  }
  std::string text;
  append_cp437_utf8(text, codes.first(reading.end));
  text += '\n';
  std::memcpy(out, text.data(), text.size());
  return text.size();
}

void append_row_line(std::string& out, std::span<const std::uint8_t> codes) {
  const RowReading reading = read_row(codes);
  if (reading.ascii) {
    out.append(reinterpret_cast<const char*>(codes.data()), reading.end);
  } else {
    append_cp437_utf8(out, codes.first(reading.end));
  }
  out += '\n';
}

}  // namespace console
