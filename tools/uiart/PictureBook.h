#pragma once
#include <map>
#include <string>
#include <vector>

#include "Canvas.h"
#include "UiConfig.h"
#include "UiKit.h"

namespace uiart {

// Every interface picture of the atlas, each drawn by its own painter onto a
// canvas of the size its recipe gives.
class PictureBook {
 public:
  explicit PictureBook(const UiKit& kit);

  bool has(const std::string& name) const { return painters_.count(name) != 0; }
  std::vector<std::string> names() const;
  Canvas draw(const PictureSpec& spec, float density) const;

 private:
  using Painter = void (PictureBook::*)(Canvas&, const PictureSpec&) const;

  // Shared pieces.
  void button(Canvas& c, float x, float y, float w, float h, float radius, uint32_t seed, float tone = 1,
              Color base = {0, 0, 0, 0}) const;
  void iconButton(Canvas& c, const PictureSpec& spec, const Shape& icon) const;
  void textButton(Canvas& c, const PictureSpec& spec, const Shape& icon, const Paint& iconFill,
                  bool lamp, Color base = {0, 0, 0, 0}) const;
  void lines(Canvas& c, const std::string& text, float x, float cy, float size, Align align, const Paint& fill,
             float maxWidth) const;
  void bar(Canvas& c, float w, float h, Color top, Color mid, Color bottom) const;
  void chestIcon(Canvas& c, float cx, float cy, float s) const;

  // The pictures.
  void tapPowerBg(Canvas& c, const PictureSpec& spec) const;
  void autoSell(Canvas& c, const PictureSpec& spec) const;
  void soundBtn(Canvas& c, const PictureSpec& spec) const;
  void pauseBtn(Canvas& c, const PictureSpec& spec) const;
  void moreGames(Canvas& c, const PictureSpec& spec) const;
  void autoBtn(Canvas& c, const PictureSpec& spec) const;
  void sponsor(Canvas& c, const PictureSpec& spec) const;
  void title(Canvas& c, const PictureSpec& spec) const;
  void tap(Canvas& c, const PictureSpec& spec) const;
  void storeAndroid(Canvas& c, const PictureSpec& spec) const;
  void storeIos(Canvas& c, const PictureSpec& spec) const;
  void exit(Canvas& c, const PictureSpec& spec) const;
  void shader(Canvas& c, const PictureSpec& spec) const;
  void screenshake(Canvas& c, const PictureSpec& spec) const;
  void inventoryPause(Canvas& c, const PictureSpec& spec) const;
  void deleteSave(Canvas& c, const PictureSpec& spec) const;
  void confirm(Canvas& c, const PictureSpec& spec) const;
  void ceiling(Canvas& c, const PictureSpec& spec) const;
  void lifeBarBg(Canvas& c, const PictureSpec& spec) const;
  void lifeBar(Canvas& c, const PictureSpec& spec) const;
  void experienceBar(Canvas& c, const PictureSpec& spec) const;
  void emptyItem(Canvas& c, const PictureSpec& spec) const;
  void bgInventory(Canvas& c, const PictureSpec& spec) const;
  void inventoryBtn(Canvas& c, const PictureSpec& spec) const;
  void combinatorIcon(Canvas& c, const PictureSpec& spec) const;
  void combinator(Canvas& c, const PictureSpec& spec) const;
  void bgStats(Canvas& c, const PictureSpec& spec) const;
  void bgExtendedStats(Canvas& c, const PictureSpec& spec) const;
  void bgInfo(Canvas& c, const PictureSpec& spec) const;
  void tooltipBg(Canvas& c, const PictureSpec& spec) const;
  void bgWallet(Canvas& c, const PictureSpec& spec) const;
  void glove(Canvas& c, const PictureSpec& spec) const;
  void snowflake(Canvas& c, const PictureSpec& spec) const;
  void blood(Canvas& c, const PictureSpec& spec) const;
  void fire(Canvas& c, const PictureSpec& spec) const;

  const UiKit& kit_;
  std::map<std::string, Painter> painters_;
};

}  // namespace uiart
