// The text of a message box fits the narrowest screen: a script error that
// names the mission and a damaged class file ran past both edges of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "os/os.h"

namespace {

// The longest line's length in characters (a UTF-8 letter counts once).
size_t LongestLine(const std::string &text) {
    size_t longest = 0, n = 0;
    for (const char c : text) {
        if (c == '\n') n = 0;
        else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) longest = std::max(longest, ++n);
    }
    return longest;
}

TEST(BoxText, LongLinesBreakAtSpacesAndKeepEveryWord) {
    const std::string path = "vek\\resource\\scripts\\ships\\corvette_with_a_name_longer_than_any_line_of_a_box.shp";
    const struct {
        std::string text;
        size_t widest;  // the widest line the box may show
    } cases[] = {
        {"", 80},
        {"Short line\nand another", 80},
        {std::string(80, 'x'), 80},
        {"vek\\resource\\scripts\\missions\\mission01.scr(20) : CALL CorvetteClass \n Bad LABEL Reference: no script "
         "has the label CorvetteClass (vek\\resource\\scripts\\ships\\corvette.shp was refused: line 1 holds bytes "
         "that are no script's text)",
         80},
        // Accented letters are two bytes and one character.
        {std::string(40, ' ') + std::string(30, 'a') + " " + "\xC3\xA9" + std::string(20, 'b'), 70},
        // A word longer than a line stands alone on its line.
        {"the file " + path + " was refused", path.size()},
    };
    for (const auto &c : cases) {
        const std::string shown = osBoxLines(c.text);
        EXPECT_LE(LongestLine(shown), c.widest) << shown;
        // Only spaces became line ends.
        ASSERT_EQ(shown.size(), c.text.size());
        for (size_t i = 0; i < shown.size(); ++i)
            EXPECT_TRUE(shown[i] == c.text[i] || (shown[i] == '\n' && c.text[i] == ' ')) << i << ": " << shown;
    }
}

}  // namespace
