#include "app/screens/scr_other.h"
#include "app/screens/scr_home.h"
