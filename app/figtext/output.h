// figtext's standard output: a write per block; a broken pipe ends it, other failures are errors.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "banner/exporter.h"
#include "banner/filter.h"
#include "outcome.h"

namespace figtext {

// Where the text goes, and in which form. Text is written as given; an export
// makes each block a canvas, filters it and writes it in the format chosen, all
// the blocks of a run one document (one HTML page, one SVG picture).
class Output {
 public:
  enum class Form { kText, kExport };

  // What kExport does with each block: the block's rows become a canvas, go
  // through the filters and are written in the format, all blocks one document.
  struct ExportStage {
    std::vector<banner::Filter> filters;
    banner::ExportFormat format = banner::ExportFormat::kText;
    banner::ExportOptions options;
  };

  Output(int fd, Form form) : fd_(fd), form_(form) {}
  Output(int fd, ExportStage stage)
      : fd_(fd),
        form_(Form::kExport),
        filters_(std::move(stage.filters)),
        exporter_(std::in_place, stage.format, std::move(stage.options)) {}

  // Writes `block` (a banner, a list, ...) with one write request where the
  // system allows. A reader that has gone ends the process by SIGPIPE, even
  // when the signal was ignored or blocked at start; any other failure is
  // returned (kUnreadableFile, "write error: <reason>") and later writes are skipped.
  Outcome write(std::string_view block);

  // Ends the document (a page, a picture) once everything is written; text needs nothing.
  Outcome finish();
  // True once an exported document has begun.
  bool started() const noexcept { return started_; }
  // Whether blocks are written as they are, so that where a text is cut into blocks does not
  // change the output (an export frames, colours and pages each block).
  bool writesTextAsIs() const noexcept { return form_ == Form::kText; }

 private:
  Outcome writeRaw(std::string_view bytes);
  Outcome writeExported(std::string_view block);

  int fd_;
  Form form_;
  bool started_ = false;
  bool failed_ = false;
  std::string buffer_;                   // the escaped or exported block, reused between writes
  std::vector<banner::Filter> filters_;  // kExport
  std::optional<banner::Exporter> exporter_;  // kExport
};

}  // namespace figtext
