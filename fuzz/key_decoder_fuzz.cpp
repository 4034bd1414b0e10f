// The key decoder: the same bytes must give the same keys however the reads
// cut them.
//
// Input: one byte of settings (terminal or file, and the erase character),
// one byte with the number of cuts, two bytes for each cut, then the bytes
// of the input.  The bytes are decoded whole, cut at the chosen places, and
// one byte at a time; between reads no pause passes, and after the last read
// the input ends and the held bytes are decided.  The three
// lists of keys must be equal.  decode_key itself must make progress on
// every input that is decided at once.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "console/terminal/key_decoder.h"

namespace {

using console::Key;
using console::KeyDecoder;
using console::KeyDecoderSettings;

constexpr std::uint8_t kErase[] = {127, 8, 21, 0, 13, 27, 'a', 0xC3};
constexpr std::size_t kMostCuts = 16;

std::vector<Key> decoded(const KeyDecoderSettings& settings, std::string_view bytes,
                         const std::vector<std::size_t>& cuts) {
  KeyDecoder decoder(settings);
  std::vector<Key> keys;
  std::size_t from = 0;
  const auto read = [&](std::size_t to) {
    decoder.feed(bytes.substr(from, to - from));
    from = to;
    while (const auto key = decoder.next(true)) keys.push_back(*key);
  };
  for (const std::size_t cut : cuts) read(cut);
  read(bytes.size());
  decoder.end_input();
  while (const auto key = decoder.next()) keys.push_back(*key);
  if (decoder.holding()) {
    std::fprintf(stderr, "bytes still held after the input was decided\n");
    std::abort();
  }
  return keys;
}

void require_same(const std::vector<Key>& whole, const std::vector<Key>& cut, const char* how) {
  if (whole == cut) return;
  std::fprintf(stderr, "%s: %zu keys whole, %zu keys cut\n", how, whole.size(), cut.size());
  for (std::size_t i = 0; i < whole.size() || i < cut.size(); ++i) {
    const auto show = [](const std::vector<Key>& keys, std::size_t i) {
      if (i >= keys.size()) return std::fprintf(stderr, "%-14s", "-");
      const Key& k = keys[i];
      return std::fprintf(stderr, "k%d c%-3d x%-3d   ", static_cast<int>(k.kind), k.code,
                          static_cast<int>(k.extended));
    };
    show(whole, i);
    show(cut, i);
    std::fprintf(stderr, "%s\n",
                 i < whole.size() && i < cut.size() && whole[i] == cut[i] ? "" : "<");
  }
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return -1;
  KeyDecoderSettings settings;
  settings.terminal = (data[0] & 1) != 0;
  settings.erase = kErase[(data[0] >> 1) & 7];
  const std::size_t cut_count = data[1] % (kMostCuts + 1);
  if (size < 2 + 2 * cut_count) return -1;
  const std::uint8_t* cut_bytes = data + 2;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 2 + 2 * cut_count),
                               size - 2 - 2 * cut_count);

  std::vector<std::size_t> cuts;
  for (std::size_t i = 0; i < cut_count; ++i) {
    const std::size_t at = (cut_bytes[2 * i] | (cut_bytes[2 * i + 1] << 8)) % (bytes.size() + 1);
    cuts.push_back(at);
  }
  std::sort(cuts.begin(), cuts.end());

  std::vector<std::size_t> every_byte;
  for (std::size_t i = 1; i < bytes.size(); ++i) every_byte.push_back(i);

  const std::vector<Key> whole = decoded(settings, bytes, {});
  require_same(whole, decoded(settings, bytes, cuts), "cut at the chosen places");
  require_same(whole, decoded(settings, bytes, every_byte), "one byte at a time");

  // Decided at once, every key takes at least one byte and no more than
  // there are.
  std::string_view rest = bytes;
  while (!rest.empty()) {
    const console::DecodedKey d = console::decode_key(rest, settings, false);
    if (d.length == 0 || d.length > rest.size()) {
      std::fprintf(stderr, "decode_key took %zu of %zu bytes\n", d.length, rest.size());
      std::abort();
    }
    rest.remove_prefix(d.length);
  }
  return 0;
}
