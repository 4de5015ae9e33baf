// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/view_report.h"

#include <QEvent>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "engine/puzzle_board.h"
#include "platform/core/file_contents.h"
#include "platform/qt/qt_main_window.h"

namespace jig::app {

ViewReport::ViewReport(QtWindowSystem& ws, const GameSession& session, std::string file)
    : m_ws(ws), m_session(session), m_file(std::move(file)) {}

std::string ViewReport::fileFromEnvironment() {
  const char* v = std::getenv("JIG_VIEW_REPORT");
  return v ? std::string(v) : std::string();
}

bool ViewReport::eventFilter(QObject* watched, QEvent* event) {
  // Written once the paint is over, from the loop: a burst of paints makes one report.
  if (event->type() == QEvent::Paint && watched == m_ws.mainWidget().playAreaWidget() && !m_queued) {
    m_queued = true;
    QTimer::singleShot(0, this, [this] {
      m_queued = false;
      write();
    });
  }
  return false;
}

void ViewReport::write() {
  const PuzzleBoard* e = m_session.board();
  if (!e) return;
  const BoardView& v = e->view();
  int32_t inView = 0, total = 0;
  for (const auto& row : e->pieces())
    for (const Piece& p : row) {
      const bool odd = (p.quarterTurns & 1) != 0;
      const Rect b = v.shownBox(Rect{p.x, p.y, p.x + (odd ? p.height : p.width), p.y + (odd ? p.width : p.height)});
      ++total;
      // A piece's shown size is rounded up on its own, so one at the area's far edge may reach a
      // device pixel past it.
      inView += b.left >= 0 && b.top >= 0 && b.right <= v.viewWidth() + 1 && b.bottom <= v.viewHeight() + 1;
    }
  char line[160];
  const int n = std::snprintf(line, sizeof line, "zoom=%.4f all=%d inview=%d pieces=%d area=%dx%d\n", v.zoom(),
                              v.showsAll() ? 1 : 0, inView, total, v.areaWidth(), v.areaHeight());
  try {
    atomicWriteFile(m_file, line, size_t(n));
  } catch (const std::exception& ex) {
    std::fprintf(stderr, "jigsaw: JIG_VIEW_REPORT: %s\n", ex.what());
  }
}

}  // namespace jig::app
