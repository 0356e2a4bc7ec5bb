#pragma once
#include "engine/composer.h"
