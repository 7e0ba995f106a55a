#pragma once
// PowerPoint 97-2003 records byte by byte: atoms, containers and a stream that
// remembers where each top-level record starts (for persist directories).
#include <string>
#include <vector>

#include "compound_file_builder.hpp"

namespace ql::testing {

inline Bytes record(std::uint16_t type, const Bytes& body, std::uint8_t ver = 0) {
  Bytes r;
  put16(r, 0, ver);
  put16(r, 2, type);
  put32(r, 4, static_cast<std::uint32_t>(body.size()));
  r.insert(r.end(), body.begin(), body.end());
  return r;
}

inline Bytes container(std::uint16_t type, const std::vector<Bytes>& children) {
  Bytes body;
  for (const auto& c : children) body.insert(body.end(), c.begin(), c.end());
  return record(type, body, 0x0F);
}

inline Bytes words(const std::vector<std::uint32_t>& values) {
  Bytes b;
  for (const auto v : values) put32(b, b.size(), v);
  return b;
}

inline Bytes textChars(const std::u16string& text) {
  Bytes b;
  for (const char16_t c : text) put16(b, b.size(), c);
  return record(0x0FA0, b);
}

inline Bytes textBytes(const std::string& text) { return record(0x0FA8, Bytes(text.begin(), text.end())); }

inline Bytes documentAtom(std::uint32_t w, std::uint32_t h) { return record(1001, words({w, h})); }
inline Bytes slidePersist(std::uint32_t id) { return record(1011, words({id, 0, 0, 0, 0})); }
inline Bytes slideList(const std::vector<Bytes>& atoms) { return container(4080, atoms); }
inline Bytes slide(const std::vector<Bytes>& children) { return container(1006, children); }
inline Bytes textHeader(std::uint32_t textType = 0) { return record(0x0F9F, words({textType})); }
inline Bytes outlineTextRef(std::uint32_t index) { return record(0x0F9E, words({index})); }
// A shape whose text box names text kept in the slide list, as PowerPoint writes
// placeholders: SpContainer > ClientTextbox > OutlineTextRefAtom.
inline Bytes placeholder(std::uint32_t index) { return container(0xF004, {container(0xF00D, {outlineTextRef(index)})}); }

struct PptStream {
  Bytes bytes;
  std::uint32_t add(const Bytes& rec) {
    const auto at = static_cast<std::uint32_t>(bytes.size());
    bytes.insert(bytes.end(), rec.begin(), rec.end());
    return at;
  }
};

inline Bytes packPpt(const Bytes& stream) { return buildCompoundFile({{u"PowerPoint Document", stream}}).bytes; }

}  // namespace ql::testing
