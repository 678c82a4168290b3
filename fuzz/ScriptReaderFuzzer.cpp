// Bytes read as a script, as `--script FILE` reads one (the reader only: no
// game runs and nothing is written). A script is either read into commands
// that fit the verb table in tick order, or refused with one short line that
// names the file and a line of it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "shell/ScriptRunner.h"
#include "shell/ScriptVerbs.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzcheck::keepReports();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using fuzzcheck::require;
  return fuzzcheck::guarded([&] {
    const std::string text(reinterpret_cast<const char*>(data), size);
    ScriptRunner script;
    std::string error;
    if (!script.parse(text, "fuzz.txt", error)) {
      require(error.rfind("fuzz.txt:", 0) == 0, "a refusal names no file: " + error);
      require(error.find_first_of("\n\r") == std::string::npos, "a refusal takes more than one line: " + error);
      require(error.size() <= 250, "a refusal is too long: " + error.substr(0, 300));
      require(script.commands.empty(), "a refused script kept commands");
      return;
    }
    require(error.empty(), "a script was read with an error: " + error);
    uint64_t last = 0;
    for (const ScriptRunner::Command& c : script.commands) {
      const ScriptVerbs::Verb* verb = ScriptVerbs::find(c.verb);
      require(verb != nullptr, "a read command has no verb: " + c.verb);
      require(ScriptVerbs::check(*verb, c.args).empty(), "a read command does not fit its verb: " + c.verb);
      require(c.tick >= last, "the read commands go down in ticks");
      last = c.tick;
      for (const std::string& a : c.args) {
        require(!a.empty() && a[0] != '#', "a comment was read as an argument of " + c.verb);
      }
    }
  });
}
