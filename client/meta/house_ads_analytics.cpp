/*
 * Draws a banner from shapes and text fields and appends analytics events to a local file. Showing
 * a banner first removes the earlier one, so at most one is held; hiding it only switches its
 * visibility and leaves it attached to its layer. Showing, removing and the session calls all log
 * through log_event, which opens the file anew for each line, so no file handle is kept between
 * events.
 */
#include "client/meta/house_ads_analytics.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "client/platform/display/shapes.h"
#include "client/platform/display/text_field.h"

namespace boomgrid {
namespace {

// The banner's size: a common phone banner, 320 x 50, on the 735-wide stage.
constexpr float kBannerW = 320;
constexpr float kBannerH = 50;
constexpr float kMarkerW = 34;

std::shared_ptr<TextField> banner_text(std::string name, float x, float y, float w, std::string value,
                                       float size, Color colour) {
  auto field = std::make_shared<TextField>(std::move(name));
  field->x = x;
  field->y = y;
  field->w = w;
  // The field reaches down to the banner's lower edge: a y of 17 leaves a height of 33.
  field->h = kBannerH - y;
  field->format.size = size;
  field->format.bold = true;
  field->format.color = colour;
  field->format.align = TextFormat::Align::center;
  field->multiline = true;
  field->word_wrap = true;
  field->touch_enabled = false;
  field->set_text(std::move(value));
  return field;
}

}  // namespace

HouseAdsAnalytics::HouseAdsAnalytics(const Clock& clock, std::string events_path, HouseBannerParts banner,
                                     Trace trace)
    : clock_(clock), events_path_(std::move(events_path)), parts_(std::move(banner)), trace_(std::move(trace)) {}

HouseAdsAnalytics::~HouseAdsAnalytics() {
  // Detaches the banner so that the layer does not go on showing it; unlike remove_banner, this
  // logs no event.
  if (banner_ != nullptr && banner_->parent() != nullptr) banner_->parent()->remove_child(*banner_);
}

void HouseAdsAnalytics::init_ads(std::string_view, std::string_view) {
  // The unit ids would go to a network; the house banner needs none.
  initialised_ = true;
  trace_line(trace_, "Ads: house banner ready");
}

DisplayPtr HouseAdsAnalytics::make_banner(int offset_x, int offset_y) const {
  auto banner = std::make_shared<DisplayObject>("house_banner");
  // Centred on the stage before the offset: (735 - 320) / 2 puts the left edge at 207.5.
  banner->x = (parts_.stage_width - kBannerW) / 2 + static_cast<float>(offset_x);
  banner->y = static_cast<float>(offset_y);
  banner->touch_enabled = false;
  banner->touch_children = false;
  auto plate = std::make_shared<Shape>("house_banner_plate");
  plate->kind = Shape::Kind::rounded_rect;
  plate->w = kBannerW;
  plate->h = kBannerH;
  plate->corner_radius = 6;
  plate->fill = 0xfff4c2;
  plate->line = 0x7a5a00;
  plate->line_width = 2;
  banner->add_child(plate);
  auto tag = std::make_shared<Shape>("house_banner_tag");
  tag->kind = Shape::Kind::rounded_rect;
  tag->x = 4;
  tag->y = 4;
  tag->w = kMarkerW;
  tag->h = kBannerH - 8;
  tag->corner_radius = 4;
  tag->fill = 0x7a5a00;
  banner->add_child(tag);
  // Without a marker callback the tag reads "AD".
  banner->add_child(banner_text("house_banner_marker", 4, 17, kMarkerW, parts_.marker ? parts_.marker() : "AD", 12,
                                0xffffff));
  // Starts at 34 + 8 = 42 and is 320 - 34 - 12 = 274 wide, so it ends at 316, 4 short of the
  // banner's right edge.
  banner->add_child(banner_text("house_banner_text", kMarkerW + 8, 6, kBannerW - kMarkerW - 12,
                                parts_.message ? parts_.message() : "", 14, 0x3a2a00));
  return banner;
}

void HouseAdsAnalytics::show_banner(int offset_x, int offset_y) {
  // Runs before the layer is looked up, so when the throw below happens the earlier banner is
  // already gone.
  remove_banner();
  DisplayObject* layer = parts_.layer ? parts_.layer() : nullptr;
  if (layer == nullptr) throw std::runtime_error("no place for the banner");
  banner_ = make_banner(offset_x, offset_y);
  layer->add_child(banner_);
  log_event("banner_shown");
}

void HouseAdsAnalytics::remove_banner() {
  if (banner_ == nullptr) return;
  // The layer may have dropped the banner already, so the parent is checked before detaching.
  if (banner_->parent() != nullptr) banner_->parent()->remove_child(*banner_);
  banner_.reset();
  log_event("banner_removed");
}

void HouseAdsAnalytics::set_banner_hidden(bool hidden) {
  // Needs a banner from show_banner. banner_shown() cannot tell whether there is one, since it is
  // also false for a hidden banner.
  if (banner_ == nullptr) throw std::runtime_error("no banner to " + std::string(hidden ? "hide" : "show"));
  banner_->visible = !hidden;
}

bool HouseAdsAnalytics::banner_shown() const {
  return banner_ != nullptr && banner_->visible && banner_->parent() != nullptr;
}

void HouseAdsAnalytics::start_session(std::string_view) {
  in_session_ = true;
  log_event("session_start");
}

void HouseAdsAnalytics::end_session() {
  log_event("session_end");
  in_session_ = false;
}

void HouseAdsAnalytics::log_event(std::string_view event, const nlohmann::json& details) {
  // Details that are not a JSON object are replaced by an empty one. The two keys set next
  // overwrite any of the same name in the details.
  nlohmann::json line = details.is_object() ? details : nlohmann::json::object();
  line["event"] = std::string(event);
  line["t_ms"] = clock_.now_ms();
  std::ofstream out(events_path_, std::ios::app);
  out << line.dump() << '\n';
  // A file that cannot be opened is reported to the trace and not thrown, so the caller carries
  // on.
  if (!out) trace_line(trace_, "Analytics: could not write " + events_path_);
}

}  // namespace boomgrid
