/*
 * Builds the DatabaseConfig that a parameterised test opens its Database with, and clears away
 * what it made for it. SetUp picks the backend by GetParam() and records what it created in dir_
 * or schema_; TearDown cleans up by whichever of the two is not empty. Suites derive from
 * BackendDatabase or alias it, and pass backend_name to label their cases.
 */
#pragma once
// A fresh database for one test on either backend: a SQLite file in a
// temporary folder, or a schema of its own on the PostgreSQL server that
// BOOMGRID_TEST_POSTGRES names (the PostgreSQL case is skipped without it).
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "server/web/storage/database.h"

namespace boomgrid::web {

enum class Backend { sqlite, postgresql };

inline void run_postgres(const std::string& url, const std::string& sql) {
  PGconn* conn = PQconnectdb(url.c_str());
  ASSERT_EQ(PQstatus(conn), CONNECTION_OK) << PQerrorMessage(conn);
  PGresult* result = PQexec(conn, sql.c_str());
  EXPECT_EQ(PQresultStatus(result), PGRES_COMMAND_OK) << PQresultErrorMessage(result);
  PQclear(result);
  PQfinish(conn);
}

class BackendDatabase : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    std::random_device device;
    const std::string suffix = std::to_string(::getpid()) + "_" + std::to_string(device() % 1'000'000);
    if (GetParam() == Backend::sqlite) {
      dir_ = std::filesystem::temp_directory_path() / ("boomgrid-web-db-" + suffix);
      std::filesystem::create_directories(dir_);
      config_.url = "sqlite:" + (dir_ / "test.sqlite3").string();
    } else {
      const char* base = std::getenv("BOOMGRID_TEST_POSTGRES");
      if (base == nullptr || *base == '\0') GTEST_SKIP() << "BOOMGRID_TEST_POSTGRES is not set";
      base_url_ = base;
      schema_ = "web_db_" + suffix;
      // A fatal failure inside run_postgres returns from that function alone; the wrapper makes
      // SetUp stop too, before config_.url is set.
      ASSERT_NO_FATAL_FAILURE(run_postgres(base_url_, "CREATE SCHEMA " + schema_));
      // %3D is an encoded "=", so the option sets search_path to the new schema on connections
      // opened with this URL, and unqualified table names land there.
      config_.url = base_url_ + (base_url_.find('?') == std::string::npos ? "?" : "&") +
                    "options=-csearch_path%3D" + schema_;
    }
    config_.pool_size = 4;
  }
  void TearDown() override {
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
    // Still empty after a skip, since TearDown runs then too.
    if (!schema_.empty()) {
      run_postgres(base_url_, "SET client_min_messages = warning; DROP SCHEMA IF EXISTS " + schema_ + " CASCADE");
    }
  }

  std::filesystem::path dir_;
  std::string base_url_;
  std::string schema_;
  DatabaseConfig config_;
};

inline std::string backend_name(const ::testing::TestParamInfo<Backend>& info) {
  return info.param == Backend::sqlite ? "SQLite" : "PostgreSQL";
}

}  // namespace boomgrid::web
