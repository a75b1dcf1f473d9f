/*
 * Cuts a secret out of a long string by arithmetic, then signs text with it and checks signed
 * text. Both sides must hold the same inputs to reach the same secret. verify_answer undoes
 * sign_answer: it takes the digest off the end and recomputes it over the exact bytes before it.
 */
#include "request_signature.h"

#include "digest.h"

namespace boomgrid {

SigningInputs default_signing_inputs() {
  SigningInputs in;
  // 283 characters of letters, digits and punctuation; no blank, "&" or "=".
  in.string_feed =
      "Qm7#Tz2!Lw9$Rv4^Kp6*Hx1(Gd8)Fs3-Jb5+Nc0~Ya7?Ue2.Io9,Pl4;Sk6:Wn1_Zr8@Mt3%Xq5[Vg0]Bh7{Cj2}Df"
      "9<Eu4>Ay6|Ow1/Ls8'Ki3`Rt5Qm0#Tz7!Lw2$Rv9^Kp4*Hx6(Gd1)Fs8-Jb3+Nc5~Ya0?Ue7.Io2,Pl9;Sk4:Wn6_Z"
      "r1@Mt8%Xq3[Vg5]Bh0{Cj7}Df2<Eu9>Ay4|Ow6/Ls1'Ki8`Rt3Qm5#Tz0!Lw7$Rv2^Kp9*Hx4(Gd6)Fs1-Jb8+Nc3~"
      "Ya5?Ue0.Io7,P";
  in.number_feed_count = 97;
  in.seed = 4817263;
  in.walk = 37;
  in.token_size = 7;
  return in;
}

std::string generate_signing_secret(const SigningInputs& inputs) {
  std::string secret;
  if (inputs.number_feed_count <= 0 || inputs.token_size <= 0) return secret;
  for (long long p = 0; p < 5; ++p) {
    // With seed 10, walk 3 and count 7 the starts are 2, 5, 1, 4 and 0. A negative seed leaves a
    // negative remainder in C++, hence the correction.
    long long start = ((inputs.seed + p) * inputs.walk) % inputs.number_feed_count;
    if (start < 0) start += inputs.number_feed_count;
    // substr throws for a start beyond the end, so such a piece is left out and the secret gets
    // shorter.
    if (static_cast<size_t>(start) >= inputs.string_feed.size()) continue;
    secret += inputs.string_feed.substr(static_cast<size_t>(start), static_cast<size_t>(inputs.token_size));
  }
  return secret;
}

std::string sign_text(std::string_view secret, std::string_view text) {
  std::string joined(secret);
  joined += text;
  return sha1_hex(joined);
}

std::string sign_answer(std::string_view secret, std::string_view body) {
  std::string out(body);
  out += "&hash=";
  out += sign_text(secret, body);
  return out;
}

std::string Signer::sign_answer(std::string_view body) const {
  std::string out;
  // Room for "&hash=" and the 40 hex digits of SHA-1.
  out.reserve(body.size() + 6 + 40);
  out.append(body).append("&hash=").append(sign_text(body));
  return out;
}

std::optional<FormFields> verify_answer(std::string_view secret, std::string_view answer) {
  auto fields = parse_form(answer);
  if (!fields) return std::nullopt;
  auto hash = fields->get("hash");
  if (!hash) return std::nullopt;
  const size_t tail = hash->size() + 6;  // "&hash=" and the digest
  if (answer.size() < tail) return std::nullopt;
  std::string_view signed_part = answer.substr(0, answer.size() - tail);
  // Comparing the raw tail forces the hash to be the last field: in "a=1&hash=H&b=2" it does not
  // match, so b cannot ride along unsigned.
  if (answer.substr(signed_part.size()) != "&hash=" + *hash) return std::nullopt;
  if (sign_text(secret, signed_part) != *hash) return std::nullopt;
  return fields;
}

}  // namespace boomgrid
