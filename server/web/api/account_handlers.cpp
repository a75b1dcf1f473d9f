/*
 * Answers the account calls of the web API: register, log in, open a session, change the password.
 * A log-in leaves a grant for the account and the caller's address, and opening a session takes
 * that grant, so the calls must come in this order and from the same address. Registering and
 * logging in draw on one allowance per address before any password is hashed. Refusals come back
 * as ordinary answers with ok set to 0 and a text.
 */
#include "server/web/api/account_handlers.h"

#include "server/web/api/field_rules.h"
#include "server/web/api/session_tokens.h"
#include "server/web/storage/account_queries.h"
#include "server/web/storage/login_failure_queries.h"
#include "server/web/storage/progress_queries.h"
#include "server/web/storage/session_queries.h"

namespace boomgrid::web {
namespace {

// One text for missing fields, an unknown name and a wrong password, so the answer does not tell
// which it was.
constexpr std::string_view login_refused = "Wrong user name or password";
constexpr std::string_view too_many_attempts = "Too many attempts, please wait a few minutes and try again";
// Upper bound for a user_id sent by a client: 1 to 9007199254740992 is accepted.
constexpr std::int64_t largest_id = std::int64_t{1} << 53;

// The values are matched by position, so their order must follow the fields of LoginThrottle.
LoginThrottle login_throttle(const WebSettings& settings) {
  return {settings.login_free_failures, settings.login_first_delay_ms, settings.login_max_delay_ms,
          settings.login_limit_window_ms};
}

}  // namespace

FormFields api_failure(std::string_view error) {
  FormFields answer;
  answer.set("ok", "0");
  answer.set("error", error);
  return answer;
}

FormFields api_success() {
  FormFields answer;
  answer.set("ok", "1");
  return answer;
}

// The field rules come first, so a mistyped form uses up none of the address's allowance.
FormFields handle_register(ApiServices& s, const ApiCall& call) {
  const std::string username = call.fields.value_or("username");
  const std::string password = call.fields.value_or("password");
  const std::string email = call.fields.value_or("email");
  if (auto problem = username_problem(username)) return api_failure(*problem);
  if (auto problem = password_problem(password)) return api_failure(*problem);
  if (auto problem = email_problem(email)) return api_failure(*problem);
  // Registration costs a password hash like a log-in, so it draws on the same allowance.
  if (!s.logins_by_address.try_acquire(call.address)) return api_failure(too_many_attempts);
  // Spares the hash when the name is already taken. It does not reserve the name: another
  // registration may get in before the write, and then create_account returns nothing and the
  // caller gets the same answer.
  const bool taken = s.db.read([&](SqlConnection& c) { return find_account_by_name(c, username).has_value(); });
  if (taken) return api_failure("This user name is taken");
  auto hash = s.passwords.hash(password);
  if (!hash) return api_failure("The service is busy, please try again");
  const auto id = s.db.write(
      [&](SqlConnection& c) { return create_account(c, username, *hash, email, call.now_ms); });
  if (!id) return api_failure("This user name is taken");
  return api_success();
}

FormFields handle_login(ApiServices& s, const ApiCall& call) {
  const std::string username = call.fields.value_or("username");
  const std::string password = call.fields.value_or("password");
  // Refused before any hashing or counting, so this is not recorded as a failure.
  if (username.empty() || password.empty() || password.size() > max_password_bytes) return api_failure(login_refused);
  if (!s.logins_by_address.try_acquire(call.address)) return api_failure(too_many_attempts);
  const std::string name_key = username_key(username);
  const LoginThrottle throttle = login_throttle(s.settings);
  const std::int64_t wait =
      s.db.read([&](SqlConnection& c) { return login_wait_ms(c, name_key, call.address, call.now_ms, throttle); });
  // While the wait runs even the right password is turned away, and the attempt is not recorded as
  // a further failure.
  if (wait > 0) return api_failure(too_many_attempts);
  // Unknown names and wrong passwords both end here, so both count towards the wait for this name
  // and address.
  auto refuse = [&] {
    s.db.write([&](SqlConnection& c) { record_login_failure(c, name_key, call.address, call.now_ms, throttle); });
    return api_failure(login_refused);
  };

  const auto account = s.db.read([&](SqlConnection& c) { return find_account_by_name(c, username); });
  if (!account) {
    // There is no stored hash to compare with, but the password is still put through a check, so
    // that an unknown name does not show by a quicker answer.
    s.passwords.verify_dummy(password);
    return refuse();
  }
  const PasswordCheck check = s.passwords.verify(password, account->password_hash);
  if (!check.matches) return refuse();
  std::optional<std::string> upgraded;
  // The plain password is at hand only during a log-in, so this is the time to renew an old hash.
  // If hashing fails, the log-in goes on and the old hash stays.
  if (check.needs_rehash) upgraded = s.passwords.hash(password);

  const std::int64_t today = utc_day(call.now_ms);
  const std::int64_t daily = s.db.write([&](SqlConnection& c) {
    if (upgraded) set_password_hash(c, account->id, *upgraded);
    forget_login_failures(c, name_key, call.address);
    purge_login_grants(c, call.now_ms);
    // The grant runs out login_grant_ms after this call; handle_get_session has to be called
    // before then.
    add_login_grant(c, account->id, call.address, call.now_ms + s.settings.login_grant_ms);
    return daily_score(c, account->id, today);
  });
  FormFields answer = api_success();
  answer.set("player_id", account->id);
  answer.set("score", account->score);
  answer.set("coin", account->coins);
  answer.set("daily_score", daily);
  return answer;
}

FormFields handle_get_session(ApiServices& s, const ApiCall& call) {
  // The client names the user itself, so the number proves nothing; the grant taken below does.
  const auto user_id = integer_field(call.fields, "user_id", 1, largest_id);
  if (!user_id) return api_failure("A session needs a user");
  const std::string key = new_session_key();
  const bool opened = s.db.write([&](SqlConnection& c) {
    // Leaving here means no session is stored, and the key made above is never sent.
    if (!take_login_grant(c, *user_id, call.address, call.now_ms)) return false;
    purge_idle_sessions(c, call.now_ms - s.settings.session_idle_ms);
    // The digest is stored, not the key: the client's copy in the answer is the only one handed
    // out.
    create_session(c, session_key_digest(key), *user_id, 0, call.now_ms);
    return true;
  });
  if (!opened) return api_failure("Please log in first");
  FormFields answer = api_success();
  answer.set("session_key", key);
  answer.set("queue", "0");
  return answer;
}

FormFields handle_change_password(ApiServices& s, const ApiCall& call) {
  const std::string old_pass = call.fields.value_or("old_pass");
  const std::string new_pass = call.fields.value_or("new_pass");
  if (auto problem = password_problem(new_pass)) return api_failure(*problem);
  // Checked for length alone, before hashing, and answered like any other wrong password.
  if (old_pass.size() > max_password_bytes) return api_failure("The old password is wrong");
  const auto account = s.db.read([&](SqlConnection& c) { return find_account(c, call.user_id); });
  if (!account) return api_failure("This account does not exist");
  if (!s.passwords.verify(old_pass, account->password_hash).matches) return api_failure("The old password is wrong");
  auto hash = s.passwords.hash(new_pass);
  if (!hash) return api_failure("The service is busy, please try again");
  // Whoever held the old password may hold a session too: only the one that
  // made the change stays open.
  const std::string kept = session_key_digest(call.fields.value_or("session_key"));
  // Sessions are stored by digest, so the one to keep is named by the digest of its key. The new
  // hash and the end of the other sessions go into one write.
  s.db.write([&](SqlConnection& c) {
    set_password_hash(c, call.user_id, *hash);
    end_other_sessions(c, call.user_id, kept);
  });
  return api_success();
}

}  // namespace boomgrid::web
