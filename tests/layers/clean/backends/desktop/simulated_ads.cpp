#include "pollora/services/ads.h"
#include "engine/platform/services.h"
