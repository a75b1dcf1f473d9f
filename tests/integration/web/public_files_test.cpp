// The plain GET answers: languages, geo-IP, the room-server list, the word
// list and the images, with their refusals.
#include <pugixml.hpp>

#include "common/percent_codec.h"
#include "web_test_fixture.h"

namespace boomgrid::web::testing {
namespace {

// Starts a service on SQLite with two configured room servers, then asks it with plain GET
// requests and compares the answers with the fixture's known content. The order in SetUp matters:
// the settings must stand before the start, and the client needs the port and secret of the
// service once it runs.
class PublicFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    harness.settings.room_servers = {{"rooms-1.example.org", 7001}, {"10.0.0.2", 7002}};
    ASSERT_NO_FATAL_FAILURE(harness.start());
    client = std::make_unique<ApiClient>(harness.port(), harness.secret());
  }
  WebHarness harness{Backend::sqlite};
  // Declared after the harness, so it is destroyed before the service it talks to.
  std::unique_ptr<ApiClient> client;
};

TEST_F(PublicFiles, LanguageServiceAnnouncesThenAnswersEachLanguageEncodedTwice) {
  ApiClient::Raw list = client->get("/swflang/lang.php?rnd=4711");
  EXPECT_EQ(list.body, "langcnt=3&lang1=English&lang2=German&lang3=Turkish");

  for (const char* language : {"English", "German", "Turkish"}) {
    ApiClient::Raw answer = client->get(std::string("/swflang/lang.php?lang=") + language + "&rnd=12");
    ASSERT_EQ(answer.status, 200);
    auto fields = parse_form(answer.body);
    ASSERT_TRUE(fields.has_value());
    // Only the announcement carries langcnt, so its absence shows that lang= brought one
    // language's texts and not the list.
    EXPECT_FALSE(fields->has("langcnt")) << language;
    EXPECT_TRUE(fields->has("login")) << language;
  }
  // After the form decoding each text is still escaped; the look-up decodes it once more.
  auto german = parse_form(client->get("/swflang/lang.php?lang=German&rnd=1").body).value();
  // The second decoding turns %25 into a percent sign, %20 into a space and %C3%BC into ü, so a
  // text that itself holds a percent sign survives both layers.
  EXPECT_EQ(german.value_or("discount"), "50%25%20g%C3%BCnstiger");
  EXPECT_EQ(percent_decode(german.value_or("discount")), "50% günstiger");
  auto turkish = parse_form(client->get("/swflang/lang.php?lang=Turkish&rnd=1").body).value();
  EXPECT_EQ(percent_decode(turkish.value_or("login")), "Giriş yap");

  // An unknown language is refused; it falls back neither to English nor to the list.
  EXPECT_EQ(client->get("/swflang/lang.php?lang=Klingon&rnd=1").status, 404);
}

TEST_F(PublicFiles, GeoIpAnswersTheCallersCodeFromTheTable) {
  // Loopback lies in the fixture's first range.
  EXPECT_EQ(client->get("/geoip.php").body, "de");
}

TEST_F(PublicFiles, RoomServerListNamesTheConfiguredServersWithoutRooms) {
  ApiClient::Raw answer = client->get("/xml2/room_servers.xml?rndzr=42");
  ASSERT_EQ(answer.status, 200);
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(answer.body.c_str()));
  std::vector<std::pair<std::string, int>> servers;
  for (auto server : doc.document_element().children()) {
    servers.emplace_back(server.attribute("host").value(), server.attribute("port").as_int());
    EXPECT_TRUE(server.children().empty());
  }
  // The comparison covers number and order as well. A missing host reads as an empty text and a
  // missing port as 0, so either would fail here.
  const std::vector<std::pair<std::string, int>> expected = {{"rooms-1.example.org", 7001}, {"10.0.0.2", 7002}};
  EXPECT_EQ(servers, expected);
}

TEST_F(PublicFiles, WordListIsAJsonArrayOfTexts) {
  EXPECT_EQ(client->get("/wordfilter.json").body, R"(["bad","worse"])");
}

TEST_F(PublicFiles, ImagesComeOnlyFromTheirFoldersByKnownName) {
  const ApiClient::Raw badge = client->get("/badge_image.php?img=first_bomb");
  EXPECT_EQ(badge.status, 200);
  // These eight bytes are the PNG signature. None of them is zero, so the comparison with a C
  // string covers them all.
  EXPECT_EQ(badge.body.substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_EQ(client->get("/img/flag/de.png").status, 200);
  EXPECT_EQ(client->get("/img/flag/DE.png").status, 200);

  // The paths that leave a folder, whether plain or escaped as %2F, get the same 404 as an unknown
  // name. first_bomb is served above, so the two paths that name it are refused for the way they
  // ask and not for a missing image.
  const char* refused[] = {
      "/badge_image.php?img=bomb_maniac",  // in the content, but no image made yet
      "/badge_image.php?img=",
      "/badge_image.php?img=..%2F..%2Fcontent%2Fbadges",
      "/badge_image.php?img=%2Fetc%2Fpasswd",
      "/badge_image.php",
      "/img/flag/xx.png",
      "/img/flag/..%2F..%2Flang%2FEnglish.png",
      "/img/flag/../badges/first_bomb.png",
      "/img/flag/de.gif",
      "/images/badges/first_bomb.png",
  };
  for (const char* path : refused) EXPECT_EQ(client->get(path).status, 404) << path;
}

}  // namespace
}  // namespace boomgrid::web::testing
