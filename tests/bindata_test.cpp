// The font store: lookup, loaders, and the gzip member reader on damaged input.
#include "banner/bindata.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "archive_fixtures.h"
#include "banner/limits.h"

namespace banner {
namespace {

using Bytes = std::vector<unsigned char>;

// Checks the store from the outside in: its entries and their loaders, lookup by name, then the
// gzip reader beneath them. Most reader tests start from the real compressed image of the standard
// font, copy it, and change a few bytes or cut it. Others use gzipOf for members whose length
// field lies. The expected messages are compared whole, so a change of wording in the reader or in
// the lookup shows up here.
const StoreEntry& standardEntry() {
  const std::span<const StoreEntry> entries = storeEntries();
  const auto found =
      std::ranges::find(entries, std::string_view("fonts/standard.flf"), &StoreEntry::key);
  EXPECT_NE(found, entries.end());
  return *found;
}

// Returns a copy because the store's image is constant and the tests edit what they get.
Bytes standardImage() {
  const std::span<const unsigned char> image = standardEntry().image;
  return Bytes(image.begin(), image.end());
}

TEST(Store, EveryEntryHasTheFixedMemberHeaderAndDecompresses) {
  for (const StoreEntry& entry : storeEntries()) {
    SCOPED_TRACE(entry.key);
    const Bytes expected = {0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 0, 255};
    // Ten header bytes and eight trailer bytes are the least a member can have; the reads of both
    // ends below rely on it.
    ASSERT_GE(entry.image.size(), 18u);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), entry.image.begin()));
    const Result<asset> loaded = entry.load();
    ASSERT_TRUE(loaded.ok()) << loaded.error().message;
    const std::span<const unsigned char> trailer = entry.image.last(4);
    std::size_t statedLength = 0;
    // Reads the last four bytes as a little-endian number, starting from the highest. The standard
    // font's 28335 is stored as AF 6E 00 00.
    for (std::size_t i = 4; i-- > 0;) statedLength = statedLength << 8 | trailer[i];
    EXPECT_EQ(loaded.value().bytes.size(), statedLength);
  }
}

TEST(Asset, FindsKeysExactlyAndReadsBackslashesAsSlashes) {
  const Result<std::string> standard = Asset("fonts/standard.flf");
  ASSERT_TRUE(standard.ok());
  EXPECT_EQ(standard.value().size(), 28335u);
  EXPECT_TRUE(standard.value().starts_with("flf2a$ 6 5 16 15 11 0 24463 229\n"));
  EXPECT_EQ(Asset("fonts\\standard.flf").value(), standard.value());
  // Names are case-sensitive and must match whole. The message repeats the name as it was asked
  // for, backslashes included, and an empty name leaves two spaces.
  const std::pair<std::string_view, std::string_view> failures[] = {
      {"fonts/Standard.flf", "Asset fonts/Standard.flf not found"},
      {"fonts/standard.fl", "Asset fonts/standard.fl not found"},
      {"", "Asset  not found"},
      {"fonts\\sub\\x.flf", "Asset fonts\\sub\\x.flf not found"},
  };
  for (const auto& [key, message] : failures) {
    const Result<std::string> missing = Asset(key);
    ASSERT_FALSE(missing.ok()) << key;
    EXPECT_EQ(missing.error().message, message);
  }
}

// One way to spoil a good image: damage edits the bytes in place, and message is the reason the
// reader must then give.
struct DamageCase {
  std::string_view what;
  std::function<void(Bytes&)> damage;
  std::string_view message;  // after `Read "fonts/x.flf": `
};

TEST(BindataRead, ReportsEveryDamagedMemberWithTheQuotedName) {
  // The length cases rely on the standard font's low length byte being 0xAF: flipping its lowest
  // bit states one byte too few, adding 1 states one too many. With three trailer bytes cut, that
  // 0xAF becomes the highest length byte and states an enormous size.
  const DamageCase cases[] = {
      {"empty", [](Bytes& b) { b.clear(); }, "truncated gzip header"},
      {"header cut", [](Bytes& b) { b.resize(6); }, "truncated gzip header"},
      {"bad magic", [](Bytes& b) { b[1] = 0x8C; }, "not a gzip member (bad magic bytes)"},
      {"method", [](Bytes& b) { b[2] = 7; },
       "unsupported gzip compression method (only deflate is known)"},
      {"reserved flag", [](Bytes& b) { b[3] = 0x20; }, "reserved gzip header flags are set"},
      {"name never ends",
       [](Bytes& b) {
         // The flag announces a name that ends at a zero byte; turning every zero into 1 then
         // leaves no end to find.
         b[3] = 0x08;
         std::ranges::replace(b, 0, 1);
       },
       "truncated gzip header"},
      {"header checksum", [](Bytes& b) { b[3] = 0x02; }, "gzip header checksum mismatch"},
      {"body cut", [](Bytes& b) { b.erase(b.begin() + 2000, b.end() - 8); },
       "corrupt or truncated deflate data"},
      {"trailer cut", [](Bytes& b) { b.erase(b.end() - 3, b.end()); },
       "gzip length field is larger than the data can hold"},
      {"crc", [](Bytes& b) { b[b.size() - 8] ^= 1; }, "gzip CRC-32 mismatch"},
      {"length short", [](Bytes& b) { b[b.size() - 4] ^= 1; },
       "gzip member decompresses to more than its length field states"},
      {"length long", [](Bytes& b) { b[b.size() - 4] += 1; }, "gzip length mismatch"},
      {"length absurd", [](Bytes& b) { b[b.size() - 1] = 0xFF; },
       "gzip length field is larger than the data can hold"},
      {"data after",
       [](Bytes& b) {
         // Inserted before the length field, so the last four bytes still state the true length
         // and only the surplus is wrong.
         b.insert(b.end() - 4, {0, 0, 0, 0});
       },
       "unexpected data after the gzip member"},
      {"deflate data", [](Bytes& b) { b[10] = 0xFF; }, "corrupt or truncated deflate data"},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a fresh image, so damage does not build up from one case to the next.
    Bytes image = standardImage();
    c.damage(image);
    const Result<std::string> read = bindataRead(image, "fonts/x.flf");
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().message, "Read \"fonts/x.flf\": " + std::string(c.message));
  }
}

