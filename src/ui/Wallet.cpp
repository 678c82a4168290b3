#include "ui/Wallet.h"

#include <algorithm>
#include <cmath>

#include "core/ImagePool.h"
#include "core/MyUtils.h"
#include "world/Layers.h"
#include "world/ProgressBounds.h"
#include "world/World.h"

Wallet::Wallet(World& context) : world(context) {
  holder = std::make_shared<platform::Container>();
  holder->x = 11;
  holder->y = 8;
  bg = world.images().getImage("bgWallet");
  holder->addChild(bg);
  moneyTxt = platform::TextField::create(121, 70, "0$", "AlwaysTogether50", 50, 0xFFC040);
  moneyTxt->setBold(true);
  moneyTxt->setHAlign(platform::HAlign::Center);
  moneyTxt->setVAlign(platform::VAlign::Center);
  moneyTxt->setWordWrap(false);
  holder->addChild(moneyTxt);
  world.layers().ui->addChild(holder);
}

void Wallet::add(double amount) {
  gold += std::trunc(amount);
  if (gold < 0) gold = -gold;
  // The purse is full at the highest amount a save holds: it shows that amount and takes no more.
  gold = std::min(gold, world::kMaxGold);
  update();
}

void Wallet::update() {
  std::string text = MyUtils::ezNum(gold) + "$";
  if (moneyTxt->text() == text) return;
  moneyTxt->setText(text);
  // Long amounts shrink to stay inside the purse rather than wrap.
  moneyTxt->setFontSize(50);
  const float room = moneyTxt->boxWidth() - 8;
  const float wide = moneyTxt->textBounds().width;
  // Measured at size 50: a text twice as wide as the room is set at 25.
  if (wide > room) moneyTxt->setFontSize(50 * room / wide);
}
