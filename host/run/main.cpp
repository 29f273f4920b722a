// qd50-sim: the QD-50-C instrument on the desktop, in a window or headless.
#include <cstdio>

#include "host/run/options.h"
#include "host/run/runner.h"
#include "host/run/window.h"

int main(int argc, char** argv) {
  Options options;
  std::string text;
  switch (options_parse(argc, argv, &options, &text)) {
    case OptionsResult::Print: std::fputs(text.c_str(), stdout); return 0;
    // Exit status 2 marks a bad command line; help and version text go to stdout with status 0.
    case OptionsResult::Error: std::fprintf(stderr, "qd50-sim: %s\n", text.c_str()); return 2;
    case OptionsResult::Run: break;
  }
  // Listing settings or sims and writing the contact sheet need no window, so they go to
  // run_instrument like a headless run, with nullptr as its second argument.
  const bool needs_window = !options.headless && !options.list_settings && !options.list_sims &&
                            options.contact_sheet.empty();
  return needs_window ? run_window(options) : run_instrument(options, nullptr);
}
