#pragma once

// The program's entry: reads the command line, opens the window (or runs
// headless), fixes the virtual stage and starts the game.
class Main {
 public:
  static int run(int argc, char** argv);
};
