// With a certificate and key the service speaks HTTPS only.
#include <httplib.h>

#include "common/request_signature.h"
#include "web_test_fixture.h"

#ifndef BOOMGRID_WEB_TLS_FIXTURES
#error BOOMGRID_WEB_TLS_FIXTURES must name the test certificate folder
#endif

namespace boomgrid::web::testing {
namespace {

TEST(Tls, ServesTheApiOverHttpsAndRefusesPlainHttp) {
  WebHarness harness(Backend::sqlite);
  // The fixture macro must expand to a string literal, because the file name is joined to it at
  // compile time. Both paths have to be set before start(), which hands the settings to the
  // service.
  harness.settings.tls_cert_file = BOOMGRID_WEB_TLS_FIXTURES "/test-cert.pem";
  harness.settings.tls_key_file = BOOMGRID_WEB_TLS_FIXTURES "/test-key.pem";
  ASSERT_NO_FATAL_FAILURE(harness.start());

  httplib::SSLClient https("127.0.0.1", harness.port());
  // The server's own certificate doubles as the trusted authority, so the handshake passes only if
  // the service presents this very test certificate.
  https.set_ca_cert_path(BOOMGRID_WEB_TLS_FIXTURES "/test-cert.pem");
  https.enable_server_certificate_verification(true);
  const std::string body = "session_queue=0&session_key=";
  // The hash covers the body alone, so rnd can take any value without breaking the signature.
  const std::string path =
      "/dbfunc2.php?func=get_client_config&hash=" + sign_text(harness.secret(), body) + "&rnd=0.5";
  auto answer = https.Post(path.c_str(), body, "application/x-www-form-urlencoded");
  ASSERT_TRUE(answer) << httplib::to_string(answer.error());
  auto fields = verify_answer(harness.secret(), answer->body);
  ASSERT_TRUE(fields.has_value());
  EXPECT_EQ(fields->value_or("ok"), "1");

  httplib::Client plain("127.0.0.1", harness.port());
  // Either no answer or a status other than 200 counts as refusal; the two seconds bound the wait
  // if the server stays silent.
  plain.set_read_timeout(2, 0);
  auto refused = plain.Get("/health");
  EXPECT_TRUE(!refused || refused->status != 200);
}

}  // namespace
}  // namespace boomgrid::web::testing
