#include "engine/display.h"
#include "../geometry.h"
