#include "platform/app/Resources.h"

#include <cstring>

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

std::vector<std::string> Resources::names() {
  std::vector<std::string> out;
  for (const EmbeddedFile* f = kEmbeddedFiles; f->name; ++f) out.emplace_back(f->name);
  return out;
}

}  // namespace platform
