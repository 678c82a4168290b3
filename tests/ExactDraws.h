#pragma once
// A fixture that feeds exact draws to every random call of the game's stream
// and counts them; the real generators (the cosmetic one too) come back after
// each test, so exact draws never leak.
#include <vector>

#include <gtest/gtest.h>

#include "platform/system/RandomStream.h"
#include "core/MyUtils.h"

class ExactDraws : public ::testing::Test {
 protected:
  void TearDown() override {
    MyUtils::resetRandomSource();
    platform::RandomStream::cosmetic().setSource(nullptr);
  }

  void feed(std::vector<double> draws) {
    draws_ = std::move(draws);
    taken_ = 0;
    MyUtils::setRandomSource([this] { return draws_.at(taken_++); });
  }

  std::vector<double> draws_;
  size_t taken_ = 0;
};
