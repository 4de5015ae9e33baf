// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/event_sender.h"
#include "platform/core/paths.h"

namespace jig::core {

enum class SeekOrigin { Beginning, Current, End };

// A byte stream with a position, after the class library the stored formats were designed on.
// Read and Write move as far as they can and say how far; readBuffer and writeExactly insist.
class ByteStream : public EventSender {
 public:
  virtual int64_t read(void* buffer, int64_t count) = 0;
  virtual int64_t write(const void* buffer, int64_t count) = 0;
  virtual int64_t seek(int64_t offset, SeekOrigin origin) = 0;
  virtual int64_t size();
  virtual void setSize(int64_t size) = 0;

  int64_t position() { return seek(0, SeekOrigin::Current); }
  void setPosition(int64_t pos) { seek(pos, SeekOrigin::Beginning); }
  // Bytes between the position and the end; never negative.
  int64_t remaining();

  // Throws ReadError unless all count bytes were read.
  void readBuffer(void* buffer, int64_t count);
  // Throws WriteError unless all count bytes were written.
  void writeExactly(const void* buffer, int64_t count);
  // Throws ReadError when count is negative or runs past the end, before moving anything.
  void skip(int64_t count);
  // Copies exactly count bytes from source's position; a count larger than what source holds
  // is refused with ReadError before anything is allocated or copied.
  void copyFrom(ByteStream& source, int64_t count);
  // Copies source from its position to its end.
  void copyRest(ByteStream& source);
};

class MemoryStream : public ByteStream {
 public:
  MemoryStream() = default;
  explicit MemoryStream(std::vector<uint8_t> bytes) : m_data(std::move(bytes)) {}
  MemoryStream(const void* data, int64_t size);

  int64_t read(void* buffer, int64_t count) override;
  int64_t write(const void* buffer, int64_t count) override;
  int64_t seek(int64_t offset, SeekOrigin origin) override;
  int64_t size() override { return static_cast<int64_t>(m_data.size()); }
  void setSize(int64_t size) override;

  void clear();
  uint8_t* memory() { return m_data.data(); }
  const uint8_t* memory() const { return m_data.data(); }
  const std::vector<uint8_t>& bytes() const { return m_data; }
  std::vector<uint8_t> takeBytes();
  // Reads exactly count bytes of source into the stream at its position (copyFrom's work for a
  // memory target). A count past what source holds is refused with ReadError before anything
  // is allocated; a source that still ends early raises it too, the stream keeping its size.
  void readFrom(ByteStream& source, int64_t count);
  void readFrom(ByteStream& source);  // whole source, from its start; position 0 afterwards
  void loadFromFile(const std::string& fileName);
  void writeTo(ByteStream& target) const;
  void saveToFile(const std::string& fileName) const;  // atomic: a crash keeps the old file

 private:
  std::vector<uint8_t> m_data;
  int64_t m_pos = 0;
};

enum class FileMode {
  OpenRead,
  OpenWrite,
  OpenReadWrite,
  Create,  // create or truncate, read and write
};

class FileStream : public ByteStream {
 public:
  // Throws FileOpenError or FileCreateError with the file name and the system's reason. Only regular
  // files open: a FIFO, device or folder is refused at once.
  FileStream(const std::string& fileName, FileMode mode);
  ~FileStream() override;
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;

  int64_t read(void* buffer, int64_t count) override;
  int64_t write(const void* buffer, int64_t count) override;
  int64_t seek(int64_t offset, SeekOrigin origin) override;
  void setSize(int64_t size) override;
  const std::string& fileName() const { return m_fileName; }
  // The file that was opened, whatever the name now stands for.
  const FileIdentity& identity() const { return m_identity; }

 private:
  int m_handle = -1;
  FileIdentity m_identity;
  std::string m_fileName;
};

}  // namespace jig::core
