#include "app/ui/screen.h"
#include "screen_builders.h"
#include "app/logic/records.h"
#include "engine/composer.h"
