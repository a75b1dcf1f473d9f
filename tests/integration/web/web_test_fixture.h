#pragma once
// Runs a test once on SQLite and once on PostgreSQL (skipped cleanly when
// BOOMGRID_TEST_POSTGRES is not set).
#include <gtest/gtest.h>

#include <memory>

#include "web_harness.h"

namespace boomgrid::web::testing {

class WebServiceTest : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    if (GetParam() == Backend::postgresql && !postgres_url_from_environment())
      GTEST_SKIP() << "BOOMGRID_TEST_POSTGRES is not set";
    harness = std::make_unique<WebHarness>(GetParam());
  }

  // Starts with the harness settings as the test left them.
  void start() { ASSERT_NO_FATAL_FAILURE(harness->start()); }
  [[nodiscard]] std::unique_ptr<ApiClient> anonymous_client() const {
    return std::make_unique<ApiClient>(harness->port(), harness->secret());
  }

  std::unique_ptr<WebHarness> harness;
};

inline std::string backend_test_name(const ::testing::TestParamInfo<Backend>& info) {
  return backend_name(info.param);
}

#define BOOMGRID_WEB_BACKENDS(suite)                                                                          \
  INSTANTIATE_TEST_SUITE_P(Backends, suite, ::testing::Values(Backend::sqlite, Backend::postgresql), \
                           backend_test_name)

}  // namespace boomgrid::web::testing
