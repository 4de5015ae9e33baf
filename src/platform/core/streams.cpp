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
#include "platform/core/files.h"

int64_t TStream::Size() {
  const int64_t pos = Seek(0, TSeekOrigin::soCurrent);
  const int64_t end = Seek(0, TSeekOrigin::soEnd);
  Seek(pos, TSeekOrigin::soBeginning);
  return end;
}

int64_t TStream::Remaining() { return std::max<int64_t>(0, Size() - Position()); }

void TStream::ReadBuffer(void* buffer, int64_t count) {
  if (count < 0 || (count > 0 && Read(buffer, count) != count)) throw EReadError();
}

void TStream::WriteBuffer(const void* buffer, int64_t count) {
  if (count < 0 || (count > 0 && Write(buffer, count) != count)) throw EWriteError();
}

void TStream::Skip(int64_t count) {
  if (count < 0 || count > Remaining()) throw EReadError();
  Seek(count, TSeekOrigin::soCurrent);
}

void TStream::CopyFrom(TStream& source, int64_t count) {
  if (count < 0 || count > source.Remaining()) throw EReadError();
  if (count == 0) return;
  // Memory on either side is read or written where it lies, with no buffer between: packages
  // and their pictures pass through here at every start.
  if (auto* from = dynamic_cast<TMemoryStream*>(&source); from && from != this) {
    WriteBuffer(from->Memory() + from->Position(), count);
    from->Seek(count, TSeekOrigin::soCurrent);
    return;
  }
  if (auto* to = dynamic_cast<TMemoryStream*>(this); to && to != &source) {
    to->ReadFrom(source, count);
    return;
  }
  constexpr int64_t kChunk = 1 << 16;
  std::vector<uint8_t> buf(static_cast<size_t>(std::min(count, kChunk)));
  while (count > 0) {
    const int64_t n = std::min(count, kChunk);
    source.ReadBuffer(buf.data(), n);
    WriteBuffer(buf.data(), n);
    count -= n;
  }
}

void TStream::CopyRest(TStream& source) { CopyFrom(source, source.Remaining()); }

// --- TMemoryStream ---

TMemoryStream::TMemoryStream(const void* data, int64_t size)
    : FData(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size) {}

int64_t TMemoryStream::Read(void* buffer, int64_t count) {
  if (count <= 0 || FPos >= Size()) return 0;
  const int64_t n = std::min(count, Size() - FPos);
  std::memcpy(buffer, FData.data() + FPos, static_cast<size_t>(n));
  FPos += n;
  return n;
}

int64_t TMemoryStream::Write(const void* buffer, int64_t count) {
  if (count <= 0) return 0;
  const int64_t end = FPos + count;
  const auto* p = static_cast<const uint8_t*>(buffer);
  // What lies inside the stream is overwritten; what goes past its end is appended, so the new
  // bytes are not zeroed first. A position past the end leaves zeros up to it, as before.
  const int64_t inside = std::clamp<int64_t>(Size() - FPos, 0, count);
  if (inside > 0) std::memcpy(FData.data() + FPos, p, static_cast<size_t>(inside));
  if (inside < count) {
    if (FPos > Size()) FData.resize(static_cast<size_t>(FPos));
    FData.insert(FData.end(), p + inside, p + count);
  }
  FPos = end;
  return count;
}

void TMemoryStream::ReadFrom(TStream& source, int64_t count) {
  if (count < 0 || count > source.Remaining()) throw EReadError();  // before anything is allocated
  if (count == 0) return;
  const size_t oldSize = FData.size();
  const int64_t end = FPos + count;
  if (end > Size()) FData.resize(static_cast<size_t>(end));
  try {
    source.ReadBuffer(FData.data() + FPos, count);
  } catch (...) {
    FData.resize(oldSize);  // a source that ends early adds nothing
    throw;
  }
  FPos = end;
}

int64_t TMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
  int64_t base = 0;
  if (origin == TSeekOrigin::soCurrent) base = FPos;
  if (origin == TSeekOrigin::soEnd) base = Size();
  // A position before the start is clamped; one past the end is allowed (reads return 0).
  FPos = std::max<int64_t>(0, base + offset);
  return FPos;
}

