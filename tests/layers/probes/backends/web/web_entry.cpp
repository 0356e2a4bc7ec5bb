#include "backends/web/web_services.h"
#include "app/app.h"
