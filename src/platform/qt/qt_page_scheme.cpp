// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/qt/qt_page_scheme.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QStringDecoder>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/qt/qt_text.h"
#include "platform/qt/qtui_layer.h"

namespace jig::qtui {

// Serves a page's files to Qt WebEngine from one folder under a custom URL scheme. The scheme has
// to be registered before WebEngine is first used; the static makes repeated calls harmless.
// setFolder opens the folder, and requestStarted then turns each URL into a relative path, reads
// that file beneath the folder's descriptor and picks a content type by extension. HTML also gets
// a content security policy written into it. A refused request is reported through onRefused and
// fails as not found.
void registerPageScheme() {
  static const bool kRegistered = [] {
    QWebEngineUrlScheme scheme(kPageScheme);
    // A host makes links inside a page resolve as they do between files; no flag lets the scheme
    // reach local files, other origins or service workers.
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme);
    QWebEngineUrlScheme::registerScheme(scheme);
    return true;
  }();
  (void)kRegistered;
}

namespace {
// Owns one descriptor and closes it on destruction, which covers the early returns below; a
// negative value means none is held. Copying is deleted because two owners would close the same
// number twice.
class Descriptor {
 public:
  explicit Descriptor(int fd) : m_fd(fd) {}
  ~Descriptor() {
    if (m_fd >= 0) ::close(m_fd);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return m_fd; }
  void reset(int fd) {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = fd;
  }

 private:
  int m_fd;
};
}  // namespace

// On failure the result is false, why holds the reason and bytes is empty. dirFd stays the
// caller's and is not closed here.
bool readFileBeneath(int dirFd, const std::string& path, size_t maxBytes, QByteArray& bytes, std::string& why) {
  bytes.clear();
  if (dirFd < 0) {
    why = "no folder";
    return false;
  }
  // c_str() would end at the NUL, so the name opened would differ from the one checked.
  if (path.find('\0') != std::string::npos) {
    why = "a NUL in the name";
    return false;
  }
  std::vector<std::string> steps;
  // "a/b.css" gives "a" and "b.css". Empty pieces are kept, so "/a", "a//b" and "a/" are refused
  // below, and steps has at least one entry even for an empty path.
  for (size_t from = 0;;) {
    const size_t slash = path.find('/', from);
    steps.push_back(path.substr(from, slash == std::string::npos ? std::string::npos : slash - from));
    if (slash == std::string::npos) break;
    from = slash + 1;
  }
  for (const std::string& s : steps)
    if (s.empty() || s == "." || s == "..") {
      why = "not a plain name beneath the page's folder";
      return false;
    }
  // Each step is opened beneath the one before and never through a link, so that a name swapped
  // for a link between two requests leads nowhere.
  Descriptor dir(-1);
  int at = dirFd;
  for (size_t i = 0; i + 1 < steps.size(); ++i) {
    const int fd = ::openat(at, steps[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
      why = std::string("folder ") + steps[i] + ": " + std::strerror(errno);
      return false;
    }
    // The next folder is already open when reset closes its parent, which openat needed until
    // then.
    dir.reset(fd);
    at = fd;
  }
  // Non-blocking, so that a FIFO cannot hold the game on open.
  const Descriptor file(::openat(at, steps.back().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (file.get() < 0) {
    why = std::strerror(errno);
    return false;
  }
  struct stat st {};
  // Checking the open descriptor rather than the name means the answer is about the very file that
  // is read.
  if (::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    why = "not a regular file";
    return false;
  }
  if (uint64_t(st.st_size) > maxBytes) {
    why = "larger than " + std::to_string(maxBytes) + " bytes";
    return false;
  }
  bytes.resize(qsizetype(st.st_size));
  size_t have = 0;
  // The buffer must have room before each read, because a read of zero bytes would look like the
  // end of the file. A 100-byte file fills its 100 bytes, the buffer grows, and the next read
  // returns 0 and ends the loop.
  for (;;) {
    if (have == size_t(bytes.size())) {
      // The file may have grown since fstat; one byte more than the cap tells.
      if (have > maxBytes) break;
      bytes.resize(qsizetype(std::min(maxBytes + 1, have + 65536)));
    }
    const ssize_t n = ::read(file.get(), bytes.data() + have, size_t(bytes.size()) - have);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = std::strerror(errno);
      bytes.clear();
      return false;
    }
    if (n == 0) break;
    have += size_t(n);
  }
  if (have > maxBytes) {
    why = "larger than " + std::to_string(maxBytes) + " bytes";
    bytes.clear();
    return false;
  }
  bytes.resize(qsizetype(have));
  return true;
}

// The last dot decides, in any letter case: "img/A.PNG" gives image/png. Without a dot, or with an
// unlisted extension, the generic binary type is returned.
QByteArray pageContentType(const QString& path) {
  static const struct {
    const char* extension;
    const char* type;
  } kTypes[] = {{"html", "text/html"}, {"htm", "text/html"},     {"css", "text/css"},       {"js", "text/javascript"},
                {"png", "image/png"},  {"jpg", "image/jpeg"},    {"jpeg", "image/jpeg"},    {"gif", "image/gif"},
                {"bmp", "image/bmp"},  {"ico", "image/x-icon"},  {"svg", "image/svg+xml"}, {"webp", "image/webp"},
                {"txt", "text/plain"}, {"woff", "font/woff"},    {"woff2", "font/woff2"},   {"ttf", "font/ttf"},
                {"mp3", "audio/mpeg"}, {"wav", "audio/wav"},     {"ogg", "audio/ogg"}};
  const int dot = path.lastIndexOf(QLatin1Char('.'));
  const QString ext = dot < 0 ? QString() : path.mid(dot + 1).toLower();
  for (const auto& t : kTypes)
    if (ext == QLatin1String(t.extension)) return t.type;
  return "application/octet-stream";
}

// Everything is denied by default and each kind of content is then allowed by itself; data: URLs
// work for images and fonts but not for media. connect-src 'none' blocks script fetches even of
// the page's own files. The text goes into a double-quoted attribute, so it must not contain a
// double quote.
QString pagePolicy() {
  return QStringLiteral(
      "default-src 'none'; script-src 'self' jigpage: 'unsafe-inline' 'unsafe-eval'; "
      "style-src 'self' jigpage: 'unsafe-inline'; img-src 'self' jigpage: data:; font-src 'self' jigpage: data:; "
      "media-src 'self' jigpage:; frame-src 'self' jigpage:; child-src 'self' jigpage:; connect-src 'none'; "
      "form-action 'none'; base-uri 'none'; object-src 'none'; worker-src 'none'; manifest-src 'none'; "
      "prefetch-src 'none'");
}

namespace {
// The charset a document names in its first bytes (as the engine's own scan reads it), or empty.
QByteArray declaredCharset(const QByteArray& html) {
  const QByteArray head = html.left(1024).toLower();
  const qsizetype at = head.indexOf("charset=");
  if (at < 0) return {};
  // Skips the 8 characters of "charset=" and any quotes or spaces: charset="UTF-8" gives utf-8.
  // The name ends at the first character outside the accepted set, so no quote or semicolon gets
  // into the content type.
  qsizetype i = at + 8;
  while (i < head.size() && (head[i] == '"' || head[i] == '\'' || head[i] == ' ')) ++i;
  QByteArray name;
  while (i < head.size() && name.size() < 40) {
    const char c = head[i++];
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == ':' || c == '.')) break;
    name += c;
  }
  return name;
}
}  // namespace

