/*
 * Decodes Word sprm lists. forEachSprm walks a grpprl, sizing each operand from the top three bits
 * of its code, with cases for the variable-length ones, and hands each code and operand to a
 * visitor. applyCharSprms and applyParaSprms fold the codes they know into a CharFormat or a
 * ParaFormat and ignore the rest. Toggle operands of character sprms resolve against the style's
 * value.
 */
#include "ql/doc_formatting.hpp"

#include <algorithm>

#include "ql/le_reader.hpp"

namespace ql {
namespace {

constexpr std::uint16_t kTDefTable = 0xD608;
constexpr std::uint16_t kPChgTabs = 0xC615;

// Character sprms.
constexpr std::uint16_t kCFBold = 0x0835, kCFItalic = 0x0836, kCFStrike = 0x0837, kCFSmallCaps = 0x083A,
                        kCFCaps = 0x083B, kCFVanish = 0x083C, kCKul = 0x2A3E, kCIco = 0x2A42, kCHps = 0x4A43,
                        kCIss = 0x2A48, kCFDStrike = 0x2A53, kCRgFtc0 = 0x4A4F, kCRgFtc1 = 0x4A50,
                        kCHighlight = 0x2A0C, kCCv = 0x6870, kCFtcDefault = 0x4A3D,
                        kCShd80 = 0x4866, kCShd = 0xCA71;
// Paragraph sprms.
constexpr std::uint16_t kPJc80 = 0x2403, kPJc = 0x2461, kPDxaRight80 = 0x840E, kPDxaLeft80 = 0x840F,
                        kPDxaLeft180 = 0x8411, kPDxaRight = 0x845D, kPDxaLeft = 0x845E, kPDxaLeft1 = 0x8460,
                        kPDyaLine = 0x6412, kPDyaBefore = 0xA413, kPDyaAfter = 0xA414, kPFPageBreakBefore = 0x2407,
                        kPOutLvl = 0x2640, kPIlvl = 0x260A, kPIlfo = 0x460B;

// Example: kCHps 0x4A43 >> 13 is 2, so 2 bytes; kCShd 0xCA71 >> 13 is 6, variable, so a length
// byte of 10 gives 11 bytes, the length byte included.
std::size_t operandSize(std::span<const std::uint8_t> g, std::size_t pos, std::uint16_t code) {
  const LeReader r{g};
  switch (code >> 13) {
    case 0:
    case 1: return 1;
    case 2:
    case 4:
    case 5: return 2;
    case 3: return 4;
    case 7: return 3;
    default:
      if (code == kTDefTable) return std::size_t{r.u16(pos + 2)} + 1;
      // A tab list too long for its length byte says 255 and counts its parts.
      if (code == kPChgTabs && r.u8(pos + 2) == 255) {
        const std::size_t deleted = r.u8(pos + 3);
        // Example: one deleted tab and two added ones give 2 + 4 + 1 + 6 + 1 = 14 bytes.
        return 2 + 4 * deleted + 1 + 3 * std::size_t{r.u8(pos + 4 + 4 * deleted)} + 1;
      }
      return std::size_t{r.u8(pos + 2)} + 1;
  }
}

// 0x80 keeps the style's value, 0x81 inverts it, and any other nonzero operand sets the flag.
bool toggle(std::uint8_t operand, bool style) {
  if (operand == 0x80) return style;
  if (operand == 0x81) return !style;
  return operand != 0;
}

// A two-byte little-endian signed value; operands are sized by operandSize, so callers pass at
// least two bytes.
std::int32_t s16(std::span<const std::uint8_t> o) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(o[0] | (o[1] << 8)));
}

}  // namespace

void forEachSprm(std::span<const std::uint8_t> grpprl,
                 const std::function<void(std::uint16_t, std::span<const std::uint8_t>)>& visit) {
  // The walk stops at the first sprm whose operand runs past the end, and ignores a lone trailing
  // byte.
  for (std::size_t pos = 0; pos + 2 <= grpprl.size();) {
    const auto code = static_cast<std::uint16_t>(grpprl[pos] | (grpprl[pos + 1] << 8));
    const std::size_t size = operandSize(grpprl, pos, code);
    if (size > grpprl.size() - pos - 2) return;
    visit(code, grpprl.subspan(pos + 2, size));
    pos += 2 + size;
  }
}

std::optional<std::uint32_t> colourOfIndex(std::uint8_t ico) {
  static constexpr std::uint32_t kColours[] = {0x000000, 0x0000FF, 0x00FFFF, 0x00FF00, 0xFF00FF, 0xFF0000,
                                               0xFFFF00, 0xFFFFFF, 0x000080, 0x008080, 0x008000, 0x800080,
                                               0x800000, 0x808000, 0x808080, 0xC0C0C0};
  // Only indexes 1 to 16 have a colour; 0 and larger values give none.
  if (ico == 0 || ico > 16) return std::nullopt;
  return kColours[ico - 1];
}

