/*
 * Brings a database up to the newest schema by running the numbered scripts it has not had yet.
 * The steps stand in a list whose order gives their numbers, and a table in the database keeps the
 * numbers already run. Text for both backends first gets its generated key filled in; text for
 * PostgreSQL alone is sent as it stands. The gain function in the last step locks the session row
 * before the account row, and uses up the request number even when it then answers other_player or
 * refused.
 */
#include "server/web/storage/migrations.h"

#include <string>
#include <vector>

namespace boomgrid::web {
namespace {

// One text for both backends; only the generated key differs. BIGINT is an
// integer of 64 bits in both (SQLite stores every integer that way).
constexpr std::string_view schema_v1 = R"(
CREATE TABLE accounts (
  id @ID@,
  username TEXT NOT NULL,
  username_key TEXT NOT NULL UNIQUE,
  password_hash TEXT NOT NULL,
  email TEXT NOT NULL,
  score BIGINT NOT NULL DEFAULT 0,
  coins BIGINT NOT NULL DEFAULT 0 CHECK (coins >= 0),
  created_ms BIGINT NOT NULL
);
CREATE INDEX accounts_by_score ON accounts (score DESC, id);

CREATE TABLE login_grants (
  account_id BIGINT NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
  address TEXT NOT NULL,
  expires_ms BIGINT NOT NULL
);
CREATE INDEX login_grants_by_account ON login_grants (account_id);
CREATE INDEX login_grants_by_expiry ON login_grants (expires_ms);

CREATE TABLE sessions (
  key_digest TEXT PRIMARY KEY,
  account_id BIGINT NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
  queue_highest BIGINT NOT NULL,
  queue_seen BIGINT NOT NULL,
  created_ms BIGINT NOT NULL,
  last_used_ms BIGINT NOT NULL
);
CREATE INDEX sessions_by_last_use ON sessions (last_used_ms);

CREATE TABLE daily_scores (
  account_id BIGINT NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
  day BIGINT NOT NULL,
  score BIGINT NOT NULL,
  PRIMARY KEY (account_id, day)
);
CREATE INDEX daily_scores_by_day ON daily_scores (day, score DESC);

CREATE TABLE badge_counters (
  account_id BIGINT NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
  counter_name TEXT NOT NULL,
  count BIGINT NOT NULL,
  PRIMARY KEY (account_id, counter_name)
);

CREATE TABLE earned_badges (
  account_id BIGINT NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
  badge_id BIGINT NOT NULL,
  earned_ms BIGINT NOT NULL,
  PRIMARY KEY (account_id, badge_id)
);

CREATE TABLE powerups (
  account_id BIGINT NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
  powerup_type TEXT NOT NULL,
  remaining BIGINT NOT NULL CHECK (remaining >= 0),
  PRIMARY KEY (account_id, powerup_type)
);

CREATE TABLE purchases (
  id @ID@,
  account_id BIGINT NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
  shop_id BIGINT NOT NULL,
  powerup_type TEXT NOT NULL,
  coin_price BIGINT NOT NULL,
  duration BIGINT NOT NULL,
  purchased_ms BIGINT NOT NULL
);
CREATE INDEX purchases_by_account ON purchases (account_id);
)";

// Failed log-ins per user name and address, shared by every web service on
// one database (login_failure_queries.h).
constexpr std::string_view schema_v2 = R"(
CREATE TABLE login_failures (
  username_key TEXT NOT NULL,
  address TEXT NOT NULL,
  failures BIGINT NOT NULL,
  last_failure_ms BIGINT NOT NULL,
  PRIMARY KEY (username_key, address)
);
CREATE INDEX login_failures_by_time ON login_failures (last_failure_ms);
)";

// What an account may still gain, in thousandths, and when that was last
// worked out (gain_allowance_queries.h). Accounts start full: 0 at time 0
// refills to the whole allowance at first use.
constexpr std::string_view schema_v3 = R"(
ALTER TABLE accounts ADD COLUMN score_allowance BIGINT NOT NULL DEFAULT 0;
ALTER TABLE accounts ADD COLUMN coin_allowance BIGINT NOT NULL DEFAULT 0;
ALTER TABLE accounts ADD COLUMN allowance_ms BIGINT NOT NULL DEFAULT 0;
)";

