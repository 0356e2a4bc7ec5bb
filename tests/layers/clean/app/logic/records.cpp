#include "app/logic/records.h"
#include "build_settings.h"
#include <simdjson.h>
#include <nlohmann/json.hpp>
