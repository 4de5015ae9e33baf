// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QObject>
#include <string>

#include "app/all_layers.h"
#include "platform/qt/qt_window_system.h"
#include "session/game_session.h"

class QEvent;

namespace jig::app {

// JIG_VIEW_REPORT=FILE, for tests that drive the real window: after each paint of the play area
// the file says on one line how the view stands and how many pieces it shows whole (to a device
// pixel), e.g.
// "zoom=0.25 all=1 inview=180 pieces=180".
class ViewReport : public QObject {
 public:
  ViewReport(QtWindowSystem& ws, const GameSession& session, std::string file);
  // The file named by the environment, or empty.
  static std::string fileFromEnvironment();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void write();

  QtWindowSystem& m_ws;
  const GameSession& m_session;
  std::string m_file;
  bool m_queued = false;
};

}  // namespace jig::app
