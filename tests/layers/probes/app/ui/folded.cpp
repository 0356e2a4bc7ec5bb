#include "app/ui/folded.h"
#include "app/ui/../screens/scr_home.h"
