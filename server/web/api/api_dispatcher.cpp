/*
 * Takes one API request from raw text to a signed answer. The request's signature is checked
 * first, then its function is looked up in a fixed table, and after that the body is parsed. The
 * table row decides the path: a ready-made answer, a handler without a session, a gain written in
 * one statement, a handler inside the transaction that checks the session, or a handler run after
 * that transaction. Handlers share the ApiCall, whose user_id stays 0 until the session check
 * fills it in. Database errors from any of these paths end as one "busy" answer, with the details
 * kept for the log.
 */
#include "server/web/api/api_dispatcher.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

#include "common/request_signature.h"
#include "common/web_functions.h"
#include "server/web/api/account_handlers.h"
#include "server/web/api/field_rules.h"
#include "server/web/api/player_handlers.h"
#include "server/web/api/public_handlers.h"
#include "server/web/api/session_tokens.h"
#include "server/web/storage/gain_write.h"
#include "server/web/storage/session_queries.h"

namespace boomgrid::web {
namespace {

using OpenHandler = FormFields (*)(ApiServices&, const ApiCall&);
using SessionHandler = FormFields (*)(ApiServices&, const ApiCall&, SqlConnection&);

// One row of the dispatch table. A row needs exactly one of open, inside, after or cached_answer:
// answer() tries them in turn and calls after when nothing else applies, so a row with none of
// them would call a null pointer.
struct ApiFunction {
  std::string_view name;
  OpenHandler open = nullptr;        // no session needed
  SessionHandler inside = nullptr;   // runs in the transaction that checks the session
  OpenHandler after = nullptr;       // runs after the session check, outside it (slow work: password hashes)
  // Empty means the request names no user, and the comparison with the session's account is
  // skipped, as for shop_get_inventory.
  std::string_view id_field;         // must name the session's own user
  bool cached_answer = false;        // answered from ApiServices::client_config_answer
  // A row with a gain still needs inside, which handles the request on other databases and
  // whenever the single statement is not used.
  std::optional<Gain> gain{};        // a gain that PostgreSQL takes in one statement (gain_write.h)
};

constexpr std::array<ApiFunction, 15> functions = {{
    {"get_session", &handle_get_session, nullptr, nullptr, "", false},
    {"login", &handle_login, nullptr, nullptr, "", false},
    {"register", &handle_register, nullptr, nullptr, "", false},
    {"get_client_config", nullptr, nullptr, nullptr, "", true},
    {"get_server_status", &handle_server_status, nullptr, nullptr, "", false},
    {"get_alltime_highscores", &handle_alltime_highscores, nullptr, nullptr, "", false},
    {"get_daily_highscores", &handle_daily_highscores, nullptr, nullptr, "", false},
    {"player_change_password", nullptr, nullptr, &handle_change_password, "user_id", false},
    {"add_score", nullptr, &handle_add_score, nullptr, "player_id", false, Gain::score},
    {"coin_increment", nullptr, &handle_coin_increment, nullptr, "player_id", false, Gain::coins},
    {"badge_increment_counter", nullptr, &handle_badge_increment, nullptr, "user_id", false},
    {"player_get_badges", nullptr, &handle_get_badges, nullptr, "user_id", false},
    {"player_get_powerups", nullptr, &handle_get_powerups, nullptr, "player_id", false},
    {"shop_get_inventory", nullptr, &handle_shop_inventory, nullptr, "", false},
    {"shop_buy_powerup", nullptr, &handle_shop_buy, nullptr, "player_id", false},
}};

// A function answers without a session exactly when the client sends it
// without one.
constexpr bool session_free_list_matches() {
  for (const ApiFunction& f : functions) {
    // Rows with inside or after count as session functions here, because both run check_session
    // first.
    const bool free_here = f.open != nullptr || f.cached_answer;
    // The two flags are opposites, so equal values are the mismatch. For login, free_here is true
    // and needs_session must be false.
    if (free_here == web_function_needs_session(f.name)) return false;
  }
  // The loop above sees just the names in the table. This one catches a name that the shared list
  // holds but the table lacks.
  for (std::string_view name : session_free_web_functions) {
    bool listed = false;
    for (const ApiFunction& f : functions) listed = listed || f.name == name;
    if (!listed) return false;
  }
  return true;
}
// A function added on one side alone stops the build here instead of failing at run time.
static_assert(session_free_list_matches(), "the dispatch table and common/web_functions.h disagree");

// The pointer leads into the constexpr table, which lives as long as the program, so the name that
// answer() stores as a string_view stays valid.
const ApiFunction* find_function(std::string_view name) {
  for (const auto& f : functions)
    if (f.name == name) return &f;
  return nullptr;
}

bool signature_matches(std::string_view expected, std::string_view given) {
  // sodium_memcmp reads the same number of bytes from both sides, so unequal lengths must be
  // turned away before it.
  if (expected.size() != given.size()) return false;
  // The comparison takes the same time wherever the first difference lies, so timing does not tell
  // how much of a guessed signature was right.
  return sodium_memcmp(expected.data(), given.data(), expected.size()) == 0;
}

constexpr std::string_view no_session = "No session is open";
constexpr std::string_view other_player = "This request is for another player";

// Unknown and expired sessions share one text, so the client cannot tell them apart. The empty
// text for ok is not meant for an answer; check_session asks for a text only when the status is
// something else.
std::string_view session_refusal(SessionStatus status) {
  switch (status) {
    case SessionStatus::ok:
      break;
    case SessionStatus::replay:
      return "This request was already handled";
    case SessionStatus::busy:
      return "The service is busy, please try again";
    case SessionStatus::unknown:
    case SessionStatus::expired:
      return "The session has ended, please log in again";
  }
  return {};
}

struct SessionFields {
  std::string key;
  std::int64_t number = 0;
};

std::optional<SessionFields> session_fields(const FormFields& fields) {
  std::string key = fields.value_or("session_key");
  // The bounds are -2^62 and 2^62 - 1. The difference between two accepted numbers is at most 2^63
  // - 1, so comparing them by subtraction cannot overflow 64 bits.
  const auto number = integer_field(fields, "session_queue", std::numeric_limits<std::int64_t>::min() / 2,
                                    std::numeric_limits<std::int64_t>::max() / 2);
  if (key.empty() || !number) return std::nullopt;
  return SessionFields{std::move(key), *number};
}

// Ids start at 1. A missing, malformed or non-positive id gives nullopt, which check_session
// treats like the id of another player.
std::optional<std::int64_t> named_player(const ApiFunction& f, const FormFields& fields) {
  return integer_field(fields, f.id_field, 1, std::numeric_limits<std::int64_t>::max());
}

// A refusal of the session check, or nullopt with the user filled in.
std::optional<std::string> check_session(ApiServices& s, const ApiFunction& f, const FormFields& fields,
                                         std::int64_t now_ms, SqlConnection& c, std::int64_t& user_id) {
  const auto session = session_fields(fields);
  if (!session) return std::string(no_session);
  // The key is handed to storage as a digest, not as the client sent it. This runs on the caller's
  // connection, so it belongs to the caller's transaction.
  const SessionUse use =
      use_session(c, session_key_digest(session->key), session->number, now_ms, s.settings.session_idle_ms);
  if (use.status != SessionStatus::ok) return std::string(session_refusal(use.status));
  // An empty optional never equals one that holds a value, so a request that leaves out its id
  // field is refused too.
  if (!f.id_field.empty() && named_player(f, fields) != std::optional<std::int64_t>(use.account_id))
    return std::string(other_player);
  // Set last, so after a refusal the caller's user_id is unchanged.
  user_id = use.account_id;
  return std::nullopt;
}

// A gain on PostgreSQL: the whole request is one statement, which the
// database groups with others into one round trip and one commit. Requests
// that gain nothing or whose gain field is malformed take the usual way
// (nullopt), which answers them the same on both backends.
std::optional<FormFields> answer_gain_in_one_statement(ApiServices& s, const ApiFunction& f, const FormFields& fields,
                                                       std::int64_t now_ms) {
  const auto session = session_fields(fields);
  const AskedGain asked = asked_gain(s, fields, *f.gain);
  if (!session || !asked.refusal.empty() || asked.amount == 0) return std::nullopt;
  // The statement gets what check_session and the handler would otherwise use: session, idle
  // limit, named player, amount, day and allowance rule. The caller has already made sure that
  // f.gain holds a value.
  const GainWrite write{session_key_digest(session->key),
                        session->number,
                        now_ms,
                        s.settings.session_idle_ms,
                        named_player(f, fields),
                        *f.gain,
                        asked.amount,
                        utc_day(now_ms),
                        s.gains};
  // The refusals use the same texts as the transaction path, so a client sees no difference
  // between the two.
  switch (write_gain(s.db, write)) {
    case GainOutcome::ok:
      return api_success();
    case GainOutcome::ended:
      return api_failure(session_refusal(SessionStatus::expired));
    case GainOutcome::replay:
      return api_failure(session_refusal(SessionStatus::replay));
    case GainOutcome::other_player:
      return api_failure(other_player);
    case GainOutcome::refused:
      return api_failure(gain_refusal(*f.gain));
  }
  return std::nullopt;
}

// The name comes from the request and goes into a log line, so one with blanks, quotes, line
// breaks, digits or capitals is replaced as a whole. "add_score" stays as it is, while "Add score"
// becomes "?".
std::string loggable_function(std::string_view name) {
  if (name.empty() || name.size() > 40) return "?";
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || c == '_')) return "?";
  return std::string(name);
}

}  // namespace

