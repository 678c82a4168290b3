#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/system/InterstitialAds.h"
#include "platform/system/WebOpener.h"

namespace {

using platform::InterstitialAds;
using platform::WebOpener;

TEST(InterstitialAds, NeverHasAnAdvertSoShowingDoesNothing) {
  InterstitialAds ads;
  int dismissed = 0;
  ads.onDismissed = [&] { ++dismissed; };
  ads.setIds("pub-1", "unit-2");
  ads.load();
  EXPECT_FALSE(ads.isLoaded());
  ads.show();
  EXPECT_EQ(dismissed, 0);
  EXPECT_EQ(ads.shown, 0);
  EXPECT_EQ(ads.loadRequests, 1);
  EXPECT_EQ(ads.publisherId, "pub-1");
  EXPECT_EQ(ads.unitId, "unit-2");
}

TEST(InterstitialAds, ASimulatedAdvertIsShownOnceAndReportsItsDismissal) {
  InterstitialAds ads;
  ads.show();  // no handlers set: must not crash
  ads.simulateLoaded(true);
  ads.show();  // still no handler

  int dismissed = 0;
  ads.simulateLoaded(true);
  ads.onDismissed = [&] {
    ++dismissed;
    EXPECT_FALSE(ads.isLoaded());
    ads.show();  // showing again from the handler finds nothing to show
  };
  EXPECT_TRUE(ads.isLoaded());
  ads.show();
  ads.show();
  EXPECT_EQ(dismissed, 1);
  EXPECT_EQ(ads.shown, 2);
}

TEST(WebOpener, OnlyPlainWebAddressesWithAHostAreAccepted) {
  const std::vector<std::string> good = {
      "http://example.com",
      "https://example.com/",
      "HTTPS://Shop.Example.com/app/id123?ref=game&x=1#top",
      "http://localhost:8080/path",
      "http://192.168.0.1/",
      "https://[2001:db8::1]:443/x",
      "https://xn--bcher-kva.example/page",
      "https://example.com/caf%C3%A9",
  };
  const std::vector<std::string> bad = {
      "",
      "example.com",
      "ftp://example.com",
      "file:///etc/passwd",
      "javascript:alert(1)",
      "http:/example.com",
      "http://",
      "https:///path",
      "http://?q",
      "http://user@example.com",
      "http://good.com:pass@evil.com/",
      "http://example.com:",
      "http://example.com:99999",
      "http://exa mple.com",
      "http://example.com/a b",
      "http://example.com/\tx",
      "http://example.com/\n",
      "http://example.com/\x7f",
      "http://example.com/\"onclick",
      "http://example.com/'x'",
      "http://example.com/`id`",
      "http://example.com\\@evil",
      "http://-bad-.com",
      "http://a..b",
      "http://example.com./",
      "http://exa_mple.com",
      "http://[zz::1]/",
      "http://" + std::string(2100, 'a') + ".com",
  };
  for (const auto& url : good) EXPECT_TRUE(WebOpener::isAcceptable(url)) << url;
  for (const auto& url : bad) EXPECT_FALSE(WebOpener::isAcceptable(url)) << url;
}

TEST(WebOpener, AcceptedAddressesGoToTheLauncherAndRefusalsAreRemembered) {
  WebOpener web;
  EXPECT_TRUE(web.open("https://example.com/sponsor"));
  EXPECT_FALSE(web.open("file:///home"));
  EXPECT_EQ(web.opened, (std::vector<std::string>{"https://example.com/sponsor"}));
  EXPECT_EQ(web.refused, (std::vector<std::string>{"file:///home"}));

  std::vector<std::string> launched;
  bool launcherWorks = false;
  web.launcher = [&](const std::string& url) {
    launched.push_back(url);
    return launcherWorks;
  };
  EXPECT_FALSE(web.open("https://example.com/store"));  // launcher failed: not a refusal
  launcherWorks = true;
  EXPECT_TRUE(web.open("http://example.com/other"));
  EXPECT_FALSE(web.open("mailto:someone@example.com"));
  EXPECT_EQ(launched, (std::vector<std::string>{"https://example.com/store", "http://example.com/other"}));
  EXPECT_EQ(web.refused.size(), 2u);
  EXPECT_EQ(web.opened.size(), 1u);
}

}  // namespace
