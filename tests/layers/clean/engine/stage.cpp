#include "engine/stage.h"
#include "geometry.h"
#include <vector>
