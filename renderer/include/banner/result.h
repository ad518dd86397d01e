// Error values of the banner renderer: a message text, and a value-or-error result.
#pragma once

#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace banner {

// A failure carried as a value. Outer failures wrap the text of inner ones.
struct Error {
  std::string message;

  friend bool operator==(const Error&, const Error&) = default;
};

// Either a value or an error, in the manner of std::expected (which clang 14
// cannot compile from libstdc++ 12, so the renderer keeps its own).
template <typename T, typename E = Error>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(E error) : state_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const noexcept { return state_.index() == 0; }
  explicit operator bool() const noexcept { return ok(); }

  T& value() & {
    assert(ok());
    return *std::get_if<0>(&state_);
  }
  const T& value() const& {
    assert(ok());
    return *std::get_if<0>(&state_);
  }
  T&& value() && {
    assert(ok());
    return std::move(*std::get_if<0>(&state_));
  }
  const E& error() const& {
    assert(!ok());
    return *std::get_if<1>(&state_);
  }
  E&& error() && {
    assert(!ok());
    return std::move(*std::get_if<1>(&state_));
  }

 private:
  std::variant<T, E> state_;
};

}  // namespace banner
