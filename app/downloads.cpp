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
void applyAnswer(AppContext& ctx, const DataFile& download, HttpResponse response) {
  // The status code is not looked at: an answer of any status is judged by its body alone.
  const bool answered = !response.isError;
  // The list in place, when it is what its file holds: an answer with the same bytes (most
  // starts) is neither read again nor written, and the long list is never held twice.
  RecordListPtr stored = ctx.lists.*download.member;
  if (!ctx.listFiles.holds(ctx.documents() / download.file, stored)) stored = nullptr;
  ctx.runtime.background([&ctx, &download, w = ctx.life.watch(), answered,
                          body = answered ? std::move(response.body) : std::string(),
                          stored = std::move(stored)]() mutable {
    const bool same = answered && stored && stored->bytes() == body;
    stored = nullptr;
    RecordListPtr list =
        answered && !same ? RecordList::parse(PaddedBytes(std::move(body))) : nullptr;
    trimListParsers();
    return std::function<void()>([&ctx, &download, w = std::move(w), same, list = std::move(list)] {
      if (w.expired() || same) return;
      if (!list) {
        ctx.services.console.print("Network error!");
        return;
      }
      // The file gets the bytes that were validated. Unwritable files leave the new list in
      // place and are not reported.
      // Only this app writes its folder: what is there right after the rename is what it wrote,
      // so a screen that reads the file itself is given this list without reading it.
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
            releaseOffThread(
                ctx, {ctx.listFiles.keep(ctx.documents() / download.file, **written, list)});
          });
      std::vector<RecordListPtr> replaced;
      replaced.push_back(std::exchange(ctx.lists.*download.member, list));
      releaseOffThread(ctx, std::move(replaced));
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
