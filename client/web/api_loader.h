#pragma once
// One web request in flight and the callback its answer goes to, so that
// several requests can be under way at once and each answer reaches its own
// caller. A loader delivers at most once.
#include <functional>
#include <string>

#include "common/form_fields.h"

namespace boomgrid {

using ApiAnswerCallback = std::function<void(const FormFields& answer)>;

class ApiLoader {
 public:
  ApiLoader(std::string function, ApiAnswerCallback callback);

  [[nodiscard]] const std::string& function() const { return function_; }
  [[nodiscard]] bool delivered() const { return delivered_; }

  // Hands `answer` to the callback; later calls do nothing.
  void deliver(const FormFields& answer);

 private:
  std::string function_;
  ApiAnswerCallback callback_;
  bool delivered_ = false;
};

}  // namespace boomgrid
