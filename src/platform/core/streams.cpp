// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/core/streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "platform/core/errors.h"
#include "platform/core/file_contents.h"

namespace jig::core {

// Gives memory and files one byte-stream interface. The shared layer is built on read, write and
// seek and turns short transfers into exceptions, while the two concrete streams just report how
// far they got. copyFrom chooses its route by the stream types, going through a buffer only when
// neither direct memory route applies. MemoryStream holds a vector and a position that may lie
// past its end; FileStream owns the descriptor of one regular file from construction to
// destruction.
int64_t ByteStream::size() {
  const int64_t pos = seek(0, SeekOrigin::Current);
  const int64_t end = seek(0, SeekOrigin::End);
  // The position is put back, so asking for the size or the remaining bytes leaves the caller's
  // place unchanged.
  seek(pos, SeekOrigin::Beginning);
  return end;
}

int64_t ByteStream::remaining() { return std::max<int64_t>(0, size() - position()); }

void ByteStream::readBuffer(void* buffer, int64_t count) {
  // A zero count never reaches read, so the null pointer of an empty vector does no harm here.
  if (count < 0 || (count > 0 && read(buffer, count) != count)) throw ReadError();
}

void ByteStream::writeExactly(const void* buffer, int64_t count) {
  if (count < 0 || (count > 0 && write(buffer, count) != count)) throw WriteError();
}

void ByteStream::skip(int64_t count) {
  if (count < 0 || count > remaining()) throw ReadError();
  seek(count, SeekOrigin::Current);
}

void ByteStream::copyFrom(ByteStream& source, int64_t count) {
  if (count < 0 || count > source.remaining()) throw ReadError();
  if (count == 0) return;
  // Memory on either side is read or written where it lies, with no buffer between: packages
  // and their pictures pass through here at every start.
  if (auto* from = dynamic_cast<MemoryStream*>(&source); from && from != this) {
    // The source moves on only after the write has succeeded; if writeExactly throws, its position
    // is unchanged. A memory stream copied onto itself is kept off this route, since growing the
    // vector could move the bytes being read.
    writeExactly(from->memory() + from->position(), count);
    from->seek(count, SeekOrigin::Current);
    return;
  }
  if (auto* to = dynamic_cast<MemoryStream*>(this); to && to != &source) {
    to->readFrom(source, count);
    return;
  }
  // At most 64 KiB is held at a time: 150000 bytes go as 65536, 65536 and 18928.
  constexpr int64_t kChunk = 1 << 16;
  std::vector<uint8_t> buf(static_cast<size_t>(std::min(count, kChunk)));
  while (count > 0) {
    const int64_t n = std::min(count, kChunk);
    source.readBuffer(buf.data(), n);
    writeExactly(buf.data(), n);
    count -= n;
  }
}

void ByteStream::copyRest(ByteStream& source) { copyFrom(source, source.remaining()); }

// --- MemoryStream ---

MemoryStream::MemoryStream(const void* data, int64_t size)
    : m_data(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size) {}

int64_t MemoryStream::read(void* buffer, int64_t count) {
  if (count <= 0 || m_pos >= size()) return 0;
  const int64_t n = std::min(count, size() - m_pos);
  std::memcpy(buffer, m_data.data() + m_pos, static_cast<size_t>(n));
  m_pos += n;
  return n;
}

// The buffer must not point into this stream's own bytes, because the insert may reallocate them
// while copying.
int64_t MemoryStream::write(const void* buffer, int64_t count) {
  if (count <= 0) return 0;
  const int64_t end = m_pos + count;
  const auto* p = static_cast<const uint8_t*>(buffer);
  // What lies inside the stream is overwritten; what goes past its end is appended, so the new
  // bytes are not zeroed first. A position past the end leaves zeros up to it, as before.
  const int64_t inside = std::clamp<int64_t>(size() - m_pos, 0, count);
  // With 10 bytes stored, position 8 and a count of 5, inside is 2: two bytes are overwritten,
  // three are appended and the position ends at 13.
  if (inside > 0) std::memcpy(m_data.data() + m_pos, p, static_cast<size_t>(inside));
  if (inside < count) {
    if (m_pos > size()) m_data.resize(static_cast<size_t>(m_pos));
    m_data.insert(m_data.end(), p + inside, p + count);
  }
  m_pos = end;
  return count;
}

void MemoryStream::readFrom(ByteStream& source, int64_t count) {
  if (count < 0 || count > source.remaining()) throw ReadError();  // before anything is allocated
  if (count == 0) return;
  const size_t oldSize = m_data.size();
  const int64_t end = m_pos + count;
  // Room is made first so that the source can read straight into the vector; a position past the
  // old end leaves zeros in between.
  if (end > size()) m_data.resize(static_cast<size_t>(end));
  try {
    source.readBuffer(m_data.data() + m_pos, count);
  } catch (...) {
    // The position has not moved yet, so only the size needs undoing. Bytes inside the old size
    // that a partial read reached stay overwritten.
    m_data.resize(oldSize);  // a source that ends early adds nothing
    throw;
  }
  m_pos = end;
}

int64_t MemoryStream::seek(int64_t offset, SeekOrigin origin) {
  int64_t base = 0;
  if (origin == SeekOrigin::Current) base = m_pos;
  if (origin == SeekOrigin::End) base = size();
  // A position before the start is clamped; one past the end is allowed (reads return 0).
  m_pos = std::max<int64_t>(0, base + offset);
  return m_pos;
}

void MemoryStream::setSize(int64_t newSize) {
  m_data.resize(static_cast<size_t>(std::max<int64_t>(0, newSize)));
  // Shrinking pulls the position back to the new end; growing adds zero bytes and leaves it where
  // it was.
  m_pos = std::min(m_pos, size());
}

void MemoryStream::clear() {
  m_data.clear();
  // clear alone would keep the capacity; this asks for the memory to be released as well.
  m_data.shrink_to_fit();
  m_pos = 0;
}

std::vector<uint8_t> MemoryStream::takeBytes() {
  // The buffer is handed over without a copy, and the stream stays usable, empty and at position
  // 0.
  std::vector<uint8_t> out = std::move(m_data);
  m_data.clear();
  m_pos = 0;
  return out;
}

void MemoryStream::readFrom(ByteStream& source) {
  source.setPosition(0);
  // Read into a separate vector first, so a failing source leaves this stream's old bytes in
  // place.
  std::vector<uint8_t> data(static_cast<size_t>(source.size()));
  source.readBuffer(data.data(), static_cast<int64_t>(data.size()));
  m_data = std::move(data);
  m_pos = 0;
}

void MemoryStream::loadFromFile(const std::string& fileName) {
  FileStream f(fileName, FileMode::OpenRead);
  readFrom(f);
}

void MemoryStream::writeTo(ByteStream& target) const {
  // Writes the whole content whatever the position, which stays where it is.
  target.writeExactly(m_data.data(), static_cast<int64_t>(m_data.size()));
}

void MemoryStream::saveToFile(const std::string& fileName) const {
  atomicWriteFile(fileName, m_data.data(), m_data.size());
}

// --- FileStream ---

FileStream::FileStream(const std::string& fileName, FileMode mode) : m_fileName(fileName) {
  int flags = O_CLOEXEC;
  switch (mode) {
    case FileMode::Create: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
    case FileMode::OpenWrite: flags |= O_WRONLY; break;
    case FileMode::OpenReadWrite: flags |= O_RDWR; break;
    case FileMode::OpenRead: flags |= O_RDONLY; break;
  }
  // Opening a FIFO without a writer would wait for one; the file is refused below instead.
  m_handle = ::open(fileName.c_str(), flags | O_NONBLOCK | O_NOCTTY, 0644);
  if (m_handle < 0) {
    // Taken before the message is put together, since those allocations could change errno.
    const std::string reason = std::strerror(errno);
    if (mode == FileMode::Create) throw FileCreateError("Cannot create file \"" + fileName + "\". " + reason);
    throw FileOpenError("Cannot open file \"" + fileName + "\". " + reason);
  }
  // The open descriptor is examined, not the name, so the check and the identity describe the file
  // actually opened even if the name is replaced meanwhile.
  struct stat st {};
  const bool ok = ::fstat(m_handle, &st) == 0;
  // Streams seek and take their size, so only regular files serve; a pipe goes through
  // readWholeFile.
  if (!ok || !S_ISREG(st.st_mode)) {
    ::close(m_handle);
    // The destructor does not run when a constructor throws, so the descriptor has to be closed
    // here.
    m_handle = -1;
    throw FileOpenError("Cannot open file \"" + fileName + "\". " +
                      (ok && S_ISDIR(st.st_mode) ? "Is a directory" : "It is not a regular file"));
  }
  m_identity = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
  const int fl = ::fcntl(m_handle, F_GETFL);
  // Non-blocking mode was needed only for the open; later reads and writes use the ordinary
  // blocking mode.
  if (fl >= 0) ::fcntl(m_handle, F_SETFL, fl & ~O_NONBLOCK);
}

FileStream::~FileStream() {
  if (m_handle >= 0) ::close(m_handle);
}

int64_t FileStream::read(void* buffer, int64_t count) {
  int64_t done = 0;
  auto* p = static_cast<uint8_t*>(buffer);
  while (done < count) {
    const ssize_t n = ::read(m_handle, p + done, static_cast<size_t>(count - done));
    // A signal that interrupts the call before any byte has moved is no failure, so the call is
    // repeated. End of file or an error ends the loop with a short count, which readBuffer turns
    // into ReadError.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  return done;
}

int64_t FileStream::write(const void* buffer, int64_t count) {
  int64_t done = 0;
  const auto* p = static_cast<const uint8_t*>(buffer);
  while (done < count) {
    const ssize_t n = ::write(m_handle, p + done, static_cast<size_t>(count - done));
    if (n < 0 && errno == EINTR) continue;
    // An error after some progress, such as a full disk, returns the bytes already written;
    // writeExactly turns that into WriteError.
    if (n <= 0) break;
    done += n;
  }
  return done;
}

int64_t FileStream::seek(int64_t offset, SeekOrigin origin) {
  int whence = SEEK_SET;
  if (origin == SeekOrigin::Current) whence = SEEK_CUR;
  if (origin == SeekOrigin::End) whence = SEEK_END;
  const off_t r = ::lseek(m_handle, static_cast<off_t>(offset), whence);
  // lseek refuses a negative result without moving: from position 10, an offset of -20 fails and
  // the second call goes to 0.
  if (r < 0) {
    // Seeking before the start is clamped, as for memory streams.
    return ::lseek(m_handle, 0, SEEK_SET);
  }
  return r;
}

void FileStream::setSize(int64_t size) {
  // Truncating does not move the file position, unlike MemoryStream::setSize, so a write after
  // shrinking may start past the end and leave a gap that reads as zeros.
  if (::ftruncate(m_handle, static_cast<off_t>(std::max<int64_t>(0, size))) != 0) throw WriteError();
}

}  // namespace jig::core
