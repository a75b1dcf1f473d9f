#include "client/web/api_loader.h"

#include <utility>

namespace boomgrid {

ApiLoader::ApiLoader(std::string function, ApiAnswerCallback callback)
    : function_(std::move(function)), callback_(std::move(callback)) {}

void ApiLoader::deliver(const FormFields& answer) {
  if (delivered_) return;
  delivered_ = true;
  // Moved out first: the callback may be the last owner of this loader.
  auto callback = std::move(callback_);
  if (callback) callback(answer);
}

}  // namespace boomgrid
