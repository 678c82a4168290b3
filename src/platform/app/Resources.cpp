#include "platform/app/Resources.h"

#include <cstdint>
#include <cstring>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace platform {

extern const EmbeddedFile kEmbeddedFiles[];

std::span<const unsigned char> Resources::get(std::string_view name) {
  for (const EmbeddedFile* f = kEmbeddedFiles; f->name; ++f) {
    if (name == f->name) return {f->begin, static_cast<std::size_t>(f->end - f->begin)};
  }
  return {};
}

bool Resources::has(std::string_view name) {
  for (const EmbeddedFile* f = kEmbeddedFiles; f->name; ++f) {
    if (name == f->name) return true;
  }
  return false;
}

std::string_view Resources::text(std::string_view name) {
  auto bytes = get(name);
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

bool Resources::embeds(std::span<const unsigned char> bytes) {
  if (bytes.empty()) return false;
  const auto at = reinterpret_cast<uintptr_t>(bytes.data());
  for (const EmbeddedFile* f = kEmbeddedFiles; f->name; ++f) {
    const auto begin = reinterpret_cast<uintptr_t>(f->begin), end = reinterpret_cast<uintptr_t>(f->end);
    if (at >= begin && at <= end && bytes.size() <= end - at) return true;
  }
  return false;
}

std::vector<std::string> Resources::names() {
  std::vector<std::string> out;
  for (const EmbeddedFile* f = kEmbeddedFiles; f->name; ++f) out.emplace_back(f->name);
  return out;
}

void Resources::release(std::span<const unsigned char> bytes) {
#if defined(__linux__)
  // Only whole pages inside the file: the pages at its ends may hold other data in use.
  static const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(bytes.data()) + page - 1) & ~(page - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(bytes.data()) + bytes.size()) & ~(page - 1);
  // The embedded files are read-only pages of the executable's own file, so the
  // system reads them back unchanged when they are touched again.
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
#else
  (void)bytes;
#endif
}

}  // namespace platform
