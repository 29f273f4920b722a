// The choice of lanes for the x86 kernels: the widest the processor has,
// unless a test asks for fewer.
#include "graphics/kernels/x86/lanes.h"

namespace {
X86Kernels detect() {
  // Run before main, possibly before the run-time library's own detection.
  __builtin_cpu_init();
  const bool avx2 = __builtin_cpu_supports("avx2");
  return X86Kernels{avx2 ? KernelLanes::EIGHT : KernelLanes::FOUR, avx2};
}
}  // namespace

X86Kernels g_x86 = detect();

KernelLanes kernels_select(KernelLanes widest) {
  KernelLanes lanes = widest;
  if (lanes == KernelLanes::EIGHT && !g_x86.avx2) lanes = KernelLanes::FOUR;
  g_x86.lanes = lanes;
  return lanes;
}
