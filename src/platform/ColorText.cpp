/*
 * Turns a colour as the settings write it into a QColor. The text is first matched, ignoring case,
 * against the name table; otherwise it is read as a number, hexadecimal after '$' or "0x" and
 * decimal otherwise. Both routes end in fromBgr, which reorders the blue-green-red bytes and
 * resolves values flagged as system colours through systemColour. Any unreadable or out-of-range
 * input gives a default-constructed, invalid QColor.
 */
#include "platform/ColorText.h"

#include <array>
#include <cstdint>
#include <optional>

namespace qv {

namespace {

struct Named {
    const char* name;
    uint32_t value; // blue-green-red, as the settings hold it
};

// System colours carry 0xFF in the high byte and the system index in the low one.
constexpr uint32_t kSystem = 0xFF000000u;

// Searched front to back by colorFromText, so the first matching name wins. The values go through
// fromBgr exactly as a typed number would.
constexpr std::array<Named, 40> kNames{{
    {"clBlack", 0x000000},       {"clMaroon", 0x000080},   {"clGreen", 0x008000},
    {"clOlive", 0x008080},       {"clNavy", 0x800000},     {"clPurple", 0x800080},
    {"clTeal", 0x808000},        {"clGray", 0x808080},     {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},         {"clLime", 0x00FF00},     {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},        {"clFuchsia", 0xFF00FF},  {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},       {"clLtGray", 0xC0C0C0},   {"clDkGray", 0x808080},
    {"clMoneyGreen", 0xC0DCC0},  {"clSkyBlue", 0xF0CAA6},  {"clCream", 0xF0FBFF},
    {"clMedGray", 0xA4A0A0},
    {"clScrollBar", kSystem | 0},        {"clBackground", kSystem | 1},
    {"clActiveCaption", kSystem | 2},    {"clInactiveCaption", kSystem | 3},
    {"clMenu", kSystem | 4},             {"clWindow", kSystem | 5},
    {"clWindowFrame", kSystem | 6},      {"clMenuText", kSystem | 7},
    {"clWindowText", kSystem | 8},       {"clCaptionText", kSystem | 9},
    {"clAppWorkSpace", kSystem | 12},    {"clHighlight", kSystem | 13},
    {"clHighlightText", kSystem | 14},   {"clBtnFace", kSystem | 15},
    {"clBtnShadow", kSystem | 16},       {"clGrayText", kSystem | 17},
    {"clBtnText", kSystem | 18},         {"clInfoBk", kSystem | 24},
}};

// The usual values of the system colours, by system index.
std::optional<uint32_t> systemColour(uint32_t index) {
    // Indexes missing from the switch answer nullopt, and fromBgr then gives an invalid colour for
    // them.
    switch (index) {
    case 0: return 0xC8C8C8;
    case 1: return 0x000000;
    case 2: return 0xD1B499;
    case 3: return 0xDBCDBF;
    case 4: return 0xF0F0F0;
    case 5: return 0xFFFFFF;
    case 6: return 0x646464;
    case 7: return 0x000000;
    case 8: return 0x000000;
    case 9: return 0x000000;
    case 12: return 0xABABAB;
    case 13: return 0xD77800;
    case 14: return 0xFFFFFF;
    case 15: return 0xF0F0F0;
    case 16: return 0xA0A0A0;
    case 17: return 0x6D6D6D;
    case 18: return 0x000000;
    case 24: return 0xE1FFFF;
    default: return std::nullopt;
    }
}

QColor fromBgr(uint32_t value) {
    // A system value needs zero in its two middle bytes and a known index in its low byte. For
    // example, kSystem | 13 resolves, but kSystem | 0x100 is refused because bit 8 is set.
    if ((value & 0xFF000000u) == kSystem) {
        const std::optional<uint32_t> bgr = systemColour(value & 0xFFu);
        if (!bgr || (value & 0x00FFFF00u)) return {};
        value = *bgr;
    } else if ((value >> 24) > 2) {
        return {}; // neither a plain nor a palette-relative colour
    }
    // Blue-green-red order means the low byte is red: 0x0000FF gives QColor(255, 0, 0).
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

} // namespace

QColor colorFromText(const QString& text) {
    for (const Named& n : kNames)
        if (text.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0) return fromBgr(n.value);
    bool ok = false;
    qint64 number = 0;
    if (text.startsWith('$'))
        number = text.mid(1).toLongLong(&ok, 16);
    else if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        number = text.mid(2).toLongLong(&ok, 16);
    else
        number = text.toLongLong(&ok, 10);
    // Numbers are 32-bit: negative decimals are the system colours.
    if (!ok || number < INT32_MIN || number > UINT32_MAX || text.trimmed() != text) return {};
    return fromBgr(static_cast<uint32_t>(number));
}

} // namespace qv
