#include "app/screens/scr_home.h"
#include "app/logic/records.h"
#include "pollora/services/share.h"
