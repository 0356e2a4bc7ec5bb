#include "backends/sdl/sdl_fonts.h"
#include <SDL_ttf.h>
#include "engine/renderer.h"
