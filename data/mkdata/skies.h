// The sky backdrops of the sample data: each one a sphere and a grid shape
// ("<name>Sphere.lwo", "<name>Grid.lwo") whose surface carries the picture
// of the same name in lower case.
#pragma once

#include <cctype>
#include <string>

namespace mkdata {

inline constexpr int kSkyBackdropCount = 22;
inline constexpr const char *kSkyBackdropNames[kSkyBackdropCount] = {
    "BlueGal",   "GreenGal", "BlueGal2", "MetalakeGal", "AlienGal", "GoldGal",   "RedGiant", "PurpleGal",
    "SpiderGal", "CyanGal",  "ChaosGal", "FirestarGal", "PeaGreen", "BlueBrown", "DarkRed",  "Bgold",
    "Orange",    "Yellow",   "PurpBlue", "RedBalls",    "BlueCrab", "RedChaos",
};

// The picture a backdrop's shapes carry: its name in lower case.
inline std::string SkyPictureName(int backdrop) {
    std::string name = kSkyBackdropNames[backdrop];
    for (char &c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

}  // namespace mkdata
