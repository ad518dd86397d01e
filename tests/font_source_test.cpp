// Font and control files: unwrapping plain, gzip and ZIP data, the size limit, bad files, name
// lookup.
#include "banner/font_source.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>

#include "archive_fixtures.h"

namespace banner {
namespace {

using testing::Bytes;
using testing::bytesOf;
using testing::gzipOf;
using testing::TemporaryFolder;
using testing::ZipMember;
using testing::zipOf;

// This is 34 bytes long: an 18-byte header line, a 12-byte comment line and a 4-byte glyph line.
// The cases below that misstate a size depend on that length, so changing the text can turn a
// wrong size into a right one.
constexpr std::string_view kFont = "flf2a$ 1 1 4 -1 1\nwho drew it\nA@@\n";

// Takes the first part by value, so it can append to its own copy and return it. The gzip format
// lets members follow one another directly, so two joined gzip files are themselves a valid file.
Bytes concatenated(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct GoodCase {
  std::string_view what;
  // A function, so the bytes are built only when the loop reaches the case, under its trace. The
  // lambdas that capture by reference need the captured strings to outlive the table.
  std::function<Bytes()> file;
  // Text holding zero bytes must be built with an explicit length. Without the 6, "\0\1..." would
  // end at its first byte and expect an empty string.
  std::string expected;
};

// Runs each case through both entry points, from memory and from a file, and expects the same text
// from both. Bytes that match no known wrapping must pass through untouched, even if they are
// binary, HTML or UTF-16, because judging the text is not this step's work.
TEST(FontText, ComesOutIntactWhateverTheWrapping) {
  // A run of one character shrinks to a tiny fraction of its length, so the 300000 bytes that come
  // out far exceed any buffer sized from the input, and the output has to grow several times.
  const std::string big(300000, 'x');
  const GoodCase cases[] = {
      {"plain", [] { return bytesOf(kFont); }, std::string(kFont)},
      {"empty", [] { return Bytes{}; }, ""},
      {"binary", [] { return Bytes{0, 1, 0xFF, 0xFE, '\n', 0x80}; },
       std::string("\0\1\xFF\xFE\n\x80", 6)},
      {"HTML", [] { return bytesOf("<!DOCTYPE html>\n<html></html>\n"); },
       "<!DOCTYPE html>\n<html></html>\n"},
      {"UTF-16 with its mark", [] { return Bytes{0xFF, 0xFE, 'f', 0, 'l', 0}; },
       std::string("\xFF\xFE"
                   "f\0l\0",
                   6)},
      {"gzip", [] { return gzipOf(kFont); }, std::string(kFont)},
      {"gzip of nothing", [] { return gzipOf(""); }, ""},
      {"gzip larger than its first buffer", [&] { return gzipOf(big); }, big},
      {"two gzip members", [] { return concatenated(gzipOf("flf2a$ 1"), gzipOf(" 1 4\n")); },
       "flf2a$ 1 1 4\n"},
      {"ZIP, deflated",
       [] {
         return zipOf({{"a.flf", std::string(kFont)}});
       },
       std::string(kFont)},
      {"ZIP, stored",
       [] {
         return zipOf({{"a.flf", std::string(kFont), false}});
       },
       std::string(kFont)},
      {"ZIP with ZIP64 sizes",
       [] {
         // The -1 leaves the stated size truthful, unlike the cases further down that pass a
         // number there. The last flag is what asks for ZIP64 sizes.
         return zipOf({{"-", std::string(kFont), true, -1, true}});
       },
       std::string(kFont)},
  };
  const TemporaryFolder folder;
  for (const GoodCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes file = c.file();
    const Result<std::string> fromMemory = fontTextFromMemory("f.flf", file);
    // An ASSERT returns from the whole test, so value() is not reached on a failed result, and the
    // cases after the failing one do not run.
    ASSERT_TRUE(fromMemory.ok()) << fromMemory.error().message;
    EXPECT_EQ(fromMemory.value(), c.expected);
    const Result<std::string> fromFile = readFontText(folder.write("f.flf", file));
    ASSERT_TRUE(fromFile.ok()) << fromFile.error().message;
    EXPECT_EQ(fromFile.value(), c.expected);
  }
}

struct BadCase {
  std::string_view what;
  std::function<Bytes()> file;
  // Compared only for the file read. The read from memory is checked by its message, which must
  // carry the same reason.
  ErrorKind kind;
  std::string reason;  // after `"<path>": `
};

// 16 MiB of zeros in 16 KiB: its length field tells the truth, or states 100 bytes, as a
// member of 4 GiB and 100 bytes would (the field holds the length modulo 4 GiB).
Bytes bomb() { return gzipOf(std::string(std::size_t{16} << 20, '\0')); }
Bytes wrappedBomb() { return gzipOf(std::string(std::size_t{16} << 20, '\0'), 100); }

// Each bad file must fail by both routes with the exact reason, prefixed by the quoted name. The
// cases damage one thing at a time, so that the check named in the message is the one that fires
// and not an earlier one.
TEST(FontText, RefusesEveryBadFileWithTheFileAndTheReason) {
  const std::string font(kFont);
  // 1 MiB, the 1048576 in the messages below. A small limit lets the oversized cases pass it with
  // little data.
  const ReadLimits limits{std::size_t{1} << 20};
  const BadCase cases[] = {
      {"truncated gzip",
       [&] {
         auto b = gzipOf(font);
         // A gzip member ends in an 8-byte trailer, the CRC-32 and then the length. Cutting 12
         // bytes removes the trailer and the last 4 bytes of deflate data, so inflating fails
         // before the trailer matters.
         b.resize(b.size() - 12);
         return b;
       },
       ErrorKind::kDamagedImage, "corrupt or truncated deflate data"},
      {"gzip header only",
       [] {
         // Four bytes of the ten that every gzip header has: the two magic bytes, the deflate
         // method and the flags.
         return Bytes{0x1F, 0x8B, 8, 0};
       },
       ErrorKind::kDamagedImage, "truncated gzip header"},
      {"gzip trailer cut",
       [&] {
         auto b = gzipOf(font);
         // Leaves 5 of the 8 trailer bytes. The deflate data is whole, so the failure is the short
         // trailer and not the inflating.
         b.resize(b.size() - 3);
         return b;
       },
       ErrorKind::kDamagedImage, "truncated gzip member"},
      {"gzip CRC-32",
       [&] {
         auto b = gzipOf(font);
         // Eight bytes from the end is the first byte of the stored CRC-32. The length after it
         // stays right, so only the checksum can fail.
         b[b.size() - 8] ^= 1;
         return b;
       },
       ErrorKind::kDamagedImage, "gzip CRC-32 mismatch"},
      {"gzip length lies", [&] { return gzipOf(font, 5); }, ErrorKind::kDamagedImage,
       "gzip length mismatch"},
      {"gzip and garbage", [&] { return concatenated(gzipOf(font), bytesOf("junk")); },
       ErrorKind::kDamagedImage, "unexpected data after gzip member 1 (truncated gzip header)"},
      {"gzip bomb", bomb, ErrorKind::kTooLarge,
       "decompresses to more than the limit of 1048576 bytes"},
      {"gzip bomb stating little", wrappedBomb, ErrorKind::kTooLarge,
       "decompresses to more than the limit of 1048576 bytes"},
      {"two gzip members over the limit",
       [] {
         // Each member fits the limit alone, but together they give 1200000 bytes. The limit must
         // therefore count the text of all members, not start afresh at each one.
         return concatenated(gzipOf(std::string(600000, 'a')), gzipOf(std::string(600000, 'b')));
       },
       ErrorKind::kTooLarge, "decompresses to more than the limit of 1048576 bytes"},
      {"oversized plain", [] { return Bytes((std::size_t{1} << 20) + 1, 'x'); },
       ErrorKind::kTooLarge, "1048577 bytes, more than the limit of 1048576 bytes of text"},
      {"ZIP with two members",
       [&] {
         return zipOf({{"a.flf", font}, {"b.flf", font}});
       },
       ErrorKind::kDamagedImage,
       "the ZIP archive holds 2 members; it must hold exactly one, the font or control file"},
      {"ZIP with a directory",
       [] {
         // A ZIP member is a directory when its name ends in a slash.
         return zipOf({{"fonts/", "", false}});
       },
       ErrorKind::kDamagedImage, "the ZIP archive's only member is a directory"},
      {"empty ZIP", [] { return zipOf({}); }, ErrorKind::kDamagedImage,
       "the ZIP archive holds 0 members; it must hold exactly one, the font or control file"},
      {"truncated ZIP",
       [&] {
         auto b = zipOf({{"a.flf", font}});
         // The end record is 22 bytes, so cutting 30 removes it whole along with the tail of the
         // directory before it.
         b.resize(b.size() - 30);
         return b;
       },
       ErrorKind::kDamagedImage, "no ZIP end record (a truncated archive?)"},
      {"ZIP data cut",
       [&] {
         auto b = zipOf({{"a.flf", font}});
         // The local header takes 30 bytes and the name 5, so the data starts at 35 and this
         // removes six bytes from its middle. The end record survives, but the directory now lies
         // six bytes before the offset it gives, and the lookup of the entry fails first.
         b.erase(b.begin() + 40, b.begin() + 46);
         return b;
       },
       ErrorKind::kDamagedImage, "the ZIP directory entry is missing or damaged"},
      {"ZIP size lies short",
       [&] {
         return zipOf({{"a.flf", font, true, 3}});
       },
       ErrorKind::kDamagedImage, "the ZIP member decompresses to more than its stated size"},
      // Stated past a fresh string's room and under twice it: the inflating is given the size
      // stated, not the room the string grew to.
      {"ZIP size lies a little short",
       [&] {
         // The text is 22 bytes and 18 are stated. In libstdc++ a fresh string has room for 15
         // bytes and grows to 30, where all 22 would fit and the false size would go unnoticed.
         return zipOf({{"a.flf", "flf2a$ 1 1 4 -1 0\nA@@\n", true, 18}});
       },
       ErrorKind::kDamagedImage, "the ZIP member decompresses to more than its stated size"},
      {"ZIP size lies long",
       [&] {
         return zipOf({{"a.flf", font, true, 40}});
       },
       ErrorKind::kDamagedImage, "the ZIP member decompresses to less than its stated size"},
      {"ZIP states too much",
       [&] {
         // Refused on the stated 2097152 alone, as the real text is only 34 bytes.
         return zipOf({{"a.flf", font, true, 1 << 21}});
       },
       ErrorKind::kTooLarge, "the ZIP member states 2097152 bytes, more than the limit of 1048576"},
      {"ZIP method",
       [&] {
         auto b = zipOf({{"a.flf", font}});
         // The signature of a central directory entry, whose method field is at offset 10. The
         // local header keeps its own method, so the expected message also shows that the reader
         // goes by the directory.
         const unsigned char entry[] = {'P', 'K', 1, 2};
         *(std::search(b.begin(), b.end(), std::begin(entry), std::end(entry)) + 10) = 12;
         return b;
       },
       ErrorKind::kDamagedImage,
       "unsupported ZIP compression method 12 (only stored and deflated are known)"},
      {"ZIP CRC-32",
       [&] {
         // Stored rather than deflated, so that a flipped bit changes the text without breaking a
         // deflate stream or the length, and only the CRC-32 can notice.
         auto b = zipOf({{"a.flf", font, false}});
         b[30 + 5 + 3] ^= 1;  // a byte of the stored text
         return b;
       },
       ErrorKind::kDamagedImage, "ZIP member CRC-32 mismatch"},
  };
  const TemporaryFolder folder;
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes file = c.file();
    const std::filesystem::path path = folder.write("bad.flf", file);
    const Result<std::string> read = readFontText(path, limits);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().kind, c.kind);
    EXPECT_EQ(read.error().message, "\"" + path.string() + "\": " + c.reason);
    // The name holds a real line feed, which the message must show as a backslash and an "n", so
    // that an odd name cannot split the message over two lines.
    const Result<std::string> fromMemory = fontTextFromMemory("m\n.flf", file, limits);
    ASSERT_FALSE(fromMemory.ok());
    EXPECT_EQ(fromMemory.error().message, "\"m\\n.flf\": " + c.reason);
  }
}

// The limit is inclusive and applies to the text, not to its wrapping: 1000 bytes pass at 1000 and
// fail at 999 in all three forms, although the gzip file itself is far smaller than 999 bytes.
TEST(FontText, TakesTextUpToTheLimitExactly) {
  const std::string text(1000, 'x');
  for (const Bytes& file : {bytesOf(text), gzipOf(text), zipOf({{"a", text}})}) {
    EXPECT_TRUE(fontTextFromMemory("a", file, {1000}).ok());
    EXPECT_EQ(fontTextFromMemory("a", file, {999}).error().kind, ErrorKind::kTooLarge);
  }
}

TEST(FontFile, ReportsWhatTheSystemRefuses) {
  const TemporaryFolder folder;
  const std::filesystem::path missing = folder.path() / "missing.flf";
  const Result<std::string> absent = readFontText(missing);
  EXPECT_EQ(absent.error().kind, ErrorKind::kNotFound);
  EXPECT_EQ(absent.error().message, "\"" + missing.string() + "\": No such file or directory");
  const Result<std::string> directory = readFontText(folder.path());
  EXPECT_EQ(directory.error().kind, ErrorKind::kUnreadableFile);
  EXPECT_EQ(directory.error().message, "\"" + folder.path().string() + "\": is a directory");
  const std::filesystem::path file = folder.write("f.flf", kFont);
  // The system reports a path below a regular file as "not a directory" and not as "no such file",
  // yet both must come out as kNotFound.
  const Result<std::string> underFile = readFontText(file / "x");
  EXPECT_EQ(underFile.error().kind, ErrorKind::kNotFound);
  // A file whose size alone is over the limit is refused unread; a sparse one costs no disk.
  const std::filesystem::path huge = folder.path() / "huge.flf";
  // The empty file is written first because resize_file needs an existing one. No limits are
  // passed in the read that follows, so the 8658944 in its message comes from the defaults and
  // changes with them.
  std::filesystem::resize_file(folder.write("huge.flf", ""), std::uintmax_t{1} << 30);
  const Result<std::string> tooLarge = readFontText(huge);
  EXPECT_EQ(tooLarge.error().kind, ErrorKind::kTooLarge);
  EXPECT_EQ(tooLarge.error().message,
            "\"" + huge.string() +
                "\": a file of 1073741824 bytes, more than the limit of 8658944 bytes for its text "
                "and its wrapping");
}

TEST(FontFile, ReadsWhatIsNotARegularFileWithinTheLimit) {
  // The device never ends and has no useful size, so the limit must be enforced while reading. The
  // 263144 in the message is the 1000 bytes of text plus 262144, or 256 KiB, allowed for wrapping.
  const Result<std::string> endless = readFontText("/dev/zero", {1000});
  EXPECT_EQ(endless.error().kind, ErrorKind::kTooLarge);
  EXPECT_EQ(endless.error().message,
            "\"/dev/zero\": more than the limit of 263144 bytes for its text and its wrapping");
  EXPECT_EQ(readFontText("/dev/null").value(), "");
  // A named pipe that no one writes to reads as empty at once.
  const TemporaryFolder folder;
  const std::filesystem::path pipe = folder.path() / "pipe.flf";
  // A plain blocking open of a pipe for reading waits for a writer. With such an open the read
  // below would hang rather than fail.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_EQ(readFontText(pipe).value(), "");
}

struct LookupCase {
  std::string_view what;
  std::string_view name;
  std::string expected;  // relative to the folder, or empty for "not found"
};

// The name forms are the outer loop and the folders the inner one: the bare name in every folder,
// then .flf in every folder, then .tlf. So "either" finds second/either.flf although
// first/either.tlf is in the earlier folder.
TEST(FindFontFile, TriesTheNameAsGivenThenEachExtensionInEveryFolder) {
  const TemporaryFolder folder;
  folder.write("first/both.flf", kFont);
  folder.write("first/both.tlf", kFont);
  folder.write("first/toilet.tlf", kFont);
  folder.write("first/either.tlf", kFont);
  folder.write("second/either.flf", kFont);
  folder.write("first/bare", kFont);
  folder.write("first/bare.flf", kFont);
  folder.write("second/both.flf", kFont);
  folder.write("second/later.flf", kFont);
  folder.write("second/sub.flf", kFont);
  std::filesystem::create_directories(folder.path() / "first/sub");
  // With no file to prefer, the directory itself is returned. Reading it then gives "is a
  // directory", which tells the user more than "not found".
  std::filesystem::create_directories(folder.path() / "first/onlydir");
  const std::filesystem::path searchPath[] = {folder.path() / "first", folder.path() / "second"};
  const LookupCase cases[] = {
      {"extension added", "both", "first/both.flf"},
      {"extension given", "both.tlf", "first/both.tlf"},
      {"second extension", "toilet", "first/toilet.tlf"},
      {"as given first", "bare", "first/bare"},
      {"a later folder", "later", "second/later.flf"},
      {"an earlier extension before an earlier folder", "either", "second/either.flf"},
      {"a directory is passed over", "sub", "second/sub.flf"},
      {"only a directory", "onlydir", "first/onlydir"},
      {"no such font", "nothing", ""},
  };
  for (const LookupCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Result<std::filesystem::path> found = findFontFile(c.name, searchPath);
    // The expected message spells out the name "nothing", so a second case with an empty expected
    // path would need its own text here.
    if (c.expected.empty()) {
      ASSERT_FALSE(found.ok());
      EXPECT_EQ(found.error().kind, ErrorKind::kNotFound);
      EXPECT_EQ(found.error().message,
                "no font or control file \"nothing\" (nor with .flf or .tlf added) in \"" +
                    searchPath[0].string() + "\", \"" + searchPath[1].string() + "\"");
    } else {
      ASSERT_TRUE(found.ok()) << found.error().message;
      EXPECT_EQ(found.value(), folder.path() / c.expected);
    }
  }
}

// A slash makes the name a path of its own: extensions are still tried, but the search path is not
// used. The folder given does not exist and the second call gives none, so a hit cannot come from
// a search.
TEST(FindFontFile, ReadsANameWithASlashAsAPath) {
  const TemporaryFolder folder;
  const std::filesystem::path file = folder.write("x/mono.tlf", kFont);
  const std::filesystem::path noFolders[] = {"/nonexistent"};
  EXPECT_EQ(findFontFile((folder.path() / "x/mono").string(), noFolders).value(), file);
  EXPECT_EQ(findFontFile((folder.path() / "x/mono.tlf").string(), {}).value(), file);
  const Result<std::filesystem::path> missing =
      findFontFile((folder.path() / "x/none").string(), noFolders);
  EXPECT_EQ(missing.error().message, "no file \"" + (folder.path() / "x/none").string() +
                                         "\" (nor with .flf or .tlf added)");
  EXPECT_EQ(findFontFile("", noFolders).error().message, "no font or control file name was given");
  EXPECT_EQ(
      findFontFile("x", {}).error().message,
      "no font or control file \"x\" (nor with .flf or .tlf added): the search path is empty");
  // The extensions tried and those listed in the message both follow the last argument, here .flc
  // alone.
  EXPECT_EQ(findFontFile("utf8", noFolders, kControlFileExtensions).error().message,
            "no font or control file \"utf8\" (nor with .flc added) in \"/nonexistent\"");
}

}  // namespace
}  // namespace banner