TEST(BindataRead, TrustsTheLengthFieldOnlyUpToTheSizeLimit) {
  // 20 KB of varied text compresses to enough data that 8 MiB and a byte could come out of it.
  std::string text;
  // The unsigned product wraps, which scatters the digits and keeps the text from compressing too
  // well. A highly repetitive text would give too little data for the case below.
  for (std::uint32_t i = 0; text.size() < 20000; ++i) text += std::to_string(i * 2654435761u);
  const testing::Bytes honest = testing::gzipOf(text);
  ASSERT_TRUE(bindataRead(honest, "fonts/x.flf").ok());
  const Result<std::string> overLimit =
      bindataRead(testing::gzipOf(text, kDefaultMaxTextBytes + 1), "fonts/x.flf");
  ASSERT_FALSE(overLimit.ok());
  EXPECT_EQ(overLimit.error().kind, ErrorKind::kTooLarge);
  EXPECT_EQ(overLimit.error().message,
            "Read \"fonts/x.flf\": gzip length field states more than a font's text may have");
  // A length within the limit but short of the text stops the inflate at that length.
  const Result<std::string> lying = bindataRead(testing::gzipOf(text, 100), "fonts/x.flf");
  // The text has at least 20000 bytes and the field states 100.
  EXPECT_EQ(lying.error().message,
            "Read \"fonts/x.flf\": gzip member decompresses to more than its length field states");
}

TEST(BindataRead, AcceptsTheOptionalHeaderFields) {
  Bytes image = standardImage();
  const Bytes plain = image;
  // FEXTRA, FNAME and FCOMMENT between the fixed header and the data.
  image[3] = 0x04 | 0x08 | 0x10;
  // In flag order: an extra field of length 3 holding "abc", the name "s.f" and the comment "c",
  // the last two each ended by a zero.
  const Bytes fields = {3, 0, 'a', 'b', 'c', 's', '.', 'f', 0, 'c', 0};
  // Index 10 is the end of the fixed header, where the optional fields belong.
  image.insert(image.begin() + 10, fields.begin(), fields.end());
  const Result<std::string> read = bindataRead(image, "fonts/x.flf");
  ASSERT_TRUE(read.ok()) << read.error().message;
  EXPECT_EQ(read.value(), bindataRead(plain, "fonts/x.flf").value());
}

TEST(BindataRead, QuotesTheNameInItsMessages) {
  // An empty image fails at once, so the message shows just how the name is quoted. The %s must
  // come through untouched.
  const Bytes nothing;
  EXPECT_EQ(bindataRead(nothing, "a\"b\\c\n\xff%s").error().message,
            R"(Read "a\"b\\c\n\xff%s": truncated gzip header)");
}

// A loader that fails the way a store loader would, by passing on the error from a member cut
// after three bytes.
Result<asset> damagedLoader() {
  const unsigned char cut[] = {0x1F, 0x8B, 8};
  Result<std::string> read = bindataRead(cut, "fonts/broken.flf");
  if (!read) return std::move(read).error();
  return asset{std::move(read).value()};
}

TEST(Asset, NestsALoaderFailureInItsOwnText) {
  const StoreEntry entries[] = {{"fonts/broken.flf", {}, &damagedLoader}};
  const Result<std::string> read = findAsset(entries, "fonts\\broken.flf");
  ASSERT_FALSE(read.ok());
  // The outer text keeps the name as asked for, with its backslash, while the inner one quotes the
  // name the loader gave.
  EXPECT_EQ(
      read.error().message,
      R"(Asset fonts\broken.flf can't read by error: Read "fonts/broken.flf": truncated gzip header)");
}

}  // namespace
}  // namespace banner
