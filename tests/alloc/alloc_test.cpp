// No heap after start-up: the instrument, flown headless by the host core,
// allocates nothing per frame, per second or per received message once it
// runs. The test program counts every malloc family call of the process
// (operator new included) between two points.
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "hal/hal.h"
#include "host/output/capture.h"
#include "host/core/host.h"
#include "traffic/gdl_decode.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QD50_NO_COUNTING 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define QD50_NO_COUNTING 1
#endif

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

#ifndef QD50_NO_COUNTING
// glibc's own entry points; the definitions below take the program's calls.
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);

void* malloc(size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(n);
}
void* calloc(size_t n, size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_calloc(n, size);
}
void* realloc(void* p, size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_realloc(p, n);
}
void* aligned_alloc(size_t alignment, size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_memalign(alignment, n);
}
void* memalign(size_t alignment, size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_memalign(alignment, n);
}
int posix_memalign(void** out, size_t alignment, size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  *out = __libc_memalign(alignment, n);
  return *out ? 0 : 12;
}
void free(void* p) { __libc_free(p); }
}
#endif

namespace {

void fly_seconds(int seconds) {
  for (int s = 0; s < seconds; ++s) {
    for (int t = 0; t < 50; ++t) host_on_frame_tick();
    host_on_second_tick();
    capture_second();
  }
}

class NoHeap : public testing::Test {
 protected:
  void SetUp() override {
#ifdef QD50_NO_COUNTING
    GTEST_SKIP() << "the sanitizer owns malloc in this build";
#endif
  }
  void TearDown() override { host_destroy(); }
  // Allocations while flying the given seconds.
  static long count_while_flying(int seconds) {
    const long before = g_allocations.load();
    fly_seconds(seconds);
    return g_allocations.load() - before;
  }
};

TEST_F(NoHeap, TheCounterSeesAnAllocation) {
  const long before = g_allocations.load();
  std::string* s = new std::string(100, 'x');
  EXPECT_GT(g_allocations.load(), before);
  delete s;
}

TEST_F(NoHeap, DemonstrationFlightAllocatesNothingPerFrame) {
  HostConfig config;
  config.link_enabled = false;
  host_create(config);
  fly_seconds(20);  // start-up screen, then the pages
  EXPECT_EQ(count_while_flying(120), 0);
}

TEST_F(NoHeap, SensorFlightWithEveryUnitFunctionAllocatesNothing) {
  for (int function : {0, 1, 4}) {
    HostConfig config;
    config.link_enabled = false;
    config.settings.emplace_back("DEMO_MODE", 0);
    config.settings.emplace_back("UNIT_FUNCTION", function);
    host_create(config);
    fly_seconds(12);
    EXPECT_EQ(count_while_flying(30), 0) << "unit function " << function;
    host_destroy();
  }
}

TEST_F(NoHeap, ReplayedCaptureAllocatesNothingPerMessage) {
  HostConfig config;
  config.link_enabled = false;
  config.settings.emplace_back("SERIAL_3", 1);  // output messages too
  config.settings.emplace_back("UNIT_FUNCTION", 4);
  host_create(config);
  std::string error;
  ASSERT_TRUE(capture_load(QD50_SOURCE_DIR "/tests/data/gdl90/replayed-flight-log.bin", &error))
      << error;
  // The first shares grow the replay queue to its working size.
  fly_seconds(30);
  const uint32_t frames_before = gdl_stats()->frames;
  EXPECT_EQ(count_while_flying(60), 0);
  // About four messages a second went through the receive path meanwhile.
  EXPECT_GT(gdl_stats()->frames - frames_before, 200u);
}

}  // namespace
