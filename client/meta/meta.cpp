#include "client/meta/meta.h"

namespace boomgrid {

Meta::Meta(Platform& platform, MetaHost& host, AdsAnalytics& ads, MetaSettings settings)
    : platform_(platform), host_(host), ads_(ads), settings_(std::move(settings)) {}

}  // namespace boomgrid
