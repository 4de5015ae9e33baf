// SPDX-License-Identifier: GPL-2.0-or-later
// An HTML screen on the real browser engine: from the screen's navigation (what script ID 13
// does once it has parsed its parameter) to the page shown, prepared and hooked, next to the same
// page loaded in a bare QWebEngineView in the same run. The demo's start page is the page.
//
// Offscreen unless QT_QPA_PLATFORM says otherwise; the engine lays pages out there but draws
// nothing, so run it under an X server to include the painting.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QUrl>
#include <QWebEngineView>
#include <cstdio>
#include <memory>
#include <string>

#include "app/all_layers.h"
#include "platform/qt/qt_html_view.h"
#include "platform/qt/qt_window_system.h"
#include "scripts/html_screen.h"

namespace {
QtWindowSystem* gWS = nullptr;
const std::string kPage = JIG_DEMO_HTML "/start.html";

bool waitFor(const std::function<bool()>& pred, int ms = 20000) {
  QElapsedTimer t;
  t.start();
  while (!pred()) {
    if (t.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  }
  return true;
}

// Shown, prepared (placeholders, size, caption) and its hooks in the live page.
bool showAndWait(HtmlScreen& screen, int& completed) {
  const int before = completed;
  screen.navigate(kPage);
  screen.show();
  if (!waitFor([&] { return completed > before; })) return false;
  static_cast<QtHtmlView*>(screen.webBrowser1())->evaluate(QStringLiteral("1"));
  return true;
}

void BM_HTMLScreen(benchmark::State& state) {
  HtmlScreen screen(*gWS);
  int completed = 0;
  screen.onComplete = [&](EventSender*) { ++completed; };
  if (!showAndWait(screen, completed)) state.SkipWithError("the page never completed");
  for (auto _ : state)
    if (!showAndWait(screen, completed)) state.SkipWithError("the page never completed");
  screen.hide();
}
BENCHMARK(BM_HTMLScreen)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareWebEngineView(benchmark::State& state) {
  QWebEngineView view;
  view.resize(600, 560);
  view.show();
  int finished = 0;
  QObject::connect(&view, &QWebEngineView::loadFinished, [&](bool) { ++finished; });
  const QUrl url = QUrl::fromLocalFile(QFileInfo(QString::fromStdString(kPage)).absoluteFilePath());
  auto load = [&] {
    const int before = finished;
    view.load(url);
    return waitFor([&] { return finished > before; });
  };
  if (!load()) state.SkipWithError("the page never loaded");
  for (auto _ : state)
    if (!load()) state.SkipWithError("the page never loaded");
}
BENCHMARK(BM_BareWebEngineView)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  prepareQtWebEngine();
  setQtHtmlViewFactory([] { return std::make_unique<QtHtmlView>(); });
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  int rc = 0;
  {
    QtWindowSystem ws;
    gWS = &ws;
    {
      // The first page of the run, with the engine's own start.
      QElapsedTimer t;
      t.start();
      HtmlScreen screen(ws);
      int completed = 0;
      screen.onComplete = [&](EventSender*) { ++completed; };
      const bool ok = showAndWait(screen, completed);
      std::printf("first HTML screen, engine start included: %s %.1f ms\n", ok ? "" : "(failed)",
                  double(t.nsecsElapsed()) / 1e6);
      screen.hide();
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
      rc = 1;
    } else {
      benchmark::RunSpecifiedBenchmarks();
      benchmark::Shutdown();
    }
    gWS = nullptr;
  }
  return rc;
}
