#pragma once
// Callbacks that outlive their owner do nothing: an owner (GameRoot, one of
// its groups) keeps a CallbackGuard and wraps every callback it hands to the
// loop, a socket or the display list; once the owner is gone the wrapped
// callbacks find the token expired and return at once.
#include <memory>
#include <utility>

namespace boomgrid {

class CallbackGuard {
 public:
  CallbackGuard() = default;
  // A copy of an owner is a new owner: it gets a token of its own.
  CallbackGuard(const CallbackGuard&) : CallbackGuard() {}
  CallbackGuard& operator=(const CallbackGuard&) { return *this; }

  // `fn` wrapped so that it runs only while this guard lives.
  template <class F>
  [[nodiscard]] auto operator()(F fn) const {
    return [token = std::weak_ptr<int>(alive_), fn = std::move(fn)](auto&&... args) {
      if (token.expired()) return;
      fn(std::forward<decltype(args)>(args)...);
    };
  }

 private:
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace boomgrid
