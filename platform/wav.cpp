// WAV files: the RIFF layout written by hand in little-endian order, so the
// files are the same on every machine.
#include "platform/wav.h"

#include "platform/app_services.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

namespace platform {

namespace {

void put16(std::vector<unsigned char>& b, uint16_t v) {
  b.push_back(uint8_t(v & 0xff));
  b.push_back(uint8_t(v >> 8));
}
// Lowest byte first: 0x01020304 is stored as 04 03 02 01.
void put32(std::vector<unsigned char>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t((v >> (8 * i)) & 0xff));
}
// Copies exactly four characters without the terminating zero, so a shorter tag needs padding, as
// in "fmt ".
void putTag(std::vector<unsigned char>& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

uint16_t get16(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }
// Each byte is widened to unsigned before shifting; left as a promoted int, a top byte of 128 or
// more would not fit when shifted by 24. The caller must have checked that four bytes are there.
uint32_t get32(const unsigned char* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
bool isTag(const unsigned char* p, const char* tag) { return std::equal(p, p + 4, tag); }

int16_t toPcm(float v) {
  // Must come before the clamp, which lets NaN through to lround, where the result is unspecified.
  if (!(v == v)) return 0;  // NaN
  v = std::clamp(v, -1.0f, 1.0f);
  // Scaling by 32767 on both sides keeps the range symmetric: -1 becomes -32767, and -32768 is
  // never written. 0.5 gives 16383.5, which rounds away from zero to 16384.
  return int16_t(std::lround(v * 32767.0f));
}

}  // namespace

std::string writeWav(const std::string& path, const AudioClip& clip) {
  if (clip.sampleRate <= 0)
    return path + ": sample rate " + std::to_string(clip.sampleRate) + " is not positive";
  // The RIFF sizes are 32-bit; keep well inside them.
  if (clip.samples.size() > (uint32_t(0x7fffffff) - 64) / 2) return path + ": clip too long for a WAV file";
  const uint32_t dataBytes = uint32_t(clip.samples.size() * 2);
  std::vector<unsigned char> b;
  b.reserve(44 + dataBytes);
  putTag(b, "RIFF");
  // Counts what follows this field: the 44 header bytes less the first 8, plus the samples. Three
  // samples give 6 data bytes, a value of 42 here and a file of 50 bytes.
  put32(b, 36 + dataBytes);
  putTag(b, "WAVE");
  putTag(b, "fmt ");
  put32(b, 16);
  put16(b, 1);  // PCM
  put16(b, 1);  // mono
  put32(b, uint32_t(clip.sampleRate));
  put32(b, uint32_t(clip.sampleRate) * 2);  // bytes per second
  put16(b, 2);                              // block align
  put16(b, 16);                             // bits per sample
  putTag(b, "data");
  put32(b, dataBytes);
  // The cast keeps the two's complement bits, so -1 is stored as ff ff. Two bytes per sample keep
  // the data even, so no padding byte is needed.
  for (float v : clip.samples) put16(b, uint16_t(toPcm(v)));

  if (std::string why = replaceFileAtomically(path, b); !why.empty()) return path + ": " + why;
  return "";
}

// Everything is parsed into locals and `out` is assigned only after the last check, which is how a
// failure leaves it untouched.
std::string readWav(const std::string& path, AudioClip& out) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return path + ": cannot open";
  std::vector<unsigned char> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (b.size() < 12 || !isTag(b.data(), "RIFF") || !isTag(b.data() + 8, "WAVE"))
    return path + ": not a RIFF WAVE file";

  bool haveFormat = false;
  uint32_t rate = 0;
  const unsigned char* data = nullptr;
  uint32_t dataBytes = 0;
  // Walk the chunks; sizes come from the file, so each is checked against what is left.
  std::size_t pos = 12;
  // Chunks may come in any order and unknown ones are skipped. If a tag repeats, the last one
  // counts. Fewer than 8 bytes left over at the end are ignored.
  while (pos + 8 <= b.size()) {
    const unsigned char* chunk = b.data() + pos;
    const uint32_t size = get32(chunk + 4);
    // The loop condition guarantees at least 8 bytes from `pos`, so this subtraction cannot wrap.
    // Comparing against the remainder also avoids adding an untested size to `pos`.
    if (size > b.size() - pos - 8)
      return path + ": chunk at byte " + std::to_string(pos) + " runs past the end";
    if (isTag(chunk, "fmt ")) {
      // Only the first 16 bytes are read; a longer format chunk is accepted and its extra fields
      // are passed over.
      if (size < 16) return path + ": format chunk too short";
      const uint16_t format = get16(chunk + 8), channels = get16(chunk + 10), bits = get16(chunk + 22);
      rate = get32(chunk + 12);
      if (format != 1) return path + ": not PCM (format " + std::to_string(format) + ")";
      if (channels != 1) return path + ": " + std::to_string(channels) + " channels, expected mono";
      if (bits != 16) return path + ": " + std::to_string(bits) + " bits per sample, expected 16";
      if (rate == 0 || rate > 1000000) return path + ": bad sample rate " + std::to_string(rate);
      haveFormat = true;
    } else if (isTag(chunk, "data")) {
      // Points into `b`, which stays unmodified until the samples are converted below. An empty
      // data chunk still sets the pointer, so it yields a clip with no samples and no error.
      data = chunk + 8;
      dataBytes = size;
    }
    pos += 8 + size + (size & 1);  // chunks are padded to even sizes
  }
  if (!haveFormat) return path + ": no format chunk";
  if (!data) return path + ": no data chunk";
  if (dataBytes % 2) return path + ": data chunk has an odd number of bytes";

  // The cast to int16_t restores the sign. Files from elsewhere may hold -32768, which would scale
  // to slightly below -1, hence the lower bound; the top value 32767 gives exactly 1.
  std::vector<float> samples(dataBytes / 2);
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = std::max(-1.0f, float(int16_t(get16(data + 2 * i))) / 32767.0f);
  out.sampleRate = int(rate);
  out.samples = std::move(samples);
  return "";
}

}  // namespace platform
