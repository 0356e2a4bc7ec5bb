#include "app/app.h"
#include "app/screens/scr_home.h"
#include "screens/scr_home.h"
#include "engine/runtime.h"
