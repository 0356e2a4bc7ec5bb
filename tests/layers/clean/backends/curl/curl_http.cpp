#include <curl/curl.h>
#include "engine/platform/services.h"
