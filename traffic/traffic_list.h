#pragma once
// The traffic target list and the ownship record.

// Copies the instrument's own pressure altitude into the ownship record.
void ownship_refresh_baro();
// Asks for the once-a-second aging at the end of the next link poll.
void traffic_request_aging();
