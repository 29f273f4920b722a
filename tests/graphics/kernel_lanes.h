#pragma once
// Runs a drawing test once with the plain loops and once with each set of
// processor kernels this build and processor have (the others are
// skipped), so that every one of them is held to the same pixels.
#include <gtest/gtest.h>

#include <string>

#include "graphics/kernels/kernels.h"

class EachKernel : public ::testing::TestWithParam<KernelLanes> {
 protected:
  void SetUp() override {
    if (kernels_select(GetParam()) != GetParam())
      GTEST_SKIP() << "no such kernels in this build or on this processor";
  }
  void TearDown() override { kernels_select(KernelLanes::EIGHT); }
};

inline std::string kernel_name(const ::testing::TestParamInfo<KernelLanes>& info) {
  switch (info.param) {
    case KernelLanes::PLAIN: return "Plain";
    case KernelLanes::FOUR: return "Four";
    case KernelLanes::EIGHT: return "Eight";
  }
  return "Unknown";
}

#define INSTANTIATE_EACH_KERNEL(suite) \
  INSTANTIATE_TEST_SUITE_P(            \
      Kernels, suite,                  \
      ::testing::Values(KernelLanes::PLAIN, KernelLanes::FOUR, KernelLanes::EIGHT), kernel_name)
