/*
 * Resizes in two separable passes. TentTaps precomputes, for each output column and each output
 * row, the first source index and the normalised weights. ResizeImage applies the column taps to
 * every source row into a float buffer, then the row taps to that buffer, and rounds and clamps
 * only once at the end. All four channels, alpha included, are filtered alike.
 */
#include "imaging/resize.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zsetup {

namespace {

// The source pixels one output pixel reads, with their weights (summing to 1).
struct Taps {
    int first = 0;
    std::vector<float> weights;
};

std::vector<Taps> TentTaps(int source_size, int output_size) {
    const double ratio = static_cast<double>(source_size) / output_size;
    // Enlarging keeps a radius of one source pixel so that neighbours interpolate; shrinking
    // widens it to the ratio so that every covered source pixel counts.
    const double radius = std::max(1.0, ratio);
    std::vector<Taps> all(static_cast<std::size_t>(output_size));
    for (int o = 0; o < output_size; ++o) {
        // Shrinking 4 to 2 gives ratio 2, radius 2 and centres 0.5 and 2.5; the first output reads
        // sources -1..2 with weights 0.125, 0.375, 0.375 and 0.125, and index -1 is later clamped
        // to 0.
        const double centre = (o + 0.5) * ratio - 0.5;
        // Adding one to the floor and taking one from the ceiling keep only taps strictly inside
        // the radius, whose weights are positive.
        const int first = static_cast<int>(std::floor(centre - radius)) + 1;
        const int last = static_cast<int>(std::ceil(centre + radius)) - 1;
        Taps& t = all[static_cast<std::size_t>(o)];
        t.first = first;
        double sum = 0;
        for (int i = first; i <= last; ++i) {
            const double w = 1.0 - std::fabs(i - centre) / radius;
            t.weights.push_back(static_cast<float>(w));
            sum += w;
        }
        // Dividing by the sum makes the weights total 1, so a flat area keeps its value even where
        // edge taps are clamped.
        for (float& w : t.weights) w = static_cast<float>(w / sum);
    }
    return all;
}

std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

}  // namespace

BgraImage ResizeImage(const BgraImage& source, int width, int height) {
    if (source.width() == 0 || source.height() == 0 || width <= 0 || height <= 0) return BgraImage();
    const std::vector<Taps> across = TentTaps(source.width(), width);
    const std::vector<Taps> down = TentTaps(source.height(), height);

    // Rows first, into floats; past an edge the edge pixel is read again.
    std::vector<float> rows(static_cast<std::size_t>(width) * source.height() * 4);
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < width; ++x) {
            const Taps& t = across[static_cast<std::size_t>(x)];
            float* out = &rows[(static_cast<std::size_t>(y) * width + x) * 4];
            for (std::size_t k = 0; k < t.weights.size(); ++k) {
                const int sx = std::clamp(t.first + static_cast<int>(k), 0, source.width() - 1);
                const std::uint8_t* in = source.at(sx, y);
                for (int c = 0; c < 4; ++c) out[c] += t.weights[k] * in[c];
            }
        }
    BgraImage result(width, height);
    for (int y = 0; y < height; ++y) {
        const Taps& t = down[static_cast<std::size_t>(y)];
        for (int x = 0; x < width; ++x) {
            float sum[4] = {0, 0, 0, 0};
            for (std::size_t k = 0; k < t.weights.size(); ++k) {
                const int sy = std::clamp(t.first + static_cast<int>(k), 0, source.height() - 1);
                const float* in = &rows[(static_cast<std::size_t>(sy) * width + x) * 4];
                for (int c = 0; c < 4; ++c) sum[c] += t.weights[k] * in[c];
            }
            std::uint8_t* out = result.at(x, y);
            for (int c = 0; c < 4; ++c) out[c] = ToByte(sum[c]);
        }
    }
    return result;
}

}  // namespace zsetup
