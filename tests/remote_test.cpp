// The remote player of the serial link: its position messages say to the program what the
// player prints, its route crosses the demo map, and it tells texts, the link test and stray
// bytes apart.
#include <gtest/gtest.h>

#include "route.h"
#include "serial/serial_link.h"

namespace {

TEST(RemoteRoute, EveryMessageParsesToWhatThePlayerPrints) {
    const auto route = remote::demo_route();
    ASSERT_GE(route.size(), 40u);
    for (const remote::Position& p : route) {
        const std::string m = remote::position_message(p);
        ASSERT_EQ(m.size(), 21u);
        const serial::Position got = serial::parse_position(m);
        EXPECT_NEAR(got.east, p.east, 0.0001);
        EXPECT_NEAR(got.north, p.north, 0.0001);
        EXPECT_EQ(got.altitude, remote::shown_altitude(p));
        EXPECT_EQ(got.heading, remote::shown_heading(p));
        // Even headings come through as they are, odd ones a degree lower.
        EXPECT_EQ(got.heading, p.heading / 2 * 2);
        EXPECT_NEAR(got.altitude * 100, p.altitude_ft, 50);
    }
}

TEST(RemoteRoute, RouteFile) {
    const auto r = remote::read_route(
        "# east north feet heading\n16000 15500 3000 90\n\n16100.5 15510 2500 270 # west\n");
    ASSERT_EQ(r.size(), 2u);
    EXPECT_DOUBLE_EQ(r[1].east, 16100.5);
    EXPECT_EQ(r[1].heading, 270);
    EXPECT_THROW(remote::read_route("16000 15500\n"), std::runtime_error);
    EXPECT_THROW(remote::read_route("# nothing\n"), std::runtime_error);
}

TEST(RemoteListener, TextsLinkTestsAndStrayBytes) {
    remote::Listener l;
    std::string text = serial::text_message("HELLO");
    std::string bad = serial::text_message("OOPS");
    bad.back() = static_cast<char>(bad.back() ^ 1);
    // In pieces, as a line delivers them.
    auto said = l.take("X\r");
    EXPECT_TRUE(said.empty());
    said = l.take("\n" + text.substr(0, 3));
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].kind, remote::Listener::Said::Kind::link_test);
    said = l.take(text.substr(3) + "\x01\x02" + bad);
    ASSERT_EQ(said.size(), 3u);
    EXPECT_EQ(said[0].kind, remote::Listener::Said::Kind::text);
    EXPECT_EQ(said[0].text, "HELLO");
    EXPECT_TRUE(said[0].check_ok);
    EXPECT_EQ(said[1].kind, remote::Listener::Said::Kind::other);
    EXPECT_EQ(said[1].text, "\x01\x02");
    EXPECT_EQ(said[2].text, "OOPS");
    EXPECT_FALSE(said[2].check_ok);
}

}  // namespace
