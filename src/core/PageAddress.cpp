/*
 * Decides whether an address from the game data may be opened. The lookup returns an address only
 * if it passes the check, which cuts the text down to its bare host and compares that with the
 * reserved names. An empty string is the single answer for every refusal.
 */
#include "core/PageAddress.h"

#include <algorithm>
#include <cctype>

namespace {

bool endsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The host is the name itself or one under it ("www.example.com" under "example.com").
bool isOrUnder(std::string_view host, std::string_view name) {
  // The added dot keeps the match on whole labels, so "myexample.com" does not count as under
  // "example.com".
  return host == name || endsWith(host, std::string(".") + std::string(name));
}

}  // namespace

std::string PageAddress::find(const nlohmann::json& data, const char* key) {
  auto it = data.is_object() ? data.find(key) : data.end();
  if (it == data.end() || !it->is_string()) return "";
  const std::string& address = it->get_ref<const std::string&>();
  return isReal(address) ? address : "";
}

bool PageAddress::isReal(std::string_view address) {
  size_t start = 0;
  for (std::string_view scheme : {"https://", "http://"}) {
    if (address.substr(0, scheme.size()) == scheme) start = scheme.size();
  }
  if (start == 0) return false;
  std::string_view rest = address.substr(start);
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  if (const size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  std::string host(authority.substr(0, authority.find(':')));
  std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return std::tolower(c); });
  while (!host.empty() && host.back() == '.') host.pop_back();
  // A host without a dot is refused here, so the single-word names below serve to catch hosts
  // under them, such as "shop.test".
  if (host.empty() || host.find('.') == std::string::npos) return false;
  for (std::string_view reserved : {"example", "test", "invalid", "localhost", "example.com", "example.net",
                                    "example.org"}) {
    if (isOrUnder(host, reserved)) return false;
  }
  return true;
}
