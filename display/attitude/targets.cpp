#include "display/attitude/targets.h"

#include "host/hal.h"
#include "setup/config.h"

void targets_init() {}
void alerts_init() {}

float aoa_index(float alpha) {
  const int high = settings_get_word(AOA_HIGH_LIM);
  const int low = settings_get_word(AOA_LOW_LIM);
  if (high == low) return 0.0f;
  const float fraction =
      (alpha - static_cast<float>(low)) / static_cast<float>(high - low);
  // A sensor fault can deliver NaN; it must not leak into the index.
  if (!(fraction > 0.0f)) return 0.0f;
  return fraction < 1.0f ? fraction : 1.0f;
}
