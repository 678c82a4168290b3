#!/usr/bin/env bash
# Whether clang++ can build a libFuzzer target here (clang and its runtimes, libclang-rt-14-dev).
set -u
command -v clang++ > /dev/null 2>&1 || exit 1
dir=$(mktemp -d) || exit 1
trap 'rm -rf "$dir"' EXIT
printf '%s\n' '#include <cstddef>' '#include <cstdint>' \
  'extern "C" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }' > "$dir/t.cpp"
clang++ -fsanitize=fuzzer,address,undefined "$dir/t.cpp" -o "$dir/t" > /dev/null 2>&1 && "$dir/t" -runs=1 > /dev/null 2>&1
