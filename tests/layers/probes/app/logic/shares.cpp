#include "app/logic/share_text.h"
#include "pollora/services/share.h"
