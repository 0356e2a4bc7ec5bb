#pragma once
#include "pollora/engine/geometry.h"
#include <functional>