// PostgreSQL only: a score or coin gain as one statement, so that a group
// of them goes to the server in one round trip (gain_write.h). It does what
// use_session() and take_gain_allowance() do in the service on SQLite, and
// answers as a word what the service answers the player.
constexpr std::string_view gain_function_v4 = R"(
CREATE FUNCTION boomgrid_refilled(held BIGINT, per_match BIGINT, elapsed_ms BIGINT, match_ms BIGINT,
                                  burst_matches BIGINT) RETURNS BIGINT LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE
    WHEN elapsed_ms <= 0 THEN LEAST(held, per_match * burst_matches * 1000)
    WHEN elapsed_ms >= match_ms * burst_matches THEN per_match * burst_matches * 1000
    ELSE LEAST(per_match * burst_matches * 1000, held + elapsed_ms * per_match * 1000 / match_ms)
  END
$$;

CREATE FUNCTION boomgrid_gain(p_key_digest TEXT, p_number BIGINT, p_now_ms BIGINT, p_idle_limit_ms BIGINT,
                              p_player_id BIGINT, p_coins BOOLEAN, p_amount BIGINT, p_day BIGINT,
                              p_score_per_match BIGINT, p_coins_per_match BIGINT, p_match_ms BIGINT,
                              p_burst_matches BIGINT) RETURNS TEXT LANGUAGE plpgsql AS $$
DECLARE
  s RECORD;
  a RECORD;
  v_highest BIGINT;
  v_seen BIGINT;
  v_bit BIGINT;
  v_score BIGINT;
  v_coins BIGINT;
BEGIN
  SELECT account_id, queue_highest, queue_seen, last_used_ms INTO s
    FROM sessions WHERE key_digest = p_key_digest FOR UPDATE;
  IF NOT FOUND THEN RETURN 'ended'; END IF;
  IF p_now_ms - s.last_used_ms > p_idle_limit_ms THEN
    DELETE FROM sessions WHERE key_digest = p_key_digest;
    RETURN 'ended';
  END IF;
  -- The window of the 64 latest request numbers, one bit each.
  IF p_number > s.queue_highest THEN
    v_highest := p_number;
    v_seen := CASE WHEN p_number - s.queue_highest >= 64 THEN 0
                   ELSE s.queue_seen << (p_number - s.queue_highest)::INT END | 1;
  ELSE
    IF s.queue_highest - p_number >= 64 THEN RETURN 'replay'; END IF;
    v_bit := 1::BIGINT << (s.queue_highest - p_number)::INT;
    IF s.queue_seen & v_bit <> 0 THEN RETURN 'replay'; END IF;
    v_highest := s.queue_highest;
    v_seen := s.queue_seen | v_bit;
  END IF;
  -- The last use is written only when a minute old, as on SQLite.
  UPDATE sessions SET queue_highest = v_highest, queue_seen = v_seen,
         last_used_ms = CASE WHEN p_now_ms - s.last_used_ms >= 60000 THEN p_now_ms ELSE last_used_ms END
   WHERE key_digest = p_key_digest;
  IF p_player_id IS DISTINCT FROM s.account_id THEN RETURN 'other_player'; END IF;

  SELECT score_allowance, coin_allowance, allowance_ms INTO a FROM accounts WHERE id = s.account_id FOR UPDATE;
  IF NOT FOUND THEN RETURN 'refused'; END IF;
  v_score := boomgrid_refilled(a.score_allowance, p_score_per_match, p_now_ms - a.allowance_ms, p_match_ms,
                               p_burst_matches);
  v_coins := boomgrid_refilled(a.coin_allowance, p_coins_per_match, p_now_ms - a.allowance_ms, p_match_ms,
                               p_burst_matches);
  IF p_coins THEN
    IF p_amount > 0 AND v_coins < p_amount * 1000 THEN RETURN 'refused'; END IF;
    v_coins := v_coins - p_amount * 1000;
  ELSE
    IF p_amount > 0 AND v_score < p_amount * 1000 THEN RETURN 'refused'; END IF;
    v_score := v_score - p_amount * 1000;
  END IF;
  UPDATE accounts SET score_allowance = v_score, coin_allowance = v_coins,
         allowance_ms = GREATEST(p_now_ms, a.allowance_ms),
         score = score + CASE WHEN p_coins THEN 0 ELSE p_amount END,
         coins = coins + CASE WHEN p_coins THEN p_amount ELSE 0 END
   WHERE id = s.account_id;
  IF NOT p_coins THEN
    INSERT INTO daily_scores (account_id, day, score) VALUES (s.account_id, p_day, p_amount)
      ON CONFLICT (account_id, day) DO UPDATE SET score = daily_scores.score + excluded.score;
  END IF;
  RETURN 'ok';
END
$$;
)";

