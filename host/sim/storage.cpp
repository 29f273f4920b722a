// The persistent store: three banks of raw words. What a word means is the
// firmware's (settings/settings.h); the store only keeps it, and counts the
// writes that wear the layout bank.
#include "hal/hal.h"
#include "host/sim/sim.h"
#include "host/sim/sim_overrides.h"

namespace {

struct Banks {
  int32_t settings[HAL_SETTINGS_WORDS];
  int32_t layout[HAL_LAYOUT_WORDS];
  int layout_writes;  // layout-bank writes since the run began
  int32_t calib[HAL_CALIB_WORDS];
};
Banks g_banks;

// An index outside its bank (a firmware fault) reads 0 and writes nothing,
// instead of reaching memory beyond the bank.
int32_t* store_entry(HalBank bank, int index) {
  switch (bank) {
    case HAL_BANK_SETTINGS:
      return index >= 0 && index < HAL_SETTINGS_WORDS ? &g_banks.settings[index] : nullptr;
    case HAL_BANK_LAYOUT:
      return index >= 0 && index < HAL_LAYOUT_WORDS ? &g_banks.layout[index] : nullptr;
    case HAL_BANK_CALIB:
      return index >= 0 && index < HAL_CALIB_WORDS ? &g_banks.calib[index] : nullptr;
  }
  return nullptr;
}

}  // namespace

void sim_storage_reset() { g_banks = Banks{}; }

int sim_setting_byte(int index) { return hal_store_read(HAL_BANK_SETTINGS, index) & 0xFF; }

int32_t hal_store_read(HalBank bank, int index) {
  const int32_t* e = store_entry(bank, index);
  return e ? *e : 0;
}

void hal_store_write(HalBank bank, int index, int32_t value) {
  int32_t* e = store_entry(bank, index);
  if (!e) return;
  *e = value;
  if (bank == HAL_BANK_LAYOUT) ++g_banks.layout_writes;
}

int sim_layout_writes() { return g_banks.layout_writes; }
