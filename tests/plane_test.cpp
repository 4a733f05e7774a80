// The sceneries' plane both ways: the reference point, a degree's length, and round trips.
#include "plane.h"

#include <gtest/gtest.h>

namespace {

TEST(Plane, ReferencePointIsTheCentre) {
    const auto m = world::to_map({52.0, 10.0});
    EXPECT_DOUBLE_EQ(m.east, 16384.0);
    EXPECT_DOUBLE_EQ(m.north, 16384.0);
}

TEST(Plane, OneDegreeNorthIs111KmOfUnits) {
    EXPECT_NEAR(world::to_map({53.0, 10.0}).north - 16384.0, 111.32 / 0.256, 1e-9);
    // East is shortened by cos 52° everywhere on the plane, not by the point's own latitude.
    EXPECT_NEAR(world::to_map({60.0, 11.0}).east - 16384.0, 111.32 * 0.6156614753256583 / 0.256,
                1e-9);
}

TEST(Plane, RoundTripsWithinAMillimetre) {
    const world::GeoPosition places[] = {{50.0333, 8.5706}, {51.4700, -0.4543}, {49.0097, 2.5479},
                                         {34.0, -12.0},     {72.0, 35.0},       {-33.9, 151.2}};
    for (const auto& g : places) {
        const auto back = world::to_geo(world::to_map(g));
        EXPECT_NEAR(back.lat_deg, g.lat_deg, 1e-9);
        EXPECT_NEAR(back.lon_deg, g.lon_deg, 1e-9);
    }
}

TEST(Plane, DistanceFrankfurtHeathrow) {
    // About 655 km on the sphere.
    EXPECT_NEAR(world::distance_km({50.0333, 8.5706}, {51.4700, -0.4543}), 655.0, 5.0);
    EXPECT_DOUBLE_EQ(world::distance_km({50.0, 8.0}, {50.0, 8.0}), 0.0);
}

}  // namespace
