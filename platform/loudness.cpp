// The K-weighting filter is the two biquads of BS.1770 (a high shelf for the
// head's effect, then a high pass), worked out for any rate from their analog
// prototypes so that at 48 kHz they are the standard's coefficients.
#include "platform/loudness.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Biquad {
  double b0, b1, b2, a1, a2;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  double operator()(double x) {
    const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
};

Biquad highShelf(int rate) {
  const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
  const double k = std::tan(kPi * f0 / rate);
  const double vh = std::pow(10.0, gainDb / 20), vb = std::pow(vh, 0.4996667741545416);
  const double a0 = 1 + k / q + k * k;
  return {(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
          2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
}

Biquad highPass(int rate) {
  const double f0 = 38.13547087602444, q = 0.5003270373238773;
  const double k = std::tan(kPi * f0 / rate);
  const double a0 = 1 + k / q + k * k;
  return {1, -2, 1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
}

double toLufs(double meanSquare) { return -0.691 + 10 * std::log10(meanSquare); }

}  // namespace

double integratedLoudness(const std::vector<float>& samples, int sampleRate) {
  if (sampleRate <= 0 || samples.empty()) return kSilenceLufs;
  const std::size_t block = std::size_t(std::lround(0.4 * sampleRate));
  const std::size_t step = std::size_t(std::lround(0.1 * sampleRate));
  const std::size_t n = std::max(samples.size(), block);
  // The squares of the weighted signal, summed a step at a time: each block is four steps.
  Biquad shelf = highShelf(sampleRate), pass = highPass(sampleRate);
  std::vector<double> stepSums((n + step - 1) / step, 0.0);
  for (std::size_t i = 0; i < n; ++i) {
    const double x = i < samples.size() && std::isfinite(samples[i]) ? samples[i] : 0.0;
    const double y = pass(shelf(x));
    stepSums[i / step] += y * y;
  }
  std::vector<double> blocks;
  for (std::size_t start = 0; start + block <= n; start += step) {
    double sum = 0;
    for (std::size_t s = start / step; s < (start + block) / step; ++s) sum += stepSums[s];
    blocks.push_back(sum / double(block));
  }
  const auto gatedMean = [&](double gateLufs) {
    double sum = 0;
    std::size_t count = 0;
    for (double z : blocks)
      if (z > 0 && toLufs(z) > gateLufs) {
        sum += z;
        ++count;
      }
    return count ? sum / double(count) : 0.0;
  };
  const double ungated = gatedMean(kSilenceLufs);
  if (ungated <= 0) return kSilenceLufs;
  const double gated = gatedMean(toLufs(ungated) - 10);
  return gated > 0 ? toLufs(gated) : kSilenceLufs;
}

double samplePeakDb(const std::vector<float>& samples) {
  float top = 0;
  for (float v : samples)
    if (std::isfinite(v)) top = std::max(top, std::fabs(v));
  return top > 0 ? 20 * std::log10(double(top)) : -std::numeric_limits<double>::infinity();
}

}  // namespace platform
