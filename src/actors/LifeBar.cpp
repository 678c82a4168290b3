/*
 * Draws an actor's remaining life as two pictures hung in the actor's own image. The constructor
 * fetches them hidden, and update shows them once the life ratio lies strictly between 0 and 1.
 */
#include "actors/LifeBar.h"

#include "actors/Actor.h"
#include "core/ImagePool.h"
#include "world/World.h"

LifeBar::LifeBar(Actor* owner) : actor(owner) {
  ImagePool& pool = actor->world().images();
  bg = pool.getImage("lifeBarBg");
  bar = pool.getImage("lifeBar");
  for (auto* picture : {bg.get(), bar.get()}) {
    // Pivoting at mid-width makes the bar shrink towards its centre.
    picture->pivotX = picture->width() / 2;
    picture->touchable = false;
    picture->visible = false;
  }
  bg->y = 3;
  bar->y = 4;
  attach();
}

void LifeBar::attach() {
  actor->image->addChild(bg);
  actor->image->addChild(bar);
}

void LifeBar::update() {
  const double ratio = actor->lifeMax != 0 ? static_cast<double>(actor->life) / actor->lifeMax : 0.0;
  const bool show = ratio > 0 && ratio < 1;
  bg->visible = show;
  bar->visible = show;
  bar->scaleX = static_cast<float>(ratio);
}
