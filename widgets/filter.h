#pragma once
// The shared bank of first-order smoothing channels, stepped once per paint.

constexpr int FILTER_CHANNELS = 37;

// For every channel: output = accumulator / k; accumulator += input - output.
void filter_step();
// k = the given value; input, accumulator and output = 0.
void filter_configure(int channel, float k);
// input = value; returns the output of the last step.
float filter_feed(int channel, float value);
float filter_output(int channel);
// accumulator = 0.
void filter_reset(int channel);
// Clears every channel (start of a run).
void filter_init();
