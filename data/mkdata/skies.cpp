// The pictures of the 22 sky backdrops: galaxies, nebulae and star clouds,
// each its own, painted round the whole sphere the backdrop's shapes carry
// them on (longitude along the picture, pole to pole down it) and written
// as 8-bit pictures in the game palette's colours, as every texture of the
// game, in the first texture folder and its 3D-card mirror. The star pass
// draws the stars in front of them.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "mkdata.h"
#include "render/vantor.h"
#include "skies.h"

namespace {

constexpr int kWidth = 512, kHeight = 256;
constexpr double kSkyLight = 0.6;
constexpr double kPi = 3.14159265358979;

struct Rgb {
    double r = 0, g = 0, b = 0;
};
Rgb operator*(Rgb c, double k) { return {c.r * k, c.g * k, c.b * k}; }
Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
Rgb Mix(Rgb a, Rgb b, double t) { return a * (1 - t) + b * t; }

struct Dir {
    double x, y, z;
};
double Dot(Dir a, Dir b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The direction of a longitude and latitude in degrees.
Dir At(double lon, double lat) {
    const double a = lon * kPi / 180, b = lat * kPi / 180;
    return {std::cos(b) * std::cos(a), std::sin(b), std::cos(b) * std::sin(a)};
}

// ---- Noise on the sphere ---------------------------------------------------------------------

uint32_t Hash(int x, int y, int z, int seed) {
    uint32_t h =
        uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u ^ uint32_t(z) * 83492791u ^ uint32_t(seed) * 2654435761u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    return h ^ (h >> 15);
}
double Lattice(int x, int y, int z, int seed) { return double(Hash(x, y, z, seed) & 0xFFFF) / 65535.0; }

// Smooth value noise in space: a point of the sphere scaled by a frequency
// reads it with no seam and no pinch at the poles.
double Noise(Dir p, int seed) {
    const double fx = std::floor(p.x), fy = std::floor(p.y), fz = std::floor(p.z);
    const int ix = int(fx), iy = int(fy), iz = int(fz);
    auto s = [](double t) { return t * t * (3 - 2 * t); };
    const double tx = s(p.x - fx), ty = s(p.y - fy), tz = s(p.z - fz);
    double plane[2];
    for (int k = 0; k < 2; ++k) {
        const double a =
            Lattice(ix, iy, iz + k, seed) + (Lattice(ix + 1, iy, iz + k, seed) - Lattice(ix, iy, iz + k, seed)) * tx;
        const double b = Lattice(ix, iy + 1, iz + k, seed) +
                         (Lattice(ix + 1, iy + 1, iz + k, seed) - Lattice(ix, iy + 1, iz + k, seed)) * tx;
        plane[k] = a + (b - a) * ty;
    }
    return plane[0] + (plane[1] - plane[0]) * tz;
}

// Octaves of noise, 0..1.
double Fbm(Dir d, double frequency, int seed, int octaves = 5) {
    double sum = 0, amplitude = 0.5, total = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += amplitude * Noise({d.x * frequency + 17.3 * o, d.y * frequency, d.z * frequency}, seed + o);
        total += amplitude;
        amplitude *= 0.5;
        frequency *= 2.03;
    }
    return sum / total;
}

double Clamp01(double t) { return t < 0 ? 0 : t > 1 ? 1 : t; }

// Clouds: the noise above a threshold, stretched to 0..1 and shaped.
double Clouds(Dir d, double frequency, int seed, double threshold, double power = 1.5) {
    return std::pow(Clamp01((Fbm(d, frequency, seed) - threshold) / (1 - threshold)), power);
}

// Thin bright threads where the noise crosses its middle.
double Threads(Dir d, double frequency, int seed, double sharpness) {
    const double n = Fbm(d, frequency, seed, 4);
    return std::pow(Clamp01(1 - std::fabs(2 * n - 1) * sharpness), 3);
}

// ---- Shapes round a centre -------------------------------------------------------------------

// A place on the sky seen from a centre: flat coordinates in radians of the
// centre's tangent plane, turned and squashed (an inclined disc); false on
// the far side.
struct Frame {
    Dir centre, east, north;
    double turn, squash;
};
Frame FrameAt(double lon, double lat, double turn = 0, double squash = 1) {
    const double a = lon * kPi / 180, b = lat * kPi / 180;
    return {At(lon, lat),
            {-std::sin(a), 0, std::cos(a)},
            {-std::sin(b) * std::cos(a), std::cos(b), -std::sin(b) * std::sin(a)},
            turn * kPi / 180,
            squash};
}
bool Flat(const Frame &f, Dir d, double *x, double *y) {
    const double z = Dot(d, f.centre);
    if (z <= 0.05) return false;
    const double px = Dot(d, f.east) / z, py = Dot(d, f.north) / z;
    const double c = std::cos(f.turn), s = std::sin(f.turn);
    *x = px * c + py * s;
    *y = (py * c - px * s) / f.squash;
    return true;
}

// A round glow of a size (radians).
double Glow(const Frame &f, Dir d, double size) {
    double x, y;
    if (!Flat(f, d, &x, &y)) return 0;
    return std::exp(-(x * x + y * y) / (size * size));
}

// A spiral: its core and its arms, 0..1 each.
struct Spiral {
    double core, arms;
};
Spiral SpiralAt(const Frame &f, Dir d, double size, int arms, double winding, double sharpness = 6) {
    double x, y;
    if (!Flat(f, d, &x, &y)) return {0, 0};
    const double r = std::sqrt(x * x + y * y) / size, a = std::atan2(y, x);
    const double core = std::exp(-r * r * 30);
    const double arm = std::pow(std::max(0.0, std::cos(arms * (a - std::log(r + 0.02) * winding))), sharpness) *
                       std::exp(-r * 2.6) * (r > 0.03);
    return {core, arm};
}

// A ring of a radius and width (both in the shape's size).
double Ring(const Frame &f, Dir d, double radius, double width) {
    double x, y;
    if (!Flat(f, d, &x, &y)) return 0;
    const double r = std::sqrt(x * x + y * y);
    return std::exp(-(r - radius) * (r - radius) / (width * width));
}

// A scatter of small points (a star cloud), thicker where the density is.
double Points(int px, int py, int seed, double density) {
    const uint32_t h = Hash(px, py, 0, seed);
    return double(h & 0xFFFF) / 65535.0 < density ? 0.4 + 0.6 * double((h >> 16) & 0xFF) / 255.0 : 0;
}

// ---- The 22 skies ----------------------------------------------------------------------------

// Colours of the sky, chosen among the palette's hues.
constexpr Rgb kWhite{255, 250, 240}, kBlue{60, 100, 255}, kDeepBlue{20, 35, 110}, kGreen{50, 220, 70},
    kRed{235, 40, 30}, kDeepRed{110, 12, 10}, kGold{240, 200, 70}, kOrange{240, 140, 50}, kPurple{170, 40, 210},
    kGrey{150, 150, 160}, kYellow{235, 225, 60}, kTeal{40, 160, 170};

using Painter = Rgb (*)(Dir d, int px, int py);

Rgb BlueGal(Dir d, int, int) {
    static const Frame f = FrameAt(40, 15, 30, 0.8);
    const Spiral s = SpiralAt(f, d, 0.8, 2, 2.2);
    return kDeepBlue * (0.9 * Clouds(d, 2.5, 11, 0.4)) + kBlue * (1.1 * s.arms * (0.6 + 0.6 * Fbm(d, 14, 10))) +
           kWhite * s.core;
}

Rgb GreenGal(Dir d, int, int) {
    static const Frame f = FrameAt(200, -10, 70, 0.6);
    double x = 0, y = 0;
    const bool near = Flat(f, d, &x, &y);
    // A bar through the middle, the arms from its ends.
    const double bar = near ? std::exp(-(x * x) / 0.06 - (y * y) / 0.004) : 0;
    const Spiral s = SpiralAt(f, d, 0.75, 2, 1.4, 8);
    return kGreen * (0.35 * Clouds(d, 3, 12, 0.45)) + kGreen * (1.0 * s.arms + 0.7 * bar) +
           Mix(kGreen, kWhite, 0.7) * s.core;
}

Rgb BlueGal2(Dir d, int, int) {
    static const Frame a = FrameAt(90, 8, 10, 0.9), b = FrameAt(270, -6, 60, 0.7);
    const Spiral s = SpiralAt(a, d, 0.6, 2, 2.4), t = SpiralAt(b, d, 0.45, 2, 2.0);
    return kBlue * (0.55 * Clouds(d, 2, 13, 0.35, 2)) + kBlue * (1.0 * (s.arms + t.arms)) + kWhite * (s.core + t.core);
}

Rgb MetalakeGal(Dir d, int, int) {
    static const Frame f = FrameAt(120, 20, -20, 0.75);
    const Spiral s = SpiralAt(f, d, 0.8, 3, 1.8, 5);
    // Dark lakes in the red clouds.
    const double lakes = 1 - 0.8 * Clouds(d, 4, 14, 0.5, 1);
    return kRed * (0.7 * Clouds(d, 2.2, 15, 0.35) * lakes) + kRed * (1.0 * s.arms) + Mix(kRed, kWhite, 0.6) * s.core;
}

Rgb AlienGal(Dir d, int, int) {
    static const Frame f = FrameAt(300, 0, 0, 0.8);
    // Clumps of green and purple light, no arms.
    const double shape = Glow(f, d, 0.7);
    const double clumps = Clouds(d, 6, 16, 0.4, 1.2) * shape * 2;
    const double knots = Clouds(d, 10, 17, 0.58, 1) * shape * 2.5;
    return kGreen * (clumps + 0.3 * Clouds(d, 2.5, 18, 0.45)) + kPurple * knots + kWhite * (0.8 * Glow(f, d, 0.08));
}

Rgb GoldGal(Dir d, int px, int py) {
    static const Frame f = FrameAt(10, -25, 35, 0.65);
    const double body = Glow(f, d, 0.6);
    // Globular clusters round it.
    const double globes = Points(px / 2, py / 2, 19, 0.02) * Glow(f, d, 1.2);
    return Mix(kOrange, kGold, body) * (1.0 * body) + kWhite * (0.8 * std::pow(body, 8)) + kGold * globes +
           kOrange * (0.25 * Clouds(d, 3, 20, 0.45));
}

Rgb RedGiant(Dir d, int, int) {
    static const Frame f = FrameAt(230, 30);
    double x, y;
    Rgb c = kDeepRed * (0.5 * Clouds(d, 3, 20, 0.4));
    if (!Flat(f, d, &x, &y)) return c;
    const double r = std::sqrt(x * x + y * y) / 0.3;
    if (r < 1) {
        // The disc, darker at its rim and mottled.
        const double limb = std::sqrt(1 - r * r);
        return Mix(kRed, kOrange, 0.5 * Fbm(d, 40, 21)) * (0.4 + 0.6 * limb);
    }
    return c + kRed * (0.8 * std::exp(-(r - 1) * 2) * (0.7 + 0.5 * Fbm(d, 8, 22))) +
           kOrange * (0.4 * std::exp(-(r - 1) * 10));
}

Rgb PurpleGal(Dir d, int, int) {
    static const Frame f = FrameAt(160, 5, 15, 0.15);
    double x = 0, y = 0;
    const bool near = Flat(f, d, &x, &y);
    const double disc = near ? std::exp(-(x * x) / 0.6 - (y * y) / 0.6) : 0;
    // The dust lane across the middle of the disc.
    const double lane = near ? 1 - 0.85 * std::exp(-(y * y) / 0.03) * (std::fabs(x) > 0.08) : 1;
    return kPurple * (0.35 * Clouds(d, 2.5, 22, 0.45)) + kPurple * (1.0 * disc * lane) +
           kWhite * (0.9 * Glow(f, d, 0.12) * lane);
}

Rgb SpiderGal(Dir d, int, int) {
    static const Frame f = FrameAt(75, -15);
    double x, y;
    Rgb c = kDeepRed * (0.5 * Clouds(d, 3, 23, 0.4));
    if (!Flat(f, d, &x, &y)) return c;
    const double r = std::sqrt(x * x + y * y) / 2.5, a = std::atan2(y, x);
    // Eight thin bent legs from a bright body.
    const double legs = std::pow(std::max(0.0, std::cos(4 * (a + 1.5 * r + 0.2 * std::sin(9 * r)))), 30) *
                        std::exp(-r * 4) * (r > 0.02);
    return c + Mix(kRed, kOrange, legs) * (1.2 * legs) + Mix(kOrange, kWhite, 0.5) * std::exp(-r * r * 900) +
           kRed * (0.6 * std::exp(-r * r * 120));
}

Rgb CyanGal(Dir d, int, int) {
    static const Frame f = FrameAt(340, 25, 40, 0.7);
    double x = 0, y = 0;
    const double ring = Ring(f, d, 0.35, 0.05);
    const double a = Flat(f, d, &x, &y) ? std::atan2(y, x) : 0;
    // Blue and green knots along the ring.
    const Rgb hue = std::sin(3 * a) > 0 ? kBlue : kGreen;
    return kTeal * (0.35 * Clouds(d, 2.5, 24, 0.45)) + hue * (0.8 * ring * (0.4 + 0.8 * Fbm(d, 14, 25))) +
           kWhite * (0.7 * Glow(f, d, 0.05));
}

Rgb ChaosGal(Dir d, int, int) {
    static const Frame a = FrameAt(250, 10, 20, 0.8), b = FrameAt(262, 2, -50, 0.6);
    const Spiral s = SpiralAt(a, d, 0.55, 2, 1.2, 4), t = SpiralAt(b, d, 0.45, 2, -1.4, 4);
    // Long tails torn out of the two.
    double x = 0, y = 0;
    const double tail =
        Flat(a, d, &x, &y) ? std::exp(-std::pow(y - 0.4 * x * x + 0.2, 2) / 0.02) * std::exp(-std::fabs(x) * 0.8) : 0;
    return kTeal * (0.4 * Clouds(d, 3, 26, 0.4)) + kGreen * (0.9 * s.arms + 0.7 * tail) + kBlue * (0.9 * t.arms) +
           kWhite * (s.core + t.core);
}

Rgb FirestarGal(Dir d, int px, int py) {
    static const Frame f = FrameAt(20, 40);
    const double core = Glow(f, d, 0.15), halo = Glow(f, d, 0.9);
    const double stars = Points(px, py, 27, 0.25 * halo);
    const double fire = Threads(d, 4, 28, 2.5) * halo * 1.3;
    return kRed * (0.9 * fire) + kOrange * (0.6 * halo * Clouds(d, 6, 29, 0.35)) + Mix(kYellow, kWhite, core) * core +
           kYellow * stars;
}

Rgb PeaGreen(Dir d, int, int) {
    const double a = Clouds(d, 2.2, 30, 0.35, 1.8), b = Clouds(d, 5, 31, 0.55, 1);
    return Mix(kGreen, kYellow, Fbm(d, 3, 32)) * (0.8 * a + 0.6 * b * a);
}

Rgb BlueBrown(Dir d, int, int) {
    const double gas = Clouds(d, 2.5, 33, 0.35, 1.4);
    const double dust = Clouds(d, 6, 34, 0.5, 1);
    return Mix(kBlue, kGrey, 0.4) * (0.7 * gas * (1 - dust)) + Mix(kOrange, kDeepRed, 0.5) * (0.6 * dust * gas);
}

Rgb DarkRed(Dir d, int, int) {
    // Faint wisps in deep red: the darkest of the skies.
    return kDeepRed * (0.8 * Threads(d, 2.5, 35, 2.2) * Clouds(d, 1.5, 55, 0.3, 0.5) + 0.8 * Clouds(d, 3, 36, 0.4));
}

Rgb Bgold(Dir d, int px, int py) {
    // Three clouds of many small pale gold stars over their soft glow.
    static const Frame a = FrameAt(50, 20), b = FrameAt(175, -25), c = FrameAt(285, 5);
    const double cloud = Glow(a, d, 0.5) + Glow(b, d, 0.4) + Glow(c, d, 0.6);
    const double clump = Clamp01(1.6 * Fbm(d, 5, 37) - 0.3) * cloud;
    return Mix(kGold, kOrange, 0.3) * (0.5 * clump) + Mix(kGold, kWhite, 0.5) * Points(px, py, 38, 0.35 * clump);
}

Rgb Orange(Dir d, int, int) {
    static const Frame f = FrameAt(140, -20);
    const double nebula = Clouds(d, 3, 39, 0.3, 1.2) * (0.4 + 0.8 * Glow(f, d, 0.6));
    // Dark globules in front of it.
    const double globules = Clouds(d, 11, 40, 0.68, 0.6);
    return Mix(kOrange, kYellow, Clouds(d, 6, 41, 0.5)) * (1.2 * nebula * (1 - globules));
}

Rgb Yellow(Dir d, int px, int py) {
    // A bright band round the sky, cut by dust.
    const double band = std::exp(-std::pow(d.y + 0.15 * d.z, 2) / 0.06);
    const double dust = Clouds(d, 7, 42, 0.45, 0.8);
    return Mix(kYellow, kWhite, 0.3) * (0.9 * band * (1 - dust) * (0.5 + 0.5 * Fbm(d, 12, 43))) +
           kYellow * (0.5 * Points(px, py, 44, 0.03 * band));
}

Rgb PurpBlue(Dir d, int, int) {
    static const Frame a = FrameAt(60, -30), b = FrameAt(110, 10);
    const double gas = Clouds(d, 2.5, 45, 0.4, 1.3);
    const double shells = Ring(a, d, 0.6, 0.05) + 0.8 * Ring(b, d, 0.35, 0.04);
    return Mix(kPurple, kBlue, Fbm(d, 4, 46)) * (0.8 * gas) + Mix(kBlue, kWhite, 0.3) * (0.8 * shells);
}

Rgb RedBalls(Dir d, int, int) {
    static const struct {
        double lon, lat, size;
    } kBalls[] = {{30, 10, 0.35}, {95, -35, 0.22}, {170, 25, 0.5}, {230, -10, 0.28}, {300, 40, 0.18}, {330, -20, 0.4}};
    Rgb c = kDeepRed * (0.35 * Clouds(d, 3, 47, 0.45));
    for (const auto &ball : kBalls) {
        const Frame f = FrameAt(ball.lon, ball.lat);
        double x, y;
        if (!Flat(f, d, &x, &y)) continue;
        const double r = std::sqrt(x * x + y * y) / ball.size;
        // A shell brighter at its edge, filled with a fainter glow.
        c = c + kRed * (0.9 * std::exp(-std::pow(r - 1, 2) * 30) + 0.35 * (r < 1) * (0.4 + 0.6 * Fbm(d, 10, 48)));
    }
    return c;
}

Rgb BlueCrab(Dir d, int, int) {
    static const Frame f = FrameAt(190, -5, 25, 0.65);
    double x, y;
    if (!Flat(f, d, &x, &y)) return kDeepBlue * (0.5 * Clouds(d, 3, 49, 0.4));
    const double r = std::sqrt(x * x + y * y) / 0.6;
    const double body = std::exp(-std::pow(r, 6));
    const double threads = Threads(d, 6, 50, 2.2) * body;
    return kDeepBlue * (0.5 * Clouds(d, 3, 49, 0.4) + 0.8 * body) + Mix(kBlue, kWhite, 0.4) * (1.0 * threads) +
           kRed * (0.5 * threads * Clouds(d, 9, 51, 0.45)) + kWhite * std::exp(-r * r * 200);
}

Rgb RedChaos(Dir d, int, int) {
    const double storm = Threads(d, 3.5, 52, 1.6), gas = Clouds(d, 2, 53, 0.3, 1.2);
    return Mix(kRed, kOrange, Fbm(d, 5, 54)) * (0.6 * gas + 0.5 * storm * gas) + kDeepRed * (0.3 * storm);
}

constexpr Painter kPainters[mkdata::kSkyBackdropCount] = {
    BlueGal,   GreenGal, BlueGal2, MetalakeGal, AlienGal, GoldGal,   RedGiant, PurpleGal,
    SpiderGal, CyanGal,  ChaosGal, FirestarGal, PeaGreen, BlueBrown, DarkRed,  Bgold,
    Orange,    Yellow,   PurpBlue, RedBalls,    BlueCrab, RedChaos,
};

// The tint of each sky's light: a faint haze of it lies over the whole
// sphere, so that no view of a backdrop is empty black.
constexpr Rgb kHazes[mkdata::kSkyBackdropCount] = {
    {13, 94, 246}, {5, 109, 102}, {13, 94, 246},  {255, 20, 20},   {27, 127, 49},  {177, 102, 53},
    {255, 0, 0},   {255, 0, 255}, {238, 62, 53},  {94, 207, 207},  {5, 109, 102},  {255, 0, 0},
    {90, 140, 22}, {58, 74, 90},  {151, 0, 0},    {155, 127, 114}, {205, 113, 54}, {200, 190, 0},
    {83, 4, 154},  {115, 2, 6},   {84, 123, 196}, {221, 99, 26},
};

Rgb Haze(int backdrop, Dir d) { return kHazes[backdrop] * (0.2 * Clouds(d, 1.8, 100 + backdrop, 0.25, 1.3)); }

// ---- Writing ---------------------------------------------------------------------------------

// The game colour nearest each colour of 5, 6 and 5 bits, black for black.
class Nearest {
public:
    Nearest() { mkdata::GamePalette(palette_); }
    uint8_t operator()(Rgb c) {
        const int r = std::clamp(int(c.r), 0, 255), g = std::clamp(int(c.g), 0, 255), b = std::clamp(int(c.b), 0, 255);
        if (r + g + b < 10) return 0;
        const int key = (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3);
        if (!known_[key]) {
            int best = 10, bestD = 1 << 30;
            for (int p = 10; p < 246; ++p) {
                const int dr = r - palette_[p * 4], dg = g - palette_[p * 4 + 1], db = b - palette_[p * 4 + 2];
                const int dist = dr * dr * 3 + dg * dg * 4 + db * db * 2;
                if (dist < bestD) best = p, bestD = dist;
            }
            index_[key] = uint8_t(best);
            known_[key] = 1;
        }
        return index_[key];
    }

private:
    uint8_t palette_[1024];
    std::vector<uint8_t> index_ = std::vector<uint8_t>(65536), known_ = std::vector<uint8_t>(65536);
};

bool WriteSky(const mkdata::Context &ctx, int backdrop, Nearest &nearest) {
    const std::string name = mkdata::SkyPictureName(backdrop);
    const Painter paint = kPainters[backdrop];
    vt_pixelmap *pm = VtPixelmapAllocate(VT_PMT_INDEX_8, kWidth, kHeight, nullptr, 0);
    if (!pm) return false;
    for (int y = 0; y < kHeight; ++y) {
        const double lat = 90 - (y + 0.5) * 180.0 / kHeight;
        for (int x = 0; x < kWidth; ++x) {
            const double lon = (x + 0.5) * 360.0 / kWidth;
            const Dir d = At(lon, lat);
            // Held below full light: a sky stays behind the ships.
            VtPixelmapPixelSet(pm, x, y, nearest(paint(d, x, y) * kSkyLight + Haze(backdrop, d)));
        }
    }
    pm->identifier = name.c_str();
    bool ok = true;
    for (const char *folder : {"vek/resource/art/textures/ships/", "vek/resource/art/textur_h/ships/"}) {
        const std::string path = mkdata::OutPath(ctx, folder + name + ".pix");
        if (VtPixelmapSave(path.c_str(), pm) != 1) {
            std::fprintf(stderr, "mkdata: cannot write %s\n", path.c_str());
            ok = false;
        }
    }
    VtPixelmapFree(pm);
    return ok;
}

bool WriteSkies(const mkdata::Context &ctx) {
    if (VtBegin() != VT_E_OK) return false;
    Nearest nearest;
    bool ok = true;
    for (int i = 0; i < mkdata::kSkyBackdropCount; ++i) ok &= WriteSky(ctx, i, nearest);
    VtEnd();
    return ok;
}

mkdata::Generator gSkies("31-skies", WriteSkies);

}  // namespace
