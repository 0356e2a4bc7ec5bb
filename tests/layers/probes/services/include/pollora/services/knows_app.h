#pragma once
#include "app/ui/screen.h"
