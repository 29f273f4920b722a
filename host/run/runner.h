#pragma once
// One run of the instrument from the command line: creation, the tick loop
// on a virtual clock (headless) or paced to the wall clock (realtime or in a
// window), the script's actions after their ticks, and the end-of-run files.
#include <cstdint>
#include <string>

#include "host/output/listings.h"
#include "host/run/options.h"

// What ended a wait of a paced run.
enum class Wake {
  Deadline,  // the deadline was reached
  Input,     // input is waiting (left queued for take_input)
  Closed,    // the user closed the window
};

// The wall clock a paced run keeps step with. A run in real time without a
// window sleeps on the platform's clock; a window also wakes for input.
class PaceClock {
 public:
  virtual ~PaceClock() = default;
  virtual int64_t now_ns() = 0;
  // Returns when now_ns() reaches the deadline, or earlier when the window
  // has input waiting or was closed. Never returns Deadline early.
  virtual Wake wait_until(int64_t deadline_ns) = 0;
};

// What a window adds to a run. A headless run has none.
class Frontend : public PaceClock {
 public:
  // plat_monotonic_ns.
  int64_t now_ns() override;
  // Handles every input event waiting; `tick` is the last frame tick run so
  // far (the input acts after it). False when the user closed the window.
  virtual bool take_input(int64_t tick) = 0;
  // Shows a new 480 x 625 client picture.
  virtual void show(const Color* client) = 0;
  // The link could not be opened: tells the user, modally.
  virtual void alert(const std::string& message) = 0;
  // After the run: keeps the last picture on screen until the user closes it.
  virtual void hold() = 0;
};

// Runs the instrument as the options say; returns the exit status (0 fine,
// 1 an output could not be written, 2 a bad input file).
int run_instrument(const Options& options, Frontend* window);

