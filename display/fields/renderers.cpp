#include "display/fields/renderers.h"

#include "display/heading/heading.h"
#include "hal/hal.h"
#include "setup/config.h"

// The renderers of the field types arrive with the data fields; until then
// only the heading field adapters act (they choose the heading display's
// picture and claim the heading bug), so the knob focus sequences behave as
// they will with the renderers in place.
int autopilot_connected() {
  const int serial2 = settings_get(SERIAL_2);
  return serial2 == 3 || serial2 == 4;
}

namespace {

// The heading fields own the heading bug while they are drawn: with an
// engaged autopilot only the field matching its lateral mode does.
void claim_heading_bug(int autopilot_mode_for_field) {
  if (!autopilot_connected() || !ap_engaged_get())
    hdg_bug_in_use_set(1);
  else
    hdg_bug_in_use_set(ap_mode_get() == autopilot_mode_for_field);
}

}  // namespace

void field_render(FieldType type, FieldContext& ctx) {
  switch (type) {
    case FT_GPS_TRK_TAPE:
      heading_tape_draw(ctx.fg, ctx.bg, 1);
      claim_heading_bug(2);
      break;
    case FT_DG_HDG:
      heading_tape_draw(ctx.fg, ctx.bg, 0);
      claim_heading_bug(1);
      ctx.heading_field_shown = 1;
      break;
    case FT_HDG_ROSE:
      nav_page_set(1);
      nav_source_set(0);
      claim_heading_bug(1);
      ctx.heading_field_shown = 1;
      break;
    case FT_GPS_HSI:
    case FT_GPS_ARC:
      nav_page_set(type == FT_GPS_HSI ? 2 : 3);
      nav_source_set(1);
      claim_heading_bug(2);
      break;
    case FT_BARO_ALT:
      ctx.altitude_field_shown = 1;
      break;
    default:
      break;
  }
}
