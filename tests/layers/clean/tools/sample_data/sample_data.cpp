#include "app/logic/data_files.h"
#include "tools/result_service/result_server.h"
