// Error values of the banner renderer: a kind and a message text, and a value-or-error result.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "banner/export.h"

namespace banner {

// What sort of failure an Error reports, for callers that act on it.
enum class ErrorKind {
  kNotFound,        // no font, store entry or file of that name
  kDamagedImage,    // compressed data (gzip, ZIP) that is corrupt or truncated
  kTooLarge,        // over one of the documented size limits
  kInvalidInput,    // text that strict mode or the input encoding refuses
  kBadFont,         // font text that cannot be read or laid out safely
  kUnreadableFile,  // the system refused to open or read a file
  kOutOfMemory,     // an allocation failed
  kBadControlFile,  // a control file that cannot be read
};

// The kind's name in lower case ("not found", "bad font", ...).
BANNER_EXPORT std::string_view kindName(ErrorKind kind) noexcept;

// A failure carried as a value. Outer failures wrap the text of inner ones.
struct Error {
  ErrorKind kind;
  std::string message;

  friend bool operator==(const Error&, const Error&) = default;
};

namespace detail {
// Ends the process: value() was called on a Result that holds an error.
[[noreturn]] BANNER_EXPORT void failedValueAccess(const Error& error) noexcept;
[[noreturn]] BANNER_EXPORT void failedErrorAccess() noexcept;
}  // namespace detail

// Either a value or an error, in the manner of std::expected (which clang 14
// cannot compile from libstdc++ 12, so the renderer keeps its own). value() on
// an error, or error() on a value, ends the process with a message in every
// build type.
template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const noexcept { return state_.index() == 0; }
  explicit operator bool() const noexcept { return ok(); }

  T& value() & {
    check();
    return *std::get_if<0>(&state_);
  }
  const T& value() const& {
    check();
    return *std::get_if<0>(&state_);
  }
  T&& value() && {
    check();
    return std::move(*std::get_if<0>(&state_));
  }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  const Error& error() const& {
    if (ok()) detail::failedErrorAccess();
    return *std::get_if<1>(&state_);
  }
  Error&& error() && {
    if (ok()) detail::failedErrorAccess();
    return std::move(*std::get_if<1>(&state_));
  }

 private:
  void check() const {
    if (!ok()) detail::failedValueAccess(*std::get_if<1>(&state_));
  }

  std::variant<T, Error> state_;
};

}  // namespace banner
