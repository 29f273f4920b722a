// The data fields per composed frame: the attitude display's layout with
// every field (airspeed tape, altitude box, AoA, vertical trend, heading
// tape and four readouts) and the heading display's three layouts, each in
// the three styles, flying the demonstration so that every value is valid
// and changes from frame to frame.
#include <benchmark/benchmark.h>

#include "display/fields/fields.h"
#include "display/fields/renderers.h"
#include "graphics/frame.h"
#include "graphics/text.h"
#include "hal/hal.h"
#include "instrument.h"
#include "settings/settings.h"
#include "ui/compose.h"
#include "widgets/filter.h"

namespace {

void fly(int function, int layout, int style) {
  instrument_ready();
  settings_set(DEMO_MODE, 1);
  settings_set(UI_STYLE, style);
  set_unit_function(function);
  settings_set(FIELD_LAYOUT, layout);
  fields_load();
}

void BM_FieldsComposeFrame(benchmark::State& state) {
  fly(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
      static_cast<int>(state.range(2)));
  for (auto _ : state) {
    filter_step();
    benchmark::DoNotOptimize(compose()[0]);
  }
}
BENCHMARK(BM_FieldsComposeFrame)
    ->ArgNames({"function", "layout", "style"})
    ->ArgsProduct({{0}, {2}, {0, 1, 2}})
    ->ArgsProduct({{1}, {0, 1, 2}, {0, 1, 2}});

// The renderers alone: every field of the attitude display's full layout
// drawn into cleared layers.
void BM_FieldsRenderAll(benchmark::State& state) {
  fly(0, 2, 0);
  static FrameLayer fg, bg;
  FieldContext ctx{};
  ctx.fg = fg;
  ctx.bg = bg;
  ctx.value_color = ctx.field_color = 0xFF00FF00;
  ctx.label_color = 0xFFFFFFFF;
  ctx.font = font_for_size(20);
  struct Field {
    FieldType type;
    int x, y;
  };
  const Field fields[] = {{FT_AOA, 90, 190},     {FT_GPS_WPT, 35, 180}, {FT_IAS, 30, 119},
                          {FT_GPS_DIST, 40, 70}, {FT_SET_ALT, 280, 70}, {FT_BARO_ALT, 288, 118},
                          {FT_BARO, 280, 180},   {FT_V_TREND, 230, 190}};
  for (auto _ : state) {
    gfx_clear(fg);
    gfx_clear(bg);
    for (const Field& f : fields) {
      ctx.x = f.x;
      ctx.y = f.y;
      field_render(f.type, ctx);
    }
    benchmark::DoNotOptimize(fg[0]);
  }
}
BENCHMARK(BM_FieldsRenderAll);

}  // namespace
