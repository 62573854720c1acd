// The half-length complex transform runs as an autosorting radix-4 transform (each pass reads one
// pair of arrays and writes the other, so no bit-reversal pass scatters over a long record), on real
// and imaginary parts held apart so that four butterflies run at once in one vector. The kernels are
// compiled twice, for the baseline processor and for one with AVX2 and FMA, and the first call picks.
#include "SCRealTransform.h"

#include <array>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>
#include <mutex>
#include <numbers>
#include <utility>
#include <vector>

#if defined(__GNUC__)
// Four doubles pass between the kernels inside one unit only, always inlined: no call ABI involved.
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

namespace
{

using v4 = double __attribute__((vector_size(32)));

#define SC_KERNEL inline __attribute__((always_inline))

SC_KERNEL v4 load(const double *p)
{
  v4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

SC_KERNEL void store(double *p, v4 v)
{
  std::memcpy(p, &v, sizeof v);
}

SC_KERNEL v4 evens(v4 lo, v4 hi)
{
  return __builtin_shufflevector(lo, hi, 0, 2, 4, 6);
}

SC_KERNEL v4 odds(v4 lo, v4 hi)
{
  return __builtin_shufflevector(lo, hi, 1, 3, 5, 7);
}

SC_KERNEL v4 reversed(v4 v)
{
  return __builtin_shufflevector(v, v, 3, 2, 1, 0);
}

// Lane i of y_r belongs to butterfly p + i; stored as out[4 i + r].
SC_KERNEL void storeTransposed(double *out, v4 y0, v4 y1, v4 y2, v4 y3)
{
  const v4 t0 = __builtin_shufflevector(y0, y1, 0, 4, 2, 6);
  const v4 t1 = __builtin_shufflevector(y0, y1, 1, 5, 3, 7);
  const v4 t2 = __builtin_shufflevector(y2, y3, 0, 4, 2, 6);
  const v4 t3 = __builtin_shufflevector(y2, y3, 1, 5, 3, 7);
  store(out, __builtin_shufflevector(t0, t2, 0, 1, 4, 5));
  store(out + 4, __builtin_shufflevector(t1, t3, 0, 1, 4, 5));
  store(out + 8, __builtin_shufflevector(t0, t2, 2, 3, 6, 7));
  store(out + 12, __builtin_shufflevector(t1, t3, 2, 3, 6, 7));
}

// Four elements as interleaved pairs out[2 i] = re[i], out[2 i + 1] = im[i].
SC_KERNEL void storePairs(double *out, v4 re, v4 im)
{
  store(out, __builtin_shufflevector(re, im, 0, 4, 1, 5));
  store(out + 4, __builtin_shufflevector(re, im, 2, 6, 3, 7));
}

// e^(+2 pi i k / n) for k = 0 .. n / 4, built once per length and kept: coarse steps evaluated
// directly and the fine steps between them by one product each, within an ulp or two of direct
// evaluation at a small share of its cost.
struct Turns {
  std::vector<double> c, s;
};

const Turns &turns(int order)
{
  static std::array<std::once_flag, 32> once;
  static std::array<Turns, 32> tables;
  std::call_once(once[std::size_t(order)], [order] {
    const std::size_t n = std::size_t(1) << order;
    const std::size_t quarter = n / 4;
    Turns &t = tables[std::size_t(order)];
    t.c.resize(quarter + 1);
    t.s.resize(quarter + 1);
    const double step = 2.0 * std::numbers::pi / double(n);
    std::size_t fine = 1;
    while (fine * fine < quarter)
      fine *= 2;
    std::vector<double> fc(fine), fs(fine);
    for (std::size_t j = 0; j < fine; ++j) {
      fc[j] = std::cos(step * double(j));
      fs[j] = std::sin(step * double(j));
    }
    for (std::size_t base = 0; base <= quarter; base += fine) {
      const double cc = std::cos(step * double(base));
      const double cs = std::sin(step * double(base));
      for (std::size_t j = 0; j < fine && base + j <= quarter; ++j) {
        t.c[base + j] = cc * fc[j] - cs * fs[j];
        t.s[base + j] = cc * fs[j] + cs * fc[j];
      }
    }
    t.c[0] = 1.0;
    t.s[0] = 0.0;
    t.c[quarter] = 0.0;
    t.s[quarter] = 1.0;
  });
  return tables[std::size_t(order)];
}

// The radix-4 butterfly of sign +: outputs a + b + c + d, (a - c) + i (b - d), a - b + c - d and
// (a - c) - i (b - d), the last three turned by w, w^2 and w^3. T is double or v4.
template <typename T>
struct Butterfly {
  T y0r, y0i, y1r, y1i, y2r, y2i, y3r, y3i;
};

template <typename T, typename W>
SC_KERNEL Butterfly<T> butterfly(T ar, T ai, T br, T bi, T cr, T ci, T dr, T di, W w1r, W w1i)
{
  const W w2r = w1r * w1r - w1i * w1i, w2i = 2.0 * w1r * w1i;
  const W w3r = w1r * w2r - w1i * w2i, w3i = w1r * w2i + w1i * w2r;
  const T apcr = ar + cr, apci = ai + ci, amcr = ar - cr, amci = ai - ci;
  const T bpdr = br + dr, bpdi = bi + di, bmdr = br - dr, bmdi = bi - di;
  const T t1r = amcr - bmdi, t1i = amci + bmdr;
  const T t2r = apcr - bpdr, t2i = apci - bpdi;
  const T t3r = amcr + bmdi, t3i = amci - bmdr;
  return {apcr + bpdr,
          apci + bpdi,
          t1r * w1r - t1i * w1i,
          t1r * w1i + t1i * w1r,
          t2r * w2r - t2i * w2i,
          t2r * w2i + t2i * w2r,
          t3r * w3r - t3i * w3i,
          t3r * w3i + t3i * w3r};
}

// One pass over sub-transforms of length len interleaved at stride s, x to y; the twiddle of
// butterfly p is table entry p * ts.
SC_KERNEL void pass4(std::size_t len, std::size_t s, const double *xr, const double *xi, double *yr, double *yi,
                     const double *tc, const double *tsn, std::size_t ts)
{
  const std::size_t n1 = len / 4;
  for (std::size_t p = 0; p < n1; ++p) {
    const double w1r = tc[p * ts], w1i = tsn[p * ts];
    const std::size_t a = s * p, b = s * (p + n1), c = s * (p + 2 * n1), d = s * (p + 3 * n1);
    double *y0r = yr + 4 * s * p, *y0i = yi + 4 * s * p;
    std::size_t q = 0;
    for (; q + 4 <= s; q += 4) {
      const Butterfly<v4> o =
          butterfly(load(xr + a + q), load(xi + a + q), load(xr + b + q), load(xi + b + q), load(xr + c + q),
                    load(xi + c + q), load(xr + d + q), load(xi + d + q), w1r, w1i);
      store(y0r + q, o.y0r);
      store(y0i + q, o.y0i);
      store(y0r + s + q, o.y1r);
      store(y0i + s + q, o.y1i);
      store(y0r + 2 * s + q, o.y2r);
      store(y0i + 2 * s + q, o.y2i);
      store(y0r + 3 * s + q, o.y3r);
      store(y0i + 3 * s + q, o.y3i);
    }
    for (; q < s; ++q) {
      const Butterfly<double> o = butterfly(xr[a + q], xi[a + q], xr[b + q], xi[b + q], xr[c + q], xi[c + q],
                                            xr[d + q], xi[d + q], w1r, w1i);
      y0r[q] = o.y0r;
      y0i[q] = o.y0i;
      y0r[s + q] = o.y1r;
      y0i[s + q] = o.y1i;
      y0r[2 * s + q] = o.y2r;
      y0i[2 * s + q] = o.y2i;
      y0r[3 * s + q] = o.y3r;
      y0i[3 * s + q] = o.y3i;
    }
  }
}

// The first pass (stride 1, len >= 16) reads the samples themselves: element j of the half-length
// signal is sample 2j + i sample 2j + 1, scaled, with sample n standing for sample 0.
SC_KERNEL void firstPass4(std::size_t len, const double *samples, std::size_t n, double scale, double *yr,
                          double *yi, const double *tc, const double *tsn)
{
  const std::size_t n1 = len / 4;
  const double *a = samples, *b = samples + 2 * n1, *c = samples + 4 * n1, *d = samples + 6 * n1;
  for (std::size_t p = 0; p < n1; p += 4) {
    const std::size_t e = 2 * p;
    v4 ar = evens(load(a + e), load(a + e + 4)) * scale;
    if (p == 0)
      ar[0] = samples[n] * scale;
    // The twiddle of butterfly p is table entry 2p.
    const Butterfly<v4> o = butterfly(
        ar, odds(load(a + e), load(a + e + 4)) * scale, evens(load(b + e), load(b + e + 4)) * scale,
        odds(load(b + e), load(b + e + 4)) * scale, evens(load(c + e), load(c + e + 4)) * scale,
        odds(load(c + e), load(c + e + 4)) * scale, evens(load(d + e), load(d + e + 4)) * scale,
        odds(load(d + e), load(d + e + 4)) * scale, evens(load(tc + e), load(tc + e + 4)),
        evens(load(tsn + e), load(tsn + e + 4)));
    storeTransposed(yr + 4 * p, o.y0r, o.y1r, o.y2r, o.y3r);
    storeTransposed(yi + 4 * p, o.y0i, o.y1i, o.y2i, o.y3i);
  }
}

SC_KERNEL void pass2(std::size_t s, const double *xr, const double *xi, double *yr, double *yi)
{
  std::size_t q = 0;
  for (; q + 4 <= s; q += 4) {
    const v4 ar = load(xr + q), ai = load(xi + q), br = load(xr + s + q), bi = load(xi + s + q);
    store(yr + q, ar + br);
    store(yi + q, ai + bi);
    store(yr + s + q, ar - br);
    store(yi + s + q, ai - bi);
  }
  for (; q < s; ++q) {
    const double ar = xr[q], ai = xi[q], br = xr[s + q], bi = xi[s + q];
    yr[q] = ar + br;
    yi[q] = ai + bi;
    yr[s + q] = ar - br;
    yi[s + q] = ai - bi;
  }
}

// The half-length spectrum Z (m elements) into bins 0 .. m of the real signal, as pairs: with
// E = Z[k] + conj(Z[m - k]), O = -i (Z[k] - conj(Z[m - k])) and P = w^k O, bin k is E + P and bin
// m - k is conj(E - P). The input was scaled by 1 / n, so E and O need no halving.
SC_KERNEL void splitStep(std::size_t m, const double *zr, const double *zi, double *out, const double *tc,
                         const double *tsn)
{
  out[0] = 2.0 * (zr[0] + zi[0]);
  out[1] = 0.0;
  out[2 * m] = 2.0 * (zr[0] - zi[0]);
  out[2 * m + 1] = 0.0;
  std::size_t k = 1;
  for (; k + 3 < m / 2; k += 4) {
    const v4 ar = load(zr + k), ai = load(zi + k);
    const v4 br = reversed(load(zr + m - k - 3)), bi = -reversed(load(zi + m - k - 3));
    const v4 er = ar + br, ei = ai + bi, orr = ai - bi, oi = br - ar;
    const v4 wr = load(tc + k), wi = load(tsn + k);
    const v4 pr = wr * orr - wi * oi, pi = wr * oi + wi * orr;
    storePairs(out + 2 * k, er + pr, ei + pi);
    storePairs(out + 2 * (m - k - 3), reversed(er - pr), reversed(pi - ei));
  }
  for (; k <= m / 2; ++k) {
    const double ar = zr[k], ai = zi[k], br = zr[m - k], bi = -zi[m - k];
    const double er = ar + br, ei = ai + bi, orr = ai - bi, oi = br - ar;
    const double wr = tc[k], wi = tsn[k];
    const double pr = wr * orr - wi * oi, pi = wr * oi + wi * orr;
    out[2 * k] = er + pr;
    out[2 * k + 1] = ei + pi;
    out[2 * (m - k)] = er - pr;
    out[2 * (m - k) + 1] = pi - ei;
  }
}

SC_KERNEL void realSpectrum(int order, const double *samples, double *out)
{
  const std::size_t n = std::size_t(1) << order;
  const std::size_t m = n / 2;
  if (m == 1) { // 2 / n is 1
    out[0] = samples[2] + samples[1];
    out[1] = 0.0;
    out[2] = samples[2] - samples[1];
    out[3] = 0.0;
    return;
  }
  // 2 / n, with the split step's halves folded in; a power of two, so the scaling is exact.
  const double scale = 1.0 / double(n);
  // Two pairs of arrays take turns: one in the bins' own memory (2m + 2 doubles), one allocated, the
  // first written chosen so that the last pass ends in the allocated one and the split step writes the
  // bins. Real and imaginary parts lie a length and a few cache lines apart: at power-of-two distances
  // they would share cache sets and evict one another on every pass.
  const std::size_t gap = m + 24;
  const std::unique_ptr<double[]> buffer(new double[2 * gap]);
  double *binsRe = out, *binsIm = out + m + 2;
  double *ownRe = buffer.get(), *ownIm = ownRe + gap;
  int writes = m >= 16 ? 0 : 1;
  std::size_t left = m;
  for (; left >= 4; left /= 4)
    ++writes;
  if (left == 2)
    ++writes;
  double *xr = writes % 2 ? binsRe : ownRe, *xi = writes % 2 ? binsIm : ownIm;
  double *yr = writes % 2 ? ownRe : binsRe, *yi = writes % 2 ? ownIm : binsIm;
  const auto next = [&] {
    std::swap(xr, yr);
    std::swap(xi, yi);
  };
  const Turns &t = turns(order);
  const double *tc = t.c.data(), *tsn = t.s.data();
  std::size_t len = m, s = 1;
  if (m >= 16) {
    firstPass4(m, samples, n, scale, yr, yi, tc, tsn);
    next();
    len /= 4;
    s *= 4;
  } else {
    yr[0] = samples[n] * scale;
    yi[0] = samples[1] * scale;
    for (std::size_t j = 1; j < m; ++j) {
      yr[j] = samples[2 * j] * scale;
      yi[j] = samples[2 * j + 1] * scale;
    }
    next();
  }
  for (; len >= 4; len /= 4, s *= 4) {
    pass4(len, s, xr, xi, yr, yi, tc, tsn, n / len);
    next();
  }
  if (len == 2) {
    pass2(s, xr, xi, yr, yi);
    next();
  }
  assert(xr == ownRe); // the bins are free for the split step
  splitStep(m, xr, xi, out, tc, tsn);
}

void realSpectrumBaseline(int order, const double *samples, double *out)
{
  realSpectrum(order, samples, out);
}

#if defined(__x86_64__)
__attribute__((target("avx2,fma"))) void realSpectrumWide(int order, const double *samples, double *out)
{
  realSpectrum(order, samples, out);
}

bool wideProcessor()
{
  static const bool wide = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  return wide;
}
#endif

} // namespace

void SCRealSpectrum(int order, const double *samples, TSCSpectrumElement *bins)
{
  static_assert(sizeof(TSCSpectrumElement) == 2 * sizeof(double));
  double *out = &bins->a;
#if defined(__x86_64__)
  if (wideProcessor()) {
    realSpectrumWide(order, samples, out);
    return;
  }
#endif
  realSpectrumBaseline(order, samples, out);
}
