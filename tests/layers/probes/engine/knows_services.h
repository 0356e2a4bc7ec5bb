#pragma once
#include "pollora/services/share.h"
