#pragma once
#include <functional>
#include <string>
#include <vector>

namespace platform {

// Opens web pages in the user's browser. Only plain http and https addresses
// with a host are passed on; anything else is refused, so data can never make
// the game start another program or open a local file.
class WebOpener {
 public:
  // Passes url to the launcher when it is acceptable. False when it is refused
  // (and then added to refused) or when the launcher fails.
  bool open(const std::string& url);

  // True for "http://" or "https://" (any letter case) followed by a host
  // name, IPv4 or bracketed IPv6 address, an optional port and an optional
  // rest; no user name, no whitespace, control characters, quotes or
  // backslashes, at most 2048 characters.
  static bool isAcceptable(const std::string& url);

  // Opens an accepted address; returns whether that worked. When empty (the
  // default) the address is only recorded in opened, so headless runs and
  // tests never start a browser. The real program sets it to sdlOpenUrl.
  std::function<bool(const std::string&)> launcher;

  std::vector<std::string> opened;   // accepted while no launcher was set
  std::vector<std::string> refused;  // refused addresses, oldest first
};

}  // namespace platform