// A step of the schema: what both backends run, and what only PostgreSQL does.
struct Step {
  // Goes through for_dialect(), so it may hold @ID@. Empty when the step changes nothing on
  // SQLite.
  std::string_view both;
  // Runs after `both` of the same step, so it can build on tables made there. It skips
  // for_dialect(), so an @ID@ in it would reach the server unreplaced.
  std::string_view postgresql_only;
};

// A step's number is its place in this list plus one, and databases remember only that number. New
// steps therefore go at the end: inserting, removing or reordering shifts the numbers, and an edit
// to a step does not reach databases that already have it.
const std::vector<Step>& steps() {
  static const std::vector<Step> list = {{schema_v1, {}}, {schema_v2, {}}, {schema_v3, {}}, {{}, gain_function_v4}};
  return list;
}

// Fills in the generated key, the one part of the shared text that differs. SQLite generates ids
// by itself only for a column declared exactly INTEGER PRIMARY KEY, so BIGINT would not do there;
// BY DEFAULT lets PostgreSQL accept an explicit id as well.
std::string for_dialect(std::string_view script, SqlDialect dialect) {
  const std::string id =
      dialect == SqlDialect::sqlite ? "INTEGER PRIMARY KEY" : "BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY";
  std::string out(script);
  // The 4 is the length of @ID@. The search resumes at the start of the inserted text, which holds
  // no @ID@ itself, so each round removes one and the loop ends. schema_v1 has two, in accounts
  // and purchases.
  for (size_t at = out.find("@ID@"); at != std::string::npos; at = out.find("@ID@", at)) out.replace(at, 4, id);
  return out;
}

// An empty table gives 0 instead of NULL, so a new database starts at the first step. Only the
// highest number is read; the steps below it are taken as done.
constexpr std::string_view select_version = "SELECT COALESCE(MAX(version), 0) FROM schema_migrations";
// The version is the primary key, so recording a step twice fails and undoes the whole run.
constexpr std::string_view insert_version = "INSERT INTO schema_migrations (version) VALUES ($1)";

}  // namespace

// Follows from the list, now 4, so adding a step raises it without a second place to edit.
int latest_schema_version() { return static_cast<int>(steps().size()); }

// Takes the lock, reads the version, then runs and records each later step. The version must be
// read after the lock: read earlier, it could miss steps another instance was just committing, and
// they would run twice.
void apply_migrations(SqlConnection& c) {
  // Stands outside the try, so a failure to begin is thrown without a rollback. PostgresConnection
  // only queues the BEGIN here; it goes out ahead of the first script, and the advisory lock needs
  // it, since that lock lasts until the transaction ends.
  c.begin(true);
  try {
    // Two instances starting together on one PostgreSQL wait for each other here.
    if (c.dialect() == SqlDialect::postgresql) c.run_script("SELECT pg_advisory_xact_lock(727274)");
    // Has to exist before the version can be read, also on a database that has had no step yet.
    c.run_script("CREATE TABLE IF NOT EXISTS schema_migrations (version BIGINT PRIMARY KEY)");
    const auto current = c.query(select_version, {}).at(0).integer(0);
    // An older build stops here rather than work on a schema it does not know. An equal version
    // passes, and the loop below then has nothing to do.
    if (current > latest_schema_version())
      throw SqlError("the database has schema version " + std::to_string(current) + ", newer than this build's " +
                     std::to_string(latest_schema_version()));
    // The version doubles as the index of the first missing step: at version 2 the loop starts at
    // index 2, which is schema_v3, and records 3 and then 4.
    for (size_t step = static_cast<size_t>(current); step < steps().size(); ++step) {
      const Step& next = steps()[step];
      if (!next.both.empty()) c.run_script(for_dialect(next.both, c.dialect()));
      if (!next.postgresql_only.empty() && c.dialect() == SqlDialect::postgresql) c.run_script(next.postgresql_only);
      // Recorded even when nothing ran, as for step 4 on SQLite, so that version numbers mean the
      // same on both backends. Sharing the transaction with the step's script, the record and the
      // change stand or fall together.
      c.execute(insert_version, {static_cast<std::int64_t>(step + 1)});
    }
    // Both backends can undo CREATE and ALTER TABLE, so until this point a failure in a later step
    // also takes back the earlier steps of this run.
    c.commit();
  } catch (...) {
    // Catches every exception, not just SqlError, so that no transaction stays open. On PostgreSQL
    // this also frees the advisory lock for a waiting instance, and the connection swallows an
    // SqlError from the ROLLBACK, so the caller gets the first error.
    c.rollback();
    throw;
  }
}

}  // namespace boomgrid::web
