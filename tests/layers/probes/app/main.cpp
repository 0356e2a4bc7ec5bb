#include "app/main.h"
#include "app/screens/scr_home.h"
#include "ui/screen.h"
