#include "app/screens/scr_up.h"
#include "../main.h"
