#include "app/app.h"
#include "backends/web/web_services.h"
#include <emscripten.h>
