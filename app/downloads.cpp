#include "app/downloads.h"

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "app/logic/stored_files.h"
#include "app/ui/app_context.h"

namespace pollora {

using engine::platform::HttpResponse;

namespace {
// Lists that were replaced are freed on the worker: a long one takes milliseconds to give back,
// and no frame should wait for that. A screen still showing one keeps it until it goes.
void releaseOffThread(AppContext& ctx, std::vector<RecordListPtr> lists) {
  ctx.runtime.background([lists = std::move(lists)]() mutable {
    lists.clear();
    return std::function<void()>();
  });
}
}  // namespace

void queueStoredListsRead(AppContext& ctx) {
  if (ctx.storedListsRead != AppContext::StoredListsRead::NotYet) return;
  ctx.storedListsRead = AppContext::StoredListsRead::Queued;
  ctx.runtime.background([&ctx, w = ctx.life.watch(), documents = ctx.documents(),
                          resources = ctx.services.storage.resourceDir()]() mutable {
    struct Read {
      RecordListPtr Lists::*member;
      RecordListPtr list;
      std::optional<FileStamp> stamp;  // the documents copy's, when the list is what it holds
    };
    std::vector<Read> read;
    for (const DataFile& f : dataFiles()) {
      if (f.read == ReadAt::Never || !f.member) continue;
      // Stamped before it is read: a change meanwhile shows as a change to whoever reads it next.
      std::optional<FileStamp> stamp = stampOf(documents / f.file);
      bool fromDocuments = false;
      if (auto list = readStoredList(documents, resources, std::string(f.file), &fromDocuments))
        read.push_back({f.member, std::move(list), fromDocuments ? stamp : std::nullopt});
    }
    trimListParsers();
    return std::function<void()>([&ctx, w = std::move(w), read = std::move(read)]() mutable {
      if (w.expired()) return;
      ctx.storedListsRead = AppContext::StoredListsRead::Done;
      std::vector<RecordListPtr> replaced;
      for (auto& [member, list, stamp] : read) {
        replaced.push_back(std::exchange(ctx.lists.*member, list));
        // A screen that reads the file itself finds this list in it, without a second copy.
        if (stamp)
          replaced.push_back(ctx.listFiles.keep(ctx.documents() / fileOf(member), *stamp, list));
      }
      releaseOffThread(ctx, std::move(replaced));
    });
  });
}

namespace {
// The file gets the bytes that were validated, and the list takes the place of the one before.
// Unwritable files leave the new list in place and are not reported.
void install(AppContext& ctx, const DataFile& download, RecordListPtr list) {
  // Only this app writes its folder: what is there right after the rename is what it wrote, so
  // a screen that reads the file itself is given this list without reading it.
  auto written = std::make_shared<std::optional<FileStamp>>();
  ctx.services.storage.write(
      std::string(download.file),
      [list, written](const std::filesystem::path& file) {
        if (!writeFileAtomically(file, list->bytes()))
          return engine::platform::DocumentWrite::Failed;
        *written = stampOf(file);
        return engine::platform::DocumentWrite::Written;
      },
      [&ctx, &download, w = ctx.life.watch(), list, written](engine::platform::WriteOutcome) {
        if (w.expired() || !*written) return;
        // A later download of the same list has replaced this one: its own write keeps it.
        if (ctx.lists.*download.member != list) return;
        releaseOffThread(ctx,
                         {ctx.listFiles.keep(ctx.documents() / download.file, **written, list)});
      });
  releaseOffThread(ctx, {std::exchange(ctx.lists.*download.member, list)});
}

// The worker parses a different answer beside the list shown; the list is swapped in once parsed.
void parseBeside(AppContext& ctx, const DataFile& download, std::string body) {
  ctx.runtime.background([&ctx, &download, w = ctx.life.watch(), body = std::move(body)]() mutable {
    RecordListPtr list = RecordList::parse(PaddedBytes(std::move(body)));
    trimListParsers();
    return std::function<void()>([&ctx, &download, w = std::move(w), list = std::move(list)] {
      if (w.expired()) return;
      if (!list) {
        ctx.services.console.print("Network error!");
        return;
      }
      install(ctx, download, list);
    });
  });
}

// The body in a buffer like the one a stored list is read into, so that it fits where such a list
// was.
PaddedBytes takeBytes(HttpResponse& response) {
  if (!response.held) return PaddedBytes(std::move(response.body));
  const size_t size = response.held->size();
  PaddedBytes bytes(size);
  std::exchange(response.held, nullptr)->moveInto(bytes.data());
  bytes.setSize(size);
  return bytes;
}

// A different answer where the stored list is freed first: while that list is what its file
// holds, it is freed before the answer is parsed, so that a long history is never held twice;
// should the answer be no list, the file is read again and the app goes on with what it had.
// A body the platform still holds is first compared with the file where it lies, and comes into
// memory only once the list is freed. All of it is one step of the event thread: no frame ever
// finds the list missing.
void replaceFreedFirst(AppContext& ctx, const DataFile& download, HttpResponse response) {
  const std::filesystem::path file = ctx.documents() / download.file;
  if (!ctx.listFiles.holds(file, ctx.lists.*download.member)) {
    parseBeside(ctx, download, std::move(response.takeBody(PaddedBytes::kPadding)));
    return;
  }
  if (response.held && response.held->sameAs(file)) return;
  ctx.lists.*download.member = RecordList::empty();
  ctx.listFiles.forget(file);
  RecordListPtr list = RecordList::parse(takeBytes(response));
  trimListParsers();
  if (list) {
    install(ctx, download, std::move(list));
    return;
  }
  ctx.services.console.print("Network error!");
  const std::optional<FileStamp> stamp = stampOf(file);
  bool fromDocuments = false;
  RecordListPtr stored = readStoredList(ctx.documents(), ctx.services.storage.resourceDir(),
                                        std::string(download.file), &fromDocuments);
  trimListParsers();
  if (!stored) return;
  ctx.lists.*download.member = stored;
  if (fromDocuments && stamp) ctx.listFiles.keep(file, *stamp, stored);
}

void applyAnswer(AppContext& ctx, const DataFile& download, HttpResponse response) {
  // The status code is not looked at: an answer of any status is judged by its body alone.
  const bool answered = !response.isError;
  // The list in place, when it is what its file holds: an answer with the same bytes (most
  // starts) is neither read again nor written.
  RecordListPtr stored = ctx.lists.*download.member;
  if (!ctx.listFiles.holds(ctx.documents() / download.file, stored)) stored = nullptr;
  // Otherwise the worker parses the answer in the same job, beside the list shown.
  const bool freeFirst =
      answered && stored && ctx.listSwap == AppContext::ListSwap::StoredFreedFirst;
  // A held body stays where it is until the stored list is freed; any other is compared here.
  if (!freeFirst || !response.held) response.takeBody(PaddedBytes::kPadding);
  ctx.runtime.background([&ctx, &download, w = ctx.life.watch(), answered, freeFirst,
                          response = answered ? std::move(response) : HttpResponse(),
                          stored = std::move(stored)]() mutable {
    const bool same = answered && stored && !response.held && stored->bytes() == response.body;
    stored = nullptr;
    RecordListPtr list;
    if (same || !freeFirst) {
      if (answered && !same) list = RecordList::parse(PaddedBytes(std::move(response.body)));
      trimListParsers();
      response = HttpResponse();
    }
    return std::function<void()>([&ctx, &download, w = std::move(w), same, freeFirst,
                                  response = std::move(response),
                                  list = std::move(list)]() mutable {
      if (w.expired() || same) return;
      if (freeFirst) {
        replaceFreedFirst(ctx, download, std::move(response));
        return;
      }
      if (!list) {
        ctx.services.console.print("Network error!");
        return;
      }
      install(ctx, download, std::move(list));
    });
  });
}

}  // namespace

void applyDownload(AppContext& ctx, const DataFile& download, HttpResponse response) {
  // The job holds only its own bytes and path; the context is touched back on the event thread.
  // Jobs run in the order given: an answer that comes before the stored lists were read is
  // applied after them all the same, and after the answers that came before it.
  queueStoredListsRead(ctx);
  if (ctx.storedListsRead == AppContext::StoredListsRead::Done && ctx.answersWaiting == 0) {
    applyAnswer(ctx, download, std::move(response));
    return;
  }
  ++ctx.answersWaiting;
  ctx.runtime.background(
      [&ctx, &download, w = ctx.life.watch(), response = std::move(response)]() mutable {
        return std::function<void()>(
            [&ctx, &download, w = std::move(w), response = std::move(response)]() mutable {
              if (w.expired()) return;
              --ctx.answersWaiting;
              applyAnswer(ctx, download, std::move(response));
            });
      });
}

}  // namespace pollora
