/*
 * Blurs an alpha mask in place with box filters. boxRadii turns sigma into three box radii. For
 * each radius, boxPass slides a running sum along every row and then down every column, so each
 * pass is separable. Rows and columns are written through one scratch line so that the sum never
 * reads a pixel this pass has already changed.
 */
#include "base/image_blur.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include <QImage>

namespace tessaro {

namespace {

// Box widths whose three successive passes approximate a Gaussian of `sigma`
// (the usual split into boxes of width w and w + 2).
std::array<int, 3> boxRadii(double sigma)
{
    constexpr int passes = 3;
    // A box of width w has variance (w² − 1) / 12, and the variances of three boxes add up, so w =
    // sqrt(12σ² / 3 + 1); for σ = 2 that is sqrt(17) ≈ 4.12.
    const double ideal = std::sqrt(12.0 * sigma * sigma / passes + 1.0);
    int lower = int(std::floor(ideal));
    // Widths must be odd so each box centres on a pixel: 4 becomes 3, and upper is 5.
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const double m = (12.0 * sigma * sigma - passes * lower * lower - 4.0 * passes * lower - 3.0 * passes)
                     / (-4.0 * lower - 4.0);
    // How many passes take the narrower width so the three variances sum to σ²: for σ = 2, m = (48
    // − 27 − 36 − 9) / (−16) = 1.5, which rounds to 2, giving radii {1, 1, 2}.
    const int lowerCount = int(std::round(m));
    std::array<int, 3> radii{};
    for (int i = 0; i < passes; ++i)
        radii[i] = std::max(0, ((i < lowerCount ? lower : upper) - 1) / 2);
    return radii;
}

// One box pass over `count` values spaced `stride` apart, zero outside; the result is
// written to `out` contiguously.
void boxPass(const uchar *in, uchar *out, int count, int stride, int radius)
{
    const int width = 2 * radius + 1;
    int sum = 0;
    // The window starts on pixels 0 to radius; its left half lies outside the line and counts as
    // zero.
    for (int i = 0; i <= std::min(radius, count - 1); ++i)
        sum += in[i * stride];
    for (int i = 0; i < count; ++i) {
        // Rounded division by the full width, even at the ends, so the zero pixels outside dim the
        // border.
        out[i] = uchar((sum + width / 2) / width);
        const int entering = i + radius + 1;
        const int leaving = i - radius;
        if (entering < count)
            sum += in[entering * stride];
        if (leaving >= 0)
            sum -= in[leaving * stride];
    }
}

} // namespace

void blurAlphaMask(QImage &mask, double sigma)
{
    if (mask.isNull() || sigma <= 0 || mask.format() != QImage::Format_Alpha8)
        return;
    const int width = mask.width();
    const int height = mask.height();
    // The row length in bytes can exceed the width because of padding, so columns step by it
    // rather than by width.
    const int stride = int(mask.bytesPerLine());
    // The output cannot go straight into the image: the sum still subtracts pixels up to radius
    // behind the one being written.
    std::vector<uchar> line(std::max(width, height));
    const auto radii = boxRadii(sigma);
    for (const int radius : radii) {
        if (radius == 0)
            continue;
        for (int y = 0; y < height; ++y) {
            uchar *row = mask.scanLine(y);
            boxPass(row, line.data(), width, 1, radius);
            std::copy_n(line.data(), width, row);
        }
        uchar *bits = mask.bits();
        for (int x = 0; x < width; ++x) {
            boxPass(bits + x, line.data(), height, stride, radius);
            for (int y = 0; y < height; ++y)
                bits[x + y * stride] = line[y];
        }
    }
}

} // namespace tessaro
