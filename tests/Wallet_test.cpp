// The wallet's balance and its display.
#include "ui/Wallet.h"

#include <string>
#include <utility>
#include <vector>

#include "WorldFixture.h"

namespace {

using WalletTest = WorldFixture;

TEST_F(WalletTest, ShowsTheBalanceInShortForm) {
  struct Case {
    std::vector<double> adds;
    double gold;
    const char* text;
  };
  const Case cases[] = {
      {{}, 0, "0$"},
      {{9999}, 9999, "9999$"},
      {{10000}, 10000, "10K$"},
      {{16777215}, 16777215, "16.8M$"},
      {{3e9}, 3e9, "3B$"},         // beyond 32 bits, kept whole
      {{2.9}, 2, "2$"},            // fractions are cut off
      {{100, -300}, 200, "200$"},  // a negative balance turns positive
      {{-2.5}, 2, "2$"},
      {{5000, -5000}, 0, "0$"},
  };
  for (const Case& c : cases) {
    Wallet w(*game->world);
    for (double a : c.adds) w.add(a);
    EXPECT_EQ(w.gold, c.gold) << c.text;
    EXPECT_EQ(w.moneyTxt->text(), c.text);
    w.holder->removeFromParent();
  }
}

TEST_F(WalletTest, SitsInTheHudAndRefreshesWhenGoldIsSetDirectly) {
  Wallet w(*game->world);
  EXPECT_EQ(w.holder->parent(), game->layers.ui.get());
  EXPECT_EQ(std::pair(w.holder->x, w.holder->y), std::pair(11.0f, 8.0f));
  EXPECT_EQ(w.moneyTxt->fontName(), "AlwaysTogether50");
  EXPECT_EQ(w.moneyTxt->color, 0xFFC040u);
  EXPECT_TRUE(w.moneyTxt->bold());
  // A reset or a loaded game sets the balance and refreshes.
  w.gold = 1234567;
  EXPECT_EQ(w.moneyTxt->text(), "0$");
  w.update();
  EXPECT_EQ(w.moneyTxt->text(), "1.3M$");
}

TEST_F(WalletTest, ThePurseIsTheOnlyPlaceTheGoldIsKept) {
  Player& player = *director->player;
  // A loaded game sets the purse; the player reads it from there.
  player.wallet->gold = 500;
  EXPECT_EQ(player.gold(), 500);
  player.getGold(20.7);
  EXPECT_EQ(player.wallet->gold, 520);
  EXPECT_EQ(player.gold(), 520);
  EXPECT_EQ(player.wallet->moneyTxt->text(), "520$");
  player.getGold(-120);
  EXPECT_EQ(player.gold(), 400) << "payments come out of the same purse";
}

}  // namespace
