#pragma once
// Shared pieces of the 1090 decoder tests: a clean decoder and traffic list,
// frames from hex or from the squitter encoder, and the reference fix.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "adsb_encode.h"
#include "traffic/adsb.h"
#include "traffic/traffic_list.h"

class AdsbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    adsb_init();
    traffic_clear();
    fix_ = LinkGpsFix{};
  }

  // Applies a frame given as 28 hex digits.
  AircraftState* apply(const std::string& hex) { return apply(adsb_enc::from_hex(hex)); }
  AircraftState* apply(const adsb_enc::Frame& f) {
    return adsb_apply_frame(f.data(), static_cast<int>(f.size()), 0, &fix_);
  }
  // A DF 17 frame from an ME field.
  static adsb_enc::Frame df17(uint32_t address, const adsb_enc::Me& me) {
    return adsb_enc::frame(17, 5, address, me);
  }

  // A reference fix in degrees.
  void set_fix(double lat, double lon, uint8_t type) {
    fix_.latitude = static_cast<int32_t>(std::llround(lat * 1e7));
    fix_.longitude = static_cast<int32_t>(std::llround(lon * 1e7));
    fix_.fix_type = type;
  }

  static double lat_deg(const AircraftState* e) { return e->latitude / 1e7; }
  static double lon_deg(const AircraftState* e) { return e->longitude / 1e7; }

  LinkGpsFix fix_{};
};
