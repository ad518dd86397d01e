// Runs a parsed figtext command: the banners of the text or of the input, or an extra.
#include "run.h"

#include "banner_run.h"
#include "extras.h"
#include "font_choice.h"
#include "info_code.h"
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

Outcome writeBanners(const CommandLine& line, int inFd, Output& out) {
  banner::Result<ChosenFont> chosen = chooseFont(line.font, fontSearchPath(line));
  if (!chosen.ok()) return std::move(chosen).error();
  banner::Result<std::vector<banner::ControlFile>> controls = controlFilesOf(line);
  if (!controls.ok()) return std::move(controls).error();
  const banner::RenderOptions options = renderOptionsOf(line);
  if (!line.words.empty()) {
    return writeBanner(joinWords(line.words), chosen->font, *controls, options, out);
  }
  return writeBannersOfInput(inFd, chosen->font, *controls, options, out);
}

Outcome writeFontInfo(const CommandLine& line, Output& out) {
  banner::Result<ChosenFont> chosen = chooseFont(line.infoFont, fontSearchPath(line));
  if (!chosen.ok()) return std::move(chosen).error();
  return out.write(fontInfoText(chosen->font, chosen->source));
}

Outcome perform(const CommandLine& line, int inFd, Output& out) {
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
    case Task::kBanner:
      return writeBanners(line, inFd, out);
  }
  return Done{};
}

}  // namespace

Outcome run(const CommandLine& line, int inFd, int outFd) {
  Output out(outFd, line.format == OutputFormat::kHtml ? Output::Form::kHtml : Output::Form::kText);
  Outcome performed = perform(line, inFd, out);
  if (!performed.ok()) {
    // A page already begun is closed, so that what was shown stays a whole page.
    if (out.started()) [[maybe_unused]]
      const Outcome closed = out.finish();
    return performed;
  }
  return out.finish();
}

}  // namespace figtext
