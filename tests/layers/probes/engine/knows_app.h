#pragma once
#include "app/logic/records.h"