// The services are held by reference and must outlive the dispatcher. One signer serves both to
// check requests and to sign answers.
ApiDispatcher::ApiDispatcher(ApiServices& services, std::string secret)
    : services_(services), signer_(std::move(secret)) {}

std::string ApiDispatcher::sign(const FormFields& answer) const { return signer_.sign_answer(encode_form(answer)); }

ApiOutcome ApiDispatcher::answer(std::string_view function, std::string_view signature, std::string_view body,
                                 const std::string& address) {
  ApiOutcome outcome;
  const std::string name = loggable_function(function);
  // Ends a request before a handler runs: signs the refusal, writes the log detail and returns a
  // copy of the outcome.
  auto refuse = [&](std::string_view reason) {
    outcome.body = sign(api_failure(reason));
    outcome.detail = "func=" + name + " ok=0 error=\"" + std::string(reason) + "\"";
    return outcome;
  };

  if (!signature_matches(signer_.sign_text(body), signature)) return refuse("Bad request signature");
  const ApiFunction* f = find_function(function);
  if (!f) return refuse("Unknown function");
  // Until this line the metrics name stays "unknown", so made-up function names cannot add new
  // metric labels.
  outcome.function = f->name;
  if (f->cached_answer) {
    // This text is already signed and must not pass through sign() again. The body's fields are
    // not read for it.
    outcome.body = services_.client_config_answer;
    outcome.ok = true;
    outcome.detail = "func=" + name + " ok=1";
    return outcome;
  }
  const RequestFields read = read_request_fields(body, services_.settings.max_field_bytes);
  if (!read.fields) return refuse(read.refusal);
  const auto& fields = read.fields;

  // The clock is read once, so the session check, the gain allowance and the day of a score all
  // use the same moment. The call refers to the fields inside read, which lives until the end of
  // this method.
  ApiCall call{*fields, address, services_.clock(), 0};
  FormFields result;
  std::string refusal;
  try {
    // The order matters: a gain row also has inside, so the single statement must be tried before
    // it. When that yields nullopt, the chain goes on to the transaction.
    if (f->open) {
      result = f->open(services_, call);
    } else if (auto gained = f->gain && services_.db.dialect() == SqlDialect::postgresql
                                 ? answer_gain_in_one_statement(services_, *f, *fields, call.now_ms)
                                 : std::nullopt) {
      result = std::move(*gained);
    } else if (f->inside) {
      // The session check and the handler share one transaction, and the handler starts only once
      // call.user_id is set.
      result = services_.db.write([&](SqlConnection& c) {
        if (auto problem = check_session(services_, *f, *fields, call.now_ms, c, call.user_id))
          return api_failure(*problem);
        return f->inside(services_, call, c);
      });
    } else {
      // The transaction is over before after runs, so a slow password hash does not keep it open.
      auto problem = services_.db.write(
          [&](SqlConnection& c) { return check_session(services_, *f, *fields, call.now_ms, c, call.user_id); });
      result = problem ? api_failure(*problem) : f->after(services_, call);
    }
  } catch (const SqlError& e) {
    // The client gets a general text, while the database's own message goes to storage_error.
    outcome.body = sign(api_failure("The service is busy, please try again"));
    outcome.detail = "func=" + name + " ok=0 storage error";
    outcome.storage_failed = true;
    outcome.storage_error = e.what();
    return outcome;
  }
  outcome.body = sign(result);
  // An answer without an ok field counts as failed.
  const std::string ok = result.value_or("ok", "0");
  outcome.ok = ok == "1";
  outcome.detail = "func=" + name + " ok=" + ok;
  if (ok != "1" && result.has("error")) outcome.detail += " error=\"" + result.value_or("error") + "\"";
  return outcome;
}

}  // namespace boomgrid::web