void TMemoryStream::SetSize(int64_t size) {
  FData.resize(static_cast<size_t>(std::max<int64_t>(0, size)));
  FPos = std::min(FPos, Size());
}

void TMemoryStream::Clear() {
  FData.clear();
  FData.shrink_to_fit();
  FPos = 0;
}

std::vector<uint8_t> TMemoryStream::TakeBytes() {
  std::vector<uint8_t> out = std::move(FData);
  FData.clear();
  FPos = 0;
  return out;
}

void TMemoryStream::LoadFromStream(TStream& source) {
  source.SetPosition(0);
  std::vector<uint8_t> data(static_cast<size_t>(source.Size()));
  source.ReadBuffer(data.data(), static_cast<int64_t>(data.size()));
  FData = std::move(data);
  FPos = 0;
}

void TMemoryStream::LoadFromFile(const std::string& fileName) {
  TFileStream f(fileName, fmOpenRead);
  LoadFromStream(f);
}

void TMemoryStream::SaveToStream(TStream& target) const {
  target.WriteBuffer(FData.data(), static_cast<int64_t>(FData.size()));
}

void TMemoryStream::SaveToFile(const std::string& fileName) const {
  AtomicWriteFile(fileName, FData.data(), FData.size());
}

// --- TFileStream ---

TFileStream::TFileStream(const std::string& fileName, int mode) : FFileName(fileName) {
  int flags = O_CLOEXEC;
  if (mode == fmCreate) {
    flags |= O_RDWR | O_CREAT | O_TRUNC;
  } else if ((mode & 3) == fmOpenWrite) {
    flags |= O_WRONLY;
  } else if ((mode & 3) == fmOpenReadWrite) {
    flags |= O_RDWR;
  } else {
    flags |= O_RDONLY;
  }
  // Opening a FIFO without a writer would wait for one; the file is refused below instead.
  FHandle = ::open(fileName.c_str(), flags | O_NONBLOCK | O_NOCTTY, 0644);
  if (FHandle < 0) {
    const std::string reason = std::strerror(errno);
    if (mode == fmCreate) throw EFCreateError("Cannot create file \"" + fileName + "\". " + reason);
    throw EFOpenError("Cannot open file \"" + fileName + "\". " + reason);
  }
  struct stat st {};
  const bool ok = ::fstat(FHandle, &st) == 0;
  // Streams seek and take their size, so only regular files serve; a pipe goes through
  // ReadWholeFile.
  if (!ok || !S_ISREG(st.st_mode)) {
    ::close(FHandle);
    FHandle = -1;
    throw EFOpenError("Cannot open file \"" + fileName + "\". " +
                      (ok && S_ISDIR(st.st_mode) ? "Is a directory" : "It is not a regular file"));
  }
  FIdentity = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
  const int fl = ::fcntl(FHandle, F_GETFL);
  if (fl >= 0) ::fcntl(FHandle, F_SETFL, fl & ~O_NONBLOCK);
}

TFileStream::~TFileStream() {
  if (FHandle >= 0) ::close(FHandle);
}

int64_t TFileStream::Read(void* buffer, int64_t count) {
  int64_t done = 0;
  auto* p = static_cast<uint8_t*>(buffer);
  while (done < count) {
    const ssize_t n = ::read(FHandle, p + done, static_cast<size_t>(count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  return done;
}

int64_t TFileStream::Write(const void* buffer, int64_t count) {
  int64_t done = 0;
  const auto* p = static_cast<const uint8_t*>(buffer);
  while (done < count) {
    const ssize_t n = ::write(FHandle, p + done, static_cast<size_t>(count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  return done;
}

int64_t TFileStream::Seek(int64_t offset, TSeekOrigin origin) {
  int whence = SEEK_SET;
  if (origin == TSeekOrigin::soCurrent) whence = SEEK_CUR;
  if (origin == TSeekOrigin::soEnd) whence = SEEK_END;
  const off_t r = ::lseek(FHandle, static_cast<off_t>(offset), whence);
  if (r < 0) {
    // Seeking before the start is clamped, as for memory streams.
    return ::lseek(FHandle, 0, SEEK_SET);
  }
  return r;
}

void TFileStream::SetSize(int64_t size) {
  if (::ftruncate(FHandle, static_cast<off_t>(std::max<int64_t>(0, size))) != 0) throw EWriteError();
}
