#pragma once
// A fixture that feeds exact draws to every random call and counts them; the
// real generator comes back after each test, so exact draws never leak.
#include <gtest/gtest.h>

#include <vector>

#include "shell/MyUtils.h"

class ExactDraws : public ::testing::Test {
 protected:
  void TearDown() override { MyUtils::resetRandomSource(); }

  void feed(std::vector<double> draws) {
    draws_ = std::move(draws);
    taken_ = 0;
    MyUtils::setRandomSource([this] { return draws_.at(taken_++); });
  }

  std::vector<double> draws_;
  size_t taken_ = 0;
};
