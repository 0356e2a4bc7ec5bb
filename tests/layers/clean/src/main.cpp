#include "app/app.h"
#include "backends/sdl/sdl_window.h"
#include <SDL.h>
