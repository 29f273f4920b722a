#include "widgets/filter.h"

namespace {

struct Channel {
  float k;
  float input;
  float accumulator;
  float output;
};

struct FilterBank {
  Channel channel[FILTER_CHANNELS];
};

FilterBank g_bank;

bool valid(int channel) { return channel >= 0 && channel < FILTER_CHANNELS; }

}  // namespace

void filter_init() { g_bank = FilterBank{}; }

void filter_step() {
  for (Channel& c : g_bank.channel) {
    // A channel nobody gave a time constant (the AoA gauge's) would divide
    // by zero; it passes its input straight through instead.
    c.output = (c.k != 0.0f) ? c.accumulator / c.k : c.input;
    c.accumulator = c.accumulator + (c.input - c.output);
  }
}

void filter_configure(int channel, float k) {
  if (!valid(channel)) return;
  g_bank.channel[channel] = Channel{k, 0.0f, 0.0f, 0.0f};
}

float filter_feed(int channel, float value) {
  if (!valid(channel)) return 0.0f;
  g_bank.channel[channel].input = value;
  return g_bank.channel[channel].output;
}

float filter_output(int channel) { return valid(channel) ? g_bank.channel[channel].output : 0.0f; }

void filter_reset(int channel) {
  if (valid(channel)) g_bank.channel[channel].accumulator = 0.0f;
}
