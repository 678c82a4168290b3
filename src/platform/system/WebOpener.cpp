/*
 * Decides whether an address may go to the browser, and records or launches it. open() asks
 * isAcceptable(), which refuses bad characters, strips the scheme, cuts out the part before the
 * path and checks port and host separately. Refused addresses are kept in a list.
 */
#include "platform/system/WebOpener.h"

#include <cctype>
#include <string_view>

namespace platform {

namespace {

constexpr size_t kMaxLength = 2048;

// The prefix must be given in lower case, since only s is converted.
bool startsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  }
  return true;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isAlnum(char c) { return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Dot-separated labels of letters, digits and inner hyphens.
bool isHostName(std::string_view host) {
  if (host.empty()) return false;
  size_t start = 0;
  // The end itself is included so that a trailing dot gives an empty label: "a.com." is refused.
  while (start <= host.size()) {
    size_t end = host.find('.', start);
    if (end == std::string_view::npos) end = host.size();
    std::string_view label = host.substr(start, end - start);
    if (label.empty() || label.size() > 63) return false;
    if (label.front() == '-' || label.back() == '-') return false;
    for (char c : label) {
      if (!isAlnum(c) && c != '-') return false;
    }
    start = end + 1;
  }
  return true;
}

bool isIpv6Literal(std::string_view host) {
  // The shortest form that passes is four characters, as in "[::]".
  if (host.size() < 4 || host.front() != '[' || host.back() != ']') return false;
  for (char c : host.substr(1, host.size() - 2)) {
    if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return false;
  }
  return true;
}

bool isPort(std::string_view port) {
  // Five digits at most keep value at or below 99999, so it cannot overflow before the range test.
  if (port.empty() || port.size() > 5) return false;
  unsigned value = 0;
  for (char c : port) {
    if (!isDigit(c)) return false;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  return value > 0 && value <= 65535;
}

}  // namespace

bool WebOpener::isAcceptable(const std::string& url) {
  if (url.size() > kMaxLength) return false;
  for (char ch : url) {
    auto c = static_cast<unsigned char>(ch);
    if (c <= 0x20 || c == 0x7f || c == '"' || c == '\'' || c == '`' || c == '\\') return false;
  }

  std::string_view rest(url);
  if (startsWithNoCase(rest, "https://")) {
    rest.remove_prefix(8);
  } else if (startsWithNoCase(rest, "http://")) {
    rest.remove_prefix(7);
  } else {
    return false;
  }

  // Without a path, query or fragment the search gives npos, and substr takes all that is left.
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  if (authority.find('@') != std::string_view::npos) return false;  // user names can disguise the host

  std::string_view host = authority;
  size_t colon = authority.rfind(':');
  size_t bracket = authority.rfind(']');
  // A colon inside the brackets belongs to the address: "[::1]" has its last colon at 2, before
  // the bracket at 4, so no port; "[::1]:8080" has it at 5.
  if (colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket)) {
    if (!isPort(authority.substr(colon + 1))) return false;
    host = authority.substr(0, colon);
  }
  return isHostName(host) || isIpv6Literal(host);
}

bool WebOpener::open(const std::string& url) {
  if (!isAcceptable(url)) {
    refused.push_back(url);
    return false;
  }
  if (!launcher) {
    opened.push_back(url);
    return true;
  }
  return launcher(url);
}

}  // namespace platform
