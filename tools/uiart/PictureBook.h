/*
 * Maps picture names to private member functions and runs them to produce finished canvases. A
 * caller builds the book on a UiKit, can ask whether a name is known, and passes a recipe with a
 * pixel density to get a Canvas back. The painters share one signature, so a single table can hold
 * them all, and the helpers above them take extra arguments for pieces that several pictures can
 * use. Everything after construction is const, so drawing one picture leaves no state behind in
 * the book for the next.
 */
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
  // The kit is kept by reference, so it must outlive the book, and so must the palette and text
  // renderer that the kit itself refers to.
  explicit PictureBook(const UiKit& kit);

  // The match is exact and case-sensitive. Using count leaves the table untouched, whereas
  // operator[] would insert a null painter for an unknown name.
  bool has(const std::string& name) const { return painters_.count(name) != 0; }
  std::vector<std::string> names() const;
  // Recipe sizes are in units and density is pixels per unit: 191 by 111 units at 1.6 gives a
  // canvas of 306 by 178 pixels.
  Canvas draw(const PictureRecipe& pic, float density) const;

 private:
  using Painter = void (PictureBook::*)(Canvas&, const PictureRecipe&) const;

  // Shared pieces.
  void button(Canvas& c, float x, float y, float w, float h, float radius, uint32_t seed, float tone = 1,
              Color base = {0, 0, 0, 0}) const;
  void iconButton(Canvas& c, const PictureRecipe& pic, const Shape& icon) const;
  void textButton(Canvas& c, const PictureRecipe& pic, const Shape& icon, const Paint& iconFill, bool lamp,
                  Color base = {0, 0, 0, 0}) const;
  void lines(Canvas& c, const std::string& text, float x, float cy, float size, Align align, const Paint& fill,
             float maxWidth) const;
  void bar(Canvas& c, float w, float h, Color top, Color mid, Color bottom) const;
  void chestIcon(Canvas& c, float cx, float cy, float s) const;
  void titledPanel(Canvas& c, const PictureRecipe& pic, float radius, float shadowAlpha) const;

  // The pictures.
  void tapPowerBg(Canvas& c, const PictureRecipe& pic) const;
  void autoSell(Canvas& c, const PictureRecipe& pic) const;
  void soundBtn(Canvas& c, const PictureRecipe& pic) const;
  void pauseBtn(Canvas& c, const PictureRecipe& pic) const;
  void moreGames(Canvas& c, const PictureRecipe& pic) const;
  void autoBtn(Canvas& c, const PictureRecipe& pic) const;
  void sponsor(Canvas& c, const PictureRecipe& pic) const;
  void title(Canvas& c, const PictureRecipe& pic) const;
  void tap(Canvas& c, const PictureRecipe& pic) const;
  // This and storeIos fit the Painter signature. storeBadge does not, because of its extra mark
  // and text arguments, so it cannot be a table entry itself.
  void storeAndroid(Canvas& c, const PictureRecipe& pic) const;
  void storeIos(Canvas& c, const PictureRecipe& pic) const;
  // The store badges: a button with a phone, a mark on its screen and two lines of text.
  void storeBadge(Canvas& c, const PictureRecipe& pic, const Shape& mark, const Paint& markPaint, const char* small,
                  const char* big) const;
  void exit(Canvas& c, const PictureRecipe& pic) const;
  void shader(Canvas& c, const PictureRecipe& pic) const;
  void optionLamp(Canvas& c, const PictureRecipe& pic) const;
  void screenshake(Canvas& c, const PictureRecipe& pic) const;
  void inventoryPause(Canvas& c, const PictureRecipe& pic) const;
  void deleteSave(Canvas& c, const PictureRecipe& pic) const;
  void statsBtn(Canvas& c, const PictureRecipe& pic) const;
  void statsPanel(Canvas& c, const PictureRecipe& pic) const;
  void confirm(Canvas& c, const PictureRecipe& pic) const;
  void ceiling(Canvas& c, const PictureRecipe& pic) const;
  void lifeBarBg(Canvas& c, const PictureRecipe& pic) const;
  void lifeBar(Canvas& c, const PictureRecipe& pic) const;
  void experienceBar(Canvas& c, const PictureRecipe& pic) const;
  void emptyItem(Canvas& c, const PictureRecipe& pic) const;
  void bgInventory(Canvas& c, const PictureRecipe& pic) const;
  void inventoryBtn(Canvas& c, const PictureRecipe& pic) const;
  void combinatorIcon(Canvas& c, const PictureRecipe& pic) const;
  void combinator(Canvas& c, const PictureRecipe& pic) const;
  void bgStats(Canvas& c, const PictureRecipe& pic) const;
  void bgExtendedStats(Canvas& c, const PictureRecipe& pic) const;
  void bgInfo(Canvas& c, const PictureRecipe& pic) const;
  void tooltipBg(Canvas& c, const PictureRecipe& pic) const;
  void bgWallet(Canvas& c, const PictureRecipe& pic) const;
  void glove(Canvas& c, const PictureRecipe& pic) const;
  void snowflake(Canvas& c, const PictureRecipe& pic) const;
  void blood(Canvas& c, const PictureRecipe& pic) const;
  void fire(Canvas& c, const PictureRecipe& pic) const;

  // A reference member rules out assigning one book to another; a copied book shares the same kit.
  const UiKit& kit_;
  // A new picture needs an entry here as well as its declaration, or has() returns false for it.
  // The entries are member pointers bound to no object, so each call must supply one, as in
  // (this->*painter)(c, pic).
  std::map<std::string, Painter> painters_;
};

}  // namespace uiart
