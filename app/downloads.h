#pragma once
// The downloaded and the stored lists put into the shared tables, in the order they came; the
// loading scene fires the downloads and starts the read.

#include "app/logic/data_files.h"
#include "pollora/engine/platform/services.h"

namespace pollora {

struct AppContext;

// A download's answer: a transport error, a status outside 200-299 or a body that is not an
// array of records changes nothing; otherwise the list and its file are replaced whole. The body
// is parsed and the file written on the runtime's worker, answer after answer in the order they
// came, so no frame waits for them; the list is then swapped in on the event thread, its file
// already written.
void applyDownload(AppContext& ctx, const DataFile& download,
                   engine::platform::HttpResponse response);

// Gives the stored lists' read to the worker, once: the lists then replace the seeds.
void queueStoredListsRead(AppContext& ctx);

}  // namespace pollora
