// The host calls and time of the questions asked at every pick of the menu
// item: PrepareDocumentInfo before the main dialog, and FingerprintMatches
// while batches are pending. The document is a long score: 332 pages (the
// most a duplex pass can hand out in batches), 200 page-attached ranges,
// and no blank page.
//
// Two layouts of that document:
//   content  every page holds content of its own, so each page is decided
//            by its page record alone;
//   covered  no page holds content of its own and the ranges cover them
//            all, so each page walks the ranges until one reaches it.
#include <benchmark/benchmark.h>

#include "booklet_settings.h"
#include "host/document.h"
#include "standin_document.h"

namespace {

constexpr int16_t kPages = 332;
constexpr int kTextRanges = 100;
constexpr int kGraphicRanges = 100;

// Adds `count` ranges that cover pages first..last between them, in order.
void Cover(int count, int first, int last, bool text) {
  int span = last - first + 1;
  for (int i = 0; i < count; ++i) {
    auto start = static_cast<int16_t>(first + i * span / count);
    auto end = static_cast<int16_t>(first + (i + 1) * span / count - 1);
    if (text) {
      standin::AddText(start, end);
    } else {
      standin::AddGraphic(start, end);
    }
  }
}

void BuildDocument(bool covered) {
  standin::ResetHost();
  standin::SetPages(kPages);
  if (covered) {
    for (int16_t page = 1; page <= kPages; ++page) standin::SetBlank(page);
  }
  Cover(kTextRanges, 1, kPages / 2, true);
  Cover(kGraphicRanges, kPages / 2 + 1, kPages, false);
  // What the fingerprint counts besides the pages.
  standin::SetCountedA(40);
  standin::SetCountedB(25);
  for (int i = 0; i < 30; ++i) standin::AddItem(i % 5 == 0);
  standin::SetMarker(-8);
}

// Reports the host calls made during the timed loop, per iteration.
void ReportCalls(benchmark::State& state) {
  using standin::HostService;
  auto perIteration = [](int calls) {
    return benchmark::Counter(calls, benchmark::Counter::kAvgIterations);
  };
  state.counters["host_calls"] = perIteration(standin::TotalHostCalls());
  state.counters["load"] = perIteration(standin::HostCalls(HostService::kLoadRecord));
  state.counters["load_next"] = perIteration(standin::HostCalls(HostService::kLoadNextRecord));
}

void PrepareDocumentInfoOn(benchmark::State& state, bool covered) {
  BuildDocument(covered);
  BookletSettings settings{};
  standin::ResetHostCalls();
  for (auto _ : state) {
    PrepareDocumentInfo(settings);
    benchmark::DoNotOptimize(settings);
  }
  ReportCalls(state);
  if (settings.pageCount != kPages || settings.blankPage != 0) {
    state.SkipWithError("the document is not the one described");
  }
}

void FingerprintMatchesOn(benchmark::State& state, bool covered, bool differs) {
  BuildDocument(covered);
  DocumentFingerprint fingerprint{};
  CaptureFingerprint(&fingerprint);
  // A fingerprint of another document: the first value compared differs.
  if (differs) ++fingerprint.countB;
  standin::ResetHostCalls();
  int16_t matches = 0;
  for (auto _ : state) {
    matches = FingerprintMatches(&fingerprint);
    benchmark::DoNotOptimize(matches);
  }
  ReportCalls(state);
  if (matches != (differs ? 0 : 1)) state.SkipWithError("unexpected answer");
}

void BM_PrepareDocumentInfo_Content(benchmark::State& state) {
  PrepareDocumentInfoOn(state, false);
}
void BM_PrepareDocumentInfo_Covered(benchmark::State& state) { PrepareDocumentInfoOn(state, true); }
void BM_FingerprintMatches_Same(benchmark::State& state) {
  FingerprintMatchesOn(state, false, false);
}
void BM_FingerprintMatches_OtherDocument(benchmark::State& state) {
  FingerprintMatchesOn(state, false, true);
}

BENCHMARK(BM_PrepareDocumentInfo_Content);
BENCHMARK(BM_PrepareDocumentInfo_Covered);
BENCHMARK(BM_FingerprintMatches_Same);
BENCHMARK(BM_FingerprintMatches_OtherDocument);

}  // namespace

BENCHMARK_MAIN();
