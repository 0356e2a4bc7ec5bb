#pragma once
// The downloaded and the stored lists put into the shared tables, in the order they came; the
// loading scene fires the downloads and starts the read.

#include "app/logic/data_files.h"
#include "pollora/engine/platform/services.h"

namespace pollora {

struct AppContext;

// A download's answer: a transport error or a body that is not a JSON array changes nothing,
// whatever the status; otherwise the list and its file are replaced whole. The body is parsed on
// the runtime's worker, answer after answer in the order they came, so no frame waits for them,
// and the list is swapped in on the event thread (where the context frees the stored list first,
// the answer is parsed in that step instead); the file is then written from the same bytes.
void applyDownload(AppContext& ctx, const DataFile& download,
                   engine::platform::HttpResponse response);

// Gives the stored lists' read to the worker, once: the lists then replace the seeds.
void queueStoredListsRead(AppContext& ctx);

}  // namespace pollora
