// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The HTML screens' pages reach the browser engine only through a URL scheme of ours: the game
// opens every file itself, beneath the page's folder, and hands the engine its bytes. The engine
// never opens a file of its own.

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QWebEngineUrlSchemeHandler>
#include <cstddef>
#include <functional>
#include <string>

#include "platform/qt/qtui_layer.h"

namespace jig::qtui {

// "jigpage://page/<path beneath the page's folder>".
inline constexpr char kPageScheme[] = "jigpage";
inline constexpr char kPageHost[] = "page";
// No page, picture or style sheet of a package is this large; a larger file is refused.
inline constexpr size_t kMaxPageFileBytes = size_t(64) << 20;

// Registers the scheme with the engine; it must run before the engine starts (before the first
// profile or view), which the HTML view does for itself. Idempotent.
void registerPageScheme();

// Reads the file at Path beneath the folder open as DirFd: every step is opened without following
// a link, "." and ".." and empty steps are refused, and only a regular file of at most MaxBytes
// is read. False with Why set when the file cannot be had.
bool readFileBeneath(int dirFd, const std::string& path, size_t maxBytes, QByteArray& bytes, std::string& why);

// The MIME type the engine is told for a file name (by its extension).
QByteArray pageContentType(const QString& path);

// Puts our Content-Security-Policy at the head of an HTML document, after a leading doctype (so
// that the document keeps its mode), and names the charset the document declares.
QByteArray withPagePolicy(const QByteArray& html, QByteArray& contentType);

// The policy every page runs under: its own folder's files only, inline scripts and styles, and
// no connections, forms, workers or frames of any other origin.
QString pagePolicy();

// Serves the files beneath one folder at a time.
class QtPageSchemeHandler : public QWebEngineUrlSchemeHandler {
 public:
  QtPageSchemeHandler();
  ~QtPageSchemeHandler() override;
  // Opens Folder (following links: the game chose it) and serves from it from now on; false when
  // it cannot be opened, and then nothing is served.
  bool setFolder(const std::string& folder);
  // Told every file it refuses, with the URL asked for and why.
  std::function<void(const QUrl& url, const std::string& why)> onRefused;
  void requestStarted(QWebEngineUrlRequestJob* job) override;

  // The URL that names Path beneath the folder, and back (empty when URL names none).
  static QUrl urlOf(const QString& relativePath);
  static QString relativePathOf(const QUrl& url);

 private:
  int m_dirFd = -1;
};

}  // namespace jig::qtui
