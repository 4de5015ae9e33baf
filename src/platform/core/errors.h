// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <exception>
#include <string>

namespace jig::core {

// Base of every error the system raises; the message is the text the player sees.
class Error : public std::exception {
 public:
  explicit Error(std::string message) : m_message(std::move(message)) {}
  const std::string& message() const { return m_message; }
  const char* what() const noexcept override { return m_message.c_str(); }

 private:
  std::string m_message;
};

// Stream errors: reading past the end, failing to write, failing to open or create a file.
class StreamError : public Error {
 public:
  using Error::Error;
};
class ReadError : public StreamError {
 public:
  ReadError() : StreamError("Stream read error") {}
  using StreamError::StreamError;
};
class WriteError : public StreamError {
 public:
  WriteError() : StreamError("Stream write error") {}
  using StreamError::StreamError;
};
class FileOpenError : public StreamError {
 public:
  using StreamError::StreamError;
};
class FileCreateError : public StreamError {
 public:
  using StreamError::StreamError;
};

}  // namespace jig::core
