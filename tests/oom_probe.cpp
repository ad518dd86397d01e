// Test-only entry: loads fonts with the address space nearly or wholly used up, to show the outcome
// is orderly.
//
//   oom_probe <scenario> [file]
// Prints "<kind name>: <message>" and exits 0 when a value-returning call
// reports running out of memory; exits 1 when the call succeeded instead.
// The process-ending scenario ends as newFont does ("panic: ...", status 2).
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>

#include "banner/bindata.h"
#include "banner/figure.h"
#include "banner/font.h"
#include "banner/font_source.h"

namespace {

void say(std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(STDOUT_FILENO, text.data(), text.size());
    if (written <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

// The process's address space in use now, from /proc/self/statm (in pages).
std::size_t addressSpaceInUse() {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0;
  statm >> pages;
  return pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

void limitAddressSpace(std::size_t headroom) {
  const rlimit limit{addressSpaceInUse() + headroom, RLIM_INFINITY};
  if (::setrlimit(RLIMIT_AS, &limit) != 0) std::_Exit(3);
}

// Takes every byte malloc can still give, and keeps it: each block links to
// the one before, so that the allocations are used and cannot be left out.
void* exhaustMemory() {
  limitAddressSpace(std::size_t{16} << 20);
  void* kept = nullptr;
  for (std::size_t block = std::size_t{1} << 20; block >= sizeof(void*); block /= 2) {
    while (void* taken = std::malloc(block)) {
      *static_cast<void**>(taken) = kept;
      kept = taken;
    }
  }
  return kept;
}

// Tells the compiler the blocks are in use, so it cannot leave their allocation out.
void holdOn(void* blocks) { asm volatile("" : : "r"(blocks) : "memory"); }

template <typename T>
int report(const banner::Result<T>& result) {
  if (result.ok()) {
    say("succeeded\n");
    return 1;
  }
  say(banner::kindName(result.error().kind));
  say(": ");
  say(result.error().message);
  say("\n");
  return result.error().kind == banner::ErrorKind::kOutOfMemory ? 0 : 1;
}

constexpr banner::ReadLimits kGenerous{std::size_t{1} << 30};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 64;
  const std::string_view scenario = argv[1];
  if (scenario == "read-file" && argc == 3) {
    // The file is larger than the room left; the limit on text would allow it.
    limitAddressSpace(std::size_t{32} << 20);
    return report(banner::readFontText(argv[2], kGenerous));
  }
  if (scenario == "inflate" && argc == 3) {
    // Only the compressed member is in memory; its text does not fit.
    std::ifstream in(argv[2], std::ios::binary);
    const std::string packed((std::istreambuf_iterator<char>(in)), {});
    limitAddressSpace(std::size_t{32} << 20);
    return report(banner::fontTextFromMemory(
        "bomb", std::span(reinterpret_cast<const unsigned char*>(packed.data()), packed.size()),
        kGenerous));
  }
  if (scenario == "load-font") {
    holdOn(exhaustMemory());
    return report(banner::loadFont("standard"));
  }
  if (scenario == "parse-font") {
    std::string text = banner::Asset("fonts/standard.flf").value();
    holdOn(exhaustMemory());
    return report(banner::parseFont("standard", std::move(text)));
  }
  if (scenario == "new-figure") {
    holdOn(exhaustMemory());
    const banner::figure hello = banner::NewFigure("Hello", "standard", false);
    say("succeeded\n");
    return 1;
  }
  return 64;
}
