// The instrument's own trigonometry beside the C library's: the price of
// having the same bits on every platform. Arguments sweep the angles the
// pages draw with (and, for the sine, large ones that need the long
// reduction).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "numeric/fmath.h"

namespace {

// Returns 1024 evenly spaced values starting at `from` and stopping one step short of `to`; for -7
// to 7 the step is 14/1024 ≈ 0.0137, so the last value is about 6.986.
std::vector<float> sweep(float from, float to) {
  std::vector<float> v(1024);
  for (size_t i = 0; i < v.size(); ++i)
    v[i] = from + (to - from) * static_cast<float>(i) / static_cast<float>(v.size());
  return v;
}

// Adds every result into one sum and hands it to DoNotOptimize so the calls cannot be dropped;
// items processed is iterations times the 1024 arguments.
template <typename F>
void run(benchmark::State& state, const std::vector<float>& args, F f) {
  for (auto _ : state) {
    float sum = 0.0f;
    for (float x : args) sum += f(x);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(args.size()));
}

const std::vector<float> ANGLES = sweep(-7.0f, 7.0f);
// With a step near 9.8e26, every argument after the first is huge, so the sine takes the long
// argument reduction.
const std::vector<float> LARGE = sweep(1.0e4f, 1.0e30f);
const std::vector<float> UNIT = sweep(-1.0f, 1.0f);
// Reaches well past |x| = 1, so both sides of the arctangent's unit boundary are timed.
const std::vector<float> SLOPES = sweep(-50.0f, 50.0f);

void BM_SinOurs(benchmark::State& s) { run(s, ANGLES, num_sinf); }
void BM_SinLibrary(benchmark::State& s) {
  run(s, ANGLES, [](float x) { return std::sin(x); });
}
void BM_SinLargeOurs(benchmark::State& s) { run(s, LARGE, num_sinf); }
void BM_SinLargeLibrary(benchmark::State& s) {
  run(s, LARGE, [](float x) { return std::sin(x); });
}
void BM_CosOurs(benchmark::State& s) { run(s, ANGLES, num_cosf); }
void BM_CosLibrary(benchmark::State& s) {
  run(s, ANGLES, [](float x) { return std::cos(x); });
}
void BM_AsinOurs(benchmark::State& s) { run(s, UNIT, num_asinf); }
void BM_AsinLibrary(benchmark::State& s) {
  run(s, UNIT, [](float x) { return std::asin(x); });
}
void BM_AtanOurs(benchmark::State& s) { run(s, SLOPES, num_atanf); }
void BM_AtanLibrary(benchmark::State& s) {
  run(s, SLOPES, [](float x) { return std::atan(x); });
}
void BM_Atan2Ours(benchmark::State& s) {
  run(s, SLOPES, [](float x) { return num_atan2f(x, 3.0f - x); });
}
void BM_Atan2Library(benchmark::State& s) {
  run(s, SLOPES, [](float x) { return std::atan2(x, 3.0f - x); });
}

BENCHMARK(BM_SinOurs);
BENCHMARK(BM_SinLibrary);
BENCHMARK(BM_SinLargeOurs);
BENCHMARK(BM_SinLargeLibrary);
BENCHMARK(BM_CosOurs);
BENCHMARK(BM_CosLibrary);
BENCHMARK(BM_AsinOurs);
BENCHMARK(BM_AsinLibrary);
BENCHMARK(BM_AtanOurs);
BENCHMARK(BM_AtanLibrary);
BENCHMARK(BM_Atan2Ours);
BENCHMARK(BM_Atan2Library);

}  // namespace