// Returns the document with the policy tag inserted and sets contentType to match the returned
// bytes.
QByteArray withPagePolicy(const QByteArray& html, QByteArray& contentType) {
  QByteArray doc = html;
  QByteArray charset = declaredCharset(html);
  // A document in UTF-16 becomes UTF-8, so that the policy can be written into it.
  if (doc.startsWith("\xFF\xFE") || doc.startsWith("\xFE\xFF")) {
    QStringDecoder decode(QStringDecoder::Utf16);
    doc = QString(decode(doc)).toUtf8();
    charset = "utf-8";
  }
  qsizetype at = doc.startsWith("\xEF\xBB\xBF") ? 3 : 0;
  const qsizetype start = at;
  while (at < doc.size() && std::isspace(static_cast<unsigned char>(doc[at]))) ++at;
  // The tag goes after a leading doctype, since markup before it would put the page in quirks
  // mode. For "<!DOCTYPE html><html>" the '>' is at 14 and the tag goes in at 15. With no doctype,
  // or one that is never closed, it goes at the start, behind a UTF-8 byte order mark.
  if (doc.mid(at, 9).toLower() == "<!doctype") {
    const qsizetype end = doc.indexOf('>', at);
    at = end < 0 ? start : end + 1;
  } else {
    at = start;
  }
  const QByteArray meta =
      "<meta http-equiv=\"Content-Security-Policy\" content=\"" + pagePolicy().toUtf8() + "\">";
  doc.insert(at, meta);
  contentType = charset.isEmpty() ? QByteArray("text/html") : "text/html;charset=" + charset;
  return doc;
}

QtPageSchemeHandler::QtPageSchemeHandler() = default;

QtPageSchemeHandler::~QtPageSchemeHandler() {
  if (m_dirFd >= 0) ::close(m_dirFd);
}

// The old folder is closed first, so after a failed open no folder is set and requests are refused
// until a later call succeeds.
bool QtPageSchemeHandler::setFolder(const std::string& folder) {
  if (m_dirFd >= 0) ::close(m_dirFd);
  m_dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  return m_dirFd >= 0;
}

QUrl QtPageSchemeHandler::urlOf(const QString& relativePath) {
  QUrl url;
  url.setScheme(QString::fromLatin1(kPageScheme));
  url.setHost(QString::fromLatin1(kPageHost));
  // DecodedMode takes the path literally, so a '#' or '%' in a file name is escaped instead of
  // being parsed as URL syntax.
  url.setPath(QLatin1Char('/') + relativePath, QUrl::DecodedMode);
  return url;
}

QString QtPageSchemeHandler::relativePathOf(const QUrl& url) {
  if (url.scheme() != QLatin1String(kPageScheme) || url.host() != QLatin1String(kPageHost)) return {};
  // Decoding comes before readFileBeneath checks the steps, so "%2e%2e" is seen there as "..". An
  // empty result stands for a foreign URL as well as for the bare root.
  const QString path = url.path(QUrl::FullyDecoded);
  return path.startsWith(QLatin1Char('/')) ? path.mid(1) : QString();
}

void QtPageSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
  const QUrl url = job->requestUrl();
  const QString relative = relativePathOf(url);
  QByteArray bytes;
  std::string why;
  if (job->requestMethod() != "GET") {
    why = "not a plain read";
  } else if (relative.isEmpty()) {
    why = "no file named";
  } else if (readFileBeneath(m_dirFd, relative.toStdString(), kMaxPageFileBytes, bytes, why)) {
    QByteArray type = pageContentType(relative);
    // type is passed by reference, so the charset is added to it before the reply.
    if (type == "text/html") bytes = withPagePolicy(bytes, type);
    // The job is the buffer's parent, so the data lives as long as the job that reads it.
    auto* buffer = new QBuffer(job);
    buffer->setData(bytes);
    job->reply(type, buffer);
    return;
  }
  if (onRefused) onRefused(url, why);
  job->fail(QWebEngineUrlRequestJob::UrlNotFound);
}

}  // namespace jig::qtui
