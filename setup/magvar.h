#pragma once
// Magnetic variation from the World Magnetic Model 2020 (NOAA NCEI / BGS,
// "The US/UK World Magnetic Model for 2020-2025", technical report),
// evaluated in single precision by the report's procedure.
#include <cstdint>

// Field at a geodetic position and height above the WGS-84 ellipsoid.
struct WmmField {
  float declination;    // degrees, east positive
  float inclination;    // degrees, down positive
  float h, x, y, z, f;  // horizontal, north, east, down, total intensity (nT)
};

// The full model at latitude and longitude in degrees, height in km above
// the ellipsoid and a decimal year (secular variation applied linearly from
// the 2020.0 epoch).
WmmField wmm_field(float latitude_deg, float longitude_deg, float height_km, float year);

// Degrees rounded to the nearest whole minute of arc (59.5 minutes carry
// into the degrees); the sign is the value's own.
float wmm_round_to_minute(float degrees);

// Magnetic variation in degrees, east positive, rounded to the minute, at
// latitude and longitude in 1e-7 degrees and a decimal year. The instrument
// evaluates at the ellipsoid surface: the altitude argument does not change
// the result. NaN where the declination is undefined.
float mag_variation(int32_t latitude_e7, int32_t longitude_e7, float altitude, float year);