void applyCharSprms(std::span<const std::uint8_t> grpprl, const CharFormat& style, const FontNames& fonts,
                    CharFormat& out) {
  forEachSprm(grpprl, [&](std::uint16_t code, std::span<const std::uint8_t> o) {
    switch (code) {
      case kCFBold: out.bold = toggle(o[0], style.bold); break;
      case kCFItalic: out.italic = toggle(o[0], style.italic); break;
      case kCFStrike: out.strike = toggle(o[0], style.strike); break;
      case kCFDStrike: out.strike = toggle(o[0], style.strike); break;
      case kCFSmallCaps: out.smallCaps = toggle(o[0], style.smallCaps); break;
      case kCFCaps: out.caps = toggle(o[0], style.caps); break;
      case kCFVanish: out.hidden = toggle(o[0], style.hidden); break;
      case kCKul: out.underline = o[0]; break;
      // Values above 2 fall back to 0, as do highlight values above 16.
      case kCIss: out.vertAlign = o[0] <= 2 ? o[0] : 0; break;
      case kCHighlight: out.highlight = o[0] <= 16 ? o[0] : 0; break;
      case kCIco: out.color = colourOfIndex(o[0]); break;
      case kCCv:
        // Red, green, blue, then a byte that says "automatic" when 0xFF.
        if (o[3] == 0xFF) out.color.reset();
        else out.color = (std::uint32_t{o[0]} << 16) | (std::uint32_t{o[1]} << 8) | o[2];
        break;
      case kCShd80: {
        // Colour indices: foreground, background, then the pattern; clear shows the background.
        const std::uint16_t v = static_cast<std::uint16_t>(o[0] | (o[1] << 8));
        // Example: v = 0x0060 gives back = 3 and pattern 0, so the shading is colour index 3.
        const std::uint8_t back = (v >> 5) & 0x1F, pattern = v >> 10;
        out.shading = pattern == 0 ? colourOfIndex(back) : colourOfIndex(static_cast<std::uint8_t>(v & 0x1F));
        break;
      }
      case kCShd:
        // After its length: foreground and background as red, green, blue and
        // an "automatic" byte, then the pattern (solid shows the foreground).
        if (o.size() >= 11) {
          const auto d = o.subspan(1);
          // When the pattern bytes are 1 then 0 the foreground at offset 0 is taken, otherwise the
          // background at offset 4.
          const std::size_t at = d[8] == 1 && d[9] == 0 ? 0 : 4;
          if (d[at + 3] == 0xFF) out.shading.reset();
          else out.shading = (std::uint32_t{d[at]} << 16) | (std::uint32_t{d[at + 1]} << 8) | d[at + 2];
        }
        break;
      case kCHps: {
        const std::uint16_t hps = static_cast<std::uint16_t>(o[0] | (o[1] << 8));
        // Sizes outside 2 to 3276 half-points leave the previous size in place.
        if (hps >= 2 && hps <= 3276) out.halfPoints = hps;
        break;
      }
      case kCFtcDefault:
      // `fonts` maps a font index to its name.
      case kCRgFtc0: out.font = fonts(static_cast<std::uint16_t>(o[0] | (o[1] << 8))); break;
      case kCRgFtc1: out.fontEastAsia = fonts(static_cast<std::uint16_t>(o[0] | (o[1] << 8))); break;
      default: break;
    }
  });
}

void applyParaSprms(std::span<const std::uint8_t> grpprl, ParaFormat& out) {
  forEachSprm(grpprl, [&](std::uint16_t code, std::span<const std::uint8_t> o) {
    switch (code) {
      case kPJc80:
      // Values above 4 fall back to 0.
      case kPJc: out.align = o[0] <= 4 ? o[0] : 0; break;
      case kPDxaLeft80:
      case kPDxaLeft: out.left = s16(o); break;
      case kPDxaRight80:
      case kPDxaRight: out.right = s16(o); break;
      case kPDxaLeft180:
      case kPDxaLeft1: out.firstLine = s16(o); break;
      case kPDyaBefore: out.before = static_cast<std::uint16_t>(o[0] | (o[1] << 8)); break;
      case kPDyaAfter: out.after = static_cast<std::uint16_t>(o[0] | (o[1] << 8)); break;
      case kPDyaLine:
        out.line = s16(o);
        out.lineMultiple = s16(o.subspan(2)) == 1;
        // A line value of 0 becomes 240 as a multiple.
        if (out.line == 0) out.line = 240, out.lineMultiple = true;
        break;
      case kPFPageBreakBefore: out.pageBreakBefore = o[0] != 0; break;
      // Levels 0 to 8 are stored plus one, so 0 means no outline level; 9 and above also give 0.
      case kPOutLvl: out.outline = o[0] < 9 ? static_cast<std::uint8_t>(o[0] + 1) : 0; break;
      case kPIlvl: out.ilvl = o[0]; break;
      case kPIlfo: out.ilfo = static_cast<std::uint16_t>(o[0] | (o[1] << 8)); break;
      default: break;
    }
  });
}

}  // namespace ql
