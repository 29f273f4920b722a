#include "graphics/images.h"

// Images arrive with the graphics engine; until then every image is empty.
void images_load() {}
const Color* image_pixels(int) { return nullptr; }
int image_width(int) { return 0; }
int image_height(int) { return 0; }
