// Runs a parsed figtext command: the banners of the text or of the input, or an extra.
#include "run.h"

#include <unistd.h>

#include <csignal>

#include "banner_run.h"
#include "extras.h"
#include "font_choice.h"
#include "info_code.h"
#include "missing_glyphs.h"
#include "output.h"
#include "usage.h"

namespace figtext {

namespace {

// The control files of -D, -C and -N; without them nothing is looked for (nor a
// search path made), which the commands of every day are spared.
banner::Result<std::vector<banner::ControlFile>> controlFilesOf(const CommandLine& line) {
  if (!line.german && line.controls.empty()) return std::vector<banner::ControlFile>{};
  return chooseControlFiles(line);
}

// Best effort, as for the message of an error: a notice that cannot be written
// changes nothing else, and a standard error whose reader has gone does not end
// the run (standard output's own broken pipe is Output's to act on).
void writeNotice(int errFd, const std::string& notice) {
  const std::string text = "figtext: " + notice + "\n";
  std::signal(SIGPIPE, SIG_IGN);
  [[maybe_unused]] const ssize_t ignored = ::write(errFd, text.data(), text.size());
}

Outcome writeBanners(const CommandLine& line, int inFd, Output& out, int errFd) {
  banner::Result<ChosenFont> chosen = chooseFont(line.font, line);
  if (!chosen.ok()) return std::move(chosen).error();
  banner::Result<std::vector<banner::ControlFile>> controls = controlFilesOf(line);
  if (!controls.ok()) return std::move(controls).error();
  // The control files' tables are built once for all of the text.
  banner::Result<banner::InputDecoder> decoder = inputDecoderOf(line, *controls);
  if (!decoder.ok()) return std::move(decoder).error();
  const BannerSettings settings{chosen->font, *decoder, renderOptionsOf(line, *decoder),
                                line.missing};
  banner::MissingGlyphs missing;
  Outcome written = line.words.empty() ? writeBannersOfInput(inFd, settings, missing, out)
                                       : writeBanner(joinWords(line.words), settings, missing, out);
  if (written.ok() && line.missing == MissingGlyphMode::kWarn && !missing.empty()) {
    writeNotice(errFd,
                missingGlyphsText(chosen->font, missing, readsUtf8(*decoder)) + " (left out)");
  }
  return written;
}

Outcome writeFontInfo(const CommandLine& line, Output& out) {
  banner::Result<ChosenFont> chosen = chooseFont(line.infoFont, line);
  if (!chosen.ok()) return std::move(chosen).error();
  return out.write(fontInfoText(chosen->font, sourceText(*chosen)));
}

// TOIlet's -F list and -E list, in its layout: a heading, then each name quoted with what it does.
std::string filterListText() {
  std::string text = "Available filters:\n";
  for (const banner::FilterInfo& filter : banner::filterList()) {
    text.append("\"").append(filter.name).append("\": ").append(filter.description) += '\n';
  }
  return text;
}

std::string exportListText() {
  std::string text = "Available export formats:\n";
  for (const banner::ExportFormatInfo& format : banner::exportFormatList()) {
    text.append("\"").append(format.name).append("\": ").append(format.description) += '\n';
  }
  return text;
}

// Plain text is written as laid out, without a canvas; a filter or an export
// sends every block through the output stage. A filter alone means utf8, as in
// TOIlet (colour to a pipe too), or text when NO_COLOR asks for no colour.
Output outputOf(const CommandLine& line, int fd) {
  if (!line.exportFormat && line.filters.empty()) return Output(fd, Output::Form::kText);
  const banner::ExportFormat format = line.exportFormat.value_or(
      line.noColour ? banner::ExportFormat::kText : banner::ExportFormat::kUtf8);
  return Output(
      fd, Output::ExportStage{line.filters, format, {.depth = line.depth, .title = "figtext"}});
}

Outcome perform(const CommandLine& line, int inFd, Output& out, int errFd) {
  switch (line.task) {
    case Task::kHelp:
      return out.write(helpText());
    case Task::kInfoCode:
      return out.write(infoCodeText(line, line.infoCode));
    case Task::kList:
      return writeFontList(line, out);
    case Task::kGallery:
      return writeGallery(line, out);
    case Task::kFontInfo:
      return writeFontInfo(line, out);
    case Task::kFilterList:
      return out.write(filterListText());
    case Task::kExportList:
      return out.write(exportListText());
    case Task::kBanner:
      return writeBanners(line, inFd, out, errFd);
  }
  return Done{};
}

}  // namespace

Outcome run(const CommandLine& line, int inFd, int outFd, int errFd) {
  Output out = outputOf(line, outFd);
  Outcome performed = perform(line, inFd, out, errFd);
  if (!performed.ok()) {
    // A page already begun is closed, so that what was shown stays a whole page.
    if (out.started()) [[maybe_unused]]
      const Outcome closed = out.finish();
    return performed;
  }
  return out.finish();
}

}  // namespace figtext
