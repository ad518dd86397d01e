// figtext's standard output: a write per block; a broken pipe ends it, other failures are errors.
#pragma once

#include <string>
#include <string_view>

#include "outcome.h"

namespace figtext {

// Where the text goes, and in which form. Text is written as given; HTML
// wraps everything written in one page, escaped so that a browser shows the
// same characters a terminal would.
class Output {
 public:
  enum class Form { kText, kHtml };

  Output(int fd, Form form) : fd_(fd), form_(form) {}

  // Writes `block` (a banner, a list, ...) with one write request where the
  // system allows. A reader that has gone ends the process by SIGPIPE, even
  // when the signal was ignored or blocked at start; any other failure is
  // returned (kUnreadableFile, "write error: <reason>") and later writes are skipped.
  Outcome write(std::string_view block);

  // Ends the page (HTML) once everything is written; text needs nothing.
  Outcome finish();
  // True once an HTML page has begun.
  bool started() const noexcept { return started_; }

 private:
  Outcome writeRaw(std::string_view bytes);

  int fd_;
  Form form_;
  bool started_ = false;
  bool failed_ = false;
  std::string buffer_;  // the escaped block, reused between writes
};

}  // namespace figtext
