// The keyboard's key texts: the PC scan codes of the keys that type no character, the scan
// codes of the letter keys (Alt and a letter arrives as its letter's scan code), and the
// two-character text of an extended key. Everything that makes or reads a key uses these:
// the SDL host and the input script make them, the commands and menus read them.
#pragma once
#include <array>
#include <string>
#include <string_view>

namespace platform::keys {

// Scan codes of the extended keys.
constexpr unsigned char up = 72, down = 80, left = 75, right = 77, home = 71, end = 79,
                        page_up = 73, page_down = 81, insert = 82, del = 83;

// Scan codes of the letter keys, A to Z.
constexpr std::array<unsigned char, 26> k_letter_scan = {30, 48, 46, 32, 18, 33, 34, 35, 23,
                                                         36, 37, 38, 50, 49, 24, 25, 16, 19,
                                                         31, 20, 22, 47, 17, 45, 21, 44};

// The scan code of Alt and a letter A to Z.
constexpr unsigned char alt(char letter) { return k_letter_scan[letter - 'A']; }

// The letter A to Z whose key has this scan code; 0 for a code of no letter key.
constexpr char letter_of(unsigned char scan) {
    for (std::size_t i = 0; i < k_letter_scan.size(); ++i)
        if (k_letter_scan[i] == scan) return static_cast<char>('A' + i);
    return 0;
}

namespace detail {
inline constexpr auto k_texts = [] {
    std::array<char, 512> t{};
    for (int code = 0; code < 256; ++code) t[2 * code + 1] = static_cast<char>(code);
    return t;
}();
}  // namespace detail

// The key text of an extended key: character 0, then the scan code.
constexpr std::string_view extended(unsigned char scan) { return {&detail::k_texts[2 * scan], 2}; }

// The same as a string, for the keys a host makes as they come.
inline std::string extended_text(unsigned char scan) {
    return std::string(1, '\0') + static_cast<char>(scan);
}

// The scan code of an extended key text; 0 for any other text.
constexpr unsigned char scan_of(std::string_view key) {
    return key.size() == 2 && key[0] == '\0' ? static_cast<unsigned char>(key[1]) : 0;
}

}  // namespace platform::keys
