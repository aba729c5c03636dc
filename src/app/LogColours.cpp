/*
 * Picks readable on-screen colours for log lines. Channel and Luminance turn an 8-bit sRGB colour
 * into relative luminance, and ContrastRatio compares two luminances. DisplayColour blends the
 * wanted colour toward the palette's text colour in 64 steps until it contrasts at least 4.5:1
 * with the palette's base colour.
 */
#include "app/LogColours.h"

#include <algorithm>
#include <cmath>

namespace vexlan {

namespace {

constexpr double kReadable = 4.5;

double Channel(double value) {
    value /= 255.0;
    // Linearises one 0-255 component: 0 gives 0 and 255 gives 1.
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& colour) {
    return 0.2126 * Channel(colour.red()) + 0.7152 * Channel(colour.green()) +
           0.0722 * Channel(colour.blue());
}

QColor Mix(const QColor& from, const QColor& to, double share) {
    const auto mix = [share](int a, int b) {
        // A share of 0 gives a and a share of 1 gives b; with a 0, b 255 and share 0.5, 127.5
        // rounds to 128.
        return static_cast<int>(std::lround(a + (b - a) * share));
    };
    return QColor(mix(from.red(), to.red()), mix(from.green(), to.green()),
                  mix(from.blue(), to.blue()));
}

} // namespace

double ContrastRatio(const QColor& first, const QColor& second) {
    const double a = Luminance(first);
    const double b = Luminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor DisplayColour(uint32_t colour, const QPalette& palette) {
    const QColor text = palette.color(QPalette::Text);
    const QColor background = palette.color(QPalette::Base);
    // Only the low 24 bits count, so a value with only its top byte set is still treated as black.
    if ((colour & 0xFFFFFF) == 0)
        return text;
    const QColor wanted(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    constexpr int kSteps = 64;
    // Step 0 tries the wanted colour itself and the last step is 63/64 of the way to the text
    // colour; the text colour itself is only the fallback after the loop.
    for (int step = 0; step < kSteps; ++step) {
        const QColor shown = Mix(wanted, text, static_cast<double>(step) / kSteps);
        if (ContrastRatio(shown, background) >= kReadable)
            return shown;
    }
    return text;
}

} // namespace vexlan
