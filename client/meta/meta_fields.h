#pragma once
// The fields of the meta screens, by part. Each part says when it is reset.
namespace boomgrid {

// The ad policy: reset by every lobby set-up.
struct AdFields {
  bool ads_visible = false;  // the game considers a banner up (possibly hidden by a menu or the chat)
};

struct MetaFields {
  AdFields ads;
};

}  // namespace boomgrid
