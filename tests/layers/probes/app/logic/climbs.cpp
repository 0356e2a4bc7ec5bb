#include "app/logic/climbs.h"
#include "../../engine/geometry.h"
